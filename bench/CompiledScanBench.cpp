// The scan on seeded random programs, per engine: a random sequence of instructions keeps the
// processor from learning the dispatch, as real programs do. Engine 0 is the compiled form,
// 1 the object walk it is tested against.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "Figures.h"
#include "core/CPU.h"
#include "core/CompiledProgram.h"
#include "core/Ticks.h"
#include "fieldbus/BusRandom.h"
#include "text/ProgramLoader.h"

namespace zok::bench {

namespace {

// LD, U, UN, O, ON and = drawn evenly on E, A, M and V bits (coils on A, M and V). A load
// drawn while the stack already holds eight entries becomes an OLD or ULD, so that networks
// of any length stay within the stack. `networkLength` 0 draws lengths of 5 to 40.
std::string randomBitMix(int instructions, int networkLength, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    static const char* const readAreas[] = {"E", "A", "M", "V"};
    static const char* const writeAreas[] = {"A", "M", "V"};
    static const char* const contacts[] = {"U", "UN", "O", "ON"};
    std::string out = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n";
    out.reserve(static_cast<std::size_t>(instructions) * 10 + 100);
    int net = 0, left = 0, depth = 0;
    for (int i = 0; i < instructions; ++i) {
        if (left == 0) {
            out += "NETWORK " + std::to_string(++net) + "\n";
            left = networkLength > 0 ? networkLength : 5 + pick(36);
            depth = 0;
        }
        --left;
        const int kind = pick(6);
        const std::string operand = std::to_string(pick(8)) + "." + std::to_string(pick(8));
        if (kind == 0 && depth < 8) {
            out += "LD " + std::string(readAreas[pick(4)]) + operand + "\n";
            ++depth;
        } else if (kind == 0) {
            out += pick(2) ? "OLD\n" : "ULD\n";
            --depth;
        } else if (kind == 5) {
            out += "= " + std::string(writeAreas[pick(3)]) + operand + "\n";
        } else {
            out += std::string(contacts[kind - 1]) + " " + readAreas[pick(4)] + operand + "\n";
        }
    }
    out += "END_ORGANIZATION_BLOCK\n";
    return out;
}

// Networks of six: LD SM0.0, then MOVW, +I, -I, LDW>= and = drawn evenly on V and M words.
std::string randomWordMix(int instructions, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto word = [&] {
        const int r = pick(10);
        if (r < 6) return "VW" + std::to_string(2 * pick(100));
        if (r < 9) return "MW" + std::to_string(2 * pick(16));
        return std::to_string(pick(1000));
    };
    auto target = [&] {
        return pick(3) ? "VW" + std::to_string(2 * pick(100)) : "MW" + std::to_string(2 * pick(16));
    };
    static const char* const moves[] = {"MOVW", "+I", "-I"};
    std::string out = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n";
    for (int i = 0, net = 0; i < instructions; ++i) {
        if (i % 6 == 0) {
            out += "NETWORK " + std::to_string(++net) + "\nLD SM0.0\n";
            continue;
        }
        const int kind = pick(5);
        if (kind < 3)
            out += std::string(moves[kind]) + " " + word() + " " + target() + "\n";
        else if (kind == 3)
            out += "LDW>= " + word() + " " + word() + "\n";
        else
            out += "= M" + std::to_string(pick(32)) + "." + std::to_string(pick(8)) + "\n";
    }
    out += "END_ORGANIZATION_BLOCK\n";
    return out;
}

constexpr unsigned seed = 13;

void scan(benchmark::State& state, const std::string& text, int instructions) {
    resetClockSettings();
    seedBusRandom(1);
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
