// `zoksim-cli grade`: one process per program, results in the order given.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/XmlTree.h"
#include "core/CPUException.h"

namespace fs = std::filesystem;

namespace {

using zok::test::CliResult;

// Gives a test its own scratch folder with copies of four programs and lamp.zok. The three tests
// in lamp.zok tell two of the programs apart: panel.awl fails only "A0.3", while lamp.awl fails
// only "an", because it leaves A0.0 off when the switch goes on. Both therefore print "failed (1
// of 3 tests)", for different reasons.
class Grade : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"panel.awl", "lamp.awl", "bad.awl", "runerror.awl"})
            fs::copy_file(fs::path(ZOK_FIXTURES) / "scripts" / name, dir_.path() / name);
        // Swt0 drives A0.0 in panel.awl; lamp.awl keeps A0.3 on and ignores the switch.
        dir_.write("lamp.zok", "test aus\nexpect A0.0 0\n"
                               "test an\nswitch 0 1\nwait A0.0 = 1 within 10\n"
                               "test A0.3\nexpect A0.3 1\n");
    }
    // A shell reads the arguments, so names with tabs or line breaks need single quotes. The
    // command runs in the scratch folder, which is why the tests pass bare names and expect bare
    // names in the output.
    CliResult grade(const std::string& args, const std::string& input = "") {
        return zok::test::runCli("grade " + args, dir_.path(), input);
    }
    zok::test::ScratchDir dir_;
};

// panel.awl stands first and last, so a program given twice must be graded twice and not merged by
// name. nothere.awl is not copied by SetUp and has to stay absent.
const std::string programs = "panel.awl lamp.awl bad.awl runerror.awl nothere.awl panel.awl";

TEST_F(Grade, OneLinePerProgramInTheOrderGivenThenTheSummary) {
    // Three processes for six programs let a later one finish before an earlier one, so the
    // comparison below also covers output that is ready out of order.
    const CliResult r = grade("lamp.zok " + programs + " -j 3");
    const std::string sbr = zok::translate("SBR not found");
    const std::string loadError = "bad.awl: load error: ";
    // The loader's text for bad.awl is not spelled out here. Its line is cut from the actual
    // output, from the prefix through the newline, and put back into the expected text; the check
    // for "Unknown Operation" further down looks at the reason itself.
    const std::size_t at = r.out.find(loadError);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string badText = r.out.substr(at, r.out.find('\n', at) + 1 - at);
    EXPECT_EQ(r.out, "panel.awl: failed (1 of 3 tests)\n"
                     "lamp.awl: failed (1 of 3 tests)\n" +
                         badText + "runerror.awl: run error: " + sbr +
                         "\n"
                         "nothere.awl: load error: File nothere.awl not found: No such file "
                         "or directory\n"
                         "panel.awl: failed (1 of 3 tests)\n"
                         "0 passed, 6 failed\n");
    EXPECT_NE(r.out.find(zok::translate("Unknown Operation")), std::string::npos);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "");

    dir_.write("pass.zok", "test a\nwait A0.3 = 1 within 5\ntest b\nexpect A0.3 1\n");
    const CliResult passed = grade("pass.zok lamp.awl lamp.awl");
    EXPECT_EQ(passed.out, "lamp.awl: passed (2 tests)\nlamp.awl: passed (2 tests)\n"
                          "2 passed, 0 failed\n");
    EXPECT_EQ(passed.code, 0);
}

