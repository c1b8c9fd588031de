// `zoksim-cli grade --csv`: the gradebook, read back as spreadsheets and imports read it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/Gradebook.h"

namespace fs = std::filesystem;

namespace {

using zok::test::CliResult;
using Rows = std::vector<std::vector<std::string>>;

// The file as Python's csv module reads it: each field on a line of its own as a Python
// literal (so that line breaks inside a field stay visible), rows ended by "--".
Rows readWithPython(const fs::path& csv, const zok::test::ScratchDir& dir) {
    // newline='' hands the line ends to the csv module untouched, and strict=True makes malformed
    // quoting an error, which ends Python with a nonzero code and fails the check below.
    dir.write("read.py", "import csv, sys\n"
                         "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                         "    for row in csv.reader(f, strict=True):\n"
                         "        for field in row: print(ascii(field))\n"
                         "        print('--')\n");
    const std::string out = (dir.path() / "rows.txt").string();
    const std::string command = "python3 '" + (dir.path() / "read.py").string() + "' '" +
                                csv.string() + "' > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // Starts with one open row, and each "--" opens the next, so one empty row is left over at the
    // end and popped. A field that holds -- is printed with quotes around it and cannot be taken
    // for the row end.
    Rows rows(1);
    const std::string text = zok::test::readFile(out);
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        if (line == "--") {
            rows.emplace_back();
            continue;
        }
        // ascii() quotes with ' and escapes \n, \r, \\ and what is not ASCII.
        rows.back().push_back(line.substr(1, line.size() - 2));
    }
    rows.pop_back();
    return rows;
}

class Gradebook : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"panel.awl", "lamp.awl", "bad.awl", "runerror.awl"})
            fs::copy_file(fs::path(ZOK_FIXTURES) / "scripts" / name, dir_.path() / name);
        // A comma, double quotes and a line break in one name: the characters that force quoting
        // in a CSV field.
        fs::copy_file(dir_.path() / "lamp.awl", dir_.path() / "Name, \"mit\"\nZeile.awl");
    }
    zok::test::ScratchDir dir_;
};

