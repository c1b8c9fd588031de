/*
 * Checks the warnings on programs and the cross reference of their operands. In both tables a
 * program text goes through ProgramDocument and the complete result is compared, so a missing,
 * extra or misplaced entry fails. Warnings need a program that loads; one with a load error must
 * give none, and one above the size limit gives a single warning that says so. Expected line
 * numbers count from 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/CrossReference.h"
#include "edit/Diagnostics.h"
#include "edit/ProgramDocument.h"

namespace zok::edit {
namespace {

std::string ob(const std::string& networks) {
    return "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n" + networks + "END_ORGANIZATION_BLOCK\n";
}

// "LINE: TEXT" per warning, lines from 1.
std::vector<std::string> warningsOf(const std::string& program) {
    const ProgramDocument document(program);
    std::vector<std::string> shown;
    for (const Diagnostic& w : programWarnings(document)) {
        EXPECT_EQ(w.severity, Severity::Warning);
        // Line and offset of a warning are stored separately, so their agreement is checked here
        // for every program in the table. Both count from 0; only the shown text adds 1.
        EXPECT_EQ(document.lines().lineOf(w.start), w.line) << w.message;
        shown.push_back(std::to_string(w.line + 1) + ": " + w.message);
    }
    return shown;
}

struct WarningCase {
    const char* name;
    std::string program;
    std::vector<std::string> expected;
};

class Warnings : public testing::TestWithParam<WarningCase> {};

TEST_P(Warnings, AreFoundWhereTheyStand) {
    EXPECT_EQ(warningsOf(GetParam().program), GetParam().expected);
}

const WarningCase warningCases[] = {
    {"DoubleCoilOnEachPlace",
     ob("NETWORK 1\nLD E0.0\n= A0.0\nNETWORK 2\nLD E0.1\n= A0.0\nNETWORK 3\nLD E0.2\n=I A0.0\n"),
     {"5: Das Bit A0.0 wird mehrfach zugewiesen (auch in Zeile 8, 11)",
      "8: Das Bit A0.0 wird mehrfach zugewiesen (auch in Zeile 5, 11)",
      "11: Das Bit A0.0 wird mehrfach zugewiesen (auch in Zeile 5, 8)"}},
    {"SetAndResetAreNoDoubleCoil", ob("NETWORK 1\nLD E0.0\n= A0.0\nS A0.0 1\nR A0.0 1\n"), {}},
    {"ReadNeverWrittenOnceAtTheFirstRead",
     ob("NETWORK 1\nLD M3.1\nU M3.1\nU V1.0\nU S0.1\n= A0.0\n"),
     {"4: Der Operand M3.1 wird gelesen, aber von keiner Anweisung geschrieben",
      "6: Der Operand V1.0 wird gelesen, aber von keiner Anweisung geschrieben",
      "7: Der Operand S0.1 wird gelesen, aber von keiner Anweisung geschrieben"}},
    {"AWriteOfAnyWidthCoversItsBits",
     ob("NETWORK 1\nLD E0.0\nMOVB 1 VB10\nMOVW VW10 AW0\nLDB= MB0 VB10\nS M1.0 8\n"
        "NETWORK 2\nLD M1.7\n= A0.0\n"),
     {"7: Der Operand MB0 wird gelesen, aber von keiner Anweisung geschrieben"}},
    {"InputsAndSpecialMemoryNeedNoWriter", ob("NETWORK 1\nLD E0.0\nU SM0.0\n= A0.0\n"), {}},
    {"LabelNoJumpNamesInItsBlock",
     ob("NETWORK 1\nLD E0.0\nJMP 1\nNETWORK 2\nLBL 1\nNETWORK 3\nLBL 2\n") +
         "SUBROUTINE_BLOCK SBR_A:SBR0\nBEGIN\nNETWORK 1\nLBL 1\nEND_SUBROUTINE_BLOCK\n",
     {"9: Die Marke 2 wird von keinem JMP angesprungen",
      "11: Das Unterprogramm SBR_A wird von keinem CALL aufgerufen",
      "14: Die Marke 1 wird von keinem JMP angesprungen"}},
    {"CalledSubroutineIsUsed",
     ob("NETWORK 1\nLD E0.0\nCALL SBR_A\n") +
         "SUBROUTINE_BLOCK SBR_A:SBR0\nBEGIN\nNETWORK 1\nLD E0.1\n= A0.1\n"
         "END_SUBROUTINE_BLOCK\n",
     {}},
    {"NetworkThatWritesNothing",
     ob("NETWORK 1 // nur Kontakte\nLD E0.0\nU E0.1\nLPS\nNOT\nNETWORK 2\n"
        "NETWORK 3\nLD E0.0\nCRET\n"),
     {"3: Das Ergebnis von Netzwerk 1 wird nicht verwendet (das Netzwerk schreibt nichts)"}},
    {"TimerAndCounterStartedTwice",
     ob("NETWORK 1\nLD E0.0\nTON T37 10\nNETWORK 2\nLD E0.1\nTON T37 20\n"
        "NETWORK 3\nLD E0.0\nLD E0.1\nZVR Z1 5\nNETWORK 4\nLD E0.2\nLD E0.3\nZVR Z1 3\n"
        "NETWORK 5\nLD T37\nU Z1\nR T37 1\n= A0.0\n"),
     {"5: Der Timer T37 wird mehrfach gestartet (auch in Zeile 8)",
      "8: Der Timer T37 wird mehrfach gestartet (auch in Zeile 5)",
      "12: Der Zähler Z1 wird mehrfach gestartet (auch in Zeile 16)",
      "16: Der Zähler Z1 wird mehrfach gestartet (auch in Zeile 12)"}},
    {"CleanProgram", ob("NETWORK 1\nLD E0.0\nO M0.0\nUN E0.1\n= M0.0\n= A0.0\n"), {}},
    {"ProgramThatDoesNotLoadHasNone", ob("NETWORK 1\nLD M0.0\n= A0.0\n= A0.0\nXX\n"), {}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, Warnings, testing::ValuesIn(warningCases),
                         [](const auto& each) { return std::string(each.param.name); });

// expected holds one line per operand, each with the program lines that use it and r, w or rw for
// the access.
struct XrefCase {
    const char* name;
    std::string program;
    std::string expected;
};

class Xref : public testing::TestWithParam<XrefCase> {};

TEST_P(Xref, ListsEveryOperandInItsOrder) {
    const ProgramDocument document(GetParam().program);
    // The message is evaluated only when the assertion fails, which is when an error exists to be
    // dereferenced.
    ASSERT_FALSE(document.loadError()) << document.loadError()->message;
    EXPECT_EQ(formatCrossReference(crossReference(document)), GetParam().expected);
}

// Operands are sorted by area, then address, then width: M3.0, M3.1, MB3, MW3, MD3 and only then
// M4.0. An operand changed in place is rw, like VW2 in INCW VW2. Uses on one line merge, so MOVB
// VB1 VB1 gives a single 5(rw).
const XrefCase xrefCases[] = {
    {"AreaAddressWidthOrder",
     ob("NETWORK 1\nLD M4.0\nU M3.1\nU M3.0\n= A0.0\nLD E0.0\nMOVB MB3 MB5\nMOVW MW3 MW7\n"
        "MOVD AC0 MD3\n"),
     "E0.0: 8(r)\n"
     "A0.0: 7(w)\n"
     "M3.0: 6(r)\nM3.1: 5(r)\nMB3: 9(r)\nMW3: 10(r)\nMD3: 11(w)\nM4.0: 4(r)\nMB5: 9(w)\n"
     "MW7: 10(w)\n"
     "AC0: 11(r)\n"},
    {"KindsOfBoxesAndInPlaceOperands",
     ob("NETWORK 1\nLD E0.0\nTON T37 VW0\nINCW VW2\n+I VW4 VW2\nSWAP VW6 VW8\n"
        "NETWORK 2\nLD T37\nS V10.0 1\nR T37 1\nMOVW AEW0 AAW2\n"),
     "E0.0: 4(r)\n"
     "VW0: 5(r)\nVW2: 6(rw) 7(rw)\nVW4: 7(r)\nVW6: 8(rw)\nV10.0: 11(w)\n"
     "T37: 5(rw) 10(r) 12(w)\n"
     "AEW0: 13(r)\n"
     "AAW2: 13(w)\n"},
    {"TwiceOnOneLineIsOneEntry", ob("NETWORK 1\nLD E0.0\nMOVB VB1 VB1\n"),
     "E0.0: 4(r)\nVB1: 5(rw)\n"},
    {"NoConstantsLabelsOrNames",
     ob("NETWORK 1\nLD E0.0\nJMP 1\nCALL SBR_A\nNETWORK 2\nLBL 1\n") +
         "SUBROUTINE_BLOCK SBR_A:SBR0\nBEGIN\nNETWORK 1\nLD SM0.0\n= S0.1\n"
         "END_SUBROUTINE_BLOCK\n",
     "E0.0: 4(r)\nS0.1: 14(w)\nSM0.0: 13(r)\n"},
};

INSTANTIATE_TEST_SUITE_P(Programs, Xref, testing::ValuesIn(xrefCases),
                         [](const auto& each) { return std::string(each.param.name); });

} // namespace
} // namespace zok::edit

namespace zok::edit {
namespace {

TEST(Warnings, AProgramTooLargeToAnalyseSaysSo) {
    std::string program = "ORGANIZATION_BLOCK MAIN:OB1\n";
    // Comment lines of 1004 bytes push the text just past the limit, while the program itself
    // stays four instructions short or less.
    while (program.size() <= ProgramDocument::analysedLimit)
        program += "// " + std::string(1000, 'x') + "\n";
    program += "BEGIN\nNETWORK 1\nLD E0.0\n= A0.0\nEND_ORGANIZATION_BLOCK\n";
    const ProgramDocument document(program);
    // The size limit stops the analysis, not the loading.
    EXPECT_FALSE(document.loadError());
    const auto warnings = programWarnings(document);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].message.find("größer als 8 MiB"), std::string::npos);
    // A broken one of that size still gets its load error.
    const ProgramDocument broken(program + "X");
    ASSERT_TRUE(broken.loadError());
    // The filler uses a small x, so a capital X at the error's start can only be the one appended
    // at the very end.
    EXPECT_EQ(broken.text().substr(broken.loadError()->start, 1), "X");
}

} // namespace
} // namespace zok::edit
