/*
 * Holds one device's backend connection and routes its reports and read errors to the owner's
 * handlers. OpenFile reuses a live connection or opens a new one, wiring both handlers through a
 * weak pointer. CloseFile and the destructor take the connection out under mutex_ and close it
 * after releasing it. Reports go to onData_ under dataMutex_, and read errors reach the sink only
 * while the data-error flag is set.
 */
#include "hardware/usb/HidDevice.h"

namespace kv {

THidDevice::THidDevice(std::shared_ptr<IHidBackend> backend, HidDeviceInfo info)
    : backend_(std::move(backend)), info_(std::move(info))
{}

THidDevice::~THidDevice()
{
    std::shared_ptr<IHidConnection> connection;
    {
        std::lock_guard lock(mutex_);
        connection = std::move(connection_);
    }
    if (connection)
        connection->Close();
}

bool THidDevice::OpenFile()
{
    std::lock_guard lock(mutex_);
    if (connection_ && !connection_->IsClosed())
        return true;
    // A closed connection is dropped before reopening, so a failed Open leaves connection_ empty.
    connection_.reset();
    if (!backend_)
        return false;
    auto connection = backend_->Open(info_.Path);
    if (!connection)
        return false;
    // The handlers hold the device weakly. They keep it alive only for one call and do nothing
    // once it is destroyed.
    std::weak_ptr<THidDevice> weak = weak_from_this();
    connection->SetInputHandler([weak](std::uint8_t reportId, const std::uint8_t* data, std::size_t size) {
        if (auto self = weak.lock())
            self->OnReport(reportId, data, size);
    });
    connection->SetReadErrorHandler([weak](int osError) {
        if (auto self = weak.lock())
            self->OnReadError(osError);
    });
    connection_ = std::move(connection);
    return true;
}

void THidDevice::CloseFile()
{
    std::shared_ptr<IHidConnection> connection;
    {
        std::lock_guard lock(mutex_);
        connection = std::move(connection_);
    }
    if (connection)
        connection->Close();
}

bool THidDevice::IsFileOpen() const
{
    std::lock_guard lock(mutex_);
    return connection_ && !connection_->IsClosed();
}

int THidDevice::WriteFile(const std::uint8_t* data, std::size_t size)
{
    std::shared_ptr<IHidConnection> connection;
    {
        std::lock_guard lock(mutex_);
        connection = connection_;
    }
    // The write runs outside mutex_ on the copied pointer and gives -1 when there is no
    // connection.
    return connection ? connection->Write(data, size) : -1;
}

void THidDevice::SetOnData(TDataHandler handler)
{
    std::lock_guard lock(dataMutex_);
    onData_ = std::move(handler);
}

void THidDevice::ClearOnUnplug()
{
    std::lock_guard lock(handlersMutex_);
    unplugHandler_ = false;
}

bool THidDevice::HasUnplugHandler() const
{
    std::lock_guard lock(handlersMutex_);
    return unplugHandler_;
}

void THidDevice::ClearOnDataError()
{
    std::lock_guard lock(handlersMutex_);
    dataErrorHandler_ = false;
}

bool THidDevice::HasDataErrorHandler() const
{
    std::lock_guard lock(handlersMutex_);
    return dataErrorHandler_;
}

void THidDevice::SetReadErrorSink(TReadErrorSink sink)
{
    std::lock_guard lock(handlersMutex_);
    readErrorSink_ = std::move(sink);
}

void THidDevice::OnReport(std::uint8_t reportId, const std::uint8_t* data, std::size_t size)
{
    std::lock_guard lock(dataMutex_);
    if (!onData_)
        return;
    // The copy keeps the callable alive if it replaces onData_ during the call.
    auto handler = onData_; // the handler may replace itself
    handler(*this, reportId, data, size);
}

void THidDevice::OnReadError(int osError)
{
    TReadErrorSink sink;
    {
        std::lock_guard lock(handlersMutex_);
        if (!dataErrorHandler_)
            return;
        sink = readErrorSink_;
    }
    // The sink runs outside handlersMutex_. shared_from_this has an owner here, because the call
    // arrives through the handler's locked weak pointer.
    if (sink)
        sink(shared_from_this(), osError);
}

} // namespace kv
