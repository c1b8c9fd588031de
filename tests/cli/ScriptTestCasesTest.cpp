// Named test cases, waits and the JUnit report of `zoksim-cli run`.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/XmlTree.h"
#include "core/CPUException.h"

namespace fs = std::filesystem;

namespace {

using zok::test::CliResult;
using zok::test::XmlElement;

// Also used to build expected class names and error places, because the reports carry the program
// path as it was given.
const fs::path scripts = fs::path(ZOK_FIXTURES) / "scripts";

// Runs scripts with report options and reads the files back from the scratch folder. The last
// parsed report is kept in the fixture, because the elements that the tests look at live inside
// it.
class TestCases : public ::testing::Test {
protected:
    // `options` is appended as command line text, such as "--junit report.xml". Relative report
    // names end up in the scratch folder, where suite() looks for them.
    CliResult run(const std::string& program, const std::string& text,
                  const std::string& options = "") {
        return zok::test::runScript(scripts / program, text, dir_.path(), options);
    }
    // The report's one suite, after checking the frame around it.
    const XmlElement& suite(const std::string& file) {
        std::string error;
        doc_ = zok::test::parseXml(zok::test::readFile(dir_.path() / file), &error);
        // ASSERT macros leave the function with a plain return, which is not allowed in a function
        // that returns a value. The lambda gives them a void function to leave. That ends just the
        // lambda, so the null case is handled again below.
        [&] { ASSERT_NE(doc_, nullptr) << error; }();
        // Static because a reference to it is returned: after a failed parse the caller gets an
        // empty element that is still alive, and the test goes on without reading through a null
        // pointer.
        static const XmlElement none;
        if (!doc_) return none;
        EXPECT_EQ(doc_->name, "testsuites");
        const auto suites = doc_->all("testsuite");
        [&] { ASSERT_EQ(suites.size(), 1u); }();
        // The size check above does not stop this function either, so an empty list has to be
        // caught before front() is used.
        return suites.empty() ? none : *suites.front();
    }

