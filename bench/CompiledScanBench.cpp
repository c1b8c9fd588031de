// The scan on seeded random programs, per engine: a random sequence of instructions keeps the
// processor from learning the dispatch, as real programs do. Engine 0 is the compiled form,
// 1 the object walk it is tested against.
#include <benchmark/benchmark.h>

#include <string>

#include "Figures.h"
#include "ProgramText.h"
#include "core/CPU.h"
#include "core/CompiledProgram.h"
#include "text/ProgramLoader.h"

namespace zok::bench {

namespace {

constexpr unsigned seed = 13;

void scan(benchmark::State& state, const std::string& text, int instructions) {
    CPU cpu;
    cpu.engine = state.range(1) == 0 ? Engine::Compiled : Engine::Objects;
    if (!loadOrSkip(state, cpu, text)) return;
    cpu.reset();
    for (auto _ : state)
        cpu.cycle();
    state.counters["per_instruction"] = perUnit(instructions);
    if (cpu.engine == Engine::Compiled && cpu.compiled())
        state.counters["compiled_bytes_per_instr"] =
            double(cpu.compiled()->bytes()) / double(instructions);
}

void RandomBitMix(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    scan(state, randomBitMix(n, 0, seed), n);
}
BENCHMARK(RandomBitMix)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"instructions", "engine"})
    ->Apply(figure);

void RandomWordMix(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    scan(state, randomWordMix(n, seed), n);
}
BENCHMARK(RandomWordMix)
    ->ArgsProduct({{10002}, {0, 1}})
    ->ArgNames({"instructions", "engine"})
    ->Apply(figure);

// The same bit mix in networks of five and as one long network: what a network costs.
void NetworksOfFive(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    scan(state, randomBitMix(n, 5, seed), n);
}
BENCHMARK(NetworksOfFive)
    ->ArgsProduct({{10000}, {0, 1}})
    ->ArgNames({"instructions", "engine"})
    ->Apply(figure);

void OneLongNetwork(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    scan(state, randomBitMix(n, n, seed), n);
}
BENCHMARK(OneLongNetwork)
    ->ArgsProduct({{10000}, {0, 1}})
    ->ArgNames({"instructions", "engine"})
    ->Apply(figure);

// Loading the random bit mix, compiled form included, per line.
void LoadRandomBitMix(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = randomBitMix(n, 0, seed);
    CPU cpu;
    for (auto _ : state) {
        state.PauseTiming();
        cpu.setProgram(nullptr);
        state.ResumeTiming();
        loadProgramText(cpu, text);
    }
    state.counters["per_line"] = perUnit(n);
}
BENCHMARK(LoadRandomBitMix)->Arg(100000)->Unit(benchmark::kMillisecond)->Apply(figure);

} // namespace

} // namespace zok::bench
