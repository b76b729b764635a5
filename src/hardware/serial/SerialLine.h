#pragma once
// The one interface between the program and a serial line (the DMX4ALL room-light interface,
// the push-button input). A line is opened by name at a baud rate with 8 data bits, no parity,
// one stop bit and no flow control.
//
// A line object is used on one thread only: the driver thread that created it opens, uses,
// closes and destroys it. Reads and writes block for at most the time they are given.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class ISerialLine {
public:
    virtual ~ISerialLine() = default;

    // Opens aPort (a device path such as "/dev/ttyUSB0", or a name under /dev such as "ttyS0")
    // at aBaud, 8N1. False when it cannot be opened (ErrorText says why); an open line is
    // closed first.
    virtual bool Open(const std::string& aPort, int aBaud) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Switches the DTR line. False when the line has no modem lines (a pseudo-terminal) or the
    // call failed; the line itself stays usable, so callers go on.
    virtual bool SetDtr(bool aOn) = 0;
    // Drops what is waiting in both directions, in the driver and in the operating system.
    virtual bool Purge() = 0;
    // Writes all bytes, waiting at most aTimeout for them to leave. False on error or timeout.
    virtual bool Write(const std::uint8_t* aData, std::size_t aSize, std::chrono::milliseconds aTimeout) = 0;
    // Reads up to aMax bytes. Returns at once with what is waiting; otherwise waits at most
    // aTimeout for the first bytes to arrive and returns as soon as they do. Returns the number
    // of bytes read: 0 when nothing came, -1 on error.
    virtual int Read(std::uint8_t* aBuffer, std::size_t aMax, std::chrono::milliseconds aTimeout) = 0;
    // The last error, for status texts ("" when there was none).
    virtual std::string ErrorText() const = 0;
};

// Makes a line; drivers call it on the thread that will use the line.
using SerialLineFactory = std::function<std::unique_ptr<ISerialLine>()>;

// The serial ports of the machine as device paths, in natural order of their names
// ("ttyS2" before "ttyS10").
std::vector<std::string> SerialPortPaths();

// The aNumber-th (1-based) of SerialPortPaths(); "" when there is no such port.
std::string SerialPortByNumber(int aNumber);

// Natural order of port names: runs of digits compare by their value.
bool NaturalLess(const std::string& a, const std::string& b);

} // namespace kv
