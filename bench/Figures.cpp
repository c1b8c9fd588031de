/*
 * Turns work counts into time per unit, sizes inputs from the environment, keeps a temporary
 * folder and loads programs for the benchmarks. A load error becomes a skipped benchmark, so a
 * caller of loadOrSkip must return on false before its timed loop.
 */
#include "Figures.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "text/ProgramLoader.h"

namespace zok::bench {

benchmark::Counter perUnit(double unitsPerIteration) {
    // The rate is inverted into seconds per unit: 1000 units, 10 iterations and 1 s give 0.0001 s.
    return benchmark::Counter(unitsPerIteration, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

long long scaled(long long n) {
    const char* s = std::getenv("ZOK_BENCH_SCALE");
    const double factor = s != nullptr ? std::atof(s) : 1.0;
    // Text that atof can't read gives factor 0, hence size 1.
    return std::max<long long>(1, static_cast<long long>(static_cast<double>(n) * factor));
}

ScratchFolder::ScratchFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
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
