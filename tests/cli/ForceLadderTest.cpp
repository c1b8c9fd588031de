// force, unforce and ladder FILE, and where a run error happened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/XmlTree.h"
#include "core/CPUException.h"

namespace fs = std::filesystem;

namespace {

using zok::test::CliResult;
using zok::test::readFile;

const fs::path fixtures = fs::path(ZOK_FIXTURES) / "scripts";

// panel.awl: Swt0 (E0.0) drives Led0 (A0.0) in network 1.
const std::string panel = (fixtures / "panel.awl").string();

class ForceCli : public ::testing::Test {
protected:
    CliResult run(const std::string& program, const std::string& script) {
        return zok::test::runScript(program, script, dir_.path());
    }
    fs::path write(const std::string& name, const std::string& text) {
        return dir_.write(name, text);
    }
    std::string file(const std::string& name) { return readFile(dir_.path() / name); }
    bool exists(const std::string& name) { return fs::exists(dir_.path() / name); }

    zok::test::ScratchDir dir_;
};

struct Case {
    const char* script;
    std::string out;
    std::string err;
    int code;
};

TEST_F(ForceCli, ForceAndUnforce) {
    // A bit is written by reading its byte first: outside the area the read fails.
    const std::string outOfField = zok::translate("Out of field read");
    const std::vector<Case> cases = {
        // an input holds against the switch, and the program sees it
        {"switch 0 1\nforce E0.0 0\npass 3\nprint E0.0 A0.0 plant.out0",
         "E0.0=0 A0.0=0 plant.out0=0\n", "", 0},
        // after unforce it stays until the plant changes it
        {"switch 0 1\nforce E0.0 0\npass\nunforce E0.0\nprint E0.0\npass\nprint E0.0 A0.0",
         "E0.0=0\nE0.0=1 A0.0=1\n", "", 0},
        // an output holds against the program and reaches the plant
        {"force A0.0 1\npass 3\nprint E0.0 A0.0 plant.out0", "E0.0=0 A0.0=1 plant.out0=1\n", "", 0},
        // force writes at once
        {"force MB0 16#81\nprint MB0\npass\nprint MB0 M0.7", "MB0=129\nMB0=129 M0.7=1\n", "", 0},
        {"force VW10 -2\nprint VW10\nunforce VW10\npoke VW10 5\nprint VW10", "VW10=65534\nVW10=5\n",
         "", 0},
        {"force VD4:R 1.5\npass\nprint VD4:R", "VD4:R=+1.5\n", "", 0},
        {"force VD4 -1\nprint VD4", "VD4=4294967295\n", "", 0},
        // a forced flag holds while the program is told otherwise by a poke between passes
        {"force M1.0 1\npoke M1.0 0\npass\nprint M1.0", "M1.0=1\n", "", 0},
        {"force M0.0 1\nforce A0.0 1\nunforce all\npoke M0.0 0\npass\nprint M0.0 A0.0",
         "M0.0=0 A0.0=0\n", "", 0},
        {"unforce M0.0\nprint M0.0", "M0.0=0\n", "", 0},
        // refused: outside the area (the system's text), values that do not fit, no operand
        {"force E8.0 1", "", "line 1: E8.0: " + outOfField + "\n", 2},
        {"force MB0 300", "", "line 1: '300' does not fit MB0 (a byte takes -128..255)\n", 2},
        {"force M0.0 2", "", "line 1: '2' does not fit M0.0 (a bit takes 0..1)\n", 2},
        {"force MW0 1.5", "", "line 1: a real value needs a double word, not MW0\n", 2},
        {"force 16#5 1", "", "line 1: '16#5' is not an operand that holds a value\n", 2},
        {"force plant.in0 1", "", "line 1: 'plant.in0' cannot be forced: only operands can\n", 2},
        {"force M0.0", "", "line 1: usage: force ITEM VALUE\n", 2},
        {"unforce", "", "line 1: usage: unforce ITEM|all\n", 2},
        {"unforce M0.0 M0.1", "", "line 1: usage: unforce ITEM|all\n", 2},
        {"ladder", "", "line 1: usage: ladder FILE\n", 2},
        {"ladder a.svg b.svg", "", "line 1: usage: ladder FILE\n", 2},
    };
    for (const Case& c : cases) {
        const CliResult r = run(panel, c.script);
        EXPECT_EQ(r.out, c.out) << c.script;
        EXPECT_EQ(r.err, c.err) << c.script;
        EXPECT_EQ(r.code, c.code) << c.script;
    }
}

TEST_F(ForceCli, LadderShowsThePowerFlowOfTheLastPass) {
    // Network 1's contact E0.0: its right side; the coil A0.0's lead.
    const std::string contactRight = "<line x1=\"121\" y1=\"120\" x2=\"161\" y2=\"120\"";
    const std::string coilLead = "<line x1=\"161\" y1=\"120\" x2=\"177\" y2=\"120\"";
    const std::string green = " stroke=\"#00a000\" stroke-width=\"2\"/>";
    const CliResult r = run(panel, "ladder before.svg\nswitch 0 1\npass\nladder lit.svg\n"
                                   "switch 0 0\npass\nladder dark.svg\n");
    ASSERT_EQ(r.code, 0) << r.err;

    // Before any pass nothing is powered: the plain picture of `zoksim-cli ladder --svg`.
    const CliResult plain =
        zok::test::runCli("ladder '" + panel + "' --svg plain.svg", dir_.path());
    ASSERT_EQ(plain.code, 0);
    const auto lines = [](const std::string& svg) {
        const auto from = svg.find("<g stroke");
        return svg.substr(from, svg.find("</g>", from) - from);
    };
    EXPECT_EQ(lines(file("before.svg")), lines(file("plain.svg")));
    EXPECT_EQ(file("before.svg").find("#00a000"), std::string::npos);

    const std::string lit = file("lit.svg");
    EXPECT_NE(lit.find(contactRight + green), std::string::npos);
    EXPECT_NE(lit.find(coilLead + green), std::string::npos);
    // The rail stays black.
    EXPECT_NE(lit.find("<line x1=\"1\" y1=\"60\" x2=\"1\" y2=\"165\"/>"), std::string::npos);

    const std::string dark = file("dark.svg");
    EXPECT_NE(dark.find(contactRight + "/>"), std::string::npos);
    EXPECT_NE(dark.find(coilLead + "/>"), std::string::npos);
    for (const std::string& svg : {file("before.svg"), lit, dark}) {
        std::string error;
        EXPECT_NE(zok::test::parseXml(svg, &error), nullptr) << error;
    }
}

TEST_F(ForceCli, StandardInputRunsEachLineAsItArrives) {
    // A person may be typing: the first line's answer must come before the script has ended.
    const std::string script =
        "cd '" + dir_.path().string() +
        "' && mkfifo in || exit 1\n"
        "'" ZOK_CLI "' run '" +
        panel +
        "' - <in >out 2>err &\n"
        "exec 3>in && echo 'print MB0' >&3\n"
        "for i in $(seq 600); do grep -qs MB0= out && break; sleep 0.1; done\n"
        "grep -qs MB0= out && echo yes >early\n"
        "echo 'print MB1' >&3; exec 3>&-; wait $!; echo $? >rc\n";
    ASSERT_EQ(std::system(script.c_str()), 0);
    EXPECT_EQ(file("early"), "yes\n");
    EXPECT_EQ(file("out"), "MB0=0\nMB1=0\n");
    EXPECT_EQ(file("rc"), "0\n");

    // A script file is read whole first; its ladder files show power flow all the same.
    write("lit.zok", "switch 0 1\npass\nladder lit.svg\n");
    const CliResult r = zok::test::runCli("run '" + panel + "' lit.zok", dir_.path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(file("lit.svg").find("#00a000"), std::string::npos);
}

TEST_F(ForceCli, LadderMarksForcedOperandsAndWritesWholeOrNothing) {
    const CliResult r = run(panel, "force E0.0 1\npass\nladder f.svg\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(file("f.svg").find(">F</text>"), std::string::npos);

    const CliResult bad = run(panel, "ladder missing/x.svg\nprint M0.0\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("missing/x.svg"), std::string::npos) << bad.err;
    EXPECT_FALSE(exists("missing"));
}

TEST_F(ForceCli, RunErrorNamesItsPlace) {
    const std::string missing = zok::translate("SBR not found");
    const fs::path sub = write("sub.awl", "ORGANIZATION_BLOCK MAIN:OB1\n"
                                          "BEGIN\n"
                                          "NETWORK 1\n"
                                          "LD SM0.0\n"
                                          "CALL SBR0\n"
                                          "END_ORGANIZATION_BLOCK\n"
                                          "SUBROUTINE_BLOCK SBR0:SBR0\n"
                                          "BEGIN\n"
                                          "NETWORK 7\n"
                                          "LD SM0.0\n"
                                          "CALL SBR_MISSING\n"
                                          "END_SUBROUTINE_BLOCK\n");
    // Inside a subroutine: the instruction in the subroutine.
    EXPECT_EQ(run(sub.string(), "pass\n").out, "line 1: Fehler: " + missing + "\n  at " +
                                                   sub.string() +
                                                   ":11: Netzwerk 7: CALL SBR_MISSING\n");

    // A label missing at the block's end belongs to no instruction, also in a subroutine.
    const fs::path jump = write("jump.awl", "ORGANIZATION_BLOCK MAIN:OB1\n"
                                            "BEGIN\n"
                                            "NETWORK 1\n"
                                            "LD SM0.0\n"
                                            "CALL SBR0\n"
                                            "END_ORGANIZATION_BLOCK\n"
                                            "SUBROUTINE_BLOCK SBR0:SBR0\n"
                                            "BEGIN\n"
                                            "NETWORK 1\n"
                                            "LD SM0.0\n"
                                            "JMP 5\n"
                                            "END_SUBROUTINE_BLOCK\n");
    const CliResult r = run(jump.string(), "pass\n");
    EXPECT_EQ(r.out, "line 1: Fehler: " + std::string(zok::translate("Label not found")) + "\n");
    EXPECT_EQ(r.code, 3);
}

} // namespace
