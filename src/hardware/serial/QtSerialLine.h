#pragma once
// A serial line through QSerialPort with blocking calls: no event loop is needed, and the
// object is created, used and destroyed on one thread.

#include "hardware/serial/SerialLine.h"

#include <memory>

class QSerialPort;

namespace kv {

class QtSerialLine final : public ISerialLine {
public:
    QtSerialLine();
    ~QtSerialLine() override;
    QtSerialLine(const QtSerialLine&) = delete;
    QtSerialLine& operator=(const QtSerialLine&) = delete;

    bool Open(const std::string& aPort, int aBaud) override;
    void Close() override;
    bool IsOpen() const override;
    bool SetDtr(bool aOn) override;
    bool Purge() override;
    bool Write(const std::uint8_t* aData, std::size_t aSize, std::chrono::milliseconds aTimeout) override;
    int Read(std::uint8_t* aBuffer, std::size_t aMax, std::chrono::milliseconds aTimeout) override;
    std::string ErrorText() const override;

    // The factory drivers use by default.
    static std::unique_ptr<ISerialLine> Create();

private:
    void NoteError();
    std::unique_ptr<QSerialPort> port_;
    std::string error_;
};

} // namespace kv
