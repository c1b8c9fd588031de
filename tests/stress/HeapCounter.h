#pragma once
#include <cstddef>
#include <optional>

namespace zok::test {

// Bytes handed out by operator new and not yet returned, in this process. Empty under a
// sanitizer, whose runtime owns the allocator and checks for leaks itself at exit.
std::optional<std::size_t> liveHeapBytes();

} // namespace zok::test
