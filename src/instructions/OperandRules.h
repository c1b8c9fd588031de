#pragma once

namespace zok {

class Operation;

// Number of rules; rules are numbered from 1.
inline constexpr int operandRuleCount = 26;

// Checks count, access and kind of an operation's operands against rule 1..26; `width` is
// the rule's X (B, W, D, or R, which is checked as D). Raises the first failing check.
void checkOperands(const Operation& op, int rule, char width);

} // namespace zok
