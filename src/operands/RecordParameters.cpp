/*
 * Prints timer, counter and accumulator operands as a prefix plus number, and resets timers.
 */
#include "operands/RecordParameters.h"

#include "core/CPUException.h"
#include "core/Writer.h"

namespace zok {

void TimerParameter::print(Writer& w) const {
    w.putString(" T");
    w.putInt(number_);
}

void TimerParameter::setBit(int value) {
    if (value != 0) raise("Timer can only be reseted");
    // The preset stays, so with a preset above 0 getBit then reads 0.
    timer_->value = 0;
    timer_->running = 0;
}

void CounterParameter::print(Writer& w) const {
    w.putString(" Z");
    w.putInt(number_);
}

void AccumulatorParameter::print(Writer& w) const {
    w.putString(" AC");
    w.putInt(number_);
}

} // namespace zok
