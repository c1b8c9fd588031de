#pragma once
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace zok {
class CPU;
}

namespace zok::bench {

// Seconds per unit of work (an instruction, a line), shown beside the time per iteration.
benchmark::Counter perUnit(double unitsPerIteration);

// How every figure is taken: repeated, so that one run shows the spread of a busy machine.
void figure(benchmark::internal::Benchmark* b);

// N as the run asks: the suite's quick pass shrinks the sizes by ZOK_BENCH_SCALE (default 1),
// never below 1.
long long scaled(long long n);

// A scratch folder of its own for inputs and outputs, removed with the object; `path` is empty
// when none could be made.
struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const char* prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// Loads the text into the CPU; a load error skips the benchmark with its message.
bool loadOrSkip(benchmark::State& state, CPU& cpu, const std::string& text);

} // namespace zok::bench
