#pragma once
#include <memory>
#include <string_view>

#include "operands/OperandSyntax.h"
#include "operands/Parameter.h"

namespace zok {

class CPU;

// What `text` says as an operand, without a CPU. Raises a CPUException for any text that is
// not an operand; an address outside its area is accepted here and fails when it is used.
OperandSyntax parseOperandSyntax(std::string_view text);

// The operand SYNTAX names, bound to the CPU's areas, records, accumulators and device field.
std::unique_ptr<Parameter> bindOperand(CPU& cpu, const OperandSyntax& syntax);

// Both steps: the operand `text` names, bound to the CPU.
std::unique_ptr<Parameter> parseOperand(CPU& cpu, std::string_view text);

} // namespace zok
