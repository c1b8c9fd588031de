// Faults in scenario scripts and fault files given to `run`.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "cli/CliRun.h"

namespace fs = std::filesystem;

namespace {

using zok::test::CliResult;
using zok::test::runCli;
using zok::test::runScript;
using zok::test::ScratchDir;

const fs::path examples = ZOK_EXAMPLES;
// Built from `examples`, so it must stay below it: constants like these are initialized in the
// order they are defined in a file.
const fs::path carriage = examples / "schlitten.awl";

// E0.3 to A0.0; the bus running in bank 0.
const char* const copyProgram = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n"
                                "NETWORK 1\nLD SM0.0\n= A2.7\nR A2.0 5\n"
                                "NETWORK 2\nLD E0.3\n= A0.0\nEND_ORGANIZATION_BLOCK\n";

// An input fault comes before the CPU: plant.in3 sets E0.3, and the program copies it to A0.0. An
// output fault comes after it, so A0.1 stays 0 while plant.out1 reads 1. A slave's whole value
// follows its faulted bits: out2 alone makes asi.1.outputs 4, and in0 beside the already set in2
// makes asi.6.inputs 5.
TEST(FaultCli, FaultedSignalsPrintAsTheCPUAndTheActuatorsSeeThem) {
    ScratchDir dir;
    const fs::path program = dir.write("copy.awl", copyProgram);
    // No pass runs between `clear all` and the last print, so the two faults still in force must
    // leave the readings at once. The `wait ... within 0` has no time to spend either and must
    // find its condition already true.
    const CliResult r = runScript(program, "fault plant.in3 1\n"
                                           "fault plant.out1 1\n"
                                           "fault asi.1.out2 1\n"
                                           "fault asi.6.in0 1\n"
                                           "pass 5 step 1\n"
                                           "print plant.in3 E0.3 A0.0 plant.out0\n"
                                           "print A0.1 plant.out1 plant.lamp2 asi.1.out2 "
                                           "asi.1.outputs asi.6.in0 asi.6.inputs\n"
                                           "expect plant.in3 1\n"
                                           "wait asi.6.in0 = 1 within 0\n"
                                           "clear plant.in3\n"
                                           "clear asi.1.out2 1\n"
                                           "pass 1\n"
                                           "print plant.in3 A0.0 plant.lamp2 asi.1.outputs\n"
                                           "clear all\n"
                                           "print plant.out1 asi.6.in0\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "plant.in3=1 E0.3=1 A0.0=1 plant.out0=1\n"
                     "A0.1=0 plant.out1=1 plant.lamp2=1 asi.1.out2=1 asi.1.outputs=4 "
                     "asi.6.in0=1 asi.6.inputs=5\n"
                     "plant.in3=0 A0.0=0 plant.lamp2=0 asi.1.outputs=0\n"
                     "plant.out1=0 asi.6.in0=0\n");
}

TEST(FaultCli, FaultsOutlastResetAndLoadAndTheirItemsTrace) {
    ScratchDir dir;
    const fs::path program = dir.write("copy.awl", copyProgram);
    // The fault on plant.in3 is set before `reset` and `load`, and only if it survives both can
    // the next pass bring A0.0 to 1. In the trace, asi.6.in2 is 0 at the start, reads 1 after the
    // first pass, and falls to 0 at 2 ms because the fault now holds it there.
    const CliResult r = runScript(program,
                                  "trace asi.6.in2\n"
                                  "fault plant.in3 1\n"
                                  "reset\n"
                                  "load copy.awl\n"
                                  "pass 1 step 1\n"
                                  "expect A0.0 1\n"
                                  "fault asi.6.in2 0\n"
                                  "pass 1 step 1\n",
                                  dir.path(), "--csv out.csv");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(zok::test::readFile(dir.path() / "out.csv"), "time_ms,asi.6.in2\n0,0\n1,1\n2,0\n");
}

TEST(FaultCli, BadFaultWordsStopTheScriptAsBadLines) {
    ScratchDir dir;
    const fs::path program = dir.write("copy.awl", copyProgram);
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"fault plant.in9 1", "line 2: 'plant.in9': plant.in takes 0..8"},
        {"fault asi.3.in0 1", "line 2: 'asi.3.in0': the slave at bus address 3 is not a digital"},
        {"fault asi.12 missing", "line 2: 'asi.12': no slave at bus address 12"},
        {"fault asi.3.value0 40000", "line 2: asi.3.value0: the value must be a whole number"},
        {"fault", "line 2: usage: fault SIGNAL"},
        {"clear", "line 2: usage: clear SIGNAL|all"},
        {"clear all now", "line 2: usage: clear all"},
        {"clear plant.nothing", "line 2: unknown signal 'plant.nothing'"},
        {"print asi.3.in0", "line 2: the slave at bus address 3 is not a digital slave"},
    };
    for (const auto& c : cases) {
        const CliResult r = runScript(program, "pass 1\n" + std::string(c.line) + "\nprint A0.0\n");
        EXPECT_EQ(r.code, 2) << c.line;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.line << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.line << ": the script stopped there";
    }
}

// The two exercises of the fault page, as a learner meets them.
TEST(FaultCli, AStuckEndSensorKeepsTheCarriageDrivingDown) {
    // The script comes from standard input, named by `-`. 3000 passes of 10 ms are 30 simulated
    // seconds, and with asi.6.in1 held at 0 the program is still in M0.0 with outputs 12, that is
    // bits 2 and 3. Once the fault is cleared, two passes are enough to move on to M0.1.
    const CliResult r = runCli("run '" + carriage.string() + "' - --faults '" +
                                   (examples / "stoerung_endschalter.stoer").string() + "'",
                               {},
                               "pass 3000 step 10\n"
                               "print M0.0 M0.1 plant.position asi.4.outputs asi.6.in1\n"
                               "clear asi.6.in1\n"
                               "pass 2 step 10\n"
                               "print M0.0 M0.1\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "M0.0=1 M0.1=0 plant.position=2000000 asi.4.outputs=12 asi.6.in1=0\n"
                     "M0.0=0 M0.1=1\n");
}

