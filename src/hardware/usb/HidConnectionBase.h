#pragma once
// What every backend connection shares: the installed handlers and the closed state.
//
// Deliver and DeliverReadError run on the backend's input thread. A handler change or Close
// waits for a delivery in progress, so a driver that removed its handler may be destroyed at once.

#include "hardware/usb/HidBackend.h"

#include <atomic>
#include <mutex>

namespace kv {

class HidConnectionBase : public IHidConnection {
public:
    void SetInputHandler(HidInputHandler handler) override;
    void SetReadErrorHandler(HidReadErrorHandler handler) override;
    bool IsClosed() const override { return closed_.load(std::memory_order_acquire); }

protected:
    // Marks the connection closed and drops the handlers; true the first time.
    bool MarkClosed();
    void Deliver(std::uint8_t reportId, const std::uint8_t* data, std::size_t size);
    void DeliverReadError(int osError);

private:
    std::recursive_mutex handlerMutex_; // recursive: a handler may replace itself
    HidInputHandler input_;
    HidReadErrorHandler readError_;
    std::atomic<bool> closed_{false};
};

} // namespace kv
