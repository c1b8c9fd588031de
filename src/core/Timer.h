#pragma once
#include <cstdint>

namespace zok {

struct Timer {
    std::uint16_t value = 0;
    std::uint16_t preset = 0;
    std::uint16_t resolution = 100;
    std::int32_t running = 0;
    std::uint32_t lastTick = 0;

    // Catches up on the ticks elapsed since lastTick, at most 6000 units at a time.
    void advance();
};

struct Counter {
    std::int16_t preset = 0;
    std::int16_t value = 0;
};

} // namespace zok
