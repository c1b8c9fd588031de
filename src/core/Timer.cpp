#include "core/Timer.h"

#include "core/Clock.h"

namespace zok {

void Timer::advance(const Clock& clock) {
    if (!running) return;
    std::uint32_t now = clock.currentTicks();
    if (now < lastTick) lastTick = now; // the clock went backwards: restart from here
    std::uint32_t elapsed = now - lastTick;
    if (elapsed < resolution) return;
    std::uint32_t units = elapsed / resolution;
    if (units > maxCatchUp) {
        // A long gap is dropped rather than caught up on.
        units = maxCatchUp;
        lastTick = now - maxCatchUp * resolution;
    }
    lastTick += units * resolution;
    std::uint32_t sum = value + units;
    value = static_cast<std::uint16_t>(sum > 65535 ? 65535 : sum);
}

} // namespace zok