    zok::test::ScratchDir dir_;
    // Owns the whole element tree. Replacing or destroying it ends the life of the suites and
    // cases handed out.
    std::unique_ptr<XmlElement> doc_;
};

// Returns copies in report order, so the result outlives the report and one comparison checks the
// number, order and wording of the cases.
std::vector<std::string> names(const XmlElement& suite) {
    std::vector<std::string> out;
    for (const XmlElement* c : suite.all("testcase"))
        out.push_back(c->attribute("name"));
    return out;
}

TEST_F(TestCases, CasesTheirFailuresAndTheSummary) {
    const CliResult r = run("panel.awl",
                            "expect MB0 0          # before the first test line\n"
                            "test Schalter  # a comment is no part of the name\n"
                            "switch 0 1\n"
                            "pass\n"
                            "expect A0.0 1\n"
                            "test   zwei  Worte & <mehr>\t \n"
                            "expect A0.0 0\n"
                            "expect MB0 1\n"
                            "test leer\n",
                            "--junit report.xml");
    EXPECT_EQ(r.out, "line 7: expected A0.0=0, got 1\nline 8: expected MB0=1, got 0\n"
                     "3 passed, 1 failed\n");
    EXPECT_EQ(r.code, 1);

    const XmlElement& s = suite("report.xml");
    EXPECT_EQ(s.attribute("name"), "stdin");
    EXPECT_EQ(s.attribute("tests"), "4");
    EXPECT_EQ(s.attribute("failures"), "1");
    EXPECT_EQ(s.attribute("errors"), "0");
    // Blanks around a name and a comment after it are dropped, while the two blanks inside "zwei
    // Worte" stay. The & and < must survive being escaped in the file and read back by the parser.
    EXPECT_EQ(names(s),
              (std::vector<std::string>{"stdin", "Schalter", "zwei  Worte & <mehr>", "leer"}));
    const auto cases = s.all("testcase");
    ASSERT_EQ(cases.size(), 4u);
    // The class name is the program's path, so results of one script against several programs can
    // be told apart.
    EXPECT_EQ(cases[1]->attribute("classname"), (scripts / "panel.awl").string());
    // A passed case holds its points alone.
    ASSERT_EQ(cases[1]->children.size(), 1u);
    EXPECT_EQ(cases[1]->children[0]->name, "properties");
    const auto failures = cases[2]->all("failure");
    ASSERT_EQ(failures.size(), 1u);
    // The message attribute has only the first mismatch; the element's text has both, joined by a
    // line break with none at the end.
    EXPECT_EQ(failures[0]->attribute("message"), "line 7: expected A0.0=0, got 1");
    EXPECT_EQ(failures[0]->text, "line 7: expected A0.0=0, got 1\nline 8: expected MB0=1, got 0");
}

// Passing and printing before the first test line are not checks, so no "stdin" case appears and
// the summary counts "a" alone.
TEST_F(TestCases, TheFirstCaseCountsOnlyWithACheck) {
    const CliResult r =
        run("panel.awl", "pass\nprint MB0\ntest a\nexpect MB0 0\n", "--junit r.xml");
    EXPECT_EQ(r.out, "MB0=0\n1 passed, 0 failed\n");
    EXPECT_EQ(names(suite("r.xml")), (std::vector<std::string>{"a"}));
    // Without test lines there is no summary, but the checks still make a case.
    const CliResult plain = run("panel.awl", "expect MB0 0\n", "--junit p.xml");
    // The summary line depends on test lines, not on --junit: the report is written here, but
    // standard output stays empty.
    EXPECT_EQ(plain.out, "");
    EXPECT_EQ(names(suite("p.xml")), (std::vector<std::string>{"stdin"}));
    // The name is required. A bare `test` is a line that cannot be carried out and is reported
    // with the usage text.
    EXPECT_EQ(run("panel.awl", "test\n").err, "line 1: usage: test NAME...\n");
}

// "eins" passes, "zwei" meets a mismatch and then the run error, and "drei" and "vier" never run.
// The summary counts skipped cases as failed, hence 1 passed and 3 failed, while the report keeps
// them apart: 1 error, 2 skipped and 0 failures, as the mismatch belongs to the case already
// marked as an error.
TEST_F(TestCases, ARunErrorIsAnErrorAndTheCasesAfterItAreSkipped) {
    const CliResult r = run("runerror.awl",
                            "test eins\nexpect VW0 0\ntest zwei\nexpect VW0 5\npass 3\n"
                            "test drei\nexpect VW0 1\n# test comment\ntest vier\n",
                            "--junit r.xml");
    const std::string error = std::string("line 5: Fehler: ") + zok::translate("SBR not found");
    EXPECT_EQ(r.out.rfind("line 4: expected VW0=5, got 0\n" + error + "\n", 0), 0u) << r.out;
    // Cuts out the last line. The search starts at size - 2 to step over the final line break: in
    // "a\nb\n" it begins at index 2, finds the break at index 1, and the text from index 2 is
    // "b\n". With a single line rfind gives npos, and npos + 1 wraps to 0, which takes the whole
    // output.
    EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), "1 passed, 3 failed\n");
    EXPECT_EQ(r.code, 3);

    const XmlElement& s = suite("r.xml");
    EXPECT_EQ(s.attribute("tests"), "4");
    EXPECT_EQ(s.attribute("failures"), "0");
    EXPECT_EQ(s.attribute("errors"), "1");
    EXPECT_EQ(s.attribute("skipped"), "2");
    const auto cases = s.all("testcase");
    ASSERT_EQ(cases.size(), 4u);
    const auto errors = cases[1]->all("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->attribute("message"), error);
    // The failures before the error, the error and its place, as printed.
    const std::string place =
        "  at " + (scripts / "runerror.awl").string() + ":8: Netzwerk 2: CALL SBR_MISSING";
    // Ties the report to the printed text: the same lines in the same order, only without the last
    // line break.
    EXPECT_EQ(errors[0]->text, "line 4: expected VW0=5, got 0\n" + error + "\n" + place);
    EXPECT_NE(r.out.find(error + "\n" + place + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(cases[2]->all("skipped").size(), 1u);
    EXPECT_EQ(cases[3]->all("skipped").size(), 1u);
    // "vier" as the fourth of four cases also shows that the line "# test comment" was not taken
    // for a test line when the skipped cases were collected.
    EXPECT_EQ(cases[3]->attribute("name"), "vier");
}

// 256 does not fit a byte, so the line cannot be carried out and is an error, not a mismatch. The
// script stops there: "a" has the error, "b" is skipped, and the summary counts both as failed.
TEST_F(TestCases, ABadLineIsAnErrorOfItsCase) {
    const CliResult r = run("panel.awl", "test a\nexpect MB0 256\ntest b\n", "--junit r.xml");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "0 passed, 2 failed\n");
    const XmlElement& s = suite("r.xml");
    EXPECT_EQ(s.attribute("errors"), "1");
    EXPECT_EQ(s.attribute("skipped"), "1");
}

// The script's own cases do not appear in the report, not even as skipped; a single case named
// "load" stands for the whole run.
TEST_F(TestCases, AProgramThatDoesNotLoadIsOneCaseLoad) {
    const CliResult r = run("bad.awl", "test a\nexpect MB0 0\n", "--junit r.xml");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.find("passed"), std::string::npos); // no summary line
    const XmlElement& s = suite("r.xml");
    EXPECT_EQ(s.attribute("tests"), "1");
    EXPECT_EQ(s.attribute("errors"), "1");
    const auto cases = s.all("testcase");
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_EQ(cases[0]->attribute("name"), "load");
    ASSERT_EQ(cases[0]->all("error").size(), 1u);
    // The message plus one line break equals the complete output, so the load error is printed
    // once and nothing else with it.
    EXPECT_EQ(cases[0]->all("error")[0]->attribute("message") + "\n", r.out);
}

