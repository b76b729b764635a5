#pragma once
// A small value of several parts (five colour steps, a colour) that the main thread writes and
// worker threads read as a whole: readers always see one complete value, never half of an update.

#include <mutex>

namespace kv {

template <class T>
class SharedValue {
public:
    SharedValue() = default;
    SharedValue(T v) : value_(std::move(v)) {}
    SharedValue(const SharedValue& other) : value_(other.Get()) {}
    SharedValue& operator=(const SharedValue& other)
    {
        Set(other.Get());
        return *this;
    }

    T Get() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void Set(T v)
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(v);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

} // namespace kv