TEST_F(Grade, AsManyProcessesAsYouLikeTheSameBytes) {
    // The two command lines differ in the number of processes and in where the options stand.
    // Equal bytes in both reports mean that nothing in the XML may depend on timing or on which
    // process did the work.
    const CliResult one = grade("lamp.zok " + programs + " --junit one.xml -j 1");
    const CliResult eight = grade("-j 8 --junit eight.xml lamp.zok " + programs);
    EXPECT_EQ(one.out, eight.out);
    EXPECT_EQ(one.code, eight.code);
    const std::string xml = zok::test::readFile(dir_.path() / "one.xml");
    EXPECT_EQ(xml, zok::test::readFile(dir_.path() / "eight.xml"));

    std::string error;
    const auto doc = zok::test::parseXml(xml, &error);
    ASSERT_NE(doc, nullptr) << error;
    EXPECT_EQ(doc->name, "testsuites");
    const auto suites = doc->all("testsuite");
    ASSERT_EQ(suites.size(), 6u);
    const std::vector<std::string> names = {"panel.awl",    "lamp.awl",    "bad.awl",
                                            "runerror.awl", "nothere.awl", "panel.awl"};
    // A program that did not load has one case, "load", in place of the script's three.
    // runerror.awl keeps all three: one finished, one with the error and one skipped, as the
    // counts below require.
    const std::vector<std::string> tests = {"3", "3", "1", "3", "1", "3"};
    for (std::size_t i = 0; i < suites.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(suites[i]->attribute("name"), names[i]);
        EXPECT_EQ(suites[i]->attribute("tests"), tests[i]);
        for (const auto* c : suites[i]->all("testcase"))
            EXPECT_EQ(c->attribute("classname"), names[i]);
    }
    EXPECT_EQ(suites[1]->attribute("failures"), "1");
    EXPECT_EQ(suites[2]->all("testcase")[0]->attribute("name"), "load");
    EXPECT_EQ(suites[3]->attribute("errors"), "1");
    EXPECT_EQ(suites[3]->attribute("skipped"), "1");
}

// Every worker reads the whole script, however it comes: a file, standard input, a pipe that
// can be read only once.
TEST_F(Grade, EachProgramGetsTheWholeScriptFromAnySource) {
    // The ladder line stands last, so end.svg appears only if a worker reached the end of the
    // script; the two passed tests alone would not show that.
    const std::string script = "test aus\nexpect A0.0 0\ntest an\nswitch 0 1\npass\n"
                               "expect A0.0 1\nladder end.svg\n";
    dir_.write("s.zok", script);
    ASSERT_EQ(std::system(("mkfifo '" + (dir_.path() / "s.fifo").string() + "'").c_str()), 0);
    const struct {
        const char* what;
        std::string args;
        std::string input;
        // Shell text put before the command. For the pipe it starts a writer in the background,
        // because opening a FIFO for writing waits for a reader: in the foreground the shell would
        // hang before grade starts.
        std::string prefix;
    } sources[] = {
        {"a file", "s.zok", "", ""},
        {"standard input", "-", script, ""},
        {"a pipe", "s.fifo", "", "(printf '" + zok::test::shellEscaped(script) + "' >s.fifo &); "},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.what);
        // Without this, the picture left by the previous source would satisfy the check at the end
        // of the loop.
        fs::remove(dir_.path() / "end.svg");
        // Two workers need the same script. If they read the source directly, the one that drained
        // standard input or the pipe would leave the other with an empty or partial script.
        const CliResult r = zok::test::runCli("grade " + source.args + " panel.awl panel.awl -j 2",
                                              dir_.path(), source.input, source.prefix);
        EXPECT_EQ(r.out, "panel.awl: passed (2 tests)\npanel.awl: passed (2 tests)\n"
                         "2 passed, 0 failed\n");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(zok::test::readFile(dir_.path() / "end.svg").find("stroke=\"#00a000\""),
                  std::string::npos);
    }
}

