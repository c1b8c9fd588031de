// What the desktop's status bar costs a pass: the machine's pass with the scan timed (as the
// window runs) and untimed (as zoksim-cli runs), on a seeded mix of every instruction family.
#include <benchmark/benchmark.h>

#include "Figures.h"
#include "ProgramText.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "sim/Simulation.h"

namespace zok::bench {

namespace {

void PassTimedForTheStatusBar(benchmark::State& state) {
    Simulation sim;
    const int lines = static_cast<int>(state.range(1));
    if (!loadOrSkip(state, sim.cpu(), mixedProgram(lines))) return;
    sim.reset();
    sim.timeScans = state.range(0) != 0;
    try {
        for (auto _ : state)
            sim.singleStep();
    } catch (const CPUException& error) {
        state.SkipWithError(error.message().c_str());
        return;
    }
    state.counters["per_line"] = perUnit(lines);
}
// A short program shows the two clock reads most; the long one what a real program pays.
BENCHMARK(PassTimedForTheStatusBar)
    ->ArgNames({"timed", "lines"})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 5000})
    ->Args({1, 5000})
    ->Apply(figure);

} // namespace

} // namespace zok::bench
