#pragma once
#include <cstdint>

namespace zok {

struct Clock;

struct Timer {
    // One update never gains more than this many units.
    static constexpr std::uint32_t maxCatchUp = 6000;

    std::uint16_t value = 0;
    std::uint16_t preset = 0;
    std::uint16_t resolution = 100;
    std::int32_t running = 0;
    std::uint32_t lastTick = 0;

    // Catches up on the ticks elapsed since lastTick, at most maxCatchUp units at a time;
    // the value stops at 65535. The clock is read only for a running timer.
    void advance(const Clock& clock);
};

struct Counter {
    std::int16_t preset = 0;
    std::int16_t value = 0;
};

} // namespace zok
