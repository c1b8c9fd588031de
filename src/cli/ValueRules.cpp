/*
 * Holds the rules for comparing and storing script values: operator spellings, what an ordering
 * means for an operator, and which numbers an operand width takes. Two small tables drive the
 * lookups, and both the fit check and the width conversion take their bit count from `rangeOf`.
 */
#include "cli/ValueRules.h"

#include <string>

#include "cli/ScriptItem.h"
#include "core/ValueFit.h"

namespace zok::cli {

namespace {

struct Range {
    char width;
    const char* name;
    int bits;
};

constexpr Range ranges[] = {
    {'I', "a bit", 1},
    {'B', "a byte", 8},
    {'W', "a word", 16},
    {'D', "a double word", 32},
};

const Range& rangeOf(char width) {
    for (const Range& r : ranges)
        if (r.width == width) return r;
    // Any letter other than I, B or W is treated as a double word.
    return ranges[3];
}

struct OpName {
    CompareOp op;
    const char* text;
};

constexpr OpName opNames[] = {
    {CompareOp::Equal, "="},   {CompareOp::NotEqual, "<>"},  {CompareOp::Less, "<"},
    {CompareOp::Greater, ">"}, {CompareOp::LessEqual, "<="}, {CompareOp::GreaterEqual, ">="},
};

} // namespace

std::optional<CompareOp> parseCompareOp(std::string_view text) {
    for (const OpName& o : opNames)
        if (text == o.text) return o.op;
    return std::nullopt;
}

const char* compareOpText(CompareOp op) {
    for (const OpName& o : opNames)
        if (o.op == op) return o.text;
    return "?";
}

bool holds(CompareOp op, std::partial_ordering order) {
    switch (op) {
    case CompareOp::Equal:
        return order == 0;
    case CompareOp::NotEqual:
        return order != 0;
    case CompareOp::Less:
        return order < 0;
    case CompareOp::Greater:
        return order > 0;
    case CompareOp::LessEqual:
        return order <= 0;
    case CompareOp::GreaterEqual:
        return order >= 0;
    }
    // Reached only by a value outside the enumeration.
    return false;
}

void requireFit(const ScriptNumber& n, const std::string& text, char width,
                const std::string& item) {
    const Range& r = rangeOf(width);
    const FitRange f = fitRange(r.bits);
    if (n.whole >= f.min && n.whole <= f.max) return;
    throw ScriptError{"'" + text + "' does not fit " + item + " (" + r.name + " takes " +
                      std::to_string(f.min) + ".." + std::to_string(f.max) + ")"};
}

std::int64_t valueInWidth(std::uint32_t raw, char width, bool asSigned) {
    const int bits = rangeOf(width).bits;
    // The shift is done in 64 bits, so a width of 32 gives a full mask.
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    const auto value = static_cast<std::int64_t>(raw & mask);
    // A bit has no sign: 1 stays 1 and does not become -1.
    if (!asSigned || bits == 1) return value;
    const std::int64_t sign = std::int64_t{1} << (bits - 1);
    // Two's complement by subtraction: 65534 as a signed word is at least 32768, so 65536 is taken
    // off and -2 remains.
    return value >= sign ? value - (sign << 1) : value;
}

} // namespace zok::cli
