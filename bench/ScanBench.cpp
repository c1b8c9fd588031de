#include <benchmark/benchmark.h>

#include <string>

#include "Figures.h"
#include "ProgramText.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "sim/Simulation.h"
#include "text/ProgramLoader.h"

namespace zok::bench {

namespace {

constexpr int bitInstructions = 10000;
// The example whose signals go over the bus: the master, a slave and AEW0/AAW0 every scan.
constexpr const char* busExample = "taster_lampen.awl";

// The real clock, as the window runs: no 1 ms timer is running, so the scan reads the clock
// only for the special-memory bits.
void realClock() {}

void BitLogicScan(benchmark::State& state) {
    realClock();
    const int instructions = static_cast<int>(state.range(0));
    CPU cpu;
    if (!loadOrSkip(state, cpu, bitLogicProgram(instructions))) return;
    cpu.reset();
    for (auto _ : state)
        cpu.cycle();
    state.counters["per_instruction"] = perUnit(instructions);
}
// The smaller program shows how much of the figure is the cache: the nodes and operations
// a scan of 10,000 instructions walks take about 1 MB.
BENCHMARK(BitLogicScan)->Arg(bitInstructions)->Arg(1000)->Apply(figure);

void PassWithoutProgram(benchmark::State& state) {
    realClock();
    Simulation sim;
    sim.reset();
    for (auto _ : state)
        sim.singleStep();
}
BENCHMARK(PassWithoutProgram)->Apply(figure);

void PassWithBusExample(benchmark::State& state) {
    realClock();
    Simulation sim;
    try {
        sim.load(std::string(ZOK_EXAMPLES) + "/" + busExample);
    } catch (const CPUException& error) {
        state.SkipWithError(error.message().c_str());
        return;
    }
    // Past the start-up of the bus, so the passes measured are those of a running machine.
    for (int i = 0; i < 1000; ++i)
        sim.singleStep();
    for (auto _ : state)
        sim.singleStep();
}
BENCHMARK(PassWithBusExample)->Apply(figure);

} // namespace

} // namespace zok::bench
