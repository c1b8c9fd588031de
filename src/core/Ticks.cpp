#include "core/Ticks.h"

#include <chrono>

namespace zok {

std::uint32_t slowdown = 1;
std::int32_t manualClock = -1;

std::uint32_t currentTicks() {
    if (manualClock != -1) return static_cast<std::uint32_t>(manualClock);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    // A divisor of 0 would trap; the menu never sets it, but the setting is process-wide.
    std::uint32_t divisor = slowdown ? slowdown : 1;
    return static_cast<std::uint32_t>(ms) / divisor;
}

void resetClockSettings() {
    slowdown = 1;
    manualClock = -1;
}

} // namespace zok
