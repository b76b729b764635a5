/*
 * Guards one string with a mutex, so every read copies the whole value under the lock and every
 * write replaces it under the lock. Copying and assigning go through Get and Set, so no reader
 * ever sees a half-written string.
 */
#pragma once
// A text setting that the main thread writes and worker threads read whole.

#include <mutex>
#include <string>

namespace kv {

class SharedText {
public:
    SharedText() = default;
    SharedText(std::string v) : value_(std::move(v)) {}
    SharedText(const char* v) : value_(v) {}
    // A std::mutex cannot be copied, so only the value is copied, read under the other object's
    // lock.
    SharedText(const SharedText& other) : value_(other.Get()) {}
    SharedText& operator=(const SharedText& other)
    {
        // Get takes and releases the lock before Set takes it, so self-assignment does not
        // deadlock.
        Set(other.Get());
        return *this;
    }
    SharedText& operator=(std::string v)
    {
        Set(std::move(v));
        return *this;
    }
    SharedText& operator=(const char* v)
    {
        Set(v);
        return *this;
    }

    std::string Get() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void Set(std::string v)
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(v);
    }
    bool Empty() const
    {
        std::lock_guard lock(mutex_);
        return value_.empty();
    }
    operator std::string() const { return Get(); }

private:
    // Mutable so that the const Get and Empty can still lock.
    mutable std::mutex mutex_;
    std::string value_;
};

} // namespace kv
