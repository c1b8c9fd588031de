#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Figures.h"

// The peak resident memory of zoksim-cli runs whose script, trace or picture is far larger than
// memory should grow with: each run is a process of its own, measured by the kernel (the
// maximum resident set that wait4 reports, which takes in the processes it waited for, so a
// `grade` figure is that of its largest process). Sizes as a teacher's worst case; the test
// suite's quick pass scales them down with ZOK_BENCH_SCALE.

namespace zok::bench {

namespace {

namespace fs = std::filesystem;

// A folder of its own for the inputs and outputs, gone when the benchmarks end.
const fs::path& folder() {
    static const ScratchFolder f("zok-bench-");
    return f.path;
}

// Runs zoksim-cli with ARGS in the folder, standard output and error dropped; the peak
// resident set in MB, or -1 when it did not exit with one of EXITCODES.
double peakMB(const std::vector<std::string>& args, std::initializer_list<int> exitCodes = {0}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (::chdir(folder().c_str()) != 0) ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(ZOK_CLI)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(ZOK_CLI, argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
    for (const int code : exitCodes)
        if (WEXITSTATUS(status) == code) return static_cast<double>(usage.ru_maxrss) / 1024.0;
    return -1;
}

const char* const program = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n"
                            "NETWORK 1\nLD E0.0\n= A0.0\n"
                            "NETWORK 2\nLD E0.1\nTON T37 30\n"
                            "NETWORK 3\nLD SM0.0\nINCW VW0\nMOVB VB0 MB1\n"
                            "END_ORGANIZATION_BLOCK\n";

// A script of `bytes` bytes drawn at random (seeded) from lines that keep nothing in memory
// once run: blank lines, comments, passes, the clock, pokes and prints.
void writeScript(const fs::path& path, long long bytes, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, 9), small(0, 99);
    std::ofstream out(path, std::ios::binary);
    long long written = 0;
    std::string line;
    while (written < bytes) {
        switch (pick(random)) {
        case 0:
        case 1:
        case 2:
        case 3:
            line = "\n";
            break;
        case 4:
        case 5:
            line = "# " + std::string(static_cast<std::size_t>(small(random)), 'x') + "\n";
            break;
        case 6:
            line = "pass " + std::to_string(small(random) % 3 + 1) + " step 1\n";
            break;
        case 7:
            line = "switch " + std::to_string(small(random) % 2) + " " +
                   std::to_string(small(random) % 2) + "\n";
            break;
        case 8:
            line = "poke VB" + std::to_string(small(random) + 10) + " " +
                   std::to_string(small(random)) + "\n";
            break;
        default:
            line = "print A0.0 T37 VW0   # " + std::to_string(small(random)) + "\n";
            break;
        }
        out << line;
        written += static_cast<long long>(line.size());
    }
}

void setUp(benchmark::State& state) {
    if (folder().empty()) state.SkipWithError("no scratch folder");
    std::ofstream(folder() / "p.awl", std::ios::binary) << program;
    std::ofstream(folder() / "empty.zok", std::ios::binary);
}

void report(benchmark::State& state, double big, double empty) {
    if (big < 0 || empty < 0) {
        state.SkipWithError("zoksim-cli failed");
        return;
    }
    state.counters["peak_MB"] = big;
    state.counters["empty_MB"] = empty;
    state.counters["extra_MB"] = big - empty;
}

// `run` and `grade` of a 100 MB script against an empty one.
void MemoryLongScript(benchmark::State& state) {
    setUp(state);
    const bool grade = state.range(0) != 0;
    const long long bytes = scaled(100'000'000);
    writeScript(folder() / "long.zok", bytes, 23);
    for (auto _ : state) {
        const auto measure = [&](const char* script) {
            return grade ? peakMB({"grade", script, "p.awl", "-j", "1"})
                         : peakMB({"run", "p.awl", script});
        };
        report(state, measure("long.zok"), measure("empty.zok"));
    }
    state.counters["script_MB"] = static_cast<double>(bytes) / 1e6;
    fs::remove(folder() / "long.zok");
}
BENCHMARK(MemoryLongScript)
    ->ArgName("grade")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Ten items traced over ten million passes into a CSV and a VCD, against no pass at all.
void MemoryLongTrace(benchmark::State& state) {
    setUp(state);
    const long long passes = scaled(10'000'000);
    std::ofstream(folder() / "trace.zok", std::ios::binary)
        << "trace E0.0 E0.1 A0.0 MB0 MB1 VW0 VD4 T37 plant.position asi.ready\n"
           "switch 1 1\npass "
        << passes << " step 1\n";
    std::ofstream(folder() / "notrace.zok", std::ios::binary)
        << "trace E0.0 E0.1 A0.0 MB0 MB1 VW0 VD4 T37 plant.position asi.ready\n";
    for (auto _ : state) {
        const auto measure = [&](const char* script) {
            const double mb = peakMB({"run", "p.awl", script, "--csv", "t.csv", "--vcd", "t.vcd"});
            fs::remove(folder() / "t.csv");
            fs::remove(folder() / "t.vcd");
            return mb;
        };
        report(state, measure("trace.zok"), measure("notrace.zok"));
    }
    state.counters["passes"] = static_cast<double>(passes);
}
BENCHMARK(MemoryLongTrace)->Iterations(1)->Unit(benchmark::kSecond);

// `ladder --svg` of a 100 MB program against `check` of the same program.
void MemoryLargeLadder(benchmark::State& state) {
    setUp(state);
    const long long bytes = scaled(100'000'000);
    {
        std::mt19937 random(29);
        std::uniform_int_distribution<int> bit(0, 7), byte(0, 99), shape(0, 2);
        std::ofstream out(folder() / "large.awl", std::ios::binary);
        out << "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n";
        long long written = 0;
        for (int n = 1; written < bytes; ++n) {
            std::string net =
                "NETWORK " + std::to_string(n) + "\nLD E0." + std::to_string(bit(random)) + "\n";
            const int s = shape(random);
            if (s != 1)
                net +=
                    "U M" + std::to_string(byte(random)) + "." + std::to_string(bit(random)) + "\n";
            if (s != 0)
                net +=
                    "O V" + std::to_string(byte(random)) + "." + std::to_string(bit(random)) + "\n";
            net += "= A0." + std::to_string(bit(random)) + "\n";
            out << net;
            written += static_cast<long long>(net.size());
        }
        out << "END_ORGANIZATION_BLOCK\n";
    }
    for (auto _ : state) {
        const double check = peakMB({"check", "large.awl"});
        const double ladder = peakMB({"ladder", "large.awl", "--svg", "large.svg"});
        fs::remove(folder() / "large.svg");
        if (check < 0 || ladder < 0) {
            state.SkipWithError("zoksim-cli failed");
            break;
        }
        state.counters["check_MB"] = check;
        state.counters["ladder_MB"] = ladder;
        state.counters["ladder_per_check"] = ladder / check;
    }
    state.counters["program_MB"] = static_cast<double>(bytes) / 1e6;
    fs::remove(folder() / "large.awl");
}
BENCHMARK(MemoryLargeLadder)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

} // namespace zok::bench
