#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zok::cli {

struct ScriptNumber;

// The operators of `wait` (and, as `=`, of `expect`).
enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

std::optional<CompareOp> parseCompareOp(std::string_view text);
const char* compareOpText(CompareOp op);

// Whether `op` holds for a comparison that came out as `order`; an unordered pair (NaN) only
// satisfies `<>`.
bool holds(CompareOp op, std::partial_ordering order);

// An integer written for an operand must fit its width as an unsigned or a signed number:
// otherwise a typing slip such as 256 for a byte would quietly compare or store as 0.
// `width` is the type letter I, B, W or D (timers and counters take W), `text` the value as
// written; raises ScriptError.
void requireFit(const ScriptNumber& n, const std::string& text, char width,
                const std::string& item);

// A value read in `width` as the number a script value is compared with: unsigned, or signed
// in the width when the script wrote the value with a minus.
std::int64_t valueInWidth(std::uint32_t raw, char width, bool asSigned);

} // namespace zok::cli
