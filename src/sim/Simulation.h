#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/Clock.h"
#include "fieldbus/BusRandom.h"
#include "sim/FaultTable.h"

namespace zok {

class ASIMaster;
class CPU;
class Target;

// The machine the application runs: the plant (which owns the bus master and its slaves)
// and the CPU, with the master attached as the CPU's device. It knows nothing of windows,
// run flags or repaints; the window logic and the CLI drive it the same way. It owns the
// clock and the bus's random source that its CPU, timers, bus and plant read, so that
// simulations in one process never see each other's time, draws or engine (the CPU's).
class Simulation {
public:
    // The plant's and the timers' clocks start from the clock's settings at construction.
    explicit Simulation(Clock start = {});
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    Clock& clock() noexcept { return clock_; }
    BusRandom& random() noexcept { return random_; }
    CPU& cpu() noexcept { return *cpu_; }
    Target& target() noexcept { return *target_; }
    ASIMaster& master() noexcept;
    // The user's faults: they outlast Reset and loading a program.
    FaultTable& faults() noexcept { return faults_; }

    // Parses the file into the CPU, then resets the CPU. Raises CPUException; a failed parse
    // leaves the previous program installed. Views and the run flag are the caller's.
    void load(const std::string& path);
    // The Reset command: the CPU's reset only.
    void reset();
    // One pass: a scan, then one plant update.
    void singleStep();
    // A timer tick of the running simulation: three passes. An error stops the tick at once.
    void tick();

    static constexpr int passesPerTick = 3;

    // Scans completed so far; the duration of the last one only while timeScans is set (the
    // desktop's status bar), so that other drivers' passes cost what they did.
    bool timeScans = false;
    std::uint64_t scans = 0;
    std::int64_t lastScanNanos = -1;

private:
    // Declared first: everything below reads them from its construction on.
    Clock clock_;
    BusRandom random_;
    // Declared before the CPU so that the CPU, which points at the master, goes first.
    std::unique_ptr<Target> target_;
    std::unique_ptr<CPU> cpu_;
    FaultTable faults_;
};

} // namespace zok
