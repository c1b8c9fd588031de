#include "fieldbus/BusRandom.h"

#include <cstdint>

namespace zok {

namespace {
// A linear congruential generator on exactly 32 bits; the reply takes bits 16..30, whose
// low bits have a long enough period for the "r mod 4" draws of the bus.
std::uint32_t state = 1;
} // namespace

int busRandom() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

void seedBusRandom(unsigned seed) {
    state = static_cast<std::uint32_t>(seed);
}

} // namespace zok
