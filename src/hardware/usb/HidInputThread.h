#pragma once
// The single thread on which a backend delivers input reports and hot-plug events.
//
// Readers (one per open device, or the bridge socket) post small tasks; this thread runs them in
// order. Handlers therefore never run concurrently with each other, and never on the main thread.

#include "platform/OwnedThread.h"

#include "hardware/usb/HidBackend.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace kv {

class HidInputThread {
public:
    explicit HidInputThread(std::string name = "kv-hid-input");
    ~HidInputThread();
    HidInputThread(const HidInputThread&) = delete;
    HidInputThread& operator=(const HidInputThread&) = delete;

    void Post(std::function<void()> task);
    // Waits until every task posted before this call has run (tests use it to settle deliveries).
    void Flush();
    bool IsInputThread() const;

private:
    void Run(OwnedThread& self);

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
    std::uint64_t posted_ = 0, done_ = 0;
    bool stop_ = false;
    std::atomic<std::thread::id> threadId_{};
    OwnedThread thread_;
};

// The arrival and removal handler of a backend: set from any thread, called on the backend's input
// thread. Setting a new handler (or none) waits until a call already under way has finished, so a
// handler that was replaced is never called afterwards.
class HotplugDispatch {
public:
    explicit HotplugDispatch(std::shared_ptr<HidInputThread> aInput) : input_(std::move(aInput)) {}

    void Set(HidHotplugHandler aHandler);
    // Hands the event to the handler on the input thread (any thread).
    void Post(const HidDeviceInfo& aInfo, bool aArrived);

private:
    std::mutex mutex_;
    HidHotplugHandler handler_;
    std::shared_ptr<HidInputThread> input_;
};

} // namespace kv