TEST(FaultCli, AMissingSlaveShowsInTheBusViewAndNothingMoves) {
    // The switch itself works, as plant.einls=1 shows, but its slave is missing, so asi.4.inputs
    // stays 0 and the carriage stays at position 0 although M0.0 is set.
    const CliResult r =
        runCli("run '" + carriage.string() + "' - --faults '" +
                   (examples / "stoerung_slave.stoer").string() + "'",
               {},
               "einls 1\npass 300 step 10\nprint M0.0 plant.position asi.4.inputs asi.4.in0 "
               "plant.einls asi.6.inputs\nview asi\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // Only the first line is the print's answer; the bus view follows it and is searched
    // separately below.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "M0.0=1 plant.position=0 asi.4.inputs=0 asi.4.in0=0 plant.einls=1 asi.6.inputs=4")
        << "the CPU gets nothing from slave 4, and slave 6 goes on";
    EXPECT_NE(r.out.find("\nSlave 4: fehlt\nDigital IO-Slave\n"), std::string::npos) << r.out;
    // The line break right after the colon matters: a missing slave would have `fehlt` there.
    EXPECT_NE(r.out.find("\nSlave 6:\n"), std::string::npos);
}

// `random 2` picks two of the eight listed inputs. Each fault sets its input to 1, so EB0 shows
// the choice directly: in0 and in3 would print EB0=9.
TEST(FaultCli, AnExerciseNumberDrawsTheSameFaultsEveryTime) {
    ScratchDir dir;
    const fs::path program = dir.write("copy.awl", copyProgram);
    std::string file = "# one of the switches\nrandom 2\n";
    for (int k = 0; k < 8; ++k)
        file += "plant.in" + std::to_string(k) + " 1\n";
    dir.write("switches.stoer", file);
    // Runs one pass with the given options and returns the printed EB0 line, so comparing two
    // draws is a comparison of strings.
    const auto inputs = [&](const std::string& options) {
        const CliResult r = runScript(program, "pass 1\nprint EB0\n", dir.path(),
                                      "--faults switches.stoer " + options);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    };
    // Without --exercise the draw is that of exercise 1.
    EXPECT_EQ(inputs(""), inputs("--exercise 1"));
    EXPECT_EQ(inputs("--exercise 7"), inputs("--exercise 7"));
    std::set<std::string> seen;
    for (int n = 1; n <= 6; ++n)
        seen.insert(inputs("--exercise " + std::to_string(n)));
    // Different numbers may draw the same pair, since there are only 28 of them, so six exercises
    // need to give just three different results.
    EXPECT_GT(seen.size(), 2u);
    for (const std::string& out : seen) {
        const int eb0 = std::stoi(out.substr(out.find('=') + 1));
        // Exactly two set bits means that two different inputs were drawn and that no other input
        // was on.
        EXPECT_EQ(__builtin_popcount(static_cast<unsigned>(eb0)), 2) << out;
    }
}

TEST(FaultCli, ABadFaultFileIsABadCommandLineAndNothingRuns) {
    ScratchDir dir;
    const fs::path program = dir.write("copy.awl", copyProgram);
    dir.write("unknown.stoer", "plant.in3 1\nplant.valve 1\n");
    dir.write("range.stoer", "# ok\nasi.4.in7 1\n");
    // The literal is split because a hex escape takes in every hex digit after it, and the E would
    // be read as part of \x7F. The length 11 is given because the text holds zero bytes; without
    // it the string would end at the first one, after 7 bytes.
    dir.write("binary.stoer", std::string("\x7F"
                                          "ELF\x02\x01\x01\0\0\0\0",
                                          11));
    dir.write("long.stoer", "plant.in3 1\n" + std::string(1 << 20, ' ') + "plant.in4 1\n");
    // Two cases hold two mistakes each and fix which one is reported: a bad exercise number comes
    // before the bad line in unknown.stoer, and the refusal to overwrite an input comes before the
    // bad line in range.stoer. The latter also shows that ./range.stoer is recognized as the same
    // file.
    const struct {
        const char* options;
        const char* says;
    } cases[] = {
        {"--faults unknown.stoer", "unknown.stoer: line 2: unknown signal 'plant.valve'"},
        {"--faults range.stoer", "range.stoer: line 2: 'asi.4.in7': the bit is 0..3"},
        {"--faults binary.stoer", "binary.stoer: line 1: not a fault file"},
        {"--faults long.stoer", "long.stoer: line 2: the line is longer than 4096 bytes"},
        {"--faults none.stoer", "cannot open fault file 'none.stoer': No such file"},
        {"--faults unknown.stoer --exercise 0", "--exercise takes a number 1..999999, not '0'"},
        {"--exercise 2", "--exercise needs --faults FILE"},
        {"--faults", "usage: zoksim-cli run"},
        {"--faults range.stoer --junit ./range.stoer",
         "refusing to write --junit over the input 'range.stoer'"},
    };
    for (const auto& c : cases) {
        const CliResult r = runScript(program, "print A0.0\n", dir.path(), c.options);
        EXPECT_EQ(r.code, 2) << c.options;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.options << ": " << r.err;
        // The script's only line prints A0.0, so empty output proves that it was never started.
        EXPECT_EQ(r.out, "") << c.options;
    }
}

} // namespace