TEST_F(TestCases, NamesAndPathsAsGivenAndBytesThatAreNoText) {
    // A second folder, used with runCli directly: run() would hand over the full fixtures path and
    // standard input, while this test needs short names for both the program and the script file.
    zok::test::ScratchDir other;
    fs::copy_file(scripts / "panel.awl", other.path() / "p.awl");
    // \xE9 is a single byte that is no valid UTF-8 here, \x01 is a control character, and \xC3\xA4
    // is a proper two-byte character. The blanks after the first two also end the escapes, since a
    // hex escape takes in as many hex digits as follow it.
    other.write("s.zok", "expect MB0 0\ntest caf\xE9 \x01 \"\xC3\xA4\"\n");
    const CliResult r = zok::test::runCli("run p.awl --junit out.xml s.zok", other.path());
    EXPECT_EQ(r.code, 0) << r.err;
    std::string error;
    // Must stay alive until the end of the test, because `suites` points into it.
    const auto doc = zok::test::parseXml(zok::test::readFile(other.path() / "out.xml"), &error);
    ASSERT_NE(doc, nullptr) << error;
    const auto suites = doc->all("testsuite");
    ASSERT_EQ(suites.size(), 1u);
    EXPECT_EQ(suites[0]->attribute("name"), "s.zok");
    // Each of the two bad bytes has turned into EF BF BD, the UTF-8 form of U+FFFD. The quotes and
    // the valid character are unchanged.
    EXPECT_EQ(names(*suites[0]),
              (std::vector<std::string>{"s.zok", "caf\xEF\xBF\xBD \xEF\xBF\xBD \"\xC3\xA4\""}));
    EXPECT_EQ(suites[0]->all("testcase")[0]->attribute("classname"), "p.awl");
}

