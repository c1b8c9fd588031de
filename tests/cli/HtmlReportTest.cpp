// The report pages of `run --html` and `grade --html`: read back as documents, their cases,
// lanes and marks where the run put them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/XmlTree.h"

namespace fs = std::filesystem;

namespace {

using zok::test::CliResult;
using zok::test::XmlElement;

// Every element below E (E too) named NAME, with CLASS among its classes when given.
std::vector<const XmlElement*> find(const XmlElement& e, const std::string& name,
                                    const std::string& cls = "") {
    // The walk visits a parent before its children and siblings in page order, so index 0 is the
    // first match in the document and the tests below can rely on positions. The pointers lead
    // into E's tree and last only as long as the document they came from.
    std::vector<const XmlElement*> out;
    const std::function<void(const XmlElement&)> walk = [&](const XmlElement& at) {
        // Blanks around both the class list and CLS make this a match of whole words: "case" is
        // found in "case failed", but would not be found in "showcase failed".
        const std::string classes = " " + at.attribute("class") + " ";
        if (at.name == name && (cls.empty() || classes.find(" " + cls + " ") != std::string::npos))
            out.push_back(&at);
        for (const auto& c : at.children)
            walk(*c);
    };
    walk(e);
    return out;
}

// A page must parse; its frame is HTML5 without scripts or anything from elsewhere.
std::unique_ptr<XmlElement> readPage(const fs::path& file) {
    // Failed expectations here do not stop the calling test. A page that parses is returned even
    // when another check on it failed.
    const std::string text = zok::test::readFile(file);
    EXPECT_EQ(text.rfind("<!DOCTYPE html>\n", 0), 0u) << file;
    std::string error;
    auto doc = zok::test::parseXml(text, &error);
    EXPECT_NE(doc, nullptr) << file << ": " << error;
    // The checks below need a tree, so a page that does not parse ends here with null. Callers
    // that go on to read elements assert on the result first.
    if (!doc) return doc;
    EXPECT_EQ(doc->name, "html");
    EXPECT_TRUE(find(*doc, "script").empty());
    EXPECT_TRUE(find(*doc, "link").empty());
    EXPECT_TRUE(find(*doc, "img").empty());
    EXPECT_EQ(find(*doc, "style").size(), 1u);
    // A link with a scheme, such as "http:", has a colon in it, so forbidding the colon leaves
    // links relative to the page's own folder. A file name with a colon would fail here too.
    for (const XmlElement* a : find(*doc, "a"))
        EXPECT_EQ(a->attribute("href").find(':'), std::string::npos) << a->attribute("href");
    return doc;
}

// Gives each test its own folder with four programs and one script. The tests pass that folder to
// runCli with bare file names, so messages and pages carry those names rather than long paths.
class HtmlReport : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests work on copies because one of them names panel.awl as an output; the fixture
        // itself is never at stake.
        for (const char* name : {"panel.awl", "lamp.awl", "bad.awl", "runerror.awl"})
            fs::copy_file(fs::path(ZOK_FIXTURES) / "scripts" / name, dir_.path() / name);
        // In panel.awl switch 0 drives A0.0. Case "ein" runs 0..100 ms and fails at 50.
        dir_.write("s.zok", "trace E0.0 A0.0 MW0\n"
                            "test ein\npoints 3\nswitch 0 1\npass 5 step 10\nexpect A0.0 0\n"
                            "pass 5 step 10\n"
                            "test still\nexpect MB0 0\n"
                            "test aus\nswitch 0 0\npass 2 step 10\nexpect A0.0 0\n");
    }
    zok::test::ScratchDir dir_;
};

