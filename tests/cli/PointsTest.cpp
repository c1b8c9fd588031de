// `points` in scripts: the points lines of `run` and `grade`, and the points in JUnit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/XmlTree.h"

namespace fs = std::filesystem;

namespace {

using zok::test::CliResult;

const fs::path scripts = fs::path(ZOK_FIXTURES) / "scripts";

// The last LINES lines of OUT.
std::string tail(const std::string& out, std::size_t lines) {
    // Steps back over LINES + 1 newlines, the first being the one that ends OUT. For "a\nb\nc\n"
    // and 2 lines it stops at 5, 3 and 1, and the rest from 2 on is "b\nc\n". If OUT has no more
    // than LINES lines, the search runs out and all of OUT is returned.
    std::size_t at = out.size();
    for (std::size_t n = 0; n <= lines && at != std::string::npos && at > 0; ++n)
        at = out.rfind('\n', at - 1);
    return at == std::string::npos ? out : out.substr(at + 1);
}

// Counts newlines, so it gives the number of lines only for text that ends with one, as the
// expected tails do.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Points, TheSummaryLinesOfRun) {
    // In the first row, a earns 3, b loses its 5 and c counts 1 by default: 4 of 3 + 5 + 1 = 9. In
    // the row with two points lines in a case, a keeps its first value 2 and b still counts 4,
    // although the run stopped before it: 0 of 6.
    const struct {
        const char* what;
        std::string script;
        int code;
        std::string tail; // the last lines; "" for none
    } cases[] = {
        {"points of the passed cases of all", // A0.0 follows switch 0 in panel.awl
         "test a\npoints 3\nexpect A0.0 0\ntest b\npoints 5\nexpect A0.0 1\ntest c\n", 1,
         "line 6: expected A0.0=1, got 0\n4 of 9 points\n2 passed, 1 failed\n"},
        {"a case without a points line counts 1, so does the implicit first",
         "expect MB0 0\ntest a\nexpect MB0 0\ntest b\npoints 0\nexpect MB0 1\n", 1,
         "line 6: expected MB0=1, got 0\n2 of 2 points\n2 passed, 1 failed\n"},
        {"the bounds", "test a\npoints 1000\ntest b\npoints 0\n", 0,
         "1000 of 1000 points\n2 passed, 0 failed\n"},
        {"without a points line no points line", "test a\nexpect MB0 0\n", 0,
         "1 passed, 0 failed\n"},
        // A refused points line sets no points: the run stops on it.
        {"too many", "test a\npoints 1001\n", 2, "0 passed, 1 failed\n"},
        {"negative", "test a\npoints -1\n", 2, "0 passed, 1 failed\n"},
        {"no number", "test a\npoints\n", 2, "0 passed, 1 failed\n"},
        {"twice in a case", "test a\npoints 2\npoints 3\ntest b\npoints 4\n", 2,
         "0 of 6 points\n0 passed, 2 failed\n"},
        // The stop is an error in the first case, which is reported for it.
        {"before the first test line", "points 2\ntest a\n", 2, "0 passed, 2 failed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = zok::test::runScript(scripts / "panel.awl", c.script);
        // 0 means that all cases passed, 1 that an expectation failed and 2 that a script line was
        // refused.
        EXPECT_EQ(r.code, c.code) << r.err;
        // Compares as many last lines as the row expects, so a row can leave out the messages
        // before them.
        EXPECT_EQ(tail(r.out, lineCount(c.tail)), c.tail) << r.out;
    }
    // Why a points line is refused.
    const auto err = [](const std::string& script) {
        return zok::test::runScript(scripts / "panel.awl", script).err;
    };
    // The bounds belong to the range: 1000 and 0 are accepted in the table above.
    EXPECT_EQ(err("test a\npoints 1001\n"), "line 2: P must lie in 0..1000, not '1001'\n");
    EXPECT_EQ(err("test a\npoints\n"), "line 2: usage: points P\n");
    EXPECT_EQ(err("test a\npoints 1\npoints 1\n"), "line 3: this case has its points already\n");
    EXPECT_EQ(err("points 1\n"), "line 1: points belongs to a case: put it after a test line\n");
}

TEST(Points, CasesSkippedAfterARunErrorCountTheirPointsInY) {
    // runerror.awl stops in its second scan.
    const CliResult r = zok::test::runScript(
        scripts / "runerror.awl",
        "test eins\npoints 2\nexpect VW0 0\ntest zwei\npoints 3\npass 3\ntest drei\npoints 4\n"
        "test vier\npoints 9999\n");
    EXPECT_EQ(r.code, 3);
    // eins passes with its 2. zwei stops the run and loses 3, drei is skipped and loses 4. In vier
    // 9999 is out of range and sets nothing, so the case counts the default 1: 2 + 3 + 4 + 1 = 10.
    EXPECT_EQ(tail(r.out, 2), "2 of 10 points\n1 passed, 3 failed\n") << r.out;
}

TEST(Points, GradeLinesAndJUnitProperties) {
    zok::test::ScratchDir dir;
    for (const char* name : {"panel.awl", "lamp.awl", "bad.awl"})
        fs::copy_file(scripts / name, dir.path() / name);
    dir.write("p.zok",
              "test aus\npoints 2\nexpect A0.0 0\ntest A0.3\npoints 5\npass\nexpect A0.3 1\n");
    const CliResult r =
        zok::test::runCli("grade p.zok panel.awl lamp.awl bad.awl --junit j.xml", dir.path());
    EXPECT_EQ(r.code, 1);
    const std::string out = r.out;
    // Cut off before the line of bad.awl, whose load error is not the subject here.
    EXPECT_EQ(out.substr(0, out.find("bad.awl")),
              "panel.awl: failed (1 of 2 tests, 2 of 7 points)\n"
              "lamp.awl: passed (2 tests, 7 of 7 points)\n");

    std::string error;
    const auto doc = zok::test::parseXml(zok::test::readFile(dir.path() / "j.xml"), &error);
    ASSERT_NE(doc, nullptr) << error;
    const auto suites = doc->all("testsuite");
    // One suite for each program, in the order of the command line, even for the one that did not
    // load.
    ASSERT_EQ(suites.size(), 3u);
    // Only the two programs that loaded have the cases of the script.
    for (std::size_t s = 0; s < 2; ++s) {
        const auto testcases = suites[s]->all("testcase");
        ASSERT_EQ(testcases.size(), 2u);
        std::vector<std::string> points;
        for (const auto* c : testcases) {
            const auto properties = c->all("properties");
            ASSERT_EQ(properties.size(), 1u);
            // As the schema has it: the properties before a failure.
            EXPECT_EQ(c->children.front()->name, "properties");
            const auto property = properties[0]->all("property");
            ASSERT_EQ(property.size(), 1u);
            EXPECT_EQ(property[0]->attribute("name"), "points");
            points.push_back(property[0]->attribute("value"));
        }
        // The same for both programs, although panel.awl fails the second case: the property says
        // what a case is worth, not what it earned.
        EXPECT_EQ(points, (std::vector<std::string>{"2", "5"}));
    }
    EXPECT_EQ(suites[0]->all("testcase")[1]->all("failure").size(), 1u);
    // A program that did not load is its one case `load`, worth nothing of the script's.
    EXPECT_EQ(suites[2]->all("testcase")[0]->all("properties").size(), 0u);
}

} // namespace
