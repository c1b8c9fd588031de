/*
 * Turns short instruction lists into ladder grids and compares them as text. layout loads a list
 * into a fresh CPU, builds the ladder from its program and describes the grid; layoutError does
 * the same but returns the message of the exception. The layout works on a stack of branches that
 * starts with one empty entry: the load instructions push, the combining ones join the top two,
 * and counters take one entry per input. The cases cover placement and routing, the merging of
 * moves into the next box, the limits of stack and grid, and a whole program with several blocks.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CPUException.h"
#include "views/LadderFixture.h"

namespace zok {
namespace {

using test::layout;

// Loading and building both happen inside, so an exception from either ends up here; comparing the
// full message tells which failure it was.
std::string layoutError(const std::string& list) {
    try {
        layout(list);
    } catch (const CPUException& e) {
        return e.message();
    }
    // Matches no expected message, so a list that can be drawn after all shows up as a failure.
    return "(no error)";
}

// The line may itself hold several instructions: "LD E0.3\nOLD" repeats as a pair.
std::string repeat(const std::string& line, int times) {
    std::string list;
    for (int i = 0; i < times; ++i)
        list += line + "\n";
    return list;
}

// The size in the text is columns by rows, but a cell is given as row and column: "3x1" holds
// (0,0), (0,1) and (0,2). Cells that stay empty are not listed, so the 2x2 grid of two parallel
// contacts and a coil has three entries.
struct LayoutCase {
    const char* list;
    const char* text;
};

// The plain tests further down use the same suite name without this class. They do not clash,
// because the instantiated suite is registered with the prefix "Rungs/".
class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The whole description must match, so a surplus wire or connector fails as surely as a missing
// one.
TEST_P(LayoutTest, ComesOutCellForCell) {
    EXPECT_EQ(layout(GetParam().list), GetParam().text);
}

// Series elements take the next column, parallel ones the next row. A vertical connection is noted
// at both ends: down in the upper cell, up on the same side in the lower one. An element larger
// than one cell is named at its top left and its other cells read "covered": ZV takes 2 columns by
// 3 rows, ZVR 2 by 4. In front of a counter the contacts are drawn out with wire, two columns for
// the two leads of ZV and three for ZVR, which makes the grids 1 + 2 + 2 = 5 and 1 + 3 + 2 = 6
// wide.
INSTANTIATE_TEST_SUITE_P(
    Rungs, LayoutTest,
    ::testing::Values(
        LayoutCase{"NETWORK 1\nLD E0.0\nU E0.1\n= A0.0\n", "Network 1 (MAIN): 3x1\n"
                                                           "  (0,0) element LD E0.0\n"
                                                           "  (0,1) element U E0.1\n"
                                                           "  (0,2) element = A0.0\n"},
        LayoutCase{"NETWORK 1\nLD E0.0\nO E0.1\n= A0.0\n",
                   "Network 1 (MAIN): 2x2\n"
                   "  (0,0) element LD E0.0 downLeft downRight\n"
                   "  (0,1) element = A0.0\n"
                   "  (1,0) element O E0.1 upLeft upRight\n"},
        LayoutCase{"NETWORK 1\nLD E0.0\n= A0.0\n= A0.1\n", "Network 1 (MAIN): 2x2\n"
                                                           "  (0,0) element LD E0.0\n"
                                                           "  (0,1) element = A0.0 downLeft\n"
                                                           "  (1,1) element = A0.1 upLeft\n"},
        // The shorter parallel branch is drawn out with wire.
        LayoutCase{"NETWORK 1\nLD E0.0\nU E0.1\nO E0.2\n= A0.0\n",
                   "Network 1 (MAIN): 3x2\n"
                   "  (0,0) element LD E0.0 downLeft\n"
                   "  (0,1) element U E0.1 downRight\n"
                   "  (0,2) element = A0.0\n"
                   "  (1,0) element O E0.2 upLeft\n"
                   "  (1,1) wire upRight\n"},
        LayoutCase{"NETWORK 1\nLD E0.0\nLPS\nU E0.1\n= A0.0\nLPP\nU E0.2\n= A0.1\n",
                   "Network 1 (MAIN): 3x2\n"
                   "  (0,0) element LD E0.0\n"
                   "  (0,1) element U E0.1 downLeft\n"
                   "  (0,2) element = A0.0\n"
                   "  (1,1) element U E0.2 upLeft\n"
                   "  (1,2) element = A0.1\n"},
        LayoutCase{"NETWORK 1\nLD E0.0\nLD E0.1\nU E0.2\nOLD\n= A0.0\n",
                   "Network 1 (MAIN): 3x2\n"
                   "  (0,0) element LD E0.0 downLeft\n"
                   "  (0,1) wire downRight\n"
                   "  (0,2) element = A0.0\n"
                   "  (1,0) element LD E0.1 upLeft\n"
                   "  (1,1) element U E0.2 upRight\n"},
        LayoutCase{"NETWORK 1\nLD E0.0\nLD E0.1\nO E0.2\nULD\n= A0.0\n",
                   "Network 1 (MAIN): 3x2\n"
                   "  (0,0) element LD E0.0\n"
                   "  (0,1) element LD E0.1 downLeft downRight\n"
                   "  (0,2) element = A0.0\n"
                   "  (1,1) element O E0.2 upLeft upRight\n"},
        LayoutCase{"NETWORK 1\nLD E0.0\nLD E0.1\nZV Z1 5\n", "Network 1 (MAIN): 5x3\n"
                                                             "  (0,0) element LD E0.0 downLeft\n"
                                                             "  (0,1) wire\n"
                                                             "  (0,2) wire\n"
                                                             "  (0,3) element ZV Z1 5\n"
                                                             "  (0,4) covered\n"
                                                             "  (1,0) element LD E0.1 upLeft\n"
                                                             "  (1,1) wire\n"
                                                             "  (1,2) wire\n"
                                                             "  (1,3) covered\n"
                                                             "  (1,4) covered\n"
                                                             "  (2,3) covered\n"
                                                             "  (2,4) covered\n"},
        LayoutCase{"NETWORK 1\nLD E0.0\nLD E0.1\nLD E0.2\nZVR Z1 5\n",
                   "Network 1 (MAIN): 6x4\n"
                   "  (0,0) element LD E0.0 downLeft\n"
                   "  (0,1) wire\n"
                   "  (0,2) wire\n"
                   "  (0,3) wire\n"
                   "  (0,4) element ZVR Z1 5\n"
                   "  (0,5) covered\n"
                   "  (1,0) element LD E0.1 upLeft downLeft\n"
                   "  (1,1) wire\n"
                   "  (1,2) wire\n"
                   "  (1,3) wire\n"
                   "  (1,4) covered\n"
                   "  (1,5) covered\n"
                   "  (2,0) element LD E0.2 upLeft\n"
                   "  (2,1) wire\n"
                   "  (2,2) wire\n"
                   "  (2,3) wire\n"
                   "  (2,4) covered\n"
                   "  (2,5) covered\n"
                   "  (3,4) covered\n"
                   "  (3,5) covered\n"},
        // The top of the stack after a counter is its reset input: the coil hangs off the
        // second lead, routed down past the counter.
        LayoutCase{"NETWORK 1\nLD E0.0\nLD E0.1\nZV Z1 5\n= A0.0\n",
                   "Network 1 (MAIN): 5x4\n"
                   "  (0,0) element LD E0.0 downLeft\n"
                   "  (0,1) wire\n"
                   "  (0,2) wire\n"
                   "  (0,3) element ZV Z1 5\n"
                   "  (0,4) covered\n"
                   "  (1,0) element LD E0.1 upLeft\n"
                   "  (1,1) wire\n"
                   "  (1,2) wire\n"
                   "  (1,3) covered downLeft\n"
                   "  (1,4) covered\n"
                   "  (2,3) covered upLeft downLeft\n"
                   "  (2,4) covered\n"
                   "  (3,3) element = A0.0 upLeft\n"},
        // The count input continues right of the counter, in the counter's top row.
        LayoutCase{"NETWORK 1\nLD E0.0\nLD E0.1\nZV Z1 5\nLPP\n= A0.0\n",
                   "Network 1 (MAIN): 6x3\n"
                   "  (0,0) element LD E0.0 downLeft\n"
                   "  (0,1) wire\n"
                   "  (0,2) wire\n"
                   "  (0,3) element ZV Z1 5\n"
                   "  (0,4) covered\n"
                   "  (0,5) element = A0.0\n"
                   "  (1,0) element LD E0.1 upLeft\n"
                   "  (1,1) wire\n"
                   "  (1,2) wire\n"
                   "  (1,3) covered\n"
                   "  (1,4) covered\n"
                   "  (2,3) covered\n"
                   "  (2,4) covered\n"},
        // Count and reset input are one branch: it forks to both leads.
        LayoutCase{"NETWORK 1\nLD E0.0\nLPS\nZV Z1 5\n", "Network 1 (MAIN): 5x3\n"
                                                         "  (0,0) element LD E0.0\n"
                                                         "  (0,1) wire downLeft\n"
                                                         "  (0,2) wire\n"
                                                         "  (0,3) element ZV Z1 5\n"
                                                         "  (0,4) covered\n"
                                                         "  (1,1) wire upLeft\n"
                                                         "  (1,2) wire\n"
                                                         "  (1,3) covered\n"
                                                         "  (1,4) covered\n"
                                                         "  (2,3) covered\n"
                                                         "  (2,4) covered\n"},
        // Down and reset input are one branch: it forks to both leads.
        LayoutCase{"NETWORK 1\nLD E0.0\nLD E0.1\nLPS\nZVR Z1 5\n",
                   "Network 1 (MAIN): 6x4\n"
                   "  (0,0) element LD E0.0 downLeft\n"
                   "  (0,1) wire\n"
                   "  (0,2) wire\n"
                   "  (0,3) wire\n"
                   "  (0,4) element ZVR Z1 5\n"
                   "  (0,5) covered\n"
                   "  (1,0) element LD E0.1 upLeft\n"
                   "  (1,1) wire downLeft\n"
                   "  (1,2) wire\n"
                   "  (1,3) wire\n"
                   "  (1,4) covered\n"
                   "  (1,5) covered\n"
                   "  (2,1) wire upLeft\n"
                   "  (2,2) wire\n"
                   "  (2,3) wire\n"
                   "  (2,4) covered\n"
                   "  (2,5) covered\n"
                   "  (3,4) covered\n"
                   "  (3,5) covered\n"},
        // A coil after a box cannot stand in the box's rows; it goes below.
        LayoutCase{"NETWORK 1\nLD E0.0\nMOVB VB0 VB1\n= A0.0\n",
                   "Network 1 (MAIN): 3x3\n"
                   "  (0,0) element LD E0.0\n"
                   "  (0,1) element MOVB VB0 VB1 downLeft\n"
                   "  (0,2) covered\n"
                   "  (1,1) covered upLeft downLeft\n"
                   "  (1,2) covered\n"
                   "  (2,1) element = A0.0 upLeft\n"},
        // Rungs that nothing joins: the network shows the last one only.
        LayoutCase{"NETWORK 1\nLD E0.0\n= A0.0\nLD E0.1\nU E0.2\n= A0.1\n",
                   "Network 1 (MAIN): 3x1\n"
                   "  (0,0) element LD E0.1\n"
                   "  (0,1) element U E0.2\n"
                   "  (0,2) element = A0.1\n"},
        LayoutCase{"NETWORK 1\n", "Network 1 (MAIN): 0x0\n"},
        LayoutCase{"NETWORK 1\nLBL 1\n", "Network 1 (MAIN): 1x1\n  (0,0) element LBL 1\n"}),
    [](const auto& instance) { return test::awlCaseName(instance.param.list); });

// In each list the contact takes cell (0,0), so the box in question starts at (0,1). A merged pair
// shows the second instruction there, with the pin and the source operand of the move; an unmerged
// one shows the move itself.
struct MergeCase {
    const char* list;
    const char* box; // the text of cell (0,1); a box left unmerged routes the next one below
};

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

// Looks at one cell's line only, so these cases do not depend on the rest of the grid.
TEST_P(MergeTest, MoveMergesOnlyIntoItsInPlaceTarget) {
    const std::string text = layout(GetParam().list);
    const auto at = text.find("(0,1) ");
    // Has to stop the test, because substr would throw on a position that was not found.
    ASSERT_NE(at, std::string::npos) << text;
    // Cuts from the cell's coordinates up to the end of its line; the full layout is added to the
    // failure message.
    EXPECT_EQ(text.substr(at, text.find('\n', at) - at), GetParam().box) << text;
}

// A move merges when it writes, in the matching size, the very operand that the next box changes
// in place. MOVW VW0 VW10 before +I VW2 VW10 does so, and VW0 then appears at pin 3; with VW12 as
// the target nothing connects the two. INCB has a single operand, which is its in-place target. An
// unmerged move followed by a box carries downLeft, the start of the route to the box below; the
// lone move at the end has nothing to lead to and carries none.
INSTANTIATE_TEST_SUITE_P(
    Moves, MergeTest,
    ::testing::Values(MergeCase{"NETWORK 1\nLD E0.0\nMOVW VW0 VW10\n+I VW2 VW10\n",
                                "(0,1) element +I VW2 VW10 merge 3 VW0"},
                      MergeCase{"NETWORK 1\nLD E0.0\nMOVD VD0 VD10\nUNDD VD4 VD10\n",
                                "(0,1) element UNDD VD4 VD10 merge 3 VD0"},
                      MergeCase{"NETWORK 1\nLD E0.0\nMOVR VD0 VD10\n*R VD4 VD10\n",
                                "(0,1) element *R VD4 VD10 merge 3 VD0"},
                      MergeCase{"NETWORK 1\nLD E0.0\nMOVB VB0 VB1\nINCB VB1\n",
                                "(0,1) element INCB VB1 merge 3 VB0"},
                      // The texts agree, but a byte move cannot feed a word addition.
                      MergeCase{"NETWORK 1\nLD E0.0\nMOVB VB0 AC0\n+I VW2 AC0\n",
                                "(0,1) element MOVB VB0 AC0 downLeft"},
                      MergeCase{"NETWORK 1\nLD E0.0\nMOVW VW0 VW12\n+I VW2 VW10\n",
                                "(0,1) element MOVW VW0 VW12 downLeft"},
                      // MUL has no in-place form.
                      MergeCase{"NETWORK 1\nLD E0.0\nMOVW VW0 VW10\nMUL VW2 VD10\n",
                                "(0,1) element MOVW VW0 VW10 downLeft"},
                      MergeCase{"NETWORK 1\nLD E0.0\nMOVW VW0 VW10\n",
                                "(0,1) element MOVW VW0 VW10"}),
    [](const auto& instance) { return test::awlCaseName(instance.param.list); });

// The grid is the contact's column plus the two columns and three rows of the addition. Any trace
// of the move would add cells beyond these.
TEST(LayoutTest, MergedMoveLeavesNoBoxOfItsOwn) {
    EXPECT_EQ(layout("NETWORK 1\nLD E0.0\nMOVW VW0 VW10\n+I VW2 VW10\n"),
              "Network 1 (MAIN): 3x3\n"
              "  (0,0) element LD E0.0\n"
              "  (0,1) element +I VW2 VW10 merge 3 VW0\n"
              "  (0,2) covered\n"
              "  (1,1) covered\n"
              "  (1,2) covered\n"
              "  (2,1) covered\n"
              "  (2,2) covered\n");
}

// Two errors are told apart: the stack has too few entries for the instruction, or both entries to
// be joined belong to the same grid.
TEST(LayoutTest, ListsThatCannotBeDrawnFail) {
    // Run through the same translation as the messages, so the comparison holds in whatever
    // language is active.
    const std::string lines = translate("Entry in use");
    const std::string place = translate("KOP-place in use");
    struct Case {
        std::string list;
        std::string error;
    };
    // The empty start entry counts: ZVR needs three entries, and a single LD makes only two. LPS
    // pushes the top branch again and LRD replaces the top with the branch below, so a following
    // OLD finds the same branch twice. Extending the copy with U E0.1 does not separate it from
    // the original, and after a counter the remaining inputs already share one grid, so ULD fails
    // in both cases.
    const Case cases[] = {
        {"NETWORK 1\nO E0.0\n= A0.0\n", lines},
        // Nothing to combine, pop or copy below the first entry.
        {"NETWORK 1\nOLD\n", lines},
        {"NETWORK 1\nULD\n", lines},
        {"NETWORK 1\nLPP\n", lines},
        {"NETWORK 1\nLRD\n", lines},
        {"NETWORK 1\nZV Z1 5\n", lines},
        {"NETWORK 1\nLD E0.0\nZVR Z1 5\n", lines},
        // A branch would be pasted into itself.
        {"NETWORK 1\nLD E0.0\nLPS\nOLD\n", place},
        {"NETWORK 1\nLD E0.0\nLPS\nU E0.1\nULD\n", place},
        {"NETWORK 1\nLD E0.0\nLD E0.1\nLRD\nOLD\n", place},
        {"NETWORK 1\nLD E0.0\nLD E0.1\nZV Z1 5\nULD\n", place},
    };
    // The list is printed on failure, since the loop gives the cases no names of their own.
    for (const Case& c : cases)
        EXPECT_EQ(layoutError(c.list), c.error) << c.list;
}

// The limit applies to branches held at one time, not to the length of the list.
TEST(LayoutTest, StackHoldsTwoHundredEntries) {
    // The empty start entry and 199 branches fill it; one more does not fit.
    EXPECT_NO_THROW(layout("NETWORK 1\n" + repeat("LD E0.0", 199)));
    // 200 branches and the start entry would make 201.
    EXPECT_EQ(layoutError("NETWORK 1\n" + repeat("LD E0.0", 200)), translate("Entry in use"));
    // Copies count like loaded branches: the start entry, one LD and 199 copies again make 201.
    EXPECT_EQ(layoutError("NETWORK 1\nLD E0.0\n" + repeat("LPS", 199)), translate("Entry in use"));
    // A full stack can still be worked off. Each OLD turns two entries into one, so 197 of them
    // bring 200 down to 3: the start entry, the first contact and a block of 198 parallel ones.
    EXPECT_NO_THROW(layout("NETWORK 1\n" + repeat("LD E0.0", 199) + repeat("OLD", 197)));
}

// Row and column are harmless apart, each about as many cells as it has contacts. Only joining
// them in series multiplies width by height.
TEST(LayoutTest, NetworkTooLargeToDrawFailsInsteadOfExhaustingMemory) {
    // A row of 2,100 contacts in series with a column of 2,101 branches would need a grid of
    // 4.4 million cells; the error comes before any of them is made.
    const std::string row = "NETWORK 1\nLD E0.0\n" + repeat("U E0.1", 2100);
    // Every new branch is joined at once, so the stack never holds more than four entries: start,
    // row, column and the new contact. The failure therefore comes from the size of the grid and
    // not from the stack limit.
    const std::string column = "LD E0.2\n" + repeat("LD E0.3\nOLD", 2100);
    EXPECT_EQ(layoutError(row + column + "ULD\n"), translate("KOP-network too large"));
}

// The counter takes two entries but only one contact was loaded, so the start entry serves as the
// count input. Having no element, it shows as wire in (0,0), while the contact, as the top of the
// stack, becomes the reset input in row 1.
TEST(LayoutTest, CounterOnTheEmptyStartEntryTakesAPlainWire) {
    EXPECT_EQ(layout("NETWORK 1\nLD E0.0\nZV Z1 5\n"), "Network 1 (MAIN): 5x3\n"
                                                       "  (0,0) wire downLeft\n"
                                                       "  (0,1) wire\n"
                                                       "  (0,2) wire\n"
                                                       "  (0,3) element ZV Z1 5\n"
                                                       "  (0,4) covered\n"
                                                       "  (1,0) element LD E0.0 upLeft\n"
                                                       "  (1,1) wire\n"
                                                       "  (1,2) wire\n"
                                                       "  (1,3) covered\n"
                                                       "  (1,4) covered\n"
                                                       "  (2,3) covered\n"
                                                       "  (2,4) covered\n");
}

// Networks come in the order of the program and keep the numbers written there: 1 and 7 of the
// main block, then 2 of the subroutine. An empty network keeps its heading line with size 0x0.
TEST(BuildTest, EveryNetworkOfEveryBlockInOrder) {
    test::Ladder ladder(
        "NETWORK 1\nLD E0.0\n= A0.0\nNETWORK 7\n"
        "SUBROUTINE_BLOCK SBR0:SBR0\nBEGIN\nNETWORK 2\nLBL 3\nEND_SUBROUTINE_BLOCK\n");
    EXPECT_EQ(ladder.net.describe(), "Network 1 (MAIN): 2x1\n"
                                     "  (0,0) element LD E0.0\n"
                                     "  (0,1) element = A0.0\n"
                                     "Network 7 (MAIN): 0x0\n"
                                     "Network 2 (SBR0): 1x1\n"
                                     "  (0,0) element LBL 3\n");
    // A null pointer has to end the test before the next line follows it.
    ASSERT_NE(ladder.net.lastGrid, nullptr);
    // The label's grid is one column wide, the first network's two and the empty one's none, so 1
    // identifies the grid of the last network.
    EXPECT_EQ(ladder.net.lastGrid->cols, 1);
}

// The fixture has already built a valid ladder, so this covers a failed rebuild and not just a
// failed first build.
TEST(BuildTest, FailedLayoutKeepsNothing) {
    test::Ladder ladder("NETWORK 1\nLD E0.0\n= A0.0\n");
    CPU cpu;
    // The first network can be drawn and the error comes in the second, so a partly built result
    // exists when the exception is thrown.
    test::loadAwl(cpu, "NETWORK 1\nLD E0.0\n= A0.0\nNETWORK 2\nO E0.0\n");
    EXPECT_THROW(ladder.net.build(cpu.program.get()), CPUException);
    // Neither the earlier ladder nor the finished first network may remain. The pointer to the
    // last grid must be cleared along with the entries, or it would refer to a grid that is gone.
    EXPECT_EQ(ladder.net.entries, nullptr);
    EXPECT_EQ(ladder.net.lastGrid, nullptr);
    // Describing a ladder without entries is allowed and gives an empty text.
    EXPECT_EQ(ladder.net.describe(), "");
}

} // namespace
} // namespace zok
