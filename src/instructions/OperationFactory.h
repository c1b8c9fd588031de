#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "instructions/Operation.h"

namespace zok {

class CPU;

// Builds the operands from their texts (null when absent) first, so a malformed operand is
// reported before the mnemonic; then the operation of that mnemonic, not yet validated.
// Raises "Unknown Operation" for a mnemonic outside the table.
std::unique_ptr<Operation> createOperation(CPU& cpu, std::string_view mnemonic, const char* op1,
                                           const char* op2, const char* op3);

// Every mnemonic createOperation accepts, in table order.
std::vector<std::string_view> allMnemonics();

} // namespace zok
