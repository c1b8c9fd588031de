/*
 * Checks the table that maps each mnemonic to its ladder label, kind and operand rule, and the
 * factory that builds operations from it. The factory parses the operand texts first, then looks
 * up the exact mnemonic, and the operation it returns keeps a pointer to its table row. It does
 * not check whether the operands suit the instruction, so these tests can create operations with
 * missing or unsuitable operands.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PlcTest.h"
#include "instructions/MnemonicTable.h"
#include "instructions/OperationFactory.h"
#include "instructions/TableOperation.h"

namespace zok {
namespace {

// Every mnemonic makes an operation that answers to its own name and to its own table row.
TEST(MnemonicTable, EveryMnemonicCreatesAnOperationOfItsOwn) {
    CPU cpu;
    const auto listed = allMnemonics();
    // A mnemonic added to or removed from the table changes this count, which the reference
    // document test holds as well.
    EXPECT_EQ(listed.size(), 162u);
    // The set drops duplicates, so equal sizes mean that no mnemonic is listed twice.
    EXPECT_EQ(std::set<std::string_view>(listed.begin(), listed.end()).size(), listed.size());
    for (std::string_view mnemonic : listed) {
        SCOPED_TRACE(std::string(mnemonic));
        // Null operand texts are enough here, since a missing operand is reported by validate,
        // which is not called.
        auto op = createOperation(cpu, mnemonic, nullptr, nullptr, nullptr);
        ASSERT_TRUE(op);
        const MnemonicRow* row = findMnemonic(mnemonic);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(op->mnemonic(), mnemonic);
        EXPECT_STREQ(op->ladderLabel(), row->label);
        EXPECT_EQ(op->ladderKind(), row->kind);
        // The cast is unchecked and relies on the factory making nothing but TableOperation
        // objects. Comparing addresses, not contents, catches an operation tied to another row
        // that happens to look the same.
        EXPECT_EQ(&static_cast<TableOperation&>(*op).row(), row);
        const bool alone = mnemonic == "LBL" || mnemonic == "SCRE";
        EXPECT_EQ(op->standsAlone(), alone ? 1 : 0);
    }
}

// The rows whose texts and rules are easy to get wrong.
TEST(MnemonicTable, RowsThatAreEasyToGetWrong) {
    // The immediate forms have rule numbers of their own: LDN has 2 and LDNI 3, = has 4 and =I 5.
    // The comparisons listed share rule 9 whatever their width or prefix.
    struct Row {
        const char* mnemonic;
        const char* label;
        LadderKind kind;
        int rule;
    } rows[] = {
        {"LDN", "/", LadderKind::Contact, 2},
        {"LDNI", "/I", LadderKind::Contact, 3},
        {"EU", "P", LadderKind::Contact, 1},
        {"ED", "N", LadderKind::Contact, 1},
        {"=", "", LadderKind::Coil, 4},
        {"=I", "I", LadderKind::Coil, 5},
        {"SI", "SI", LadderKind::Coil, 8},
        {"OLD", "", LadderKind::NoElement, 1},
        // Word comparisons are labelled I; the negated equality has three equal signs.
        {"LDW=", "==I", LadderKind::Contact, 9},
        {"ONW=", "/===I", LadderKind::Contact, 9},
        {"UNR<=", "/<=R", LadderKind::Contact, 9},
        {"OB>=", ">=B", LadderKind::Contact, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mnemonic);
        const MnemonicRow* row = findMnemonic(r.mnemonic);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->label, r.label);
        EXPECT_EQ(row->kind, r.kind);
        EXPECT_EQ(row->rule, r.rule);
    }
}

TEST(MnemonicTable, MatchIsExactAndCaseSensitive) {
    CPU cpu;
    // Neither case nor stray blanks and tabs are forgiven, and a mnemonic cut short or extended,
    // such as LDW< or LDW<>, matches no row.
    const char* unknown[] = {"ld", "LD ", " LD", "Ld", "UNDX", "", "U\t", "LDW<>", "LDW<"};
    for (const char* m : unknown)
        EXPECT_EQ(test::errorOf([&] { createOperation(cpu, m, nullptr, nullptr, nullptr); }),
                  translate("Unknown Operation"))
            << '"' << m << '"';
    // The longest match is not taken: a comparison and a word operation of one prefix.
    EXPECT_EQ(createOperation(cpu, "UND=", "VD0", "VD4", nullptr)->ladderKind(),
              LadderKind::Contact);
    EXPECT_EQ(createOperation(cpu, "UNDD", "VD0", "VD4", nullptr)->ladderKind(),
              LadderKind::TwoInputBox);
    EXPECT_EQ(createOperation(cpu, "OR=", nullptr, nullptr, nullptr)->ladderKind(),
              LadderKind::Contact);
    EXPECT_EQ(createOperation(cpu, "ORD", nullptr, nullptr, nullptr)->ladderKind(),
              LadderKind::TwoInputBox);
}

// When both an operand and the mnemonic are wrong, the user sees the operand's error, so swapping
// the two steps would change the message.
TEST(MnemonicTable, OperandsAreBuiltBeforeTheMnemonicIsLookedUp) {
    CPU cpu;
    auto error = [&](const char* m, const char* a, const char* b) {
        return test::errorOf([&] { createOperation(cpu, m, a, b, nullptr); });
    };
    // Bits run from 0 to 7, so E0.8 fails in the parser before XYZ is looked up.
    EXPECT_EQ(error("XYZ", "E0.8", nullptr), translate("Bitnumber out of range"));
    EXPECT_EQ(error("XYZ", "E0.0", "Q1"), translate("Unknown Parameter Type"));
    EXPECT_EQ(error("XYZ", "E0.0", "VW0"), translate("Unknown Operation"));
    auto op = createOperation(cpu, "MOVW", "VW0", "VW2", nullptr);
    ASSERT_TRUE(op->op1 && op->op2);
    // A null text leaves its operand pointer empty.
    EXPECT_FALSE(op->op3);
}

TEST(MnemonicTable, InPlaceOperands) {
    CPU cpu;
    struct Case {
        const char* mnemonic;
        int operand; // 0 none, else 1 or 2
        // 0 for a byte, 1 for a word, 2 for a double word or real. It is not compared in the rows
        // without an in-place operand.
        int width;
    } cases[] = {
        {"+I", 2, 1},   {"-I", 2, 1},   {"ORW", 2, 1},  {"XORW", 2, 1}, {"UNDW", 2, 1},
        {"+D", 2, 2},   {"-D", 2, 2},   {"ORD", 2, 2},  {"XORD", 2, 2}, {"UNDD", 2, 2},
        {"+R", 2, 2},   {"-R", 2, 2},   {"*R", 2, 2},   {"/R", 2, 2},   {"ORB", 2, 0},
        {"XORB", 2, 0}, {"UNDB", 2, 0}, {"INCB", 1, 0}, {"DECB", 1, 0}, {"INVB", 1, 0},
        {"SLB", 1, 0},  {"SRB", 1, 0},  {"RLB", 1, 0},  {"RRB", 1, 0},  {"INCW", 1, 1},
        {"DECW", 1, 1}, {"INVW", 1, 1}, {"SLW", 1, 1},  {"SRW", 1, 1},  {"RLW", 1, 1},
        {"RRW", 1, 1},  {"INCD", 1, 2}, {"DECD", 1, 2}, {"INVD", 1, 2}, {"SLD", 1, 2},
        {"SRD", 1, 2},  {"RLD", 1, 2},  {"RRD", 1, 2},  {"MUL", 0, 0},  {"DIV", 0, 0},
        {"MOVW", 0, 0}, {"LD", 0, 0},   {"FILL", 0, 0}, {"SQRT", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        // One operand pair serves all rows, although validation would refuse VD0 for INCB. The
        // answer thus depends on the row, not on the operand's width.
        auto op = createOperation(cpu, c.mnemonic, "VD0", "VD4", nullptr);
        InPlaceInfo info = op->inPlaceOperand();
        if (c.operand == 0) {
            // Pin 0 means there is no in-place operand. MUL and DIV belong here although their
            // second operand is drawn at pins 3 and 5, as they read a word but write a double
            // word.
            EXPECT_EQ(info.pin, 0);
            continue;
        }
        EXPECT_EQ(info.pin, 3);
        // The pointer must be the operation's own operand object, not a copy, so it is valid only
        // as long as the operation.
        EXPECT_EQ(info.operand, c.operand == 1 ? op->op1.get() : op->op2.get());
        EXPECT_EQ(info.width, c.width);
    }
}

} // namespace
} // namespace zok
