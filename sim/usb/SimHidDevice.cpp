/*
 * Runs the shared machinery of every simulated device. ReceiveOutputReport records a report, lets
 * the subclass handle it under stateMutex_ and collects the answers. It then sends them through
 * the sinks once the state lock is released. Slow answers go to a queue served by the device's own
 * delay thread, and Late answers wait in held_ for the next report. When both locks are taken,
 * sinkMutex_ is taken before stateMutex_.
 */
#include "sim/usb/SimHidDevice.h"

namespace kv::sim {

SimHidDevice::SimHidDevice(HidDeviceInfo info) : info_(std::move(info))
{
    // The delay thread starts with the device and serves only Slow-mode answers.
    delayThread_.Start([this](OwnedThread& self) { DelayLoop(self); }, ThreadPriority::Normal, "kv-sim-delay");
}

SimHidDevice::~SimHidDevice()
{
    {
        std::lock_guard lock(delayMutex_);
        // The stop flag is set under delayMutex_ before notifying, so the loop cannot miss it
        // between its check and its wait.
        stopDelay_ = true;
    }
    delayCv_.notify_all();
    delayThread_.Stop();
}

void SimHidDevice::ReceiveOutputReport(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::vector<std::uint8_t>> send;
    {
        std::lock_guard lock(stateMutex_);
        // The report is recorded before it is handled, so it is counted even if it is rejected or
        // ignored.
        received_.emplace_back(data, data + size);
        Trim(received_);
        // A late device answers the previous report only now, while the next one is handled.
        send = std::move(held_);
        held_.clear();
        HandleReport(data, size);
        // Held answers go out first, followed by this report's immediate answers and emitted
        // reports, in the order they were queued.
        for (auto& p : toSend_)
            send.push_back(std::move(p));
        toSend_.clear();
    }
    // Sinks are called only after the state lock is released, because SendNow takes stateMutex_
    // itself to count the answer.
    receivedCv_.notify_all();
    for (const auto& p : send)
        SendNow(p);
}

void SimHidDevice::SetRecordLimit(std::size_t limit)
{
    std::lock_guard lock(stateMutex_);
    recordLimit_ = limit;
}

void SimHidDevice::Shape(std::vector<std::uint8_t>& payload) const
{
    // With answer size 0, every payload is padded with zeros to 64 bytes; with size 4, a
    // seven-byte status is cut to its first four bytes.
    payload.resize(answerSize_ != 0 ? answerSize_ : 64, 0);
}

void SimHidDevice::Answer(std::vector<std::uint8_t> payload)
{
    Shape(payload);
    switch (mode_) {
    case AnswerMode::Immediate: toSend_.push_back(std::move(payload)); break;
    case AnswerMode::Mute: break;
    case AnswerMode::Late: held_.push_back(std::move(payload)); break;
    case AnswerMode::Slow: {
        std::lock_guard lock(delayMutex_);
        // Each answer is due at the time it was queued plus the current delay, and the queue is
        // served strictly from the front.
        delayed_.emplace_back(std::chrono::steady_clock::now() + delay_, std::move(payload));
        delayCv_.notify_all();
        break;
    }
    }
}

void SimHidDevice::Emit(std::vector<std::uint8_t> payload)
{
    Shape(payload);
    // Emitted reports ignore the Slow and Late modes and go out with this report's batch; only
    // Mute drops them.
    if (mode_ != AnswerMode::Mute)
        toSend_.push_back(std::move(payload));
}

void SimHidDevice::EmitNow(std::vector<std::uint8_t> payload)
{
    {
        std::lock_guard lock(stateMutex_);
        if (mode_ == AnswerMode::Mute)
            return;
        Shape(payload);
    }
    SendNow(payload);
}

void SimHidDevice::SendNow(const std::vector<std::uint8_t>& payload)
{
    // sinkMutex_ is taken before stateMutex_, the same order RemoveSink uses.
    std::lock_guard lock(sinkMutex_);
    {
        std::lock_guard state(stateMutex_);
        ++answersSent_;
    }
    for (auto& [id, sink] : sinks_)
        sink(0, payload);
}

void SimHidDevice::DelayLoop(OwnedThread&)
{
    std::unique_lock lock(delayMutex_);
    for (;;) {
        if (stopDelay_)
            return;
        if (delayed_.empty()) {
            delayCv_.wait(lock);
            continue;
        }
        const auto due = delayed_.front().first;
        if (std::chrono::steady_clock::now() < due) {
            // After waking, the loop checks the stop flag and the front entry again, so early
            // wake-ups only repeat the wait.
            delayCv_.wait_until(lock, due);
            continue;
        }
        auto payload = std::move(delayed_.front().second);
        delayed_.pop_front();
        // The delay lock is released while sending, so Answer can queue more delayed answers
        // meanwhile.
        lock.unlock();
        SendNow(payload);
        lock.lock();
    }
}

int SimHidDevice::AddSink(Sink sink)
{
    std::lock_guard lock(sinkMutex_);
    const int id = nextSink_++;
    sinks_[id] = std::move(sink);
    return id;
}

void SimHidDevice::RemoveSink(int id)
{
    std::lock_guard lock(sinkMutex_);
    // An unknown or already removed id records no close.
    if (sinks_.erase(id) == 0)
        return;
    std::lock_guard state(stateMutex_);
    // The close is recorded as the number of reports received so far.
    closedAfter_.push_back(received_.size());
}

std::vector<std::size_t> SimHidDevice::ClosedAfter() const
{
    std::lock_guard lock(stateMutex_);
    return closedAfter_;
}

void SimHidDevice::SetAnswerMode(AnswerMode mode, std::chrono::milliseconds delay)
{
    std::lock_guard lock(stateMutex_);
    mode_ = mode;
    delay_ = delay;
}

void SimHidDevice::SetAnswerSize(std::size_t bytes)
{
    std::lock_guard lock(stateMutex_);
    answerSize_ = bytes;
}

AnswerMode SimHidDevice::GetAnswerMode() const
{
    std::lock_guard lock(stateMutex_);
    return mode_;
}

void SimHidDevice::SetOpenable(bool openable)
{
    std::lock_guard lock(stateMutex_);
    openable_ = openable;
}

bool SimHidDevice::Openable() const
{
    std::lock_guard lock(stateMutex_);
    return openable_;
}

bool SimHidDevice::Present() const
{
    std::lock_guard lock(stateMutex_);
    return present_;
}

void SimHidDevice::SetPresent(bool present)
{
    std::lock_guard lock(stateMutex_);
    present_ = present;
}

std::vector<std::vector<std::uint8_t>> SimHidDevice::Received() const
{
    std::lock_guard lock(stateMutex_);
    return received_;
}

std::size_t SimHidDevice::ReceivedCount() const
{
    std::lock_guard lock(stateMutex_);
    return received_.size();
}

void SimHidDevice::ClearReceived()
{
    std::lock_guard lock(stateMutex_);
    received_.clear();
}

bool SimHidDevice::WaitForReports(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(stateMutex_);
    // Returns false on time-out; ClearReceived resets the count that is compared here.
    return receivedCv_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

std::size_t SimHidDevice::AnswersSent() const
{
    std::lock_guard lock(stateMutex_);
    return answersSent_;
}

} // namespace kv::sim
