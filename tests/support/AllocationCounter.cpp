#include "support/AllocationCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace zok::test {

namespace {

HeapCounts counts;

// No header in front of the blocks: it would make every node bigger and change the very cache
// footprint the scan benchmark measures. The live count takes malloc's usable size instead.
void* allocate(std::size_t size) noexcept {
    void* p = std::malloc(size ? size : 1);
    if (!p) return nullptr;
    ++counts.allocations;
    counts.bytes += size;
    counts.liveBytes += malloc_usable_size(p);
    ++counts.liveBlocks;
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    counts.liveBytes -= malloc_usable_size(p);
    --counts.liveBlocks;
    std::free(p);
}

void* allocateOrThrow(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}

} // namespace

HeapCounts heapCounts() {
    return counts;
}

} // namespace zok::test

// The over-aligned forms are left to the library: nothing in the engine asks for them.
void* operator new(std::size_t size) {
    return zok::test::allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return zok::test::allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return zok::test::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return zok::test::allocate(size);
}
void operator delete(void* p) noexcept {
    zok::test::release(p);
}
void operator delete[](void* p) noexcept {
    zok::test::release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    zok::test::release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    zok::test::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    zok::test::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    zok::test::release(p);
}
