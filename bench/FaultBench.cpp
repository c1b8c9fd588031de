// What faults cost a pass (scan and plant step): the bus example and a seeded random program,
// each with no fault and with ten faults drawn at random from the signals that can carry one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Figures.h"
#include "ProgramText.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "sim/FaultTable.h"
#include "sim/Simulation.h"

namespace zok::bench {

namespace {

constexpr int randomInstructions = 1000;

// Stuck signals and a slow drive; a missing slave or a dead bus would leave work out and flatter
// the figure.
std::vector<Fault> drawnFaults(const Target& target, int count) {
    std::vector<FaultSignal> candidates;
    for (const FaultSignal& s : faultableSignals(target))
        if (s.kind != FaultSignal::Slave && s.kind != FaultSignal::BusPower)
            candidates.push_back(s);
    ExerciseRandom random(29);
    std::vector<Fault> faults;
    for (int i = 0; i < count && !candidates.empty(); ++i) {
        const auto at = random.below(static_cast<std::uint32_t>(candidates.size()));
        const FaultSignal s = candidates[at];
        candidates.erase(candidates.begin() + at);
        Fault f{s, FaultKind::Stuck, static_cast<int>(random.below(2))};
        if (s.kind == FaultSignal::Drive) f.kind = FaultKind::Slow;
        if (s.kind == FaultSignal::Cylinder) f.kind = FaultKind::Blocked;
        if (isChannel(s)) f.value = 1000;
        faults.push_back(f);
    }
    return faults;
}

void PassWithFaults(benchmark::State& state) {
    Simulation sim;
    try {
        if (state.range(0) == 0) {
            sim.load(std::string(ZOK_EXAMPLES) + "/taster_lampen.awl");
        } else {
            if (!loadOrSkip(state, sim.cpu(), randomBitMix(randomInstructions, 0, 17))) return;
            sim.reset();
        }
    } catch (const CPUException& error) {
        state.SkipWithError(error.message().c_str());
        return;
    }
    sim.faults().replace(drawnFaults(sim.target(), static_cast<int>(state.range(1))));
    for (int i = 0; i < 1000; ++i)
        sim.singleStep();
    for (auto _ : state)
        sim.singleStep();
}
BENCHMARK(PassWithFaults)
    ->ArgsProduct({{0, 1}, {0, 10}})
    ->ArgNames({"program", "faults"})
    ->Apply(figure);

} // namespace

} // namespace zok::bench
