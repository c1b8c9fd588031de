#pragma once

namespace zok {

class Operation;
class Parameter;

// Number of rules; rules are numbered from 1.
inline constexpr int operandRuleCount = 26;

// Checks count, access and kind of an operation's operands against rule 1..26; `width` is
// the rule's X (B, W, D, or R, which is checked as D). Raises the first failing check.
void checkOperands(const Operation& op, int rule, char width);

// How many operands the rule takes (0..3).
int operandCountOf(int rule);

// Which operand (1..3) the first failing check of the rule concerns, or 0 when the count of
// operands is wrong or every check passes. Only asked after a failed load, to mark the token.
int failingOperand(const Operation& op, int rule, char width);

// Whether an operand passes every check the rule makes of its operand `index` (1..3): what
// completion offers after a mnemonic.
bool operandFits(const Parameter& p, int rule, char width, int index);

// How an instruction of the rule uses its operand 1..3 by its checks; a timer or counter
// that a box names is run by it: both read and written.
enum class OperandUse : unsigned char { None = 0, Read = 1, Write = 2, ReadWrite = 3 };
OperandUse operandUse(int rule, int operand);

} // namespace zok
