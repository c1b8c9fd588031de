/*
 * Wires the plant, its bus master and the CPU together and runs them in passes. Each pass scans
 * the program once and then updates the plant, so the plant works on what that scan left.
 */
#include "sim/Simulation.h"

#include <chrono>

#include "core/CPU.h"
#include "fieldbus/ASIMaster.h"
#include "plant/Target.h"
#include "text/ProgramLoader.h"

namespace zok {

Simulation::Simulation(Clock start)
    : clock_(start), target_(std::make_unique<Target>(clock_, random_)),
      cpu_(std::make_unique<CPU>(clock_)), faults_(*target_) {
    cpu_->io = target_->master.get();
}

Simulation::~Simulation() = default;

ASIMaster& Simulation::master() noexcept {
    return *target_->master;
}

void Simulation::load(const std::string& path) {
    // Raises before the reset is reached, so a failed load does not reset the CPU either.
    loadProgramFile(*cpu_, path);
    cpu_->reset();
}

void Simulation::reset() {
    cpu_->reset();
}

void Simulation::singleStep() {
    if (timeScans) {
        const auto start = std::chrono::steady_clock::now();
        cpu_->cycle();
        lastScanNanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    } else {
        cpu_->cycle();
    }
    // Reached only when the scan returned: one that raises is not counted and the plant skips its
    // update.
    ++scans;
    target_->update();
}

void Simulation::tick() {
    for (int i = 0; i < passesPerTick; ++i)
        singleStep();
}

} // namespace zok