TEST_F(Gradebook, ColumnsStatusesAndQuotingAsASpreadsheetReadsThem) {
    // The check before the first test line becomes a case named after the script and worth 1 point
    // by default. With points 2 and points 5 the maximum is 1 + 2 + 5 = 8; panel.awl fails only
    // the last case and earns 3.
    dir_.write("s.zok", "expect MB0 0\n"
                        "test Komma, \"Zitat\"\npoints 2\nexpect A0.0 0\n"
                        "test =SUMME(A1)\npoints 5\npass 3\nexpect A0.3 1\n");
    const CliResult r = zok::test::runCli("grade s.zok panel.awl 'Name, \"mit\"\nZeile.awl' "
                                          "bad.awl runerror.awl --csv book.csv",
                                          dir_.path());
    EXPECT_EQ(r.code, 1) << r.err;
    const std::string text = zok::test::readFile(dir_.path() / "book.csv");
    // RFC 4180: every line ends CRLF; no byte-order mark.
    EXPECT_EQ(text.rfind("program,", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    const Rows rows = readWithPython(dir_.path() / "book.csv", dir_);
    // The \\n in the second name is a backslash and an n, because the reader leaves Python's
    // escapes in place. The apostrophe before =SUMME is part of the cell, written so that a
    // spreadsheet does not take the heading for a formula. bad.awl never ran, so its three cases
    // count as failed.
    const Rows expected = {
        {"program", "status", "passed", "failed", "points", "max_points", "s.zok",
         "Komma, \"Zitat\"", "'=SUMME(A1)"},
        {"panel.awl", "failed", "2", "1", "3", "8", "1", "1", "0"},
        {"Name, \"mit\"\\nZeile.awl", "passed", "3", "0", "8", "8", "1", "1", "1"},
        {"bad.awl", "load error", "0", "3", "0", "8", "0", "0", "0"},
        // Stopped in its third case: the cases before it as they went.
        {"runerror.awl", "run error", "2", "1", "3", "8", "1", "1", "0"},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(Gradebook, AScriptErrorAndAScriptWithoutPoints) {
    // No pass comes before test a, so A0.3 is still 0 there, although lamp.awl turns it on once it
    // runs. 256 does not fit a byte and stops the script in test b; test c is never reached but
    // still has its column and counts as failed, giving 1 of 3 points.
    dir_.write("bad.zok", "test a\nexpect A0.3 0\ntest b\nexpect MB0 256\ntest c\n");
    CliResult r = zok::test::runCli("grade bad.zok lamp.awl --csv book.csv", dir_.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(
        readWithPython(dir_.path() / "book.csv", dir_),
        (Rows{{"program", "status", "passed", "failed", "points", "max_points", "a", "b", "c"},
              {"lamp.awl", "script error", "1", "2", "1", "3", "1", "0", "0"}}));

    // No test line at all: the checks are one case named after the script.
    dir_.write("plain.zok", "expect MB0 0\n");
    // With - the gradebook goes to standard output after the summary and keeps its CRLF line ends
    // there.
    r = zok::test::runCli("grade plain.zok lamp.awl --csv - ", dir_.path());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "lamp.awl: passed (1 tests)\n1 passed, 0 failed\n"
                     "program,status,passed,failed,points,max_points,plain.zok\r\n"
                     "lamp.awl,passed,1,0,1,1,1\r\n");
}

TEST_F(Gradebook, TheGradebookIsAnOutputLikeTheOthers) {
    dir_.write("s.zok", "test a\nexpect MB0 0\n");
    CliResult r = zok::test::runCli("grade s.zok lamp.awl --csv lamp.awl", dir_.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("refusing to write --csv over the input 'lamp.awl'"), std::string::npos)
        << r.err;
    r = zok::test::runCli("grade s.zok lamp.awl --csv x.csv --junit x.csv", dir_.path());
    EXPECT_EQ(r.code, 2);
    // Two outputs with the same path are refused before either is created.
    EXPECT_FALSE(fs::exists(dir_.path() / "x.csv"));
    // A script line may not write over it either.
    dir_.write("l.zok", "test a\nladder book.csv\n");
    r = zok::test::runCli("grade l.zok lamp.awl --csv book.csv", dir_.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out.rfind("lamp.awl: script error: line 2: refusing", 0), 0u) << r.out;
}

TEST(GradebookField, QuotedOnlyWhereItMustBe) {
    // The apostrophe for a leading =, @ or - goes in first and the quoting follows, so @x,y ends
    // up as '@x,y inside quotes. Quotes within a field are doubled. A leading blank is enough to
    // need quoting, while an empty field and letters outside ASCII are not.
    const struct {
        std::string given, written;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {" blank", "\" blank\""},
        {"=1+1", "'=1+1"},
        {"@x,y", "\"'@x,y\""},
        {"-1", "'-1"},
        {"Prüfung", "Prüfung"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zok::cli::csvField(c.given), c.written) << c.given;
}

TEST_F(Gradebook, ASpreadsheetProgramConvertsIt) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no soffice on this machine: the spreadsheet conversion is not tried";
    dir_.write("s.zok", "test Komma, \"Zitat\"\nexpect A0.3 1\n");
    const CliResult r =
        zok::test::runCli("grade s.zok lamp.awl panel.awl --csv book.csv", dir_.path());
    EXPECT_EQ(r.code, 1) << r.err;
    // HOME=. keeps the office profile inside the scratch folder and away from the user's own. Only
    // a nonempty result is asked for; the cell contents are not compared.
    const std::string command = "cd '" + dir_.path().string() +
                                "' && HOME=. soffice --headless --convert-to xlsx book.csv "
                                ">/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_GT(fs::file_size(dir_.path() / "book.xlsx"), 0u);
}

} // namespace
