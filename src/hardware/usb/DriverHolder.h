#pragma once
// A global that holds the one driver in use (`Devo`, `Generator`). Output threads take a
// reference for the duration of a pass, so the hardware start or stop can replace or free the
// driver at any time without freeing it under a thread that is still sending through it.

#include <memory>
#include <mutex>
#include <utility>

namespace kv {

template <class T>
class TDriverHolder {
public:
    std::shared_ptr<T> Get() const
    {
        std::lock_guard lock(mutex_);
        return driver_;
    }
    void Set(std::shared_ptr<T> driver)
    {
        std::shared_ptr<T> old;
        {
            std::lock_guard lock(mutex_);
            old = std::exchange(driver_, std::move(driver));
        }
        // `old` is released here, outside the lock
    }
    std::shared_ptr<T> Take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(driver_, nullptr);
    }
    explicit operator bool() const { return Get() != nullptr; }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> driver_;
};

} // namespace kv
