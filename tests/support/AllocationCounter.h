#pragma once
// What the global operator new has handed out in this process. Linking
// AllocationCounter.cpp replaces the allocation functions (all of new, new[] and their nothrow
// forms), so every allocation of the tests or benchmarks that link it passes through here.
#include <cstddef>

namespace zok::test {

struct HeapCounts {
    std::size_t allocations = 0; // calls of operator new
    std::size_t bytes = 0;       // bytes requested, in total
    std::size_t liveBytes = 0;   // bytes held (malloc's usable size), not yet released
    std::size_t liveBlocks = 0;  // blocks handed out and not yet released
};

HeapCounts heapCounts();

// The allocations f makes.
template <class F> std::size_t allocationsDuring(F&& f) {
    const std::size_t before = heapCounts().allocations;
    f();
    return heapCounts().allocations - before;
}

} // namespace zok::test
