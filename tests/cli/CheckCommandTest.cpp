/*
 * Runs the built command line program's check command on good and bad programs and compares its
 * output and exit code. The code is 0 for a program that loads, 1 for one that cannot be read or
 * loaded, and 2 for wrong arguments. Results and load errors are expected on standard output, the
 * usage on standard error. Most programs are fixture files; two tests write their own.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "cli/CliRun.h"
#include "core/MessageHints.h"

namespace {

namespace fs = std::filesystem;

// The build defines ZOK_FIXTURES as the folder with the sample programs.
const std::string fixtures = ZOK_FIXTURES;

using zok::test::CliResult;

// The arguments go to a shell, so callers put quotes around paths. Without a folder it runs in the
// current one, whereas runCli itself would take its scratch folder.
CliResult cli(const std::string& arguments, const fs::path& workDir = fs::current_path()) {
    return zok::test::runCli(arguments, workDir);
}

// The common beginning of load errors that carry a line number. Messages without it are written
// out in full in the table.
std::string parseError(int line, const std::string& text) {
    return "Fehler beim einlesen nahe Zeile " + std::to_string(line) + ": " + text;
}

TEST(CheckCommand, GoodProgramsReportTheirCounts) {
    const struct {
        const char* file;
        const char* counts;
    } cases[] = {
        {"minimal.awl", "1 Bausteine, 0 Netzwerke, 0 Anweisungen"},
        {"lamps.awl", "2 Bausteine, 9 Netzwerke, 19 Anweisungen"},
        {"blocks.awl", "3 Bausteine, 10 Netzwerke, 17 Anweisungen"},
    };
    for (const auto& c : cases) {
        // Names the fixture in the output of any check that fails in this round.
        SCOPED_TRACE(c.file);
        // The program is named as the user wrote it.
        const CliResult r = cli(std::string("check ") + c.file, fixtures);
        EXPECT_EQ(r.out, std::string(c.file) + ": OK (" + c.counts + ")\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.code, 0);
    }
}

TEST(CheckCommand, AcceptsCrLfLineEnds) {
    const fs::path path = fs::temp_directory_path() / "zok-check-crlf.awl";
    // Both files are opened in binary mode, so that no line end is changed on the way and the copy
    // differs from lamps.awl just by the added carriage returns.
    std::ifstream in(fixtures + "/lamps.awl", std::ios::binary);
    std::string crlf;
    for (char c; in.get(c);)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the program reads it.
    std::ofstream(path, std::ios::binary) << crlf;
    const CliResult r = cli("check '" + path.string() + "'");
    // The same counts as for lamps.awl above: the carriage returns must not change what is read.
    EXPECT_EQ(r.out, path.string() + ": OK (2 Bausteine, 9 Netzwerke, 19 Anweisungen)\n");
    EXPECT_EQ(r.code, 0);
    fs::remove(path);
}

TEST(CheckCommand, BadProgramsReportTheLoadError) {
    // The texts are compared character by character, down to the blank at the end of the timer
    // message. A change to a message in the program needs the same change here.
    const std::string noBlock = "ORGANIZATION_BLOCK als nächstes Schlüsselwort erwartet";
    const struct {
        const char* file;
        std::string message;
    } cases[] = {
        {"empty.awl", parseError(1, noBlock)},
        {"no_begin.awl", parseError(2, "BEGIN expected")},
        {"wrong_end.awl", parseError(6, "End-Block expected")},
        {"blank_line.awl", parseError(6, "End-Block expected")},
        {"network_letter.awl", parseError(6, "Network-ID is no number")},
        {"network_overflow.awl", parseError(3, "Network-ID is no number")},
        {"unknown_mnemonic.awl",
         parseError(6, "Die angegebene Operation gibt es nicht oder sie ist nicht implementiert")},
        {"bit_number.awl", parseError(5, "Die Bitnummer ist nicht im Bereich von 0 bis 7")},
        {"timer_expected.awl", parseError(6, "Es wird ein Timer als Parameter erwartet ")},
        {"four_operands.awl", parseError(5, "Newline expected")},
        {"line_comment.awl", parseError(5, "Newline expected")},
        {"no_final_line_break.awl", parseError(6, "Newline expected")},
        {"label_not_alone.awl",
         "Die verwendete Operation darf nur alleine in einem Netzwerk stehen"},
        {"comma.awl",
         "Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile 5 aufgetreten: ,"},
        {"latin1_operand.awl",
         "Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile 5 aufgetreten: ä"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CliResult r = cli(std::string("check bad/") + c.file, fixtures);
        // Messages that leave the reader guessing get one line of help below them.
        const char* hint = zok::messageHint(c.message);
        EXPECT_EQ(r.out, std::string("bad/") + c.file + ": " + c.message + "\n" +
                             (hint ? std::string("  ") + hint + "\n" : ""));
        EXPECT_EQ(r.code, 1);
    }
}

TEST(CheckCommand, AFileThatCannotBeReadIsNotFound) {
    // One path does not exist, the other is a folder. Both count as not found, and the last line
    // tells them apart.
    const std::pair<std::string, std::string> cases[] = {
        {fixtures + "/no-such-file.awl", "No such file or directory"},
        {fixtures + "/bad", "Is a directory"}};
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        const CliResult r = cli("check '" + path + "'");
        // The message brings its own line break; it is not doubled. The system's reason follows.
        EXPECT_EQ(r.out, path + ": File " + path + " not found\n" + reason + "\n");
        EXPECT_EQ(r.code, 1);
    }
}

TEST(CheckCommand, WrongArgumentsAreAUsageError) {
    // One argument too few and one too many.
    for (const char* arguments : {"check", "check a.awl b.awl"}) {
        SCOPED_TRACE(arguments);
        const CliResult r = cli(arguments);
        // Nothing may appear on standard output, so a script that reads it does not take the usage
        // for a result.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: zoksim-cli check PROGRAM.awl"), std::string::npos);
        EXPECT_EQ(r.code, 2);
    }
}

} // namespace

// Here the hint is written out in full, unlike in the table of bad programs, so a change to its
// words shows up. T5 lies in T0..T31, which take TONR and not TON.
TEST(CheckCommand, TonOnATonrTimerNamesTheTimersThatTakeTon) {
    const zok::test::ScratchDir dir;
    dir.write("t5.awl", "ORGANIZATION_BLOCK A:OB1\nBEGIN\nNETWORK 1\nLD E0.0\nTON T5 30\n"
                        "END_ORGANIZATION_BLOCK\n");
    // Running inside the scratch folder lets the program be named without a path, so the expected
    // output does not depend on the folder's random name.
    const CliResult r = cli("check t5.awl", dir.path());
    EXPECT_EQ(r.out,
              "t5.awl: Fehler beim einlesen nahe Zeile 6: Der ausgewählte Zähler unterstützt "
              "nur die Funktion TONR\n  Hinweis: TON nimmt die Timer T32..T63 und T96..T127 "
              "(TONR: T0..T31 und T64..T95).\n");
    EXPECT_EQ(r.code, 1);
}