TEST_F(HtmlReport, ARunPageHoldsEveryCaseItsLinesAndItsDiagram) {
    // A failed expectation gives exit code 1, and the page is still written.
    const CliResult r = zok::test::runCli("run panel.awl s.zok --html r.html", dir_.path());
    EXPECT_EQ(r.code, 1) << r.err;
    const auto doc = readPage(dir_.path() / "r.html");
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(find(*doc, "p", "summary")[0]->children.size(), 0u);
    const auto cases = find(*doc, "section", "case");
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0]->attribute("class"), "case failed");
    EXPECT_EQ(cases[1]->attribute("class"), "case passed");
    EXPECT_EQ(cases[2]->attribute("class"), "case passed");
    EXPECT_EQ(find(*cases[0], "span", "result")[0]->text, "failed, 3 points");
    EXPECT_EQ(find(*cases[0], "pre", "lines")[0]->text, "line 6: expected A0.0=0, got 1\n");
    // "ein" is worth 3 points and lost; the other two count 1 each and passed. That makes 2 of 3 +
    // 1 + 1 = 5.
    EXPECT_EQ(find(*doc, "span", "points")[0]->text, "2 of 5 points");

    // The first case took 100 ms and draws them; the second took none and draws nothing.
    const auto svg = find(*cases[0], "svg", "timing");
    // Stops the test here when the diagram is absent, because svg[0] is read below.
    ASSERT_EQ(svg.size(), 1u);
    EXPECT_TRUE(find(*cases[1], "svg").empty());
    ASSERT_EQ(find(*cases[2], "svg").size(), 1u);
    const auto lanes = find(*svg[0], "g", "lane");
    // Lanes follow the order of the script's trace line: E0.0, A0.0, MW0. The two bits are drawn
    // as levels, the word as a number.
    ASSERT_EQ(lanes.size(), 3u);
    EXPECT_EQ(lanes[0]->attribute("data-name"), "E0.0");
    EXPECT_EQ(lanes[0]->attribute("data-kind"), "bit");
    EXPECT_EQ(lanes[2]->attribute("data-kind"), "number");
    // 800 px for 100 ms from x 140: the failure at 50 ms at 540; E0.0 rises in the first
    // pass at 10 ms (x 220), A0.0 a scan later... both before the mark.
    const auto marks = find(*svg[0], "line", "mark");
    // One failed expectation, one mark. Its place is 140 + 50 x 800 / 100 = 540.
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->attribute("x1"), "540");
    EXPECT_EQ(marks[0]->attribute("data-time"), "50");
    EXPECT_EQ(find(*marks[0], "title")[0]->text, "line 6: expected A0.0=0, got 1");
    // Read as a path: start at x 140 on the low level (y 28), go right to 220, which is 140 + 10 x
    // 8, step up to the high level (y 12), and run on to 940, the end of the 800 px.
    const std::string e00 = find(*lanes[0], "path")[0]->attribute("d");
    EXPECT_EQ(e00, "M140 28H220V12H940") << e00;
    // The third case has a diagram too, but it passed, so nothing is marked in it.
    EXPECT_TRUE(find(*find(*doc, "section", "case")[2], "line", "mark").empty());
}

TEST_F(HtmlReport, EveryStatusGetsAPageAndTheIndexListsThemInOrder) {
    // Neither "out" nor "report" exists yet: grade makes the whole path for its pages. Two jobs
    // may finish in any order, while the rows must keep the order of the command line.
    const CliResult r = zok::test::runCli(
        "grade s.zok lamp.awl bad.awl runerror.awl panel.awl --html out/report -j 2", dir_.path());
    EXPECT_EQ(r.code, 1) << r.err;
    const fs::path folder = dir_.path() / "out" / "report";
    const auto index = readPage(folder / "index.html");
    ASSERT_NE(index, nullptr);
    const auto rows = find(*index, "tr");
    ASSERT_EQ(rows.size(), 5u); // the header and one per program
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"001-lamp.html", "passed"},
        {"002-bad.html", "load error"},
        {"003-runerror.html", "run error"},
        {"004-panel.html", "failed"},
    };
    // Row 0 is the header, so program i stands in row i + 1, and its page carries that same
    // number: i = 0 is row 1 and 001-lamp.html.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const auto link = find(*rows[i + 1], "a");
        ASSERT_EQ(link.size(), 1u);
        EXPECT_EQ(link[0]->attribute("href"), expected[i].first);
        // The whole attribute is compared, because a status such as "load error" has a blank in it
        // and find would take it for two classes.
        EXPECT_EQ(rows[i + 1]->attribute("class"), expected[i].second);
        const auto page = readPage(folder / expected[i].first);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(find(*page, "strong", "status")[0]->text, expected[i].second);
    }
    // The run error is a case with its error; the cases after it are there, skipped.
    const auto stopped = readPage(folder / "003-runerror.html");
    // The script has three cases and the program stops in the first. The page still holds all
    // three, so a reader sees what was not run.
    const auto cases = find(*stopped, "section", "case");
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0]->attribute("class"), "case error");
    EXPECT_EQ(cases[2]->attribute("class"), "case skipped");
    // What did not load says why.
    const auto bad = readPage(folder / "002-bad.html");
    // The message begins with the program's name as it was given on the command line.
    EXPECT_EQ(find(*bad, "pre", "message")[0]->text.rfind("bad.awl: ", 0), 0u);
}

