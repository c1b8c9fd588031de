/*
 * Turns a mnemonic and up to three operand texts into an operation: the operands are parsed first,
 * then the table row found for the mnemonic supplies the maker that takes them over.
 */
#include "instructions/OperationFactory.h"

#include "core/CPUException.h"
#include "instructions/MnemonicTable.h"
#include "operands/OperandParser.h"

namespace zok {

std::unique_ptr<Operation> createOperation(CPU& cpu, std::string_view mnemonic, const char* op1,
                                           const char* op2, const char* op3) {
    OperandPtr a = op1 ? parseOperand(cpu, op1) : nullptr;
    OperandPtr b = op2 ? parseOperand(cpu, op2) : nullptr;
    OperandPtr c = op3 ? parseOperand(cpu, op3) : nullptr;
    const MnemonicRow* row = findMnemonic(mnemonic);
    if (!row) raise("Unknown Operation");
    return row->make(*row, std::move(a), std::move(b), std::move(c));
}

std::vector<std::string_view> allMnemonics() {
    std::vector<std::string_view> names;
    for (const MnemonicRow& row : mnemonicTable())
        names.emplace_back(row.mnemonic);
    // The views point at the characters the table rows refer to; no text is copied.
    return names;
}

} // namespace zok
