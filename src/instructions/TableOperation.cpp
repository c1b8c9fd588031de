#include "instructions/TableOperation.h"

#include "core/CPUException.h"
#include "core/Writer.h"

#include "instructions/OperandRules.h"
#include "instructions/OperandValue.h"
#include "operands/Parameter.h"

namespace zok {

void TableOperation::validate() {
    checkOperands(*this, row_->rule, row_->width);
}

Parameter* TableOperation::pinOperand(int pin, int mergedPin, Parameter* merged) const noexcept {
    if (pin < 1 || pin > 5) return nullptr;
    int index = row_->pins.operand[pin - 1];
    if (index == 0) return nullptr;
    return pin == mergedPin && merged ? merged : operand(index);
}

void TableOperation::printLadderOperand(Writer& w, int pin, int mergedPin,
                                        Parameter* merged) const {
    if (Parameter* p = pinOperand(pin, mergedPin, merged)) p->print(w);
}

void TableOperation::printLadderValue(Writer& w, int pin, int mergedPin, Parameter* merged) const {
    Parameter* p = pinOperand(pin, mergedPin, merged);
    char letter = p ? row_->pins.letter[pin - 1] : 0;
    if (!letter) return;
    // An address outside its area loads but cannot be read; the scan reports that. A view
    // painting the value must not fail for it: such a pin shows no value.
    StringWriter value;
    try {
        printOperandValue(value, *p, letter);
    } catch (const CPUException&) {
        return;
    }
    w.putString(value.text());
}

InPlaceInfo TableOperation::inPlaceOperand() const {
    const InPlaceForm& form = row_->inPlace;
    if (form.operand == 0) return {};
    return {3, operand(form.operand), form.width};
}

} // namespace zok
