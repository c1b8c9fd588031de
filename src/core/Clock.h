#pragma once
#include <cstdint>

namespace zok {

// One simulation's tick source: steady milliseconds (32-bit) divided by slowdown, or the
// manual clock when it is not -1. Each Simulation owns one and its CPU, timers, bus and plant
// read it through a pointer, so simulations in one process keep their own time.
struct Clock {
    std::uint32_t slowdown = 1;
    std::int32_t manualClock = -1;

    std::uint32_t currentTicks() const noexcept;
};

} // namespace zok
