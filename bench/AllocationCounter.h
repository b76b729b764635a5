#pragma once
// Counts heap allocations of the whole program by replacing the global operator new.
// Include it in exactly one translation unit of a benchmark program.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free by design; GCC cannot see that across inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace kv::bench {
inline std::atomic<std::size_t> gAllocations{0};
inline std::size_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }
} // namespace kv::bench

void* operator new(std::size_t size)
{
    kv::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
