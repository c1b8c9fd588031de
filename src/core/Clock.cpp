#include "core/Clock.h"

#include <chrono>

namespace zok {

std::uint32_t Clock::currentTicks() const noexcept {
    if (manualClock != -1) return static_cast<std::uint32_t>(manualClock);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    // A divisor of 0 would trap; the menu never sets it, but the field is open to every caller.
    std::uint32_t divisor = slowdown ? slowdown : 1;
    return static_cast<std::uint32_t>(ms) / divisor;
}

} // namespace zok
