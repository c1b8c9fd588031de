#pragma once
#include <cstddef>

namespace zok::bench {

// What the global operator new has handed out in this process. The bench replaces the
// allocation functions, so every engine allocation passes through here.
struct HeapCounts {
    std::size_t allocations = 0; // calls of operator new
    std::size_t bytes = 0;       // bytes requested, in total
    std::size_t liveBytes = 0;   // bytes held (malloc's usable size), not yet released
};

HeapCounts heapCounts();

} // namespace zok::bench
