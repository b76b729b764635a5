/*
 * Runs posted tasks one at a time, in posting order, on one higher-priority thread. Posted and
 * finished tasks are counted, so Flush can wait for everything posted before it. HotplugDispatch
 * sends each hot-plug event through that thread and uses Flush so that a replaced handler is not
 * called again.
 */
#include "hardware/usb/HidInputThread.h"

namespace kv {

HidInputThread::HidInputThread(std::string name)
{
    thread_.Start([this](OwnedThread& self) { Run(self); }, ThreadPriority::Higher, std::move(name));
}

HidInputThread::~HidInputThread()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.Stop();
}

void HidInputThread::Post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        if (stop_)
            return;
        tasks_.push_back(std::move(task));
        ++posted_;
    }
    cv_.notify_all();
}

void HidInputThread::Flush()
{
    // A wait on the input thread itself would block the loop that has to finish the tasks, so
    // Flush returns at once there.
    if (IsInputThread())
        return;
    std::unique_lock lock(mutex_);
    // Only tasks counted so far are awaited. Tasks posted during the wait do not make it longer.
    const std::uint64_t target = posted_;
    cv_.wait(lock, [&] { return done_ >= target || stop_; });
}

bool HidInputThread::IsInputThread() const { return std::this_thread::get_id() == threadId_; }

void HidInputThread::Run(OwnedThread&)
{
    threadId_ = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        // Tasks still queued when stop is set are dropped, not run.
        if (stop_)
            break;
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        // The lock is released while the task runs, so Post and Flush on other threads are not
        // blocked and a task may post further tasks.
        lock.unlock();
        try {
            task();
        } catch (...) {
            // A failing handler must not end delivery for every other device.
        }
        lock.lock();
        ++done_;
        cv_.notify_all();
    }
}

void HotplugDispatch::Set(HidHotplugHandler aHandler)
{
    {
        std::lock_guard lock(mutex_);
        handler_ = std::move(aHandler);
    }
    input_->Flush(); // a call already posted has finished once this returns
}

void HotplugDispatch::Post(const HidDeviceInfo& aInfo, bool aArrived)
{
    input_->Post([this, aInfo, aArrived] {
        HidHotplugHandler handler;
        {
            std::lock_guard lock(mutex_);
            // The handler is copied under the lock and called outside it. Set therefore never
            // blocks on a running handler; its Flush waits for the call instead.
            handler = handler_;
        }
        if (handler)
            handler(aInfo, aArrived);
    });
}

} // namespace kv
