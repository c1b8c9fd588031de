#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "Figures.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "text/ProgramLoader.h"
#include "text/Reader.h"
#include "views/KOPNet.h"

// Inputs far larger than anyone writes by hand, to show that loading and laying them out grows
// in step with their size: each figure at two sizes ten times apart.

namespace zok::bench {

namespace {

const char* const blockEnd = "END_ORGANIZATION_BLOCK\n"
                             "SUBROUTINE_BLOCK SBR_A:SBR0\nBEGIN\nNETWORK 1\n"
                             "END_SUBROUTINE_BLOCK\n";

// One network whose single token is `bytes` long: a comment line, or a run of blank lines.
std::string longToken(bool comment, long long bytes) {
    std::string text = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\n";
    text += comment ? "//" + std::string(static_cast<std::size_t>(bytes), 'x') + "\n"
                    : std::string(static_cast<std::size_t>(bytes), '\n');
    return text + "LD E0.0\n= A0.0\n" + blockEnd;
}

// One contact and then `count` elements hanging off it, drawn at random (seeded): outputs
// (=, S, R, CALL) stacked below each other, or parallel contacts (O, ON) below it.
std::string wideNetwork(bool parallel, int count) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, 3), byte(0, 99), bit(0, 7);
    std::string text = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\nLD E0.0\n";
    for (int i = 0; i < count; ++i) {
        const std::string address =
            std::to_string(byte(random)) + "." + std::to_string(bit(random));
        if (parallel) {
            text += (pick(random) < 2 ? "O M" : "ON M") + address + "\n";
            continue;
        }
        switch (pick(random)) {
        case 0:
            text += "= M" + address + "\n";
            break;
        case 1:
            text += "S M" + address + " 1\n";
            break;
        case 2:
            text += "R M" + address + " 1\n";
            break;
        default:
            text += "CALL SBR_A\n";
            break;
        }
    }
    if (parallel) text += "= A0.0\n";
    return text + blockEnd;
}

void loadToken(benchmark::State& state, bool comment) {
    const std::string text = longToken(comment, state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CPU cpu;
        StringRead reader(text);
        state.ResumeTiming();
        try {
            loadProgram(cpu, reader);
        } catch (const CPUException& error) {
            state.SkipWithError(error.message().c_str());
            return;
        }
    }
    state.counters["per_MB"] = perUnit(double(state.range(0)) / 1e6);
}

void LoadLongComment(benchmark::State& state) {
    loadToken(state, true);
}
BENCHMARK(LoadLongComment)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(figure);

void LoadBlankLines(benchmark::State& state) {
    loadToken(state, false);
}
BENCHMARK(LoadBlankLines)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(figure);

void layOut(benchmark::State& state, bool parallel) {
    const int count = static_cast<int>(state.range(0));
    CPU cpu;
    if (!loadOrSkip(state, cpu, wideNetwork(parallel, count))) return;
    for (auto _ : state) {
        KOPNet net;
        try {
            net.build(cpu.program.get());
        } catch (const CPUException& error) {
            state.SkipWithError(error.message().c_str());
            return;
        }
        benchmark::DoNotOptimize(net.entries.get());
    }
    state.counters["per_element"] = perUnit(count);
}

void LadderStackedOutputs(benchmark::State& state) {
    layOut(state, false);
}
BENCHMARK(LadderStackedOutputs)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(figure);

void LadderParallelBranches(benchmark::State& state) {
    layOut(state, true);
}
BENCHMARK(LadderParallelBranches)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(figure);

} // namespace

} // namespace zok::bench
