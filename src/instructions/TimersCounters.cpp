/*
 * Runs the timers and counters: the logic stack supplies the enable, count and reset inputs, op2
 * the preset, and the running value lives in the timer or counter behind op1.
 */
#include "instructions/TimersCounters.h"

#include "core/Clock.h"
#include "operands/Parameters.h"

namespace zok {

namespace {

// Keeps the low 16 bits as a signed number, so 32768 becomes -32768.
std::int16_t wrap16(int v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

} // namespace

template <bool Retentive> void TimerOp<Retentive>::execute(CPU& cpu) {
    Timer& t = static_cast<TimerParameter&>(*op1).timer();
    t.preset = static_cast<std::uint16_t>(op2->getWord());
    if (!cpu.top()) {
        if constexpr (!Retentive) t.value = 0;
        t.running = 0;
        return;
    }
    if (!t.running) t.lastTick = cpu.clock().currentTicks();
    t.running = 1;
    // The 10 ms timers advance once per scan, in the CPU.
    if (t.resolution != 10) t.advance(cpu.clock());
}

template <bool UpDown> void CounterOp<UpDown>::execute(CPU& cpu) {
    // From the top the stack holds reset, down (ZVR only), up. The up input is only peeked, so
    // pushing d and then r restores the order.
    int r = cpu.pop();
    int d = 0;
    if constexpr (UpDown) d = cpu.pop();
    int u = cpu.top();
    if constexpr (UpDown) cpu.push(d);
    cpu.push(r);

    Counter& k = static_cast<CounterParameter&>(*op1).counter();
    k.preset = wrap16(op2->getWord());
    if (r) k.value = 0;
    if (u && !upMemory) k.value = wrap16(k.value + 1);
    if constexpr (UpDown)
        if (d && !downMemory) k.value = wrap16(k.value - 1);
    if (cpu.scrState != 0) {
        upMemory = u;
        if constexpr (UpDown) downMemory = d;
    }
}

template class TimerOp<false>;
template class TimerOp<true>;
template class CounterOp<false>;
template class CounterOp<true>;

} // namespace zok