// A teacher who grades again with other -j, or with the script on standard input, gets the
// same gradebook and pages.
TEST_F(HtmlReport, TheSameReportsWhateverJobsAndWhereverTheScriptComesFrom) {
    // lamp.awl is named twice on purpose: equal names must not share a page. With five programs,
    // -j 5 allows one job for each.
    const std::string programs = " lamp.awl bad.awl runerror.awl panel.awl lamp.awl";
    CliResult r =
        zok::test::runCli("grade s.zok" + programs + " --csv a.csv --html a -j 1", dir_.path());
    EXPECT_EQ(r.code, 1) << r.err;
    r = zok::test::runCli("grade s.zok" + programs + " --csv b.csv --html b -j 5", dir_.path());
    EXPECT_EQ(r.code, 1) << r.err;
    const std::string script = zok::test::readFile(dir_.path() / "s.zok");
    // The "-" in place of the script makes grade read standard input, which runCli fills from its
    // third argument.
    r = zok::test::runCli("grade -" + programs + " --csv c.csv --html c", dir_.path(), script);
    EXPECT_EQ(r.code, 1) << r.err;
    const std::string book = zok::test::readFile(dir_.path() / "a.csv");
    // The fixed columns come first, then one per case in script order. Lines end in CR LF.
    EXPECT_EQ(book.rfind("program,status,passed,failed,points,max_points,ein,still,aus\r\n", 0), 0u)
        << book;
    EXPECT_EQ(zok::test::readFile(dir_.path() / "b.csv"), book);
    EXPECT_EQ(zok::test::readFile(dir_.path() / "c.csv"), book);
    std::size_t pages = 0;
    // Each file of folder "a" must have a twin of the same name and the same bytes in "b". The
    // name goes into the failure message to show which page differs.
    for (const auto& entry : fs::directory_iterator(dir_.path() / "a")) {
        const std::string name = entry.path().filename().string();
        ++pages;
        EXPECT_EQ(zok::test::readFile(dir_.path() / "b" / name), zok::test::readFile(entry.path()))
            << name;
    }
    // Five programs and the index. The second lamp.awl would be lost here if its page replaced the
    // first.
    EXPECT_EQ(pages, 6u);
}

TEST_F(HtmlReport, APageThatCannotBeWrittenIsReported) {
    // Unlike the folder of grade, the folder of a single page is not made: the run ends with code
    // 2 and leaves no "nowhere" behind.
    const CliResult r = zok::test::runCli("run panel.awl s.zok --html nowhere/r.html", dir_.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.rfind("zoksim-cli: cannot write 'nowhere/r.html': ", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "nowhere"));
}

// Uses its own folder instead of the fixture, as it needs just one program, under an awkward name.
TEST(HtmlReportNames, PagesAreNumberedAndNamedSafely) {
    zok::test::ScratchDir dir;
    fs::copy_file(fs::path(ZOK_FIXTURES) / "scripts" / "lamp.awl", dir.path() / "a b&c.awl");
    // No pass is needed: MB0 is 0 from the start, so the case passes and the exit code can be 0.
    dir.write("s.zok", "test a\nexpect MB0 0\n");
    std::string programs;
    // The quotes keep the shell from splitting the name at the blank and from acting on the "&".
    for (int i = 0; i < 1000; ++i)
        programs += " 'a b&c.awl'";
    const CliResult r = zok::test::runCli("grade s.zok" + programs + " --html h", dir.path());
    EXPECT_EQ(r.code, 0) << r.err;
    // The blank and the "&" become underscores. With 1000 programs the numbers are four digits
    // wide, where four programs got three, so names still sort in order.
    EXPECT_TRUE(fs::exists(dir.path() / "h" / "0001-a_b_c.html"));
    EXPECT_TRUE(fs::exists(dir.path() / "h" / "1000-a_b_c.html"));
}

TEST_F(HtmlReport, ReportsAreOutputsLikeTheOthers) {
    // The output names the program being read, so the command must refuse before it writes.
    CliResult r = zok::test::runCli("run panel.awl s.zok --html panel.awl", dir_.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("refusing to write --html over the input 'panel.awl'"), std::string::npos)
        << r.err;
    // Two outputs may not share one file either, and the refusal comes before anything is written.
    r = zok::test::runCli("run panel.awl s.zok --html r.html --csv r.html", dir_.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_FALSE(fs::exists(dir_.path() / "r.html"));
    // A script line may not write over a page, nor over the index.
    dir_.write("l.zok", "test a\nladder h/index.html\n");
    r = zok::test::runCli("grade l.zok lamp.awl --html h", dir_.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out.rfind("lamp.awl: script error: line 2: refusing", 0), 0u) << r.out;
    dir_.write("l2.zok", "test a\nladder h/001-lamp.html\n");
    r = zok::test::runCli("grade l2.zok lamp.awl --html h", dir_.path());
    EXPECT_EQ(r.out.rfind("lamp.awl: script error: line 2: refusing", 0), 0u) << r.out;
    r = zok::test::runCli("grade s.zok lamp.awl --html -", dir_.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "zoksim-cli: --html takes a folder, not -\n");
    // A folder that cannot be made: nothing runs.
    dir_.write("file", "");
    // "file" is a plain file, so no folder can be made below it. The empty output shows that no
    // program was graded first.
    r = zok::test::runCli("grade s.zok lamp.awl --html file/h", dir_.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
}

} // namespace
