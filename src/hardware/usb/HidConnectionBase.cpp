/*
 * Guards a connection's handlers with one recursive mutex that is held through each delivery. A
 * setter or MarkClosed therefore waits for a running handler to return, while a handler replacing
 * itself re-locks on the same thread.
 */
#include "hardware/usb/HidConnectionBase.h"

namespace kv {

void HidConnectionBase::SetInputHandler(HidInputHandler handler)
{
    std::lock_guard lock(handlerMutex_);
    input_ = std::move(handler);
}

void HidConnectionBase::SetReadErrorHandler(HidReadErrorHandler handler)
{
    std::lock_guard lock(handlerMutex_);
    readError_ = std::move(handler);
}

bool HidConnectionBase::MarkClosed()
{
    std::lock_guard lock(handlerMutex_);
    input_ = nullptr;
    readError_ = nullptr;
    // Only the first call sees false from exchange and so returns true.
    return !closed_.exchange(true, std::memory_order_acq_rel);
}

void HidConnectionBase::Deliver(std::uint8_t reportId, const std::uint8_t* data, std::size_t size)
{
    std::lock_guard lock(handlerMutex_);
    if (IsClosed() || !input_)
        return;
    // The copy keeps the running callable alive while it assigns a new one to input_.
    auto handler = input_; // the handler may replace itself while it runs
    handler(reportId, data, size);
}

void HidConnectionBase::DeliverReadError(int osError)
{
    std::lock_guard lock(handlerMutex_);
    if (IsClosed() || !readError_)
        return;
    auto handler = readError_;
    handler(osError);
}

} // namespace kv
