#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "instructions/Operation.h"

namespace zok {

struct MnemonicRow;

using OperandPtr = std::unique_ptr<Parameter>;
using OperationMaker = std::unique_ptr<Operation> (*)(const MnemonicRow&, OperandPtr, OperandPtr,
                                                      OperandPtr);

// Which operand each of the five ladder pins shows, and the type letter of its value.
struct PinLayout {
    std::array<std::uint8_t, 5> operand{}; // 0: the pin shows nothing; else 1 to 3
    std::array<char, 5> letter{};          // 0: no value at that pin

    constexpr PinLayout() = default;
    // Written as two five-letter strings, one letter per pin; '.' leaves a pin unused.
    // "..1.2" with "..W.W" puts op1 at pin 3 and op2 at pin 5, both shown as words.
    constexpr PinLayout(const char (&operands)[6], const char (&letters)[6]) {
        for (int i = 0; i < 5; ++i) {
            operand[i] = operands[i] == '.' ? 0 : static_cast<std::uint8_t>(operands[i] - '0');
            letter[i] = letters[i] == '.' ? 0 : letters[i];
        }
    }
};

// The in-place form OUT := OUT op IN: which operand (1 or 2) is both, and its width.
struct InPlaceForm {
    std::uint8_t operand = 0; // 0: no in-place form
    std::uint8_t width = 0;   // 0 byte, 1 word, 2 double word or real
};

// One row of the mnemonic table: everything about an instruction except what it does.
struct MnemonicRow {
    const char* mnemonic;
    const char* label;
    LadderKind kind;
    std::uint8_t rule;
    char width; // B, W, D or R: the width X of the operand rule; 0 where the rule has none
    PinLayout pins;
    InPlaceForm inPlace;
    OperationMaker make;
};

// An operation whose names, ladder data and operand checks come from its table row; the
// families derive from it and add only `execute` (and, where they keep state, `reset`).
class TableOperation : public Operation {
public:
    TableOperation(const MnemonicRow& row, OperandPtr a, OperandPtr b, OperandPtr c)
        : Operation(std::move(a), std::move(b), std::move(c)), row_(&row) {}

    const MnemonicRow& row() const noexcept { return *row_; }

    int standsAlone() const override { return 0; }
    const char* mnemonic() const override { return row_->mnemonic; }
    const char* ladderLabel() const override { return row_->label; }
    LadderKind ladderKind() const override { return row_->kind; }
    void validate() override;
    void printLadderOperand(Writer& w, int pin, int mergedPin, Parameter* merged) const override;
    void printLadderValue(Writer& w, int pin, int mergedPin, Parameter* merged) const override;
    InPlaceInfo inPlaceOperand() const override;

protected:
    Parameter* operand(int index) const noexcept {
        return index == 1 ? op1.get() : index == 2 ? op2.get() : index == 3 ? op3.get() : nullptr;
    }

private:
    // The operand at a pin (the merged one when the pin is the merged pin), or null.
    Parameter* pinOperand(int pin, int mergedPin, Parameter* merged) const noexcept;

    const MnemonicRow* row_;
};

// An instruction whose whole behaviour is its execute: one class per tag, the execute of each
// defined with its family (template <> void X_Op::execute).
template <class Tag, int alone = 0> class PlainOp final : public TableOperation {
public:
    using TableOperation::TableOperation;
    int standsAlone() const override { return alone; }
    void execute(CPU& cpu) override;
};

template <class Op>
std::unique_ptr<Operation> makeOperation(const MnemonicRow& row, OperandPtr a, OperandPtr b,
                                         OperandPtr c) {
    return std::make_unique<Op>(row, std::move(a), std::move(b), std::move(c));
}

} // namespace zok
