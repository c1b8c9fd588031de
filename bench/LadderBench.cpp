#include <benchmark/benchmark.h>

#include "Figures.h"
#include "ProgramText.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "views/KOPDraw.h"
#include "views/KOPNet.h"

namespace zok::bench {

namespace {

constexpr int ladderNetworks = 1000;

// A surface that draws nothing, so the figure is the view's own work.
class NullDraw final : public KOPDraw {
public:
    int charWidth() override { return 8; }
    int lineHeight() override { return 15; }
    void line(int x1, int y1, int x2, int y2) override {
        benchmark::DoNotOptimize(x1 + y1 + x2 + y2);
    }
    void text(int x, int y, const char* s) override { benchmark::DoNotOptimize(s + x + y); }
};

// The program laid out once, so that a layout error skips the benchmark instead of ending it.
bool laidOut(benchmark::State& state, CPU& cpu, KOPNet& net) {
    if (!loadOrSkip(state, cpu, ladderProgram(ladderNetworks))) return false;
    try {
        net.build(cpu.program.get());
        return true;
    } catch (const CPUException& error) {
        state.SkipWithError(error.message().c_str());
        return false;
    }
}

void LadderLayout(benchmark::State& state) {
    CPU cpu;
    KOPNet first;
    if (!laidOut(state, cpu, first)) return;
    for (auto _ : state) {
        KOPNet net;
        net.build(cpu.program.get());
        benchmark::DoNotOptimize(net.entries.get());
    }
}
BENCHMARK(LadderLayout)->Unit(benchmark::kMillisecond)->Apply(figure);

void LadderDraw(benchmark::State& state) {
    CPU cpu;
    KOPNet net;
    if (!laidOut(state, cpu, net)) return;
    NullDraw surface;
    for (auto _ : state)
        net.draw(surface);
}
BENCHMARK(LadderDraw)->Unit(benchmark::kMillisecond)->Apply(figure);

} // namespace

} // namespace zok::bench