// Every character XML 1.0 cannot hold becomes U+FFFD, in names, paths and the system's texts;
// what it can hold stays, however rare.
TEST_F(TestCases, CharactersOutsideXmlAreReplacedWhereverTheyStand) {
    const std::string fffd = "\xEF\xBF\xBD";
    // `given` is put into file names, test names and program text, and `reported` is what the
    // report must show. A noncharacter such as U+FFFE is replaced once as a whole, while a
    // malformed sequence is replaced byte by byte: the three bytes ED A0 80 give three U+FFFD, and
    // the cut sequence E2 82 gives two. The last row must come back unchanged.
    const struct {
        const char* what;
        std::string given;
        std::string reported;
    } cases[] = {
        {"U+FFFE", "a\xEF\xBF\xBE", "a" + fffd},
        {"U+FFFF", "a\xEF\xBF\xBF", "a" + fffd},
        {"a lone high surrogate", "a\xED\xA0\x80", "a" + fffd + fffd + fffd},
        {"a lone low surrogate", "a\xED\xBF\xBF", "a" + fffd + fffd + fffd},
        {"U+0001 and U+001F", "a\x01\x1F", "a" + fffd + fffd},
        {"a byte that is no UTF-8", "a\xFF", "a" + fffd},
        {"a cut sequence", "a\xE2\x82", "a" + fffd + fffd},
        {"U+FFFD, U+FFFC, U+007F, U+0085, U+10FFFF",
         "a\xEF\xBF\xBD\xEF\xBF\xBC\x7F\xC2\x85\xF4\x8F\xBF\xBF",
         "a\xEF\xBF\xBD\xEF\xBF\xBC\x7F\xC2\x85\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so a report left by an earlier row cannot be read by mistake.
        zok::test::ScratchDir other;
        // The bytes go into the file's name as well, which brings them into the class name.
        const std::string program = "p" + c.given + ".awl";
        fs::copy_file(scripts / "panel.awl", other.path() / program);
        // The last check fails on purpose: the switch that drives A0.0 is never set. That puts a
        // failure text into the report and makes the exit code 1. The trace line supplies a signal
        // for the timing diagram.
        other.write("s.zok", "test " + c.given + "\ntrace A0.0\npass 2\nexpect A0.0 1\n");
        // The program's text as its load error quotes it, in a program of its own.
        other.write("bad.awl", "ORGANIZATION_BLOCK M" + c.given + ":OB1\n");
        // Both commands write out.xml in the same folder, so the second replaces the report of the
        // first, and each is parsed before the loop goes on.
        for (const std::string& command :
             {"run '" + program + "' s.zok --junit out.xml --html out.html",
              "grade s.zok '" + program + "' bad.awl --junit out.xml"}) {
            SCOPED_TRACE(command);
            const CliResult r = zok::test::runCli(command, other.path());
            EXPECT_EQ(r.code, 1) << r.err;
            std::string error;
            const auto doc =
                zok::test::parseXml(zok::test::readFile(other.path() / "out.xml"), &error);
            // A parsed document is the main proof here, since one forbidden character left in the
            // file would make it malformed XML.
            ASSERT_NE(doc, nullptr) << error;
            // run's report page, with the case's name and its timing diagram, as well.
            if (command.rfind("run", 0) == 0) {
                ASSERT_TRUE(fs::exists(other.path() / "out.html"));
                EXPECT_NE(
                    zok::test::parseXml(zok::test::readFile(other.path() / "out.html"), &error),
                    nullptr)
                    << error;
            }
            const auto suites = doc->all("testsuite");
            ASSERT_FALSE(suites.empty());
            const auto testcases = suites[0]->all("testcase");
            ASSERT_EQ(testcases.size(), 1u);
            EXPECT_EQ(testcases[0]->attribute("name"), c.reported);
            EXPECT_EQ(testcases[0]->attribute("classname"), "p" + c.reported + ".awl");
            EXPECT_EQ(testcases[0]->all("failure").size(), 1u);
            // The grade command reports one suite for each program, so just that round has a
            // second one, for bad.awl. Its error quotes the program text with the odd bytes; that
            // the report could be parsed shows they were replaced there too.
            if (suites.size() == 2) {
                const auto load = suites[1]->all("testcase");
                ASSERT_EQ(load.size(), 1u);
                EXPECT_EQ(load[0]->all("error").size(), 1u);
            }
        }
    }
}

TEST_F(TestCases, OutputFilesAreWrittenWholeOrNotAtAll) {
    // A run that stops on an error still leaves its reports.
    const CliResult stopped =
        run("runerror.awl", "trace VW0\npass 5\n", "--junit r.xml --vcd t.vcd --csv t.csv");
    EXPECT_EQ(stopped.code, 3);
    EXPECT_NE(suite("r.xml").attribute("errors"), "0");
    // The rows are the value before the first scan and after it. The scan that fails adds no row,
    // and the file is complete up to that point.
    EXPECT_EQ(zok::test::readFile(dir_.path() / "t.csv"), "time_ms,VW0\n0,0\n0,1\n");
    EXPECT_NE(zok::test::readFile(dir_.path() / "t.vcd").find("$enddefinitions"),
              std::string::npos);

    // A folder that is not there: reported, exit code 2, and no file.
    const CliResult r = run("panel.awl", "expect MB0 0\n", "--junit nowhere/r.xml");
    // The script's only check holds, so code 2 comes from the report that could not be written.
    EXPECT_EQ(r.code, 2);
    // Just the beginning is compared, because the system's reason follows the colon.
    EXPECT_EQ(r.err.rfind("zoksim-cli: cannot write 'nowhere/r.xml': ", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "nowhere"));
}

TEST_F(TestCases, OptionsStandAnywhereAfterTheCommandWord) {
    const std::string program = (scripts / "panel.awl").string();
    // Options stand before the program, between program and script, and after the script, so "-"
    // must be recognised as the script and not as an option.
    const CliResult r = zok::test::runCli(
        "run --csv a.csv '" + program + "' --junit a.xml - --vcd a.vcd", dir_.path(), "pass\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_.path() / "a.csv"));
    EXPECT_TRUE(fs::exists(dir_.path() / "a.xml"));
    EXPECT_TRUE(fs::exists(dir_.path() / "a.vcd"));
    // In order: a missing value without and with a script, the same option given twice, and an
    // unknown option. Each has to be refused with the usage text before a run starts.
    const char* bad[] = {"--junit", "- --junit", "- --junit a --junit b", "- --frob x"};
    for (const char* options : bad) {
        SCOPED_TRACE(options);
        const CliResult b = zok::test::runCli("run '" + program + "' " + options, dir_.path());
        EXPECT_EQ(b.code, 2);
        EXPECT_EQ(b.err.rfind("usage: zoksim-cli run", 0), 0u) << b.err;
    }
}

// Plain character pointers are enough here, as the expected texts are literals with no translated
// part.
struct WaitCase {
    const char* script;
    const char* out;
    const char* err;
    int code;
};

// counter.awl: VW0 counts the scans up, VW2 down from 0; Swt1 runs T37 (100 ms steps).
TEST(Wait, PassesUntilTheConditionHoldsOrTheTimeIsUp) {
    // Without `step` a pass moves the clock 1 ms, so 10 ms give VW0=10, while step 4 gives passes
    // of 4, 4 and 2 ms and VW0=3. VW2 falls from 0 through 65535 and 65534; `< -2` compares
    // signed, so it holds at 65533, which is -3, after three passes. `> 65530` has no minus and
    // compares unsigned, so it holds after one pass. A wait whose time runs out counts as a failed
    // check: code 1, and the script goes on.
    const std::vector<WaitCase> cases = {
        // holds now: no pass at all
        {"wait VW0 = 0 within 100\nprint VW0", "VW0=0\n", "", 0},
        {"wait VW0 >= 5 within 100\nprint VW0", "VW0=5\n", "", 0},
        {"wait VW0 >= 5 within 100 step 10\nwait VW0 = 5 within 0\nprint VW0", "VW0=5\n", "", 0},
        // the wait ends when the time is up: steps 4, 4, 2
        {"wait VW0 > 1000 within 10\nprint VW0",
         "line 1: waited 10 ms for VW0 > 1000, got 10\nVW0=10\n", "", 1},
        {"wait VW0 > 1000 within 10 step 4\nprint VW0",
         "line 1: waited 10 ms for VW0 > 1000, got 3\nVW0=3\n", "", 1},
        {"wait VW0 = 1 within 0\nprint VW0", "line 1: waited 0 ms for VW0 = 1, got 0\nVW0=0\n", "",
         1},
        // the script goes on after a failed wait
        {"wait VW0 <> 0 within 0\nexpect VW0 0", "line 1: waited 0 ms for VW0 <> 0, got 0\n", "",
         1},
        // unsigned unless the value has a minus; then signed in the width
        {"wait VW2 < -2 within 10\nprint VW2", "VW2=65533\n", "", 0},
        {"wait VW2 > 65530 within 10\nprint VW2", "VW2=65535\n", "", 0},
        {"pass\nwait VW2 > 0 within 0\nwait VW2 <= -1 within 0\nwait VB3 >= -1 within 0\nwait VB3 "
         "= 255 within 0",
         "", "", 0},
        {"wait VW2 <= -1 within 0", "line 1: waited 0 ms for VW2 <= -1, got 0\n", "", 1},
        // timers and counters by their value; `got` as print shows it
        {"switch 1 1\nwait T37 >= 3 within 1000 step 100\nprint T37", "T37=0:3\n", "", 0},
        {"switch 1 1\nwait T37 > 3 within 200 step 100",
         "line 2: waited 200 ms for T37 > 3, got 0:1\n", "", 1},
        {"wait T37 = 1:0 within 0\nwait T37 <> 0:0 within 0", "", "", 0},
        // reals: within the tolerance of :R a value is equal, not greater
        {"poke VD4:R 1.5\nwait VD4:R >= 1.4999999 within 0\nwait VD4:R < 2 within 0", "", "", 0},
        {"poke VD4:R 1.5\nwait VD4:R > 1.4999999 within 0",
         "line 2: waited 0 ms for VD4:R > 1.4999999, got +1.5\n", "", 1},
        // the plant and the bus: signed
        {"joystick 0 66\nwait asi.3.value0 < 0 within 0\nwait plant.display <= 0.0004 within 0", "",
         "", 0},
        // lines that cannot be carried out
        {"wait VW0 = 1 within 5 step 0", "", "line 1: S must lie in 1..2147483647, not '0'\n", 2},
        {"clock real\nwait MB100 = 0 within 5", "",
         "line 2: the clock runs in real time; use 'clock manual' first\n", 2},
        {"wait VW0 == 1 within 5", "", "line 1: unknown operator '==' (use = <> < > <= >=)\n", 2},
        {"wait VW0 = 1 for 5", "", "line 1: usage: wait ITEM OP VALUE within MS [step S]\n", 2},
        {"wait VW0 = 1", "", "line 1: usage: wait ITEM OP VALUE within MS [step S]\n", 2},
        {"wait T37 >= 1:3 within 5", "",
         "line 1: '>=' compares a timer's or counter's value alone: '1:3'\n", 2},
        {"wait VW0 < 65536 within 5", "",
         "line 1: '65536' does not fit VW0 (a word takes -32768..65535)\n", 2},
        {"advance 2147483640\nwait VW0 > 1000 within 100 step 5", "",
         "line 2: the manual clock cannot pass 2147483647\n", 2},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.script);
        // No folder is passed, as these scripts neither read nor write files; that is why plain
        // TEST is enough and no fixture is needed.
        const CliResult r = zok::test::runScript(scripts / "counter.awl", c.script);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.code, c.code);
    }
}

