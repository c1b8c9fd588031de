#pragma once
// Replaces the global allocation functions so a test can count what a piece of code
// allocates. Include it in exactly one source file of a test program.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace zok::test {

struct AllocationCount {
    bool counting = false;
    long allocations = 0;
};

inline AllocationCount& allocationCount() {
    static AllocationCount count;
    return count;
}

// Counts the allocations made by f.
template <class F> long allocationsDuring(F&& f) {
    AllocationCount& c = allocationCount();
    c.allocations = 0;
    c.counting = true;
    f();
    c.counting = false;
    return c.allocations;
}

} // namespace zok::test

void* operator new(std::size_t size) {
    if (zok::test::allocationCount().counting) ++zok::test::allocationCount().allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
