#pragma once
// A value that one thread writes and another reads, with no ordering promise beyond the value
// itself. Light flags and deadlines are written by the main thread and read by the output
// threads; each is a single word, so relaxed atomics make that sharing race-free at the cost of
// a plain load or store.

#include <atomic>

namespace kv {

template <class T>
class Relaxed {
public:
    constexpr Relaxed(T v = T{}) noexcept : value_(v) {}
    Relaxed(const Relaxed& other) noexcept : value_(other.Load()) {}
    Relaxed& operator=(const Relaxed& other) noexcept
    {
        Store(other.Load());
        return *this;
    }
    Relaxed& operator=(T v) noexcept
    {
        Store(v);
        return *this;
    }

    operator T() const noexcept { return Load(); }
    T Load() const noexcept { return value_.load(std::memory_order_relaxed); }
    void Store(T v) noexcept { value_.store(v, std::memory_order_relaxed); }

    // Read-modify-write for fields that have a single writer (the usual case for effect state).
    Relaxed& operator+=(T d) noexcept
    {
        Store(static_cast<T>(Load() + d));
        return *this;
    }
    Relaxed& operator-=(T d) noexcept
    {
        Store(static_cast<T>(Load() - d));
        return *this;
    }
    Relaxed& operator++() noexcept { return *this += T(1); }
    Relaxed& operator--() noexcept { return *this -= T(1); }

private:
    std::atomic<T> value_;
    static_assert(std::atomic<T>::is_always_lock_free, "Relaxed<T> is for single machine words");
};

} // namespace kv
