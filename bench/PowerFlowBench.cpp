// What watching costs the scan: the same program scanned with nobody watching (as the window
// runs without a power-flow view), with the power flow recorded, and with forced operands.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "Figures.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Ticks.h"
#include "operands/OperandParser.h"

namespace zok::bench {

namespace {

constexpr int lines = 10000;

// Networks of a seeded random shape, as programs are: a load, a few series and parallel
// contacts, then one or two outputs. Random so that the branch predictor cannot learn the
// dispatch of a short repeating pattern.
std::string randomRungs(int count, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto bit = [&](const char* area, int bytes) {
        return std::string(area) + std::to_string(pick(bytes)) + "." + std::to_string(pick(8));
    };
    auto word = [&] { return "VW" + std::to_string(2 * pick(200)); };
    static const char* const contacts[] = {"U", "UN", "O", "ON"};
    static const char* const areas[] = {"E", "M", "A"};
    std::string out = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n";
    int written = 0, net = 0;
    while (written < count) {
        out += "NETWORK " + std::to_string(++net) + "\n";
        out += "LD " + bit(areas[pick(3)], 4) + "\n";
        for (int i = pick(5); i > 0; --i)
            out += std::string(contacts[pick(4)]) + " " + bit(areas[pick(3)], 4) + "\n";
        written += 1;
        for (int i = 1 + pick(2); i > 0; --i, ++written) {
            switch (pick(5)) {
            case 0:
                out += "= " + bit("M", 32) + "\n";
                break;
            case 1:
                out += "S " + bit("M", 32) + " 1\n";
                break;
            case 2:
                out += "MOVW " + word() + " " + word() + "\n";
                break;
            case 3:
                out += "+I " + word() + " " + word() + "\n";
                break;
            default:
                out += "= " + bit("A", 4) + "\n";
                break;
            }
        }
    }
    return out + "END_ORGANIZATION_BLOCK\n";
}

enum Mode { Plain = 0, Watched = 1, Forced = 2 };

void RandomRungScan(benchmark::State& state) {
    resetClockSettings();
    CPU cpu;
    if (!loadOrSkip(state, cpu, randomRungs(lines, 14))) return;
    cpu.reset();
    const auto mode = static_cast<Mode>(state.range(0));
    if (mode == Watched) cpu.powerFlow.watch();
    if (mode == Forced)
        for (const char* operand : {"E0.0", "E1.3", "A0.1", "M2.0", "M7.7"})
            cpu.forces.force(parseOperand(cpu, operand), ForceWidth::Bit, 1);
    try {
        for (auto _ : state)
            cpu.cycle();
    } catch (const CPUException& error) {
        state.SkipWithError(error.message().c_str());
        return;
    }
    state.counters["per_line"] = perUnit(lines);
}
BENCHMARK(RandomRungScan)->ArgName("mode")->Arg(Plain)->Arg(Watched)->Arg(Forced)->Apply(figure);

} // namespace

} // namespace zok::bench
