#pragma once
// Counts the heap allocations of the whole program by replacing the global operator new (every
// form: plain, array, nothrow and over-aligned). Include it in exactly one translation unit of a
// program of its own: the replacement holds for everything linked into that program.
//
//   const std::size_t before = kv::test::Allocations();
//   ... the code under test ...
//   EXPECT_EQ(kv::test::Allocations() - before, 0u);

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free by design; GCC cannot see that across inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace kv::test {

inline std::atomic<std::size_t> gAllocations{0};

// Allocations made through operator new since the program started, by every thread.
inline std::size_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }

inline void* CountedAlloc(std::size_t aSize, std::size_t aAlign) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (aSize == 0)
        aSize = 1;
    if (aAlign <= alignof(std::max_align_t))
        return std::malloc(aSize);
    return std::aligned_alloc(aAlign, (aSize + aAlign - 1) / aAlign * aAlign);
}

} // namespace kv::test

void* operator new(std::size_t size)
{
    if (void* p = kv::test::CountedAlloc(size, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, std::align_val_t align)
{
    if (void* p = kv::test::CountedAlloc(size, static_cast<std::size_t>(align)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return kv::test::CountedAlloc(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return kv::test::CountedAlloc(size, 0); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return kv::test::CountedAlloc(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return kv::test::CountedAlloc(size, static_cast<std::size_t>(align));
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
