#pragma once
#include <cstdint>

namespace zok {

// The process-wide tick source: steady milliseconds (32-bit) divided by slowdown, or the
// manual clock when it is not -1.
extern std::uint32_t slowdown;
extern std::int32_t manualClock;

std::uint32_t currentTicks();

// Puts slowdown and manualClock back to their start values (tests, the CLI).
void resetClockSettings();

} // namespace zok
