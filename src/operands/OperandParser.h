#pragma once
#include <memory>
#include <string_view>

#include "operands/Parameter.h"

namespace zok {

class CPU;

// Builds the operand that `text` names, bound to the CPU's areas, records, accumulators and
// device field. Raises a CPUException for any text that is not an operand; an address
// outside its area is accepted here and fails when it is used.
std::unique_ptr<Parameter> parseOperand(CPU& cpu, std::string_view text);

} // namespace zok
