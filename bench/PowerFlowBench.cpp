// What watching costs the scan: the same program scanned with nobody watching (as the window
// runs without a power-flow view), with the power flow recorded, and with forced operands.
#include <benchmark/benchmark.h>

#include "Figures.h"
#include "ProgramText.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "operands/OperandParser.h"

namespace zok::bench {

namespace {

constexpr int lines = 10000;

enum Mode { Plain = 0, Watched = 1, Forced = 2 };

void RandomRungScan(benchmark::State& state) {
    CPU cpu;
    if (!loadOrSkip(state, cpu, randomRungs(lines, 14))) return;
    cpu.reset();
    const auto mode = static_cast<Mode>(state.range(0));
    if (mode == Watched) cpu.powerFlow.watch();
    if (mode == Forced)
        for (const char* operand : {"E0.0", "E1.3", "A0.1", "M2.0", "M7.7"})
            cpu.forces.force(parseOperand(cpu, operand), ForceWidth::Bit, 1);
    try {
        for (auto _ : state)
            cpu.cycle();
    } catch (const CPUException& error) {
        state.SkipWithError(error.message().c_str());
        return;
    }
    state.counters["per_line"] = perUnit(lines);
}
BENCHMARK(RandomRungScan)->ArgName("mode")->Arg(Plain)->Arg(Watched)->Arg(Forced)->Apply(figure);

} // namespace

} // namespace zok::bench