// late.awl: A0.0 comes on 11 ms after the first scan (T32 counts milliseconds). The last step
// of a wait is cut to the time left, so the verdict never counts a moment after MS.
TEST(Wait, NeverLooksPastItsTime) {
    // The opening pass is the first scan and starts the timer at 0. With step 3 the looks fall at
    // 3, 6 and 9, then at 10, 11 or 12, depending on the time allowed: 10 is too early, 11 is just
    // in time, and within 13 the wait ends at 12 without using up the rest. In the last row the
    // first wait stops at 10 and the second adds 1, so the output is found on at 11.
    const std::vector<WaitCase> cases = {
        // steps that do not divide MS: 3, 6, 9, 10
        {"pass\nwait A0.0 = 1 within 10 step 3\nprint T32",
         "line 2: waited 10 ms for A0.0 = 1, got 0\nT32=0:10\n", "", 1},
        {"pass\nwait A0.0 = 1 within 11 step 3\nprint T32", "T32=1:11\n", "", 0},
        {"pass\nwait A0.0 = 1 within 13 step 3\nprint T32", "T32=1:12\n", "", 0},
        // steps that divide MS
        {"pass\nwait A0.0 = 1 within 10 step 5\nprint T32",
         "line 2: waited 10 ms for A0.0 = 1, got 0\nT32=0:10\n", "", 1},
        {"pass\nwait A0.0 = 1 within 11 step 11\nprint T32", "T32=1:11\n", "", 0},
        // S > MS: one step of MS
        {"pass\nwait A0.0 = 1 within 1 step 1000\nprint T32",
         "line 2: waited 1 ms for A0.0 = 1, got 0\nT32=0:1\n", "", 1},
        {"pass\nwait A0.0 = 1 within 12 step 1000\nprint T32", "T32=1:12\n", "", 0},
        {"pass\nwait A0.0 = 1 within 10 step 1000\nwait A0.0 = 1 within 1 step 1000\nprint T32",
         "line 2: waited 10 ms for A0.0 = 1, got 0\nT32=1:11\n", "", 1},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.script);
        // T32 is printed at the end of each script, so the output shows not only the verdict but
        // also the moment at which the wait stopped.
        const CliResult r = zok::test::runScript(scripts / "late.awl", c.script);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.code, c.code);
    }
}

} // namespace
