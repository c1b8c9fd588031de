/*
 * Hands each input libFuzzer makes to lspInput, unchanged.
 */
#include <cstddef>
#include <cstdint>

#include "stress/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zok::fuzz::lspInput(data, size);
    return 0;
}
