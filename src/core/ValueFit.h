#pragma once
#include <cstdint>

namespace zok {

// The numbers `bits` bits take as an unsigned or as a signed number, so that 255 and -1 are
// both the byte 16#FF; a bit takes 0 and 1. Anything else would keep only its low bits.
struct FitRange {
    std::int64_t min;
    std::int64_t max;
};

constexpr FitRange fitRange(int bits) {
    if (bits == 1) return {0, 1};
    return {-(std::int64_t{1} << (bits - 1)), (std::int64_t{1} << bits) - 1};
}

} // namespace zok
