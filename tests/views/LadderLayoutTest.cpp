#include <gtest/gtest.h>

#include <string>

#include "core/CPUException.h"
#include "views/LadderPrograms.h"

namespace zok {
namespace {

using test::layout;

std::string layoutError(const std::string& list) {
    try {
        layout(list);
    } catch (const CPUException& e) {
        return e.message();
    }
    return "(no error)";
}

std::string repeat(const std::string& line, int times) {
    std::string list;
    for (int i = 0; i < times; ++i)
        list += line + "; ";
    return list;
}

struct LayoutCase {
    const char* list;
    const char* text;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, ComesOutCellForCell) {
    EXPECT_EQ(layout(GetParam().list), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Rungs, LayoutTest,
    ::testing::Values(
        LayoutCase{"LD E0.0; U E0.1; = A0.0", "Network 1: 3x1\n"
                                              "  (0,0) element LD E0.0\n"
                                              "  (0,1) element U E0.1\n"
                                              "  (0,2) element = A0.0\n"},
        LayoutCase{"LD E0.0; O E0.1; = A0.0", "Network 1: 2x2\n"
                                              "  (0,0) element LD E0.0 downLeft downRight\n"
                                              "  (0,1) element = A0.0\n"
                                              "  (1,0) element O E0.1 upLeft upRight\n"},
        LayoutCase{"LD E0.0; = A0.0; = A0.1", "Network 1: 2x2\n"
                                              "  (0,0) element LD E0.0\n"
                                              "  (0,1) element = A0.0 downLeft\n"
                                              "  (1,1) element = A0.1 upLeft\n"},
        // The shorter parallel branch is drawn out with wire.
        LayoutCase{"LD E0.0; U E0.1; O E0.2; = A0.0", "Network 1: 3x2\n"
                                                      "  (0,0) element LD E0.0 downLeft\n"
                                                      "  (0,1) element U E0.1 downRight\n"
                                                      "  (0,2) element = A0.0\n"
                                                      "  (1,0) element O E0.2 upLeft\n"
                                                      "  (1,1) wire upRight\n"},
        LayoutCase{"LD E0.0; LPS; U E0.1; = A0.0; LPP; U E0.2; = A0.1",
                   "Network 1: 3x2\n"
                   "  (0,0) element LD E0.0\n"
                   "  (0,1) element U E0.1 downLeft\n"
                   "  (0,2) element = A0.0\n"
                   "  (1,1) element U E0.2 upLeft\n"
                   "  (1,2) element = A0.1\n"},
        LayoutCase{"LD E0.0; LD E0.1; U E0.2; OLD; = A0.0", "Network 1: 3x2\n"
                                                            "  (0,0) element LD E0.0 downLeft\n"
                                                            "  (0,1) wire downRight\n"
                                                            "  (0,2) element = A0.0\n"
                                                            "  (1,0) element LD E0.1 upLeft\n"
                                                            "  (1,1) element U E0.2 upRight\n"},
        LayoutCase{"LD E0.0; LD E0.1; O E0.2; ULD; = A0.0",
                   "Network 1: 3x2\n"
                   "  (0,0) element LD E0.0\n"
                   "  (0,1) element LD E0.1 downLeft downRight\n"
                   "  (0,2) element = A0.0\n"
                   "  (1,1) element O E0.2 upLeft upRight\n"},
        LayoutCase{"LD E0.0; LD E0.1; ZV Z1, 5", "Network 1: 5x3\n"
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
        LayoutCase{"LD E0.0; LD E0.1; LD E0.2; ZVR Z1, 5",
                   "Network 1: 6x4\n"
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
        LayoutCase{"LD E0.0; LD E0.1; ZV Z1, 5; = A0.0", "Network 1: 5x4\n"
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
        LayoutCase{"LD E0.0; LD E0.1; ZV Z1, 5; LPP; = A0.0", "Network 1: 6x3\n"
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
        LayoutCase{"LD E0.0; LPS; ZV Z1, 5", "Network 1: 5x3\n"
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
        LayoutCase{"LD E0.0; LD E0.1; LPS; ZVR Z1, 5", "Network 1: 6x4\n"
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
        LayoutCase{"LD E0.0; MOVB VB0, VB1; = A0.0", "Network 1: 3x3\n"
                                                     "  (0,0) element LD E0.0\n"
                                                     "  (0,1) element MOVB VB0 VB1 downLeft\n"
                                                     "  (0,2) covered\n"
                                                     "  (1,1) covered upLeft downLeft\n"
                                                     "  (1,2) covered\n"
                                                     "  (2,1) element = A0.0 upLeft\n"},
        // Rungs that nothing joins: the network shows the last one only.
        LayoutCase{"LD E0.0; = A0.0; LD E0.1; U E0.2; = A0.1", "Network 1: 3x1\n"
                                                               "  (0,0) element LD E0.1\n"
                                                               "  (0,1) element U E0.2\n"
                                                               "  (0,2) element = A0.1\n"},
        LayoutCase{"", "Network 1: 0x0\n"},
        LayoutCase{"LBL 1", "Network 1: 1x1\n  (0,0) element LBL 1\n"}));

struct MergeCase {
    const char* list;
    const char* box; // the text of cell (0,1); a box left unmerged routes the next one below
};

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, MoveMergesOnlyIntoItsInPlaceTarget) {
    const std::string text = layout(GetParam().list);
    const auto at = text.find("(0,1) ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at, text.find('\n', at) - at), GetParam().box) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MergeTest,
    ::testing::Values(
        MergeCase{"LD E0.0; MOVW VW0, VW10; +I VW2, VW10", "(0,1) element +I VW2 VW10 merge 3 VW0"},
        MergeCase{"LD E0.0; MOVD VD0, VD10; UNDD VD4, VD10",
                  "(0,1) element UNDD VD4 VD10 merge 3 VD0"},
        MergeCase{"LD E0.0; MOVR VD0, VD10; *R VD4, VD10", "(0,1) element *R VD4 VD10 merge 3 VD0"},
        MergeCase{"LD E0.0; MOVB VB0, VB1; INCB VB1", "(0,1) element INCB VB1 merge 3 VB0"},
        // The texts agree, but a byte move cannot feed a word addition.
        MergeCase{"LD E0.0; MOVB VB0, AC0; +I VW2, AC0", "(0,1) element MOVB VB0 AC0 downLeft"},
        MergeCase{"LD E0.0; MOVW VW0, VW12; +I VW2, VW10", "(0,1) element MOVW VW0 VW12 downLeft"},
        // MUL has no in-place form.
        MergeCase{"LD E0.0; MOVW VW0, VW10; MUL VW2, VD10", "(0,1) element MOVW VW0 VW10 downLeft"},
        MergeCase{"LD E0.0; MOVW VW0, VW10", "(0,1) element MOVW VW0 VW10"}));

TEST(LayoutTest, MergedMoveLeavesNoBoxOfItsOwn) {
    EXPECT_EQ(layout("LD E0.0; MOVW VW0, VW10; +I VW2, VW10"),
              "Network 1: 3x3\n"
              "  (0,0) element LD E0.0\n"
              "  (0,1) element +I VW2 VW10 merge 3 VW0\n"
              "  (0,2) covered\n"
              "  (1,1) covered\n"
              "  (1,2) covered\n"
              "  (2,1) covered\n"
              "  (2,2) covered\n");
}

TEST(LayoutTest, ListsThatCannotBeDrawnFail) {
    const std::string lines = translate("Entry in use");
    const std::string place = translate("KOP-place in use");
    struct Case {
        std::string list;
        std::string error;
    };
    const Case cases[] = {
        {"O E0.0; = A0.0", lines},
        // Nothing to combine, pop or copy below the first entry.
        {"OLD", lines},
        {"ULD", lines},
        {"LPP", lines},
        {"LRD", lines},
        {"ZV Z1, 5", lines},
        {"LD E0.0; ZVR Z1, 5", lines},
        // A branch would be pasted into itself.
        {"LD E0.0; LPS; OLD", place},
        {"LD E0.0; LPS; U E0.1; ULD", place},
        {"LD E0.0; LD E0.1; LRD; OLD", place},
        {"LD E0.0; LD E0.1; ZV Z1, 5; ULD", place},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layoutError(c.list), c.error) << c.list;
}

TEST(LayoutTest, StackHoldsTwoHundredEntries) {
    // The empty start entry and 199 branches fill it; one more does not fit.
    EXPECT_NO_THROW(layout(repeat("LD E0.0", 199)));
    EXPECT_EQ(layoutError(repeat("LD E0.0", 200)), translate("Entry in use"));
    EXPECT_EQ(layoutError("LD E0.0; " + repeat("LPS", 199)), translate("Entry in use"));
    EXPECT_NO_THROW(layout(repeat("LD E0.0", 199) + repeat("OLD", 197)));
}

TEST(LayoutTest, NetworkTooLargeToDrawFailsInsteadOfExhaustingMemory) {
    // A row of 2,100 contacts in series with a column of 2,101 branches would need a grid of
    // 4.4 million cells; the error comes before any of them is made.
    const std::string row = "LD E0.0; " + repeat("U E0.1", 2100);
    const std::string column = "LD E0.2; " + repeat("LD E0.3; OLD", 2100);
    EXPECT_EQ(layoutError(row + column + "ULD"), translate("KOP-network too large"));
}

TEST(LayoutTest, CounterOnTheEmptyStartEntryTakesAPlainWire) {
    EXPECT_EQ(layout("LD E0.0; ZV Z1, 5"), "Network 1: 5x3\n"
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

TEST(BuildTest, EveryNetworkOfEveryBlockInOrder) {
    test::Ladder ladder(
        {{"MAIN", {{1, "LD E0.0; = A0.0"}, {7, ""}}}, {std::nullopt, {{2, "LBL 3"}}}});
    EXPECT_EQ(ladder.net.describe(), "Network 1 (MAIN): 2x1\n"
                                     "  (0,0) element LD E0.0\n"
                                     "  (0,1) element = A0.0\n"
                                     "Network 7 (MAIN): 0x0\n"
                                     "Network 2: 1x1\n"
                                     "  (0,0) element LBL 3\n");
    ASSERT_NE(ladder.net.lastGrid, nullptr);
    EXPECT_EQ(ladder.net.lastGrid->cols, 1);
}

TEST(BuildTest, FailedLayoutKeepsNothing) {
    test::Ladder ladder({{"MAIN", {{1, "LD E0.0; = A0.0"}}}});
    CPU cpu;
    auto broken = test::program(cpu, {{"MAIN", {{1, "LD E0.0; = A0.0"}, {2, "O E0.0"}}}});
    EXPECT_THROW(ladder.net.build(broken.get()), CPUException);
    EXPECT_EQ(ladder.net.entries, nullptr);
    EXPECT_EQ(ladder.net.lastGrid, nullptr);
    EXPECT_EQ(ladder.net.describe(), "");
}

} // namespace
} // namespace zok
