#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

#include "PlcTest.h"
#include "instructions/BitLogic.h"
#include "instructions/Comparisons.h"
#include "instructions/ProgramControl.h"
#include "instructions/TableOperation.h"
#include "instructions/TimersCounters.h"
#include "instructions/WordOps.h"

namespace zok {
namespace {

struct Expected {
    std::string mnemonic;
    const std::type_info* type;
    const char* label;
    int kind;
    int rule;
};

// clang-format off
#define ROW(m, T, label, kind, rule) Expected{m, &typeid(T), label, kind, rule}
#define CMP3(P, W, eq, ge, le)                                                                     \
    ROW(#P #W "=", P##W##gl_Op, eq, 2, 9), ROW(#P #W ">=", P##W##ggl_Op, ge, 2, 9),                \
    ROW(#P #W "<=", P##W##kgl_Op, le, 2, 9)
// clang-format on

const Expected table[] = {
    ROW("LD", LD_Op, "", 2, 2),
    ROW("LDN", LDN_Op, "/", 2, 2),
    ROW("U", U_Op, "", 2, 2),
    ROW("UN", UN_Op, "/", 2, 2),
    ROW("O", O_Op, "", 2, 2),
    ROW("ON", ON_Op, "/", 2, 2),
    ROW("LDI", LDI_Op, "I", 2, 3),
    ROW("LDNI", LDNI_Op, "/I", 2, 3),
    ROW("UI", UI_Op, "I", 2, 3),
    ROW("UNI", UNI_Op, "/I", 2, 3),
    ROW("OI", OI_Op, "I", 2, 3),
    ROW("ONI", ONI_Op, "/I", 2, 3),
    ROW("OLD", OLD_Op, "", 0, 1),
    ROW("ULD", ULD_Op, "", 0, 1),
    ROW("LPS", LPS_Op, "", 0, 1),
    ROW("LRD", LRD_Op, "", 0, 1),
    ROW("LPP", LPP_Op, "", 0, 1),
    ROW("NOT", NOT_Op, "NOT", 2, 1),
    ROW("EU", EU_Op, "P", 2, 1),
    ROW("ED", ED_Op, "N", 2, 1),
    ROW("=", gl_Op, "", 1, 4),
    ROW("=I", glI_Op, "I", 1, 5),
    ROW("S", S_Op, "S", 1, 6),
    ROW("R", R_Op, "R", 1, 7),
    ROW("SI", SI_Op, "SI", 1, 8),
    ROW("RI", RI_Op, "RI", 1, 8),
    ROW("NOP", NOP_Op, "NOP", 1, 20),
    ROW("TON", TON_Op, "TON", 3, 24),
    ROW("TONR", TONR_Op, "TONR", 3, 25),
    ROW("ZV", ZV_Op, "CTU", 8, 26),
    ROW("ZVR", ZVR_Op, "CTUD", 7, 26),
    ROW("MOVB", MOVB_Op, "MOV_B", 4, 10),
    ROW("MOVW", MOVW_Op, "MOV_W", 4, 10),
    ROW("MOVD", MOVD_Op, "MOV_DW", 4, 10),
    ROW("MOVR", MOVR_Op, "MOV_R", 4, 10),
    ROW("BMB", BMB_Op, "BLKMOV_B", 5, 17),
    ROW("BMW", BMW_Op, "BLKMOV_W", 5, 17),
    ROW("BMD", BMD_Op, "BLKMOV_DW", 5, 17),
    ROW("FILL", FILL_Op, "FILL_N", 5, 18),
    ROW("SWAP", SWAP_Op, "SWAP", 3, 19),
    ROW("+I", addI_Op, "ADD_I", 5, 11),
    ROW("+D", addD_Op, "ADD_DI", 5, 11),
    ROW("+R", addR_Op, "ADD_R", 5, 11),
    ROW("-I", subI_Op, "SUB_I", 5, 11),
    ROW("-D", subD_Op, "SUB_DI", 5, 11),
    ROW("-R", subR_Op, "SUB_R", 5, 11),
    ROW("*R", mulR_Op, "MUL_R", 5, 12),
    ROW("/R", divR_Op, "DIV_R", 5, 12),
    ROW("MUL", MUL_Op, "MUL", 5, 13),
    ROW("DIV", DIV_Op, "DIV", 5, 13),
    ROW("SQRT", SQRT_Op, "SQRT", 4, 16),
    ROW("TRUNC", TRUNC_Op, "TRUNC", 4, 16),
    ROW("DTR", DTR_Op, "DI_REAL", 4, 16),
    ROW("INCB", INCB_Op, "INC_B", 4, 14),
    ROW("INCW", INCW_Op, "INC_W", 4, 14),
    ROW("INCD", INCD_Op, "INC_DW", 4, 14),
    ROW("DECB", DECB_Op, "DEC_B", 4, 14),
    ROW("DECW", DECW_Op, "DEC_W", 4, 14),
    ROW("DECD", DECD_Op, "DEC_DW", 4, 14),
    ROW("INVB", INVB_Op, "INV_B", 4, 14),
    ROW("INVW", INVW_Op, "INV_W", 4, 14),
    ROW("INVD", INVD_Op, "INV_DW", 4, 14),
    ROW("UNDB", UNDB_Op, "WAND_B", 5, 11),
    ROW("UNDW", UNDW_Op, "WAND_W", 5, 11),
    ROW("UNDD", UNDD_Op, "WAND_DW", 5, 11),
    ROW("ORB", ORB_Op, "WOR_B", 5, 11),
    ROW("ORW", ORW_Op, "WOR_W", 5, 11),
    ROW("ORD", ORD_Op, "WOR_DW", 5, 11),
    ROW("XORB", XORB_Op, "WXOR_B", 5, 11),
    ROW("XORW", XORW_Op, "WXOR_W", 5, 11),
    ROW("XORD", XORD_Op, "WXOR_DW", 5, 11),
    ROW("SLB", SLB_Op, "SHL_B", 5, 15),
    ROW("SLW", SLW_Op, "SHL_W", 5, 15),
    ROW("SLD", SLD_Op, "SHL_DW", 5, 15),
    ROW("SRB", SRB_Op, "SHR_B", 5, 15),
    ROW("SRW", SRW_Op, "SHR_W", 5, 15),
    ROW("SRD", SRD_Op, "SHR_DW", 5, 15),
    ROW("RLB", RLB_Op, "ROL_B", 5, 15),
    ROW("RLW", RLW_Op, "ROL_W", 5, 15),
    ROW("RLD", RLD_Op, "ROL_DW", 5, 15),
    ROW("RRB", RRB_Op, "ROR_B", 5, 15),
    ROW("RRW", RRW_Op, "ROR_W", 5, 15),
    ROW("RRD", RRD_Op, "ROR_DW", 5, 15),
    ROW("JMP", JMP_Op, "JMP", 1, 21),
    ROW("LBL", LBL_Op, "LBL", 6, 21),
    ROW("CALL", CALL_Op, "CALL", 1, 23),
    ROW("CRET", CRET_Op, "RET", 1, 1),
    ROW("LSCR", LSCR_Op, "SCR", 6, 22),
    ROW("SCRT", SCRT_Op, "SCRT", 1, 22),
    ROW("SCRE", SCRE_Op, "SCRE", 1, 1),
    CMP3(LD, B, "==B", ">=B", "<=B"),
    CMP3(LD, W, "==I", ">=I", "<=I"),
    CMP3(LD, D, "==D", ">=D", "<=D"),
    CMP3(LD, R, "==R", ">=R", "<=R"),
    CMP3(LDN, B, "/===B", "/>=B", "/<=B"),
    CMP3(LDN, W, "/===I", "/>=I", "/<=I"),
    CMP3(LDN, D, "/===D", "/>=D", "/<=D"),
    CMP3(LDN, R, "/===R", "/>=R", "/<=R"),
    CMP3(U, B, "==B", ">=B", "<=B"),
    CMP3(U, W, "==I", ">=I", "<=I"),
    CMP3(U, D, "==D", ">=D", "<=D"),
    CMP3(U, R, "==R", ">=R", "<=R"),
    CMP3(UN, B, "/===B", "/>=B", "/<=B"),
    CMP3(UN, W, "/===I", "/>=I", "/<=I"),
    CMP3(UN, D, "/===D", "/>=D", "/<=D"),
    CMP3(UN, R, "/===R", "/>=R", "/<=R"),
    CMP3(O, B, "==B", ">=B", "<=B"),
    CMP3(O, W, "==I", ">=I", "<=I"),
    CMP3(O, D, "==D", ">=D", "<=D"),
    CMP3(O, R, "==R", ">=R", "<=R"),
    CMP3(ON, B, "/===B", "/>=B", "/<=B"),
    CMP3(ON, W, "/===I", "/>=I", "/<=I"),
    CMP3(ON, D, "/===D", "/>=D", "/<=D"),
    CMP3(ON, R, "/===R", "/>=R", "/<=R"),
};

#undef CMP3
#undef ROW

const std::type_info& typeOf(const std::unique_ptr<Operation>& op) {
    const Operation& object = *op;
    return typeid(object);
}

TEST(MnemonicTable, EveryMnemonicCreatesItsClassWithLabelKindAndRule) {
    CPU cpu;
    ASSERT_EQ(std::size(table), 162u);
    std::set<std::string> expected;
    for (const Expected& e : table) {
        SCOPED_TRACE(e.mnemonic);
        expected.insert(e.mnemonic);
        auto op = createOperation(cpu, e.mnemonic, nullptr, nullptr, nullptr);
        ASSERT_TRUE(op);
        EXPECT_EQ(typeOf(op), *e.type);
        EXPECT_STREQ(op->mnemonic(), e.mnemonic.c_str());
        EXPECT_STREQ(op->ladderLabel(), e.label);
        EXPECT_EQ(static_cast<int>(op->ladderKind()), e.kind);
        EXPECT_EQ(static_cast<TableOperation&>(*op).row().rule, e.rule);
        bool alone = e.mnemonic == "LBL" || e.mnemonic == "SCRE";
        EXPECT_EQ(op->standsAlone(), alone ? 1 : 0);
    }
    EXPECT_EQ(expected.size(), 162u);
    auto listed = allMnemonics();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
}

TEST(MnemonicTable, MatchIsExactAndCaseSensitive) {
    CPU cpu;
    const char* unknown[] = {"ld", "LD ", " LD", "Ld", "UNDX", "", "U\t", "LDW<>", "LDW<"};
    for (const char* m : unknown)
        EXPECT_EQ(test::errorOf([&] { createOperation(cpu, m, nullptr, nullptr, nullptr); }),
                  translate("Unknown Operation"))
            << '"' << m << '"';
    EXPECT_EQ(typeOf(createOperation(cpu, "UND=", "VD0", "VD4", nullptr)), typeid(UNDgl_Op));
    EXPECT_EQ(typeOf(createOperation(cpu, "UNDD", "VD0", "VD4", nullptr)), typeid(UNDD_Op));
    EXPECT_EQ(typeOf(createOperation(cpu, "OR=", nullptr, nullptr, nullptr)), typeid(ORgl_Op));
    EXPECT_EQ(typeOf(createOperation(cpu, "ORD", nullptr, nullptr, nullptr)), typeid(ORD_Op));
}

TEST(MnemonicTable, OperandsAreBuiltBeforeTheMnemonicIsLookedUp) {
    CPU cpu;
    auto error = [&](const char* m, const char* a, const char* b) {
        return test::errorOf([&] { createOperation(cpu, m, a, b, nullptr); });
    };
    EXPECT_EQ(error("XYZ", "E0.8", nullptr), translate("Bitnumber out of range"));
    EXPECT_EQ(error("XYZ", "E0.0", "Q1"), translate("Unknown Parameter Type"));
    EXPECT_EQ(error("XYZ", "E0.0", "VW0"), translate("Unknown Operation"));
    auto op = createOperation(cpu, "MOVW", "VW0", "VW2", nullptr);
    ASSERT_TRUE(op->op1 && op->op2);
    EXPECT_FALSE(op->op3);
}

TEST(MnemonicTable, InPlaceOperands) {
    CPU cpu;
    struct Case {
        const char* mnemonic;
        int operand; // 0 none, else 1 or 2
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
        auto op = createOperation(cpu, c.mnemonic, "VD0", "VD4", nullptr);
        InPlaceInfo info = op->inPlaceOperand();
        if (c.operand == 0) {
            EXPECT_EQ(info.pin, 0);
            continue;
        }
        EXPECT_EQ(info.pin, 3);
        EXPECT_EQ(info.operand, c.operand == 1 ? op->op1.get() : op->op2.get());
        EXPECT_EQ(info.width, c.width);
    }
}

} // namespace
} // namespace zok
