/*
 * Starts the simulator's command line program for each check and compares its standard output,
 * standard error and exit code with expected values. A shared fixture supplies a scratch folder,
 * and its helpers either pass an argument string or feed a script through standard input to a
 * fixture program. Short scripts come from a table; separate tests cover long views, programs that
 * fail to load or to run, script files, seeds and the example programs. The exit codes told apart
 * are 0 for success, 1 for a failed comparison or load, 2 for a bad line or command line, and 3
 * for a run error.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "core/CPUException.h"

namespace fs = std::filesystem;

namespace {

using zok::test::CliResult;

// Must stay above runErrorPlace: both are initialised at start-up in the order they are written,
// and runErrorPlace is built from this path.
const fs::path fixtures = fs::path(ZOK_FIXTURES) / "scripts";

// Runs zoksim-cli in a scratch folder of its own, standard input from `input`.
class RunCli : public ::testing::Test {
protected:
    // `name` is relative to the scratch folder, which is also the folder handed to cli(), so a
    // test can write "sub/test.zok" and use the same name on the command line. A subfolder is
    // created by the test first.
    fs::path write(const std::string& name, const std::string& text) {
        return dir_.write(name, text);
    }

    // `args` is one string holding the whole command line after the program's name. Callers put
    // single quotes around paths, so that a blank in the fixtures' path does not split an
    // argument.
    CliResult cli(const std::string& args, const std::string& input = "") {
        return zok::test::runCli(args, dir_.path(), input);
    }

    // The script on standard input, against a program of the fixtures.
    CliResult script(const std::string& program, const std::string& text) {
        // The program is handed over with its full fixtures path, which is why error messages
        // compared in these tests contain that path and not just the file name.
        return zok::test::runScript(fixtures / program, text, dir_.path());
    }

    // GoogleTest builds a new fixture object for each test, so files never carry over between
    // tests. Several runs inside one test do share the folder, and the load test depends on that.
    zok::test::ScratchDir dir_;
};

// Takes the expected wording from zok::translate by its English key, so an expectation follows the
// translation instead of repeating it.
std::string german(const char* key) {
    return zok::translate(key);
}

// The failing CALL of runerror.awl, where every run error of these tests happens.
const std::string runErrorPlace =
    "  at " + (fixtures / "runerror.awl").string() + ":8: Netzwerk 2: CALL SBR_MISSING\n";

// One table row: a script and the complete result it must give. The members are filled by position
// in the braces, so their order must not change without changing the rows.
struct LineCase {
    const char* script;
    // A failed `expect` is reported here, on standard output, and the script goes on; two
    // mismatches give two lines. It is a std::string, like `err`, so that a row can be put
    // together with german() at run time.
    std::string out;
    // Filled just in the rows where a line cannot be carried out. Such a line ends the script, and
    // its message stands on standard error.
    std::string err;
    // In this table 0 means that nothing failed, 1 that a comparison failed, and 2 that a line
    // could not be carried out.
    int code;
};

// Every command and item form against panel.awl: Swt0 drives Led0, Swt1 runs T37 (preset
// 10, 100 ms), and the bus is started with bank 0.
std::vector<LineCase> lineCases() {
    // Words and double words have their lowest address in the highest byte: MB0=255 makes MW0
    // 16#FF00 = 65280 and MD0 16#FF000000 = 4278190080. Bits count from the low end, so M0.3 and
    // M0.5 give 8 + 32 = 40. A real in VD4 is its bit pattern: 1.5 is 16#3FC00000 = 1069547520,
    // and VW4 is the upper half, 16#3FC0 = 16320. Bus input words hold four bits a slave:
    // asi.inword1=2114 is 16#0842, with slaves 5, 6 and 7 giving 8, 4 and 2. A timer prints as
    // done bit, colon, value.
    return {
        // widths and value forms
        {"print MB0 MW0 MD0 M0.0", "MB0=0 MW0=0 MD0=0 M0.0=0\n", "", 0},
        {"poke MB0 16#FF\nprint MB0 MW0 MD0 M0.0 M0.7 M1.0",
         "MB0=255 MW0=65280 MD0=4278190080 M0.0=1 M0.7=1 M1.0=0\n", "", 0},
        {"poke MW2 -1\nprint MW2 MB3 MB4", "MW2=65535 MB3=255 MB4=0\n", "", 0},
        {"poke M0.3 1\npoke M0.5 1\nprint MB0", "MB0=40\n", "", 0},
        {"poke VD4 1.5\nprint VD4 VD4:R VW4 VD4:D",
         "VD4=1069547520 VD4:R=+1.5 VW4=16320 VD4:D=1069547520\n", "", 0},
        {"poke VD4:R 2\nprint VD4:R VD4", "VD4:R=+2 VD4=1073741824\n", "", 0},
        {"poke AC1 -2\nprint AC1 AC1:W AC1:B", "AC1=4294967294 AC1:W=65534 AC1:B=254\n", "", 0},
        {"poke AC1:R -0.5\nprint AC1:R AC1", "AC1:R=-0.5 AC1=3204448256\n", "", 0},
        {"poke AC2 -1\npoke AC2:B 0\nprint AC2", "AC2=4294967040\n", "", 0},
        {"poke T37 250\npoke Z5 -1\nprint T37 Z5", "T37=1:250 Z5=0:65535\n", "", 0},
        {"print SMB6 SM0.0 SM0.1", "SMB6=32 SM0.0=1 SM0.1=1\n", "", 0},
        // comparisons
        {"poke MB0 255\nexpect MB0 -1\nexpect MB0 16#FF\nexpect MB0 2#11111111\nexpect M0.0 1", "",
         "", 0},
        {"expect MB0 1\nprint MB0", "line 1: expected MB0=1, got 0\nMB0=0\n", "", 1},
        {"poke MD0 -1\nexpect MD0 4294967295\nexpect MD0 -1\nexpect MW0 65535", "", "", 0},
        {"poke VD0 0.1\nexpect VD0:R 0.1\nexpect VD0:R 0.10000005\nexpect VD0:R 0.1001",
         "line 4: expected VD0:R=0.1001, got +0.1\n", "", 1},
        {"poke VD0:R 3\nexpect VD0:R 3\nexpect VD0:R 16#3", "", "", 0},
        // integers above 2^31 are the numbers themselves, not their 32-bit patterns
        {"poke VD0:R 3000000000\nprint VD0:R\nexpect VD0:R 3000000000\nexpect VD0:R "
         "-1294967296\npoke VD4:R 16#FFFFFFFF\nexpect VD4:R 4294967295",
         "VD0:R=+3E+09\nline 4: expected VD0:R=-1294967296, got +3E+09\n", "", 1},
        // an infinity (here written as its bits) equals only the same infinity
        {"poke VD0 16#7F800000\npoke VD4 16#FF800000\nexpect VD0:R 1E39\nexpect VD0:R 5\nexpect "
         "VD4:R "
         "1E39\nexpect VD4:R -1E39",
         "line 4: expected VD0:R=5, got +INF\nline 5: expected VD4:R=1E39, got -INF\n", "", 1},
        {"poke T37 5\nexpect T37 1:5\nexpect T37 5\nexpect T37 0:5\nexpect T37 1:6",
         "line 4: expected T37=0:5, got 1:5\nline 5: expected T37=1:6, got 1:5\n", "", 1},
        {"expect plant.display 0.0004\nexpect plant.display 0.0006\nexpect plant.position -0",
         "line 2: expected plant.display=0.0006, got 0.000\n", "", 1},
        {"joystick 0 66\nexpect asi.3.value0 -175\nexpect asi.3.value0 4294967121",
         "line 3: expected asi.3.value0=4294967121, got -175\n", "", 1},
        // plant and bus items
        {"print plant.position plant.stroke plant.workpiece plant.display plant.speed plant.einls",
         "plant.position=0 plant.stroke=0 plant.workpiece=0 plant.display=0.000 plant.speed=0.000 "
         "plant.einls=0\n",
         "", 0},
        {"print asi.ready asi.running asi.bank asi.5.value1",
         "asi.ready=0 asi.running=0 asi.bank=8 asi.5.value1=700\n", "", 0},
        {"pass\nprint asi.ready asi.running asi.bank asi.5.value1 asi.6.inputs asi.inword1",
         "asi.ready=1 asi.running=1 asi.bank=0 asi.5.value1=699 asi.6.inputs=4 asi.inword1=2048\n",
         "", 0},
        // AEW2 after two cycles: slave 5 answers 8, slave 6 reports the top end, slave 7 the
        // retracted cylinder
        {"pass 2\nprint asi.inword1 asi.7.inputs asi.8.inputs",
         "asi.inword1=2114 asi.7.inputs=2 asi.8.inputs=6\n", "", 0},
        // the panel
        {"switch 0 1\npass\nprint plant.in0 E0.0 A0.0 plant.out0 plant.in8",
         "plant.in0=1 E0.0=1 A0.0=1 plant.out0=1 plant.in8=1\n", "", 0},
        {"switch 7 1\nswitch 7 1\nprint plant.in7\nswitch 7 0\nprint plant.in7",
         "plant.in7=1\nplant.in7=0\n", "", 0},
        {"button 3 1\nbutton 3 1\npass 2\nprint plant.button3 asi.1.inputs asi.inword0",
         "plant.button3=1 asi.1.inputs=8 asi.inword0=2296\n", "", 0},
        {"poke AAW0 16#0500\nprint asi.outword0", "asi.outword0=0\n", "",
         0}, // the bus is not ready
        {"pass\npoke AAW0 16#0500\npass\nprint plant.lamp0 plant.lamp1 plant.lamp2 asi.1.outputs "
         "asi.outword0",
         "plant.lamp0=1 plant.lamp1=0 plant.lamp2=1 asi.1.outputs=5 asi.outword0=1280\n", "", 0},
        {"einls 1\nmove down\nprint plant.einls plant.position asi.4.inputs\neinls 0\nmove "
         "down\nprint plant.position",
         "plant.einls=1 plant.position=0 asi.4.inputs=1\nplant.position=70000\n", "", 0},
        {"move down\nmove down\nmove down\nmove up\nprint plant.position",
         "plant.position=140000\n", "", 0},
        {"move up\nprint plant.position", "plant.position=0\n", "", 0},
        {"joystick 78 78\nprint asi.3.value0 asi.3.value1", "asi.3.value0=-175 asi.3.value1=0\n",
         "", 0},
        {"joystick -33 -33\nprint asi.3.value0 asi.3.value1", "asi.3.value0=87 asi.3.value1=-87\n",
         "", 0},
        {"area 2\nprint asi.9.inputs\narea 3\nprint asi.9.inputs\narea 0\nprint asi.9.inputs",
         "asi.9.inputs=2\nasi.9.inputs=4\nasi.9.inputs=0\n", "", 0},
        {"workpiece 1 1\nworkpiece 1 1\nworkpiece 4 1\nprint plant.workpiece\nworkpiece 1 0\nprint "
         "plant.workpiece",
         "plant.workpiece=18\nplant.workpiece=16\n", "", 0},
        // time
        {"switch 1 1\npass\nadvance 1000\npass\nprint T37", "T37=1:10\n", "", 0},
        {"switch 1 1\npass\npass 5 step 100\nprint T37", "T37=0:5\n", "", 0},
        {"switch 1 1\npass\nadvance 300\nclock manual\npass\nadvance 200\npass\nprint T37",
         "T37=0:2\n", "", 0},
        {"slowdown 1000\nslowdown 1\nseed 0\nseed 4294967295", "", "", 0},
        {"reset", "", "", 0},
        {"print SM0.1\npass\npoke A0.5 1\nprint AB0 SM0.1\nreset\nprint AB0 SM0.1",
         "SM0.1=1\nAB0=32 SM0.1=0\nAB0=0 SM0.1=1\n", "", 0},
        // layout of lines
        {"  # a comment\n\n\tprint MB0   # and another\r\npoke MB0 16#0F #x\nprint MB0",
         "MB0=0\nMB0=15\n", "", 0},
        // lines that cannot be carried out stop the script
        {"print MB0\nfrobnicate\nprint MB0", "MB0=0\n", "line 2: unknown command 'frobnicate'\n",
         2},
        {"switch 8 1", "", "line 1: the switch must lie in 0..7, not '8'\n", 2},
        {"switch 0 2", "", "line 1: the state must lie in 0..1, not '2'\n", 2},
        {"switch 0", "", "line 1: usage: switch N 0|1\n", 2},
        {"pass 1 step", "", "line 1: usage: pass [N] [step MS]\n", 2},
        {"pass x", "", "line 1: N must be a number, not 'x'\n", 2},
        {"pass -1", "", "line 1: N must lie in 0..2147483647, not '-1'\n", 2},
        {"move sideways", "", "line 1: usage: move up|down\n", 2},
        {"view ladder", "", "line 1: usage: view cpu|asi\n", 2},
        {"print", "", "line 1: usage: print ITEM...\n", 2},
        {"slowdown 0", "", "line 1: the divisor must lie in 1..1000, not '0'\n", 2},
        {"clock real\nadvance 5", "",
         "line 2: the clock runs in real time; use 'clock manual' first\n", 2},
        {"advance 2147483647\nadvance 1", "", "line 2: the manual clock cannot pass 2147483647\n",
         2},
        {"print MB0 XB0", "", "line 1: bad item 'XB0': " + german("Unknown Parameter Type") + "\n",
         2},
        {"print MB0:Q", "", "line 1: unknown type letter in 'MB0:Q' (use :I, :B, :W, :D or :R)\n",
         2},
        {"print MB0:W", "", "line 1: MB0:W cannot be read as a word\n", 2},
        {"print AAW0", "", "line 1: AAW0 cannot be read as a word\n", 2},
        {"print T37:W", "", "line 1: a timer or counter takes no type letter: 'T37:W'\n", 2},
        {"print 16#FF", "", "line 1: '16#FF' is not an operand that holds a value\n", 2},
        {"print MB100", "", "line 1: MB100: " + german("Out of field read") + "\n", 2},
        {"poke MB100 1", "", "line 1: MB100: " + german("Out of field write") + "\n", 2},
        {"poke AEW0 1", "", "line 1: AEW0 cannot be written as a word\n", 2},
        {"poke plant.position 5", "", "line 1: plant.position is read-only\n", 2},
        {"poke MB0 1.5", "", "line 1: a real value needs a double word, not MB0\n", 2},
        {"expect VD0 1.5", "", "line 1: VD0 is read as an integer; write VD0:R to compare a real\n",
         2},
        {"expect MB0 zero", "", "line 1: bad value 'zero': not a number\n", 2},
        {"expect MB0 1x", "", "line 1: bad value '1x': " + german("Syntax error in number") + "\n",
         2},
        {"expect plant.position 1.5", "", "line 1: plant.position is an integer, not '1.5'\n", 2},
        {"expect T37 2:0", "", "line 1: the done bit is 0 or 1: '2:0'\n", 2},
        {"print plant.in9", "", "line 1: unknown item 'plant.in9'\n", 2},
        {"print asi.2.inputs", "",
         "line 1: the slave at bus address 2 is not a digital slave: 'asi.2.inputs'\n", 2},
        {"print asi.1.value0", "",
         "line 1: the slave at bus address 1 is not an analog slave: 'asi.1.value0'\n", 2},
        {"print asi.12.value0", "", "line 1: no slave at bus address 12: 'asi.12.value0'\n", 2},
        {"print asi.32.value0", "", "line 1: unknown item 'asi.32.value0'\n", 2},
        {"print plant.display:R", "", "line 1: unknown item 'plant.display:R'\n", 2},
    };
}

TEST_F(RunCli, EveryCommandAndItemForm) {
    // Each row is a run of its own, so memory, switches and clock settings from one script cannot
    // reach the next, and rows can be added or moved freely.
    for (const LineCase& c : lineCases()) {
        // The rows share the comparisons below, so without the script in the trace a failure would
        // not tell which row it belongs to.
        SCOPED_TRACE(c.script);
        const CliResult r = script("panel.awl", c.script);
        // Non-fatal checks: a wrong row shows its output, its error text and its code together,
        // and the remaining rows still run.
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.code, c.code);
    }
}

TEST_F(RunCli, ViewsPrintTheirTextsLineByLine) {
    // Both pokes leave a mark that can be found in the dump. They use hexadecimal because the view
    // prints hexadecimal, so 16#12345678 must come back digit for digit.
    const CliResult cpu = script("panel.awl", "poke AC0 16#12345678\npoke MB17 16#AB\nview cpu");
    std::istringstream lines(cpu.out);
    std::vector<std::string> got;
    // getline drops the line ends, so the expected strings below have none. An empty line in the
    // output would appear as an empty entry and upset both the indexes and the total.
    for (std::string l; std::getline(lines, l);)
        got.push_back(l);
    // Fatal on purpose: the checks below index up to got[5], which would read past the end of a
    // shorter vector.
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(got[0], "Akkumulatoren");
    EXPECT_EQ(got[1], "AC0:12345678 AC1:00000000 AC2:00000000 AC3:00000000");
    EXPECT_EQ(got[2], "Merkerspeicher:");
    EXPECT_EQ(got[3], "0000 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // Row labels are hexadecimal and a row holds 16 bytes. MB17 is 16 + 1, so AB stands in row
    // 0010, second column.
    EXPECT_EQ(got[4], "0010 00 AB 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(got[5], "S-speicher:");
    // 5 headings and 2 + 1 + 256 dump rows; the empty lines of the view are left out.
    EXPECT_EQ(got.size(), 264u);

    // One script shows the bus twice, before and after the first pass, so the change from not
    // ready to running is seen within a single run.
    const CliResult asi = script("panel.awl", "view asi\npass\nview asi");
    // rfind with position 0 can match only at the very start, so this is a "begins with" test. The
    // view is long, and just its head is pinned down.
    EXPECT_EQ(
        asi.out.rfind("Master:\nStatus: not ready stop Bank:8\nSlave 1:\nDigital IO-Slave\n", 0),
        0u);
    // This text can come only from the second view, since the first one reports the master as not
    // ready.
    EXPECT_NE(asi.out.find("Master:\nStatus: ready running Bank:0\n"), std::string::npos);
    EXPECT_NE(asi.out.find("Slave 10:\nNicht vorhanden\n"), std::string::npos);
}

TEST_F(RunCli, RunErrorStopsTheScript) {
    const CliResult r = script("runerror.awl", "pass\nprint VW0\npass 5\nprint VW0");
    EXPECT_EQ(r.out, "VW0=1\nline 3: Fehler: " + german("SBR not found") + "\n" + runErrorPlace);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, 3);
}

// A failed comparison lets the script go on, so both messages appear in order. On its own the
// mismatch would give code 1; the later run error decides the code, 3.
TEST_F(RunCli, MismatchThenRunErrorEndsWithTheRunError) {
    const CliResult r = script("runerror.awl", "expect VW0 7\npass 2");
    EXPECT_EQ(r.out, "line 1: expected VW0=7, got 0\nline 2: Fehler: " + german("SBR not found") +
                         "\n" + runErrorPlace);
    EXPECT_EQ(r.code, 3);
}

TEST_F(RunCli, ProgramThatDoesNotLoad) {
    const std::string bad = (fixtures / "bad.awl").string();
    const CliResult r = cli("run '" + bad + "' -", "print MB0\n");
    // The message begins with the program's path exactly as given on the command line. The output
    // is streamed into the failure text because a prefix check alone would not show what came
    // instead.
    EXPECT_EQ(r.out.rfind(bad + ": ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(german("Unknown Operation")), std::string::npos);
    EXPECT_EQ(r.out.find("MB0="), std::string::npos); // the script never ran
    EXPECT_EQ(r.code, 1);

    // Here the name is relative and therefore looked up in the scratch folder, where no such file
    // exists. The script on standard input must have no effect, so the expected output is the load
    // message and nothing else.
    const CliResult missing = cli("run nothere.awl -", "print MB0\n");
    EXPECT_EQ(missing.out, "nothere.awl: File nothere.awl not found\nNo such file or directory\n");
    EXPECT_EQ(missing.code, 1);
}

TEST_F(RunCli, BadCommandLines) {
    const std::string lamp = (fixtures / "lamp.awl").string();
    // No program at all, and in the next line one argument too many: the command takes a program
    // and at most one script besides its options. Both count as a bad command line, code 2.
    EXPECT_EQ(cli("run").code, 2);
    EXPECT_EQ(cli("run '" + lamp + "' a b").code, 2);
    // The program itself is loadable here, so the message and code 2 come from the script. Output
    // must stay empty, which shows that nothing was simulated and printed in place of the script.
    const CliResult noScript = cli("run '" + lamp + "' nothere.zok");
    EXPECT_EQ(noScript.err,
              "zoksim-cli: cannot open script 'nothere.zok': No such file or directory\n");
    EXPECT_EQ(noScript.out, "");
    EXPECT_EQ(noScript.code, 2);
    // A folder opens like a file but has no lines: it must not pass as an empty script.
    const CliResult folder = cli("run '" + lamp + "' .");
    // "." is the scratch folder itself, so it exists on any machine. The text after the colon is
    // the system's own message for a folder.
    EXPECT_EQ(folder.err, "zoksim-cli: cannot open script '.': Is a directory\n");
    EXPECT_EQ(folder.code, 2);
}

// With no script argument, not even "-", the command chooses what to print: two output bytes and
// four lamps in one fixed line. The whole line is compared, so adding an item to that default
// output changes this test.
TEST_F(RunCli, WithoutAScriptItRunsOneSecondAndPrintsTheOutputs) {
    const CliResult r = cli("run '" + (fixtures / "lamp.awl").string() + "'");
    EXPECT_EQ(r.out, "AB0=8 AB1=1 plant.lamp0=0 plant.lamp1=0 plant.lamp2=0 plant.lamp3=0\n");
    EXPECT_EQ(r.code, 0);
}

TEST_F(RunCli, LoadTakesPathsFromTheScriptsFolder) {
    // Has to come before the copy and the writes below, which put their files into this folder.
    fs::create_directory(dir_.path() / "sub");
    fs::copy_file(fixtures / "lamp.awl", dir_.path() / "sub" / "lamp.awl");
    // The script is started from the folder above, yet names lamp.awl without "sub/", so the load
    // works only if the path is taken from the script's own folder. AB0 goes from 0 under
    // panel.awl to 8 under lamp.awl, and SM0.1=1 right after the load shows that the new program
    // stands before its first scan again.
    write("sub/test.zok", "pass\nprint AB0\nload lamp.awl\nprint SM0.1\npass\nprint AB0 AB1\n");
    const CliResult r = cli("run '" + (fixtures / "panel.awl").string() + "' sub/test.zok");
    EXPECT_EQ(r.out, "AB0=0\nSM0.1=1\nAB0=8 AB1=1\n");
    EXPECT_EQ(r.code, 0);

    // From standard input they start in the working folder.
    const CliResult in = cli("run '" + (fixtures / "panel.awl").string() + "' -",
                             "load sub/lamp.awl\npass\nprint AB0");
    // lamp.awl exists only below "sub" in the scratch folder, so 8 here proves which folder the
    // name was joined to.
    EXPECT_EQ(in.out, "AB0=8\n");

    // A load that fails keeps the old program and ends the script like a bad program.
    write("sub/broken.awl", "ORGANIZATION_BLOCK\n");
    // The print after the load is a marker: if the script went on, "AB0=" would show up in the
    // output.
    write("sub/fail.zok", "load broken.awl\nprint AB0\n");
    const CliResult fail = cli("run '" + (fixtures / "lamp.awl").string() + "' sub/fail.zok");
    // The path is reported with the script's folder in front, although the script wrote only
    // "broken.awl".
    EXPECT_EQ(fail.out.rfind("sub/broken.awl: ", 0), 0u) << fail.out;
    EXPECT_EQ(fail.out.find("AB0="), std::string::npos);
    // The code is 1, as for a program that fails to load from the command line, and not the 2 of a
    // bad script line.
    EXPECT_EQ(fail.code, 1);
}

// Dropouts and random analog reads come from the seeded source: a script repeats exactly,
// and another seed gives other numbers.
TEST_F(RunCli, SameScriptSameSeedSameOutput) {
    // The opening pass starts the bus, which is not ready before the first scan. A print follows
    // each of the 40 later passes, giving the random source many chances to show in the output.
    std::string text = "pass\n";
    for (int i = 0; i < 40; ++i)
        text += "pass\nprint asi.ready AEW0 AEW2\n";
    const CliResult a = script("panel.awl", text);
    // A second run of the same text. Neither run sets a seed, so this also covers the default seed
    // being fixed.
    const CliResult b = script("panel.awl", text);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.out, b.out);
    // Without a dropout in the output, equal texts would say little about how dropouts repeat, so
    // at least one is required.
    EXPECT_NE(a.out.find("asi.ready=0"), std::string::npos); // there were dropouts to repeat

    // The extra first line moves the script's line numbers, but this script only prints values, so
    // a difference in the output comes from the numbers themselves.
    const CliResult other = script("panel.awl", "seed 2\n" + text);
    EXPECT_NE(a.out, other.out);
    // The first runs had no seed line, so equality here fixes the default seed as 1.
    const CliResult again = script("panel.awl", "seed 1\n" + text);
    EXPECT_EQ(a.out, again.out);
}

// Each example program has a scenario script beside it that must pass.
TEST_F(RunCli, EveryExampleScriptPasses) {
    // Counted so that a wrong or empty examples folder cannot pass by running the loop zero times.
    int examples = 0;
    for (const auto& entry : fs::directory_iterator(ZOK_EXAMPLES)) {
        if (entry.path().extension() != ".awl") continue;
        ++examples;
        // replace_extension changes the path it is called on, so it works on a copy; entry.path()
        // must keep its .awl name for the run below.
        const fs::path scenario = fs::path(entry.path()).replace_extension(".zok");
        SCOPED_TRACE(entry.path().filename().string());
        // Fatal: a missing scenario ends the whole test here, and examples later in the folder are
        // not run.
        ASSERT_TRUE(fs::exists(scenario));
        // Both paths are quoted and the script is named as a file, so any load inside it is
        // resolved beside the example and not in the scratch folder.
        const CliResult r = cli("run '" + entry.path().string() + "' '" + scenario.string() + "'");
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        // Mismatch lines contain the word "expected". Looking for it as well as checking the code
        // makes a scenario fail also when its mismatch did not reach the exit code.
        EXPECT_EQ(r.out.find("expected"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_GE(examples, 5);
}

} // namespace