TEST_F(Grade, TheScriptFromStandardInputAndBadCommandLines) {
    const CliResult in = grade("- lamp.awl -j1", "test a\npass\nexpect A0.3 1\n");
    EXPECT_EQ(in.out, "lamp.awl: passed (1 tests)\n1 passed, 0 failed\n");

    // A script line that cannot be carried out is the script's fault: exit code 2.
    const CliResult badLine = grade("- lamp.awl", "test a\nexpect A0.3 2\n");
    // A0.3 is a bit, so 2 is out of range. The program counts as failed in the summary, but the
    // exit code is 2 where a failed expectation would give 1.
    EXPECT_EQ(badLine.out, "lamp.awl: script error: line 2: '2' does not fit A0.3 (a bit takes "
                           "0..1)\n0 passed, 1 failed\n");
    EXPECT_EQ(badLine.code, 2);

    // In order: nothing at all, a script without programs, a process count of zero, two options
    // without their value, and an unknown option. Standard output must stay empty, so a caller
    // that reads results finds none.
    const char* bad[] = {"",
                         "lamp.zok",
                         "lamp.zok lamp.awl -j 0",
                         "lamp.zok lamp.awl -j",
                         "lamp.zok lamp.awl --junit",
                         "lamp.zok lamp.awl -x"};
    for (const char* args : bad) {
        SCOPED_TRACE(args);
        const CliResult r = grade(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
    const CliResult missing = grade("nothere.zok lamp.awl");
    EXPECT_EQ(missing.err,
              "zoksim-cli: cannot open script 'nothere.zok': No such file or directory\n");
    EXPECT_EQ(missing.code, 2);
    const CliResult unwritable = grade("lamp.zok lamp.awl --junit nowhere/x.xml");
    EXPECT_EQ(unwritable.code, 2);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the system's reason open.
    EXPECT_EQ(unwritable.err.rfind("zoksim-cli: cannot write 'nowhere/x.xml': ", 0), 0u);
}

// What a script prints is no verdict: grade says of every script what run says, however much
// the script writes to standard output, and whatever it writes there.
TEST_F(Grade, TheVerdictOfRunWhateverTheScriptPrints) {
    std::string loud = "pass\ntest loud\n";
    // 50000 lines of six items print 300000 values, far more than a pipe holds. If that output
    // went to a pipe that no one empties, the worker would block and the test would hang.
    for (int i = 0; i < 50000; ++i)
        loud += "print MD0 MD4 MD8 MD12 MD16 MD20\n";
    loud += "expect A0.3 1\n";
    std::string pictures = "pass\ntest pictures\n";
    for (int i = 0; i < 2000; ++i)
        pictures += "ladder -\n";
    pictures += "expect A0.3 0\n";
    struct Case {
        const char* name;
        std::string script;
        int runCode;
        const char* line;
    };
    // The first script has no test and no check, which counts as passed with 0 tests. In
    // prints.zok test a expects 0 while A0.3 is on and test b expects 1, hence 1 of 2 failed. The
    // worker check after the loop takes that script as cases[2], so its position matters.
    const std::vector<Case> cases = {
        {"ladder.zok", "pass\nladder -\n", 0, "passed (0 tests)"},
        {"ladder_test.zok", "pass\ntest a\nladder -\nexpect A0.3 1\n", 0, "passed (1 tests)"},
        {"prints.zok",
         "pass\nprint A0.3\ntest a\nprint A0.3\nexpect A0.3 0\ntest b\nexpect A0.3 1\n", 1,
         "failed (1 of 2 tests)"},
        {"view.zok", "pass\nview cpu\nview asi\ntest a\nexpect A0.3 1\n", 0, "passed (1 tests)"},
        {"loud.zok", loud, 0, "passed (1 tests)"},
        {"pictures.zok", pictures, 1, "failed (1 of 1 tests)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.write(c.name, c.script);
        const CliResult run = zok::test::runCli(std::string("run lamp.awl ") + c.name, dir_.path());
        EXPECT_EQ(run.code, c.runCode);
        const CliResult graded = grade(std::string(c.name) + " lamp.awl --junit g.xml");
        EXPECT_EQ(graded.out,
                  std::string("lamp.awl: ") + c.line + "\n" +
                      (c.runCode == 0 ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n"));
        EXPECT_EQ(graded.err, "");
        std::string error;
        const auto doc = zok::test::parseXml(zok::test::readFile(dir_.path() / "g.xml"), &error);
        ASSERT_NE(doc, nullptr) << error;
        ASSERT_EQ(doc->all("testsuite").size(), 1u);
        EXPECT_EQ(doc->all("testsuite")[0]->attribute("name"), "lamp.awl");
        // The suite is the root's only child, so nothing the script printed has got into the
        // report.
        EXPECT_EQ(doc->children.size(), 1u);
    }

    // The worker itself: the verdict on descriptor 3 (its line, its cases for the gradebook,
    // its suite), the script's printing on standard output.
    const CliResult worker = zok::test::runCli("__grade-one prints.zok lamp.awl 3>verdict",
                                               dir_.path(), cases[2].script);
    EXPECT_EQ(worker.code, 1);
    EXPECT_EQ(worker.out, "");
    const std::string verdict = zok::test::readFile(dir_.path() / "verdict");
    // f1 and p1 are the cases in script order with their points: test a failed, test b passed, one
    // point each by default.
    EXPECT_EQ(verdict.rfind("failed (1 of 2 tests)\ncases tests f1 p1\n  <testsuite ", 0), 0u)
        << verdict;
}

// Every program gets one line, whatever its name holds; a reason of the system stays with it.
TEST_F(Grade, OneLineWithItsReasonWhateverTheNameHolds) {
    // Control characters must come out escaped, or one program could take up two lines. The single
    // backslash is printed unchanged.
    for (const char* name : {"new\nline.awl", "tab\t.awl", "bell\x07.awl", "back\\slash.awl"})
        fs::copy_file(dir_.path() / "lamp.awl", dir_.path() / name);
    fs::create_directory(dir_.path() / "adir");
    dir_.write("loads.zok", "test a\nload adir\n");
    dir_.write("a.zok", "test a\npass\nexpect A0.3 1\n");
    // adir and the missing name are load errors of single programs, so the other four are still
    // graded. The missing name is escaped in both places, before the colon and inside the reason.
    const CliResult r =
        grade("a.zok 'new\nline.awl' 'tab\t.awl' 'bell\x07.awl' 'back\\slash.awl' adir "
              "'gone\r.awl'");
    EXPECT_EQ(r.out, "new\\nline.awl: passed (1 tests)\n"
                     "tab\\t.awl: passed (1 tests)\n"
                     "bell\\x07.awl: passed (1 tests)\n"
                     "back\\slash.awl: passed (1 tests)\n"
                     "adir: load error: File adir not found: Is a directory\n"
                     "gone\\r.awl: load error: File gone\\r.awl not found: No such file or "
                     "directory\n"
                     "4 passed, 2 failed\n");
    EXPECT_EQ(r.code, 1);
    const CliResult loads = grade("loads.zok lamp.awl");
    EXPECT_EQ(loads.out, "lamp.awl: load error: File adir not found: Is a directory\n"
                         "0 passed, 1 failed\n");
    // The same folder given as the script stops the whole command with exit code 2, since no
    // program can be graded without a script.
    const CliResult folder = grade("adir lamp.awl");
    EXPECT_EQ(folder.err, "zoksim-cli: cannot open script 'adir': Is a directory\n");
    EXPECT_EQ(folder.code, 2);
}

TEST_F(Grade, AnUnreadableProgramSaysPermissionDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
    fs::permissions(dir_.path() / "lamp.awl", fs::perms::none);
    const CliResult r = grade("lamp.zok lamp.awl");
    EXPECT_EQ(r.out, "lamp.awl: load error: File lamp.awl not found: Permission denied\n"
                     "0 passed, 1 failed\n");
}

} // namespace

namespace {

// Looks for fragments instead of the full text, so the wording around them can change as long as
// these commands, options, items and ranges stay documented.
TEST(CommandHelp, EachCommandHasItsOwn) {
    const CliResult run = zok::test::runCli("run --help");
    EXPECT_EQ(run.code, 0);
    for (const char* part :
         {"zoksim-cli run PROGRAM.awl [SCRIPT|-] [--junit FILE]", "--vcd FILE",
          "wait ITEM OP VALUE within MS [step S]", "test NAME...", "trace ITEM...",
          "poke ITEM VALUE", ":R real", "plant.lamp0..3", "asi.A.value0", "a byte -128..255"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
    const CliResult grade = zok::test::runCli("grade -h");
    EXPECT_EQ(grade.code, 0);
    EXPECT_NE(grade.out.find(
                  "zoksim-cli grade SCRIPT PROGRAM... [--junit FILE] [--csv FILE] [--html DIR]"),
              std::string::npos);
    EXPECT_EQ(grade.out.find("SCRIPT COMMANDS"), std::string::npos);
    EXPECT_NE(zok::test::runCli("--help").out.find("zoksim-cli COMMAND --help"), std::string::npos);
}

} // namespace
