/*
 * Times a scenario script of 1000 passes on the bus example, once without and once with a trace
 * line, and reports the cost per pass. The simulation and its panel are set up once and serve all
 * iterations, while each iteration reads the script through a new runner that writes to /dev/null.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "Figures.h"
#include "cli/Script.h"
#include "core/CPUException.h"
#include "core/Clock.h"
#include "sim/PanelInputs.h"
#include "sim/Simulation.h"

namespace zok::bench {

namespace {

constexpr int passes = 1000;

// A scenario's passes with and without a trace of eight items: what `trace` adds per pass.
void ScriptPasses(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    Clock start;
    start.manualClock = 0;
    Simulation sim(start);
    PanelInputs panel(sim.target());
    try {
        sim.load(ZOK_EXAMPLES "/taster_lampen.awl");
    } catch (const CPUException& e) {
        state.SkipWithError(e.message().c_str());
        return;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    const std::string script =
        std::string(traced ? "trace E2.1 AB2 VW0 AEW0 T37 plant.lamp0 asi.ready asi.1.inputs\n"
                           : "") +
        "pass " + std::to_string(passes) + " step 1\n";
    for (auto _ : state) {
        cli::ScriptRunner runner(sim, panel, "", sink, sink);
        std::istringstream in(script);
        runner.run(in);
        // Only the clock goes back to 0, so that each iteration's passes cover the same times; the
        // loaded program and the machine's state carry over.
        sim.clock().manualClock = 0;
    }
    std::fclose(sink);
    state.counters["per_pass"] = perUnit(passes);
}
BENCHMARK(ScriptPasses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(figure);

} // namespace

} // namespace zok::bench
