/*
 * Counts heap allocations in one running total, which a benchmark reads before and after its loop
 * to get the difference. In an address sanitizer build a malloc hook raises it; otherwise the
 * replaced global operator new does, with memory from malloc or aligned_alloc that the matching
 * deletes hand to free.
 */
#include "AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {
size_t count = 0;
} // namespace

size_t bench::allocationCount() { return count; }

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer owns operator new; it reports every allocation to these hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void countMalloc(const volatile void*, size_t) { ++count; }
void ignoreFree(const volatile void*) {}
[[maybe_unused]] const int installed = __sanitizer_install_malloc_and_free_hooks(countMalloc, ignoreFree);
} // namespace

#else

// The plain forms; the array and nothrow forms call these.
void* operator new(std::size_t size) {
    ++count;
    // malloc(0) may return null, which would be mistaken for a failure here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
    ++count;
    const auto a = static_cast<std::size_t>(align);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at 32
    // become 64.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#endif
