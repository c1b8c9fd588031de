#include "Figures.h"

#include <algorithm>
#include <vector>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "text/ProgramLoader.h"

namespace zok::bench {

benchmark::Counter perUnit(double unitsPerIteration) {
    return benchmark::Counter(unitsPerIteration, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void figure(benchmark::internal::Benchmark* b) {
    b->Repetitions(5)->DisplayAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

bool loadOrSkip(benchmark::State& state, CPU& cpu, const std::string& text) {
    try {
        loadProgramText(cpu, text);
        return true;
    } catch (const CPUException& error) {
        state.SkipWithError(error.message().c_str());
        return false;
    }
}

} // namespace zok::bench
