/*
 * Runs the commands that only look at a program's text, `check` and `xref`, and compares their
 * output and exit codes. Nearly all tests share one program with known warnings, written to a
 * scratch folder, so the expected line numbers all follow from that text.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/CliRun.h"

namespace {

using zok::test::runCli;
using zok::test::ScratchDir;

const std::string warned = "ORGANIZATION_BLOCK MAIN:OB1\r\nBEGIN\r\nNETWORK 1\r\nLD M0.1\r\n"
                           "= A0.0\r\nNETWORK 2\r\nLD E0.0\r\n= A0.0\r\nEND_ORGANIZATION_BLOCK\r\n";

TEST(CheckWarnings, FollowTheOkLineInLineOrderAndKeepTheExitCode) {
    ScratchDir dir;
    dir.write("p.awl", warned);
    const auto result = runCli("check p.awl --warnings", dir.path());
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out,
              "p.awl: OK (1 Bausteine, 2 Netzwerke, 4 Anweisungen)\n"
              "p.awl:4: Warnung: Der Operand M0.1 wird gelesen, aber von keiner Anweisung "
              "geschrieben\n"
              "p.awl:5: Warnung: Das Bit A0.0 wird mehrfach zugewiesen (auch in Zeile 8)\n"
              "p.awl:8: Warnung: Das Bit A0.0 wird mehrfach zugewiesen (auch in Zeile 5)\n");
    // Without the option: the line alone.
    EXPECT_EQ(runCli("check p.awl", dir.path()).out,
              "p.awl: OK (1 Bausteine, 2 Netzwerke, 4 Anweisungen)\n");
}

TEST(CheckWarnings, AProgramThatDoesNotLoadGetsItsErrorAndNoWarnings) {
    ScratchDir dir;
    dir.write("bad.awl", warned + "XX\n");
    const auto result = runCli("check --warnings bad.awl", dir.path());
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "bad.awl: Fehler beim einlesen nahe Zeile 10: "
                          "ORGANIZATION_BLOCK als nächstes Schlüsselwort erwartet\n");
}

TEST(Xref, PrintsTheListingOrTheLoadError) {
    ScratchDir dir;
    dir.write("p.awl", warned);
    auto result = runCli("xref p.awl", dir.path());
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "E0.0: 7(r)\nA0.0: 5(w) 8(w)\nM0.1: 4(r)\n");
    result = runCli("xref missing.awl", dir.path());
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out.rfind("missing.awl: File missing.awl not found\n", 0), 0u);
    // A missing argument is a usage error with code 2, while a file that does not load gives 1.
    EXPECT_EQ(runCli("xref", dir.path()).code, 2);
}

} // namespace
