#include <benchmark/benchmark.h>

#include <string>

#include "Figures.h"
#include "ProgramText.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "support/AllocationCounter.h"
#include "text/ProgramLoader.h"
#include "text/Reader.h"

namespace zok::bench {

using test::HeapCounts;
using test::heapCounts;

namespace {

constexpr int loadLines = 100000;

void LoadProgram(benchmark::State& state) {
    const std::string text = mixedProgram(loadLines);
    CPU cpu;
    {
        // What one load asks of the heap, counted once outside the timed loop. The reader's
        // copy of the text is made before counting: it is the file, not the load.
        StringRead reader(text);
        const HeapCounts before = heapCounts();
        try {
            loadProgram(cpu, reader);
        } catch (const CPUException& error) {
            state.SkipWithError(error.message().c_str());
            return;
        }
        const HeapCounts after = heapCounts();
        const double instructions = double(countProgram(cpu.program.get()).instructions);
        state.counters["heap_bytes_per_instr"] = double(after.bytes - before.bytes) / instructions;
        state.counters["kept_bytes_per_instr"] =
            double(after.liveBytes - before.liveBytes) / instructions;
        state.counters["allocs_per_instr"] =
            double(after.allocations - before.allocations) / instructions;
    }
    for (auto _ : state) {
        state.PauseTiming();
        cpu.setProgram(nullptr); // releasing the old program is not part of loading
        StringRead reader(text);
        state.ResumeTiming();
        loadProgram(cpu, reader);
    }
    state.counters["per_line"] = perUnit(loadLines);
}
BENCHMARK(LoadProgram)->Unit(benchmark::kMillisecond)->Apply(figure);

} // namespace

} // namespace zok::bench
