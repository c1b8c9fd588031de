#pragma once
#include <cstdint>

namespace zok {

// The bus's pseudo-random source, 0..32767, one per simulation. Our own generator, so that a
// seed gives the same dropouts and random analog reads on every platform; it starts with
// seed 1. A copy carries the whole state, so a snapshot of it replays the same draws.
class BusRandom {
public:
    int next() noexcept;
    void seed(unsigned seed) noexcept { state_ = static_cast<std::uint32_t>(seed); }

private:
    std::uint32_t state_ = 1;
};

} // namespace zok
