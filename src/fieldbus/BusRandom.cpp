#include "fieldbus/BusRandom.h"

namespace zok {

// A linear congruential generator on exactly 32 bits; the reply takes bits 16..30, whose
// low bits have a long enough period for the "r mod 4" draws of the bus.
int BusRandom::next() noexcept {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

} // namespace zok
