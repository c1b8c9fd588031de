/*
 * Holds the parts of set and reset kept out of the header: the test for an inline form, and R's
 * execution for bits, timers and counters.
 */
#include "instructions/BitLogic.h"

#include "core/CPUException.h"

namespace zok {

InlineForm singleBitForm(Operation& op, InlineKind kind) {
    auto* count = dynamic_cast<NumParameter*>(op.op2.get());
    // The form carries a byte and a mask but no count, so setting 3 bits yields an empty form.
    if (!count || count->getByte() != 1) return {};
    BitAccess access(op.op1.get());
    if (!access.writableByte()) return {};
    return bitForm(kind, false, access.writableByte(), access.mask(), nullptr);
}

void R_Op::execute(CPU& cpu) {
    int kind = op1->kind();
    if (kind == KindTimer || kind == KindCounter) {
        // The count is checked on every execution, enabled or not.
        if (op2->getByte() != 1) raise("Invalid reset parameter");
        if (!cpu.top()) return;
        if (kind == KindTimer) {
            Timer& t = static_cast<TimerParameter&>(*op1).timer();
            t.value = 0;
            t.running = 0;
        } else {
            static_cast<CounterParameter&>(*op1).counter().value = 0;
        }
        return;
    }
    // For bits, the count is read only when the stack top is set.
    if (!cpu.top()) return;
    bitOperand(*op1).setBits(op2->getByte(), 0);
}

} // namespace zok
