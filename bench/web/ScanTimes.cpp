// The scan's time per instruction on the benchmarks' seeded random mixes, measured without
// Google Benchmark (a host library only), so that the same program runs natively and as
// WebAssembly under node and the two figures compare like with like.
//
//   zoksim-scan-times [--min-time=SECONDS] [--engine=objects] [--filter=TEXT]
//
// Prints one line per mix: its name, then the median of five repetitions in ns per
// instruction, then the fastest and slowest repetition.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramText.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "text/ProgramLoader.h"

namespace zok::bench {

namespace {

constexpr unsigned seed = 13; // the native benchmarks' seed
constexpr int repetitions = 5;

struct Mix {
    const char* name;
    int instructions;
    std::string (*text)(int instructions);
};

const std::array<Mix, 7> mixes{{
    {"RandomBitMix/1000", 1000, [](int n) { return randomBitMix(n, 0, seed); }},
    {"RandomBitMix/10000", 10000, [](int n) { return randomBitMix(n, 0, seed); }},
    {"RandomBitMix/100000", 100000, [](int n) { return randomBitMix(n, 0, seed); }},
    {"RandomBitMix/1000000", 1000000, [](int n) { return randomBitMix(n, 0, seed); }},
    {"RandomWordMix/10002", 10002, [](int n) { return randomWordMix(n, seed); }},
    {"NetworksOfFive/10000", 10000, [](int n) { return randomBitMix(n, 5, seed); }},
    {"OneLongNetwork/10000", 10000, [](int n) { return randomBitMix(n, n, seed); }},
}};

using Clock = std::chrono::steady_clock;

double secondsOf(CPU& cpu, long scans) {
    const auto start = Clock::now();
    for (long i = 0; i < scans; ++i)
        cpu.cycle();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ns per instruction of each repetition, each long enough to be above the clock's grain.
std::vector<double> measure(const Mix& mix, Engine engine, double minTime) {
    CPU cpu; // with a clock of its own, from its start
    cpu.engine = engine;
    loadProgramText(cpu, mix.text(mix.instructions));
    cpu.reset();
    long scans = 1;
    while (secondsOf(cpu, scans) < minTime / 10)
        scans *= 2;
    scans = std::max(1L, static_cast<long>(double(scans) * minTime / secondsOf(cpu, scans)));
    std::vector<double> times;
    for (int r = 0; r < repetitions; ++r)
        times.push_back(secondsOf(cpu, scans) * 1e9 / double(scans) / mix.instructions);
    return times;
}

} // namespace

int run(int argc, char** argv) {
    double minTime = 0.2;
    Engine engine = Engine::Compiled;
    std::string_view filter;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--min-time=")) {
            minTime = std::atof(argv[i] + 11);
        } else if (arg == "--engine=objects") {
            engine = Engine::Objects;
        } else if (arg.starts_with("--filter=")) {
            filter = arg.substr(9);
        } else {
            std::fprintf(stderr, "usage: zoksim-scan-times [--min-time=SECONDS] "
                                 "[--engine=objects] [--filter=TEXT]\n");
            return 2;
        }
    }
    if (!(minTime > 0)) minTime = 0.2;
    for (const Mix& mix : mixes) {
        if (std::string_view(mix.name).find(filter) == std::string_view::npos) continue;
        std::vector<double> t = measure(mix, engine, minTime);
        std::sort(t.begin(), t.end());
        std::printf("%-22s %7.2f ns  (%.2f-%.2f)\n", mix.name, t[t.size() / 2], t.front(),
                    t.back());
        std::fflush(stdout);
    }
    return 0;
}

} // namespace zok::bench

int main(int argc, char** argv) {
    try {
        return zok::bench::run(argc, argv);
    } catch (const zok::CPUException& error) {
        std::fprintf(stderr, "zoksim-scan-times: %s\n", error.message().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zoksim-scan-times: %s\n", error.what());
    }
    return 1;
}
