/*
 * Decides whether an instruction's operands are acceptable, using a table of numbered rules. A
 * rule holds an operand count and up to three steps, and apply() runs one step on one operand,
 * raising an exception if it fails. checkOperands() tests the count and then lets the first
 * failure through, while failingOperand() and operandFits() run the same steps but turn the
 * exception into an answer. operandUse() only reads the steps and runs none. An edit to a rule
 * therefore changes loading, error marking, completion and reported use together.
 */
#include "instructions/OperandRules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/CPUException.h"
#include "core/ValueFit.h"
#include "core/Writer.h"
#include "instructions/Operation.h"
#include "operands/Parameters.h"

namespace zok {

namespace {

enum class Check : std::uint8_t {
    End,
    Read,
    Write,
    ReadIndexed,
    WriteIndexed,
    WriteUnlessCounter, // a counter is reset through its word, so it needs no bit
    IsE,
    IsA,
    IsS,
    IsConstant,
    IsSubroutine,
    IsTimer,
    IsCounter,
    NotTimerOrCounter,
    TimerOfTON,
    TimerOfTONR,
};

// `Count` is read as a byte but names a count or a label number: 0..255, never negative.
enum class W : std::uint8_t { Bit, B, Wd, D, X, Count };

// One test of one operand. The operand number is 1..3, and 0 occurs only in the end marker. The
// width matters to the access checks alone; the kind checks carry Bit as a filler.
struct Step {
    std::uint8_t operand;
    Check check;
    W width;
};

// The count is the number of operands, not of steps: rule 4 makes two tests of a single operand.
// Unused steps are filled with end, where the loops stop.
struct Rule {
    std::uint8_t count;
    Step steps[3];
};

constexpr Step end{0, Check::End, W::Bit};
constexpr Step r(int op, W w) {
    return {static_cast<std::uint8_t>(op), Check::Read, w};
}
constexpr Step w(int op, W wd) {
    return {static_cast<std::uint8_t>(op), Check::Write, wd};
}
constexpr Step count(int op) {
    return {static_cast<std::uint8_t>(op), Check::Read, W::Count};
}
constexpr Step is(int op, Check c) {
    return {static_cast<std::uint8_t>(op), c, W::Bit};
}

// Entry 0 is a filler so that a rule's number is its index. The order of steps decides which error
// is reported when several would fail: rule 10 tests the destination, operand 2, before the
// source. In rules 24 and 25 IsTimer must come before the timer number test, which casts the
// operand to a timer.
constexpr std::array<Rule, operandRuleCount + 1> rules{{
    {0, {end, end, end}},                                                           // unused
    {0, {end, end, end}},                                                           // 1
    {1, {r(1, W::Bit), end, end}},                                                  // 2
    {1, {r(1, W::Bit), is(1, Check::IsE), end}},                                    // 3
    {1, {w(1, W::Bit), is(1, Check::NotTimerOrCounter), end}},                      // 4
    {1, {w(1, W::Bit), is(1, Check::IsA), end}},                                    // 5
    {2, {w(1, W::Bit), count(2), is(1, Check::NotTimerOrCounter)}},                 // 6
    {2, {{1, Check::WriteUnlessCounter, W::Bit}, count(2), end}},                   // 7
    {2, {w(1, W::Bit), count(2), is(1, Check::IsA)}},                               // 8
    {2, {r(1, W::X), r(2, W::X), end}},                                             // 9
    {2, {w(2, W::X), r(1, W::X), end}},                                             // 10
    {2, {w(2, W::X), r(1, W::X), r(2, W::X)}},                                      // 11
    {2, {w(2, W::D), r(2, W::D), r(1, W::D)}},                                      // 12
    {2, {w(2, W::D), r(2, W::D), r(1, W::Wd)}},                                     // 13
    {1, {w(1, W::X), r(1, W::X), end}},                                             // 14
    {2, {w(1, W::X), count(2), r(1, W::X)}},                                        // 15
    {2, {r(1, W::D), w(2, W::D), end}},                                             // 16
    {3, {{2, Check::WriteIndexed, W::X}, {1, Check::ReadIndexed, W::X}, count(3)}}, // 17
    {3, {{2, Check::WriteIndexed, W::Wd}, r(1, W::Wd), count(3)}},                  // 18
    {2, {w(2, W::Wd), r(1, W::Wd), end}},                                           // 19
    {1, {r(1, W::B), end, end}},                                                    // 20
    {1, {count(1), is(1, Check::IsConstant), end}},                                 // 21
    {1, {r(1, W::Bit), is(1, Check::IsS), end}},                                    // 22
    {1, {is(1, Check::IsSubroutine), end, end}},                                    // 23
    {2, {r(2, W::Wd), is(1, Check::IsTimer), is(1, Check::TimerOfTON)}},            // 24
    {2, {r(2, W::Wd), is(1, Check::IsTimer), is(1, Check::TimerOfTONR)}},           // 25
    {2, {r(2, W::Wd), is(1, Check::IsCounter), end}},                               // 26
}};

// Index 0..3 for bit, byte, word, double word.
int widthIndex(W width, char x) {
    switch (width) {
    case W::Bit:
        return 0;
    case W::B:
    case W::Count:
        return 1;
    case W::Wd:
        return 2;
    case W::D:
        return 3;
    case W::X:
        break;
    }
    // X takes the row's letter. Anything but B and W ends up as a double word, including a width
    // of 0.
    return x == 'B' ? 1 : x == 'W' ? 2 : 3; // a real is checked as a double word
}

constexpr const char* readKeys[] = {
    "Can't read a bit on parameter", "Can't read a byte on parameter",
    "Can't read a word on parameter", "Can't read a dword on parameter"};
constexpr const char* writeKeys[] = {
    "Can't write a bit on parameter", "Can't write a byte on parameter",
    "Can't write a word on parameter", "Can't write a dword on parameter"};

void requireAccess(std::uint8_t flags, bool write, int width) {
    // Relies on the flags for bit, byte, word and double word being neighbouring bits in that
    // order, for reading and for writing. A word read has width 2, so it tests ReadBit << 2.
    std::uint8_t bit = static_cast<std::uint8_t>((write ? WriteBit : ReadBit) << width);
    if (!(flags & bit)) raise(write ? writeKeys[width] : readKeys[width]);
}

// The values a constant may have where it is read in `width`. Counts and label numbers are
// never negative. Double words take every 32-bit constant.
std::optional<FitRange> rangeOf(W width, char x) {
    // Must come before the switch, because widthIndex gives Count the same index as a byte and the
    // lower limit of 0 would be lost.
    if (width == W::Count) return FitRange{0, 255};
    switch (widthIndex(width, x)) {
    case 0:
        return fitRange(1);
    case 1:
        return fitRange(8);
    case 2:
        return fitRange(16);
    default:
        return std::nullopt;
    }
}

// Reads narrower than the constant would silently keep its low bits: a different program
// from the one written. So such a constant is refused at load.
void requireFit(const Parameter& p, W width, char x) {
    const auto* constant = dynamic_cast<const NumParameter*>(&p);
    if (!constant) return; // reals and every other operand
    std::optional<FitRange> range = rangeOf(width, x);
    if (!range) return;
    const std::int64_t value = constant->whole();
    // Both limits are allowed: a count of 255 passes and 256 is refused.
    if (value >= range->min && value <= range->max) return;
    StringWriter written;
    constant->print(written);
    std::string_view shown = written.text();
    if (shown.starts_with(' ')) shown.remove_prefix(1);
    // The range is a message of its own, such as "0 to 255" for a count, and fills the second
    // place of the outer message after the constant's text.
    Message allowed("%s to %s");
    allowed.fill(Message::asIs(std::to_string(range->min)))
        .fill(Message::asIs(std::to_string(range->max)));
    throw CPUException(
        Message("Constant out of range").fill(Message::asIs(std::string(shown))).fill(allowed));
}

bool isTimerOfTON(int n) {
    return (n >= 32 && n <= 63) || (n >= 96 && n <= 127);
}
bool isTimerOfTONR(int n) {
    return (n >= 0 && n <= 31) || (n >= 64 && n <= 95);
}

void apply(const Step& step, const Parameter& p, char x) {
    int width = widthIndex(step.width, x);
    int kind = p.kind();
    switch (step.check) {
    case Check::End:
        return;
    case Check::Read:
        // Access comes first, then the value if the operand is a constant. The indexed checks
        // below test access only.
        requireAccess(p.access().direct, false, width);
        return requireFit(p, step.width, x);
    case Check::Write:
        return requireAccess(p.access().direct, true, width);
    case Check::ReadIndexed:
        return requireAccess(p.access().indexed, false, width);
    case Check::WriteIndexed:
        return requireAccess(p.access().indexed, true, width);
    case Check::WriteUnlessCounter:
        if (kind != KindCounter) requireAccess(p.access().direct, true, width);
        return;
    case Check::IsE:
        if (kind != KindE) raise("Only E supported");
        return;
    case Check::IsA:
        if (kind != KindA) raise("Parametertype A only possible");
        return;
    case Check::IsS:
        if (kind != KindS) raise("Only S possible");
        return;
    case Check::IsConstant:
        if (kind != KindConstant) raise("Only number possible");
        return;
    case Check::IsSubroutine:
        if (kind != KindSubroutine) raise("SBR expected");
        return;
    case Check::IsTimer:
        if (kind != KindTimer) raise("Timer expected");
        return;
    case Check::IsCounter:
        if (kind != KindCounter) raise("Counter expected");
        return;
    case Check::NotTimerOrCounter:
        if (kind == KindTimer || kind == KindCounter) raise("Parametertype not possible");
        return;
    case Check::TimerOfTON:
        // The cast is unchecked, so an IsTimer step must already have passed for this operand.
        // Within 0..127 each timer number belongs to exactly one of the two groups, so the message
        // can name the other instruction: T10 fails here and supports TONR.
        if (!isTimerOfTON(static_cast<const TimerParameter&>(p).number()))
            raise("Timer only supports TONR");
        return;
    case Check::TimerOfTONR:
        if (!isTimerOfTONR(static_cast<const TimerParameter&>(p).number()))
            raise("Timer only supports TON");
        return;
    }
}

// A number outside 1..26 falls back to rule 1, which takes no operands, so any operand given is
// then refused.
const Rule& ruleOf(int rule) {
    return rules[rule >= 1 && rule <= operandRuleCount ? rule : 1];
}

} // namespace

void checkOperands(const Operation& op, int rule, char width) {
    const Rule& checks = ruleOf(rule);
    int n = checks.count;
    // Missing operands are reported before surplus ones. Once these four tests pass, exactly the
    // first n operands are present, which the dereference in the loop needs.
    if (!op.op1 && n >= 1) raise("Operand expected");
    if (!op.op2 && n >= 2) raise("2nd Operand expected");
    if (!op.op3 && n == 3) raise("3nd Operand expected");
    if ((op.op1 && n < 1) || (op.op2 && n < 2) || (op.op3 && n < 3)) raise("no Operand expected");
    // The null at index 0 lets a step's operand number serve as the index.
    const Parameter* operands[] = {nullptr, op.op1.get(), op.op2.get(), op.op3.get()};
    for (const Step& step : checks.steps) {
        if (step.check == Check::End) break;
        apply(step, *operands[step.operand], width);
    }
}

int operandCountOf(int rule) {
    return ruleOf(rule).count;
}

int failingOperand(const Operation& op, int rule, char width) {
    const Rule& checks = ruleOf(rule);
    const Parameter* operands[] = {nullptr, op.op1.get(), op.op2.get(), op.op3.get()};
    // Operand i has to be present exactly when i is within the count. With a rule of one operand
    // and two given, i = 2 differs and the result is 0. This also keeps the loop below from
    // meeting a null operand.
    for (int i = 1; i <= 3; ++i)
        if ((operands[i] != nullptr) != (i <= checks.count)) return 0;
    for (const Step& step : checks.steps) {
        if (step.check == Check::End) break;
        try {
            apply(step, *operands[step.operand], width);
        } catch (const CPUException&) {
            return step.operand;
        }
    }
    return 0;
}

bool operandFits(const Parameter& p, int rule, char width, int index) {
    const Rule& checks = ruleOf(rule);
    // An instruction without operands accepts nothing at any position.
    if (index < 1 || index > checks.count) return false;
    for (const Step& step : checks.steps) {
        if (step.check == Check::End) break;
        if (step.operand != index) continue;
        try {
            // Steps for this operand run in rule order and stop at the first failure, so a
            // non-timer is turned down by IsTimer before the timer number is looked at.
            apply(step, p, width);
        } catch (const CPUException&) {
            return false;
        }
    }
    return true;
}

OperandUse operandUse(int rule, int operand) {
    const Rule& checks = ruleOf(rule);
    // Bit 1 means read and bit 2 written, matching the values of OperandUse, so the sum can be
    // cast. Rule 11 writes and reads operand 2, giving 3 (ReadWrite), and only reads operand 1,
    // giving 1. An operand with no such step, like the subroutine in rule 23, stays None.
    unsigned use = 0;
    for (const Step& step : checks.steps) {
        if (step.check == Check::End) break;
        if (step.operand != operand) continue;
        switch (step.check) {
        case Check::Read:
        case Check::ReadIndexed:
            use |= 1;
            break;
        case Check::Write:
        case Check::WriteIndexed:
        case Check::WriteUnlessCounter:
            use |= 2;
            break;
        case Check::IsTimer:
        case Check::IsCounter:
            use |= 3;
            break;
        default:
            break;
        }
    }
    return static_cast<OperandUse>(use);
}

} // namespace zok
