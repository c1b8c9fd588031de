#pragma once
#include <benchmark/benchmark.h>

#include <string>

namespace zok {
class CPU;
}

namespace zok::bench {

// Seconds per unit of work (an instruction, a line), shown beside the time per iteration.
benchmark::Counter perUnit(double unitsPerIteration);

// How every figure is taken: repeated, so that one run shows the spread of a busy machine.
void figure(benchmark::internal::Benchmark* b);

// Loads the text into the CPU; a load error skips the benchmark with its message.
bool loadOrSkip(benchmark::State& state, CPU& cpu, const std::string& text);

} // namespace zok::bench
