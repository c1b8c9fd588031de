/*
 * Checks what zoksim-cli does with constants at and beyond the limits of their operands. Both
 * tests wrap a few networks in the same organization block, write the program to a scratch folder
 * and run the command there. The first expects `check` to refuse each program with an exact
 * message; the second takes values inside the limits through `check` and then `run`, where a
 * script reads back what was stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/CliRun.h"

namespace {

using zok::test::CliResult;

// A program whose organization block holds `networks`; its first network starts on line 4.
std::string program(const std::string& networks) {
    return "ORGANIZATION_BLOCK MAIN:OB1\n"
           "// Konstanten\n"
           "BEGIN\n" +
           networks + "END_ORGANIZATION_BLOCK\n";
}

TEST(ConstantRangeCli, ACheckNamesTheLineAndTheAllowedRange) {
    // The allowed range joins the signed and the unsigned reading of a width, so a byte takes -128
    // to 255 and a word -32768 to 65535.
    const struct {
        const char* networks;
        int line;
        const char* shown;
        const char* allowed;
    } cases[] = {
        // As for every operand error, the line is the scanner's: the one after the instruction.
        {"NETWORK 1\nLD SM0.0\nJMP 256\nNETWORK 2\nLBL 0\n", 7, "256", "0 bis 255"},
        {"NETWORK 1\nLBL 256\n", 6, "256", "0 bis 255"},
        {"NETWORK 1\nLD SM0.0\nMOVB 256 VB0\n", 7, "256", "-128 bis 255"},
        {"NETWORK 1\nLD SM0.0\nMOVB 0 VB1\nMOVB -129 VB0\n", 8, "-129", "-128 bis 255"},
        {"NETWORK 1\nLD SM0.0\nMOVW 65536 VW0\n", 7, "65536", "-32768 bis 65535"},
        {"NETWORK 1\nLD SM0.0\nNETWORK 2\nLD SM0.0\n+I 70000 VW0\n", 9, "70000",
         "-32768 bis 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.networks);
        zok::test::ScratchDir dir;
        dir.write("p.awl", program(c.networks));
        const CliResult r = zok::test::runCli("check p.awl", dir.path());
        // Comparing the whole output also proves that one message is printed and no other follows
        // it.
        EXPECT_EQ(r.out, "p.awl: Fehler beim einlesen nahe Zeile " + std::to_string(c.line) +
                             ": Die Konstante " + c.shown +
                             " passt nicht in den Operanden (erlaubt: " + c.allowed + ")\n");
        EXPECT_EQ(r.code, 1);
    }
}

TEST(ConstantRangeCli, ConstantsAtTheEdgesLoadAndRunAsWritten) {
    zok::test::ScratchDir dir;
    dir.write("p.awl", program("NETWORK 1\nLD SM0.0\nJMP 255\n"
                               "NETWORK 2\nLD SM0.0\n= A0.0\n"
                               "NETWORK 3\nLBL 255\n"
                               "NETWORK 4\nLD SM0.0\nMOVB 255 VB0\nMOVB -1 VB1\n"
                               "MOVW 65535 VW2\nMOVW -32768 VW4\n"));
    // Stored values read back unsigned: MOVB -1 leaves 255 in VB1, and MOVW -32768 leaves 16#8000
    // in VW4.
    dir.write("s.txt", "pass\n"
                       "expect A0.0 0\n" // skipped by the jump
                       "expect VB0 255\nexpect VB1 255\n"
                       "expect VW2 65535\nexpect VW4 16#8000\n");
    EXPECT_EQ(zok::test::runCli("check p.awl", dir.path()).code, 0);
    const CliResult r = zok::test::runCli("run p.awl s.txt", dir.path());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, 0);
}

} // namespace
