/*
 * Replaces the global operator new and delete with malloc-based ones that keep a running total of
 * bytes requested and not yet released, which liveHeapBytes returns. The two sides belong
 * together, because release steps back over a header that allocate wrote. Under the address
 * sanitizer the replacements are left out and the answer is empty.
 */
#include "HeapCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZOK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOK_SANITIZED 1
#endif
#endif

#ifndef ZOK_SANITIZED

namespace {

// The requested size rides in front of each block, so that unsized deletes count right.
constexpr std::size_t header = 16;
std::size_t live = 0;

void* allocate(std::size_t size) noexcept {
    void* raw = std::malloc(size + header);
    if (!raw) return nullptr;
    *static_cast<std::size_t*>(raw) = size;
    live += size;
    // Stepping 16 bytes keeps a 16-byte aligned malloc result aligned; stepping by the size
    // field's own 8 would not.
    return static_cast<char*>(raw) + header;
}

void release(void* p) noexcept {
    if (!p) return;
    void* raw = static_cast<char*>(p) - header;
    // The size must be read before the free, as the header is part of the block.
    live -= *static_cast<std::size_t*>(raw);
    std::free(raw);
}

void* allocateOrThrow(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

std::optional<std::size_t> zok::test::liveHeapBytes() {
    return live;
}

#else

std::optional<std::size_t> zok::test::liveHeapBytes() {
    return std::nullopt;
}

#endif
