/*
 * Builds, at compile time, the table that ties each instruction's text to its ladder drawing, its
 * operand rule and a function that makes its operation. The plain instructions are written out row
 * by row, while the 72 comparisons are generated from an index whose parts pick prefix, width and
 * operator. Both go through row() and are joined in one constant array. mnemonicTable() gives out
 * that array in its own order; findMnemonic() searches a separate list of pointers, sorted by text
 * on the first lookup, and returns a row of the same array.
 */
#include "instructions/MnemonicTable.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "instructions/BitLogic.h"
#include "instructions/Comparisons.h"
#include "instructions/ProgramControl.h"
#include "instructions/TimersCounters.h"
#include "instructions/WordOps.h"

namespace zok {

namespace {

constexpr LadderKind NoElement = LadderKind::NoElement;
constexpr LadderKind Coil = LadderKind::Coil;
constexpr LadderKind Contact = LadderKind::Contact;
constexpr LadderKind TimerBox = LadderKind::TimerBox;
constexpr LadderKind OneInput = LadderKind::OneInputBox;
constexpr LadderKind TwoInput = LadderKind::TwoInputBox;
constexpr LadderKind Label = LadderKind::Label;

// Pin layouts: the operand at pins 1..5, then the type letter of each value.
constexpr PinLayout none{".....", "....."};
constexpr PinLayout bitPin{"1....", "I...."};
constexpr PinLayout bitAndCount{"12...", "II..."};
constexpr PinLayout labelPin{"1....", "B...."};
constexpr PinLayout namePin{"1....", "....."};
constexpr PinLayout timerPins{"1.2..", "T.W.."};
constexpr PinLayout counterPins{"1.2..", "Z.W.."};
constexpr PinLayout moveB{"..1.2", "..B.B"};
constexpr PinLayout moveW{"..1.2", "..W.W"};
constexpr PinLayout moveD{"..1.2", "..D.D"};
constexpr PinLayout moveR{"..1.2", "..R.R"};
constexpr PinLayout truncPins{"..1.2", "..R.D"};
constexpr PinLayout dtrPins{"..1.2", "..D.R"};
// The source, operand 1, is at pin 3, the count, operand 3, at pin 4 and the destination, operand
// 2, at pin 5. The count keeps the letter B in the wider layouts too, since rule 17 reads it as
// 0..255 whatever the width.
constexpr PinLayout blockB{"..132", "..BBB"};
constexpr PinLayout blockW{"..132", "..WBW"};
constexpr PinLayout blockD{"..132", "..DBD"};
constexpr PinLayout fillPins{"..132", "..CBC"};
constexpr PinLayout swapPin{"..1..", "..W.."};
constexpr PinLayout inPlaceB{"..1.1", "..B.B"};
constexpr PinLayout inPlaceW{"..1.1", "..W.W"};
constexpr PinLayout inPlaceD{"..1.1", "..D.D"};
// Operand 2 appears twice, as an input at pin 3 and as the result at pin 5, because these
// instructions overwrite it. Rules 11 and 12 therefore ask for both read and write access to it.
constexpr PinLayout arithI{"..212", "..III"};
constexpr PinLayout arithD{"..212", "..DDD"};
constexpr PinLayout arithR{"..212", "..RRR"};
constexpr PinLayout logicB{"..212", "..BBB"};
constexpr PinLayout logicW{"..212", "..WWW"};
constexpr PinLayout logicD{"..212", "..DDD"};
// The type letter belongs to the pin, not to the operand: operand 2 is a word at pin 3 and a
// double word at pin 5.
constexpr PinLayout mulPins{"..212", "..WWD"};
constexpr PinLayout divPins{"..212", "..DWW"};
// Here operand 1 is the one overwritten, at pins 3 and 5, with the count between them as a byte at
// every width. That is why the shift rows take the op1 forms below and the arithmetic rows the op2
// forms.
constexpr PinLayout shiftB{"..121", "..BBB"};
constexpr PinLayout shiftW{"..121", "..WBW"};
constexpr PinLayout shiftD{"..121", "..DBD"};

// The first number is the operand changed in place, the second is 0, 1 or 2 for byte, word or
// double word. It has to name the operand that the row's pin layout repeats. Reals use the double
// word form, being 32 bits wide as well.
constexpr InPlaceForm op2Byte{2, 0}, op2Word{2, 1}, op2Long{2, 2};
constexpr InPlaceForm op1Byte{1, 0}, op1Word{1, 1}, op1Long{1, 2};

template <class Op>
constexpr MnemonicRow row(const char* mnemonic, const char* label, LadderKind kind, int rule,
                          char width, PinLayout pins, InPlaceForm inPlace = {}) {
    // Without the cast the braces below would not compile, because an int parameter may not be
    // narrowed there even in a constexpr function.
    auto ruleNumber = static_cast<std::uint8_t>(rule);
    return {mnemonic, label, kind, ruleNumber, width, pins, inPlace, &makeOperation<Op>};
}

// The number after the kind is the operand rule, and the letter after it replaces X in that rule.
// A width of 0 is used only with rules that have no X step; with one, the operand would be checked
// as a double word. The array takes its length from the rows, so a new row also means a new total
// in the static_assert below.
constexpr std::array plainRows{
    row<LD_Op>("LD", "", Contact, 2, 0, bitPin),
    row<LDN_Op>("LDN", "/", Contact, 2, 0, bitPin),
    row<U_Op>("U", "", Contact, 2, 0, bitPin),
    row<UN_Op>("UN", "/", Contact, 2, 0, bitPin),
    row<O_Op>("O", "", Contact, 2, 0, bitPin),
    row<ON_Op>("ON", "/", Contact, 2, 0, bitPin),
    row<LDI_Op>("LDI", "I", Contact, 3, 0, bitPin),
    row<LDNI_Op>("LDNI", "/I", Contact, 3, 0, bitPin),
    row<UI_Op>("UI", "I", Contact, 3, 0, bitPin),
    row<UNI_Op>("UNI", "/I", Contact, 3, 0, bitPin),
    row<OI_Op>("OI", "I", Contact, 3, 0, bitPin),
    row<ONI_Op>("ONI", "/I", Contact, 3, 0, bitPin),
    row<OLD_Op>("OLD", "", NoElement, 1, 0, none),
    row<ULD_Op>("ULD", "", NoElement, 1, 0, none),
    row<LPS_Op>("LPS", "", NoElement, 1, 0, none),
    row<LRD_Op>("LRD", "", NoElement, 1, 0, none),
    row<LPP_Op>("LPP", "", NoElement, 1, 0, none),
    row<NOT_Op>("NOT", "NOT", Contact, 1, 0, none),
    row<EU_Op>("EU", "P", Contact, 1, 0, none),
    row<ED_Op>("ED", "N", Contact, 1, 0, none),
    row<gl_Op>("=", "", Coil, 4, 0, bitPin),
    row<glI_Op>("=I", "I", Coil, 5, 0, bitPin),
    row<S_Op>("S", "S", Coil, 6, 0, bitAndCount),
    row<R_Op>("R", "R", Coil, 7, 0, bitAndCount),
    row<SI_Op>("SI", "SI", Coil, 8, 0, bitAndCount),
    row<RI_Op>("RI", "RI", Coil, 8, 0, bitAndCount),
    row<NOP_Op>("NOP", "NOP", Coil, 20, 0, none),
    row<TON_Op>("TON", "TON", TimerBox, 24, 0, timerPins),
    row<TONR_Op>("TONR", "TONR", TimerBox, 25, 0, timerPins),
    row<ZV_Op>("ZV", "CTU", LadderKind::UpCounter, 26, 0, counterPins),
    row<ZVR_Op>("ZVR", "CTUD", LadderKind::UpDownCounter, 26, 0, counterPins),
    row<MOVB_Op>("MOVB", "MOV_B", OneInput, 10, 'B', moveB),
    row<MOVW_Op>("MOVW", "MOV_W", OneInput, 10, 'W', moveW),
    row<MOVD_Op>("MOVD", "MOV_DW", OneInput, 10, 'D', moveD),
    row<MOVR_Op>("MOVR", "MOV_R", OneInput, 10, 'R', moveR),
    row<BMB_Op>("BMB", "BLKMOV_B", TwoInput, 17, 'B', blockB),
    row<BMW_Op>("BMW", "BLKMOV_W", TwoInput, 17, 'W', blockW),
    row<BMD_Op>("BMD", "BLKMOV_DW", TwoInput, 17, 'D', blockD),
    row<FILL_Op>("FILL", "FILL_N", TwoInput, 18, 'W', fillPins),
    row<SWAP_Op>("SWAP", "SWAP", TimerBox, 19, 'W', swapPin),
    row<addI_Op>("+I", "ADD_I", TwoInput, 11, 'W', arithI, op2Word),
    row<addD_Op>("+D", "ADD_DI", TwoInput, 11, 'D', arithD, op2Long),
    row<addR_Op>("+R", "ADD_R", TwoInput, 11, 'R', arithR, op2Long),
    row<subI_Op>("-I", "SUB_I", TwoInput, 11, 'W', arithI, op2Word),
    row<subD_Op>("-D", "SUB_DI", TwoInput, 11, 'D', arithD, op2Long),
    row<subR_Op>("-R", "SUB_R", TwoInput, 11, 'R', arithR, op2Long),
    row<mulR_Op>("*R", "MUL_R", TwoInput, 12, 'R', arithR, op2Long),
    row<divR_Op>("/R", "DIV_R", TwoInput, 12, 'R', arithR, op2Long),
    row<MUL_Op>("MUL", "MUL", TwoInput, 13, 0, mulPins),
    row<DIV_Op>("DIV", "DIV", TwoInput, 13, 0, divPins),
    row<SQRT_Op>("SQRT", "SQRT", OneInput, 16, 'R', moveR),
    row<TRUNC_Op>("TRUNC", "TRUNC", OneInput, 16, 'R', truncPins),
    row<DTR_Op>("DTR", "DI_REAL", OneInput, 16, 'D', dtrPins),
    row<INCB_Op>("INCB", "INC_B", OneInput, 14, 'B', inPlaceB, op1Byte),
    row<INCW_Op>("INCW", "INC_W", OneInput, 14, 'W', inPlaceW, op1Word),
    row<INCD_Op>("INCD", "INC_DW", OneInput, 14, 'D', inPlaceD, op1Long),
    row<DECB_Op>("DECB", "DEC_B", OneInput, 14, 'B', inPlaceB, op1Byte),
    row<DECW_Op>("DECW", "DEC_W", OneInput, 14, 'W', inPlaceW, op1Word),
    row<DECD_Op>("DECD", "DEC_DW", OneInput, 14, 'D', inPlaceD, op1Long),
    row<INVB_Op>("INVB", "INV_B", OneInput, 14, 'B', inPlaceB, op1Byte),
    row<INVW_Op>("INVW", "INV_W", OneInput, 14, 'W', inPlaceW, op1Word),
    row<INVD_Op>("INVD", "INV_DW", OneInput, 14, 'D', inPlaceD, op1Long),
    row<UNDB_Op>("UNDB", "WAND_B", TwoInput, 11, 'B', logicB, op2Byte),
    row<UNDW_Op>("UNDW", "WAND_W", TwoInput, 11, 'W', logicW, op2Word),
    row<UNDD_Op>("UNDD", "WAND_DW", TwoInput, 11, 'D', logicD, op2Long),
    row<ORB_Op>("ORB", "WOR_B", TwoInput, 11, 'B', logicB, op2Byte),
    row<ORW_Op>("ORW", "WOR_W", TwoInput, 11, 'W', logicW, op2Word),
    row<ORD_Op>("ORD", "WOR_DW", TwoInput, 11, 'D', logicD, op2Long),
    row<XORB_Op>("XORB", "WXOR_B", TwoInput, 11, 'B', logicB, op2Byte),
    row<XORW_Op>("XORW", "WXOR_W", TwoInput, 11, 'W', logicW, op2Word),
    row<XORD_Op>("XORD", "WXOR_DW", TwoInput, 11, 'D', logicD, op2Long),
    row<SLB_Op>("SLB", "SHL_B", TwoInput, 15, 'B', shiftB, op1Byte),
    row<SLW_Op>("SLW", "SHL_W", TwoInput, 15, 'W', shiftW, op1Word),
    row<SLD_Op>("SLD", "SHL_DW", TwoInput, 15, 'D', shiftD, op1Long),
    row<SRB_Op>("SRB", "SHR_B", TwoInput, 15, 'B', shiftB, op1Byte),
    row<SRW_Op>("SRW", "SHR_W", TwoInput, 15, 'W', shiftW, op1Word),
    row<SRD_Op>("SRD", "SHR_DW", TwoInput, 15, 'D', shiftD, op1Long),
    row<RLB_Op>("RLB", "ROL_B", TwoInput, 15, 'B', shiftB, op1Byte),
    row<RLW_Op>("RLW", "ROL_W", TwoInput, 15, 'W', shiftW, op1Word),
    row<RLD_Op>("RLD", "ROL_DW", TwoInput, 15, 'D', shiftD, op1Long),
    row<RRB_Op>("RRB", "ROR_B", TwoInput, 15, 'B', shiftB, op1Byte),
    row<RRW_Op>("RRW", "ROR_W", TwoInput, 15, 'W', shiftW, op1Word),
    row<RRD_Op>("RRD", "ROR_DW", TwoInput, 15, 'D', shiftD, op1Long),
    row<JMP_Op>("JMP", "JMP", Coil, 21, 0, labelPin),
    row<LBL_Op>("LBL", "LBL", Label, 21, 0, labelPin),
    row<CALL_Op>("CALL", "CALL", Coil, 23, 0, namePin),
    row<CRET_Op>("CRET", "RET", Coil, 1, 0, none),
    row<LSCR_Op>("LSCR", "SCR", Label, 22, 0, bitPin),
    row<SCRT_Op>("SCRT", "SCRT", Coil, 22, 0, bitPin),
    row<SCRE_Op>("SCRE", "SCRE", Coil, 1, 0, none),
};

// The comparisons: prefix x width letter x operator, in the order LD, LDN, U, UN, O, ON;
// B, W, D, R; =, >=, <=. Index i is prefix i / 12, width (i / 3) % 4, operator i % 3.
constexpr int comparisonCount = 72;
// Each plain prefix is followed by its negated form, so prefix % 2 tells the negation and prefix /
// 2 the way of combining. ComparisonAt depends on this order.
constexpr const char* comparisonPrefixes[] = {"LD", "LDN", "U", "UN", "O", "ON"};
constexpr char comparisonWidths[] = {'B', 'W', 'D', 'R'};
// The order has to match Relation, because the position is cast straight to it: position 1 is both
// >= and GreaterEqual.
constexpr const char* comparisonOperators[] = {"=", ">=", "<="};
constexpr const char* labelOperators[] = {"==", ">=", "<="};

// The longest mnemonic has six characters, as in LDNW>=, and the longest label five, as in /===B,
// so both leave room for the closing zero.
struct ComparisonText {
    char mnemonic[8];
    char label[8];
};

// Advances n past the text but writes no closing zero; that comes from the zero-filled array of
// the caller. There is no bounds check, though in constant evaluation a write past the array does
// not compile.
constexpr void append(char* out, int& n, const char* text) {
    while (*text)
        out[n++] = *text++;
}

constexpr std::array<ComparisonText, comparisonCount> comparisonTexts = [] {
    std::array<ComparisonText, comparisonCount> texts{};
    for (int i = 0; i < comparisonCount; ++i) {
        // For i = 17 this gives prefix 1 (LDN), width 5 % 4 = 1 (W) and operator 2 (<=), so the
        // mnemonic becomes LDNW<= and the label /<=I.
        int prefix = i / 12, width = i / 3 % 4, op = i % 3;
        bool negated = prefix % 2 == 1;
        char letter = comparisonWidths[width];
        int n = 0;
        append(texts[i].mnemonic, n, comparisonPrefixes[prefix]);
        texts[i].mnemonic[n++] = letter;
        append(texts[i].mnemonic, n, comparisonOperators[op]);
        n = 0;
        if (negated) texts[i].label[n++] = '/';
        // The negated equality is written with three equal signs.
        append(texts[i].label, n, negated && op == 0 ? "===" : labelOperators[op]);
        texts[i].label[n++] = letter == 'W' ? 'I' : letter;
    }
    return texts;
}();

// Splits the index in the same way as comparisonTexts, and the two must change together or a
// mnemonic would run another comparison. I = 43 gives prefix 3, so Combine 1 and negated, then
// width 14 % 4 = 2 (LongWidth) and relation 1 (GreaterEqual), which matches the text UND>=.
template <std::size_t I>
using ComparisonAt = ContactOp<
    static_cast<Combine>(I / 12 / 2), I / 12 % 2 == 1,
    Compare<std::tuple_element_t<I / 3 % 4, std::tuple<ByteWidth, WordWidth, LongWidth, RealWidth>>,
            static_cast<Relation>(I % 3)>>;

template <std::size_t I> constexpr MnemonicRow comparisonRow() {
    char letter = comparisonWidths[I / 3 % 4];
    PinLayout pins;
    pins.operand = {1, 2, 0, 0, 0};
    pins.letter = {letter, letter, 0, 0, 0};
    return row<ComparisonAt<I>>(comparisonTexts[I].mnemonic, comparisonTexts[I].label, Contact, 9,
                                letter, pins);
}

// Every row has its own operation type, so the index must be a template argument and a run-time
// style loop cannot do this. The expansion keeps index order.
template <std::size_t... I>
constexpr std::array<MnemonicRow, sizeof...(I)> comparisonRows(std::index_sequence<I...>) {
    return {comparisonRow<I>()...};
}

constexpr std::size_t rowCount = plainRows.size() + comparisonCount;

// Comparison i lands at plainRows.size() + i, which is 90 + i, so LDNW<= with i = 17 is row 107.
constexpr std::array<MnemonicRow, rowCount> table = [] {
    std::array<MnemonicRow, rowCount> all{};
    auto comparisons = comparisonRows(std::make_index_sequence<comparisonCount>{});
    std::size_t n = 0;
    for (const MnemonicRow& r : plainRows)
        all[n++] = r;
    for (const MnemonicRow& r : comparisons)
        all[n++] = r;
    return all;
}();

static_assert(rowCount == 162);

} // namespace

std::span<const MnemonicRow> mnemonicTable() {
    return table;
}

const MnemonicRow* findMnemonic(std::string_view mnemonic) {
    // Filled once, on the first call, and other threads calling meanwhile wait for it. Only
    // pointers are sorted, so the table keeps its order and the results stay valid for the whole
    // run.
    static const auto sorted = [] {
        std::array<const MnemonicRow*, rowCount> rows{};
        for (std::size_t i = 0; i < rowCount; ++i)
            rows[i] = &table[i];
        std::sort(rows.begin(), rows.end(), [](const MnemonicRow* a, const MnemonicRow* b) {
            return std::string_view(a->mnemonic) < std::string_view(b->mnemonic);
        });
        return rows;
    }();
    // For an unknown text this stops at the next greater row or at the end, so the end test and
    // then the equality test decide whether it was found. The search must order texts exactly as
    // the sort above does.
    auto it = std::lower_bound(
        sorted.begin(), sorted.end(), mnemonic,
        [](const MnemonicRow* r, std::string_view m) { return std::string_view(r->mnemonic) < m; });
    return it != sorted.end() && std::string_view((*it)->mnemonic) == mnemonic ? *it : nullptr;
}

} // namespace zok
