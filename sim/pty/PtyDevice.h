#pragma once
// A simulated serial device on a pseudo-terminal: the simulator holds the master side and gives
// the slave's path to the program under test, which opens it as its serial port. Bytes the
// program writes reach the simulator's handler on the device's own reading thread; the
// simulator answers with Write. The master reports the speed the program set on the line.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>

namespace kv::sim {

class PtyDevice {
public:
    // Called on the reading thread with the bytes that came and the line's speed at that moment.
    using Handler = std::function<void(std::span<const std::uint8_t>, int aBaud)>;

    explicit PtyDevice(Handler aHandler);
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // Opens the pseudo-terminal (raw, non-blocking master) and starts reading. False, with the
    // reason, when it cannot.
    bool Start(std::string* aError = nullptr);
    void Stop();
    bool Running() const { return thread_.joinable(); }
    // The device path the program opens ("" before Start).
    const std::string& SlavePath() const { return slavePath_; }

    // Sends bytes to the program; false when the device is not open or the write fell short.
    bool Write(std::span<const std::uint8_t> aData) const;
    // The baud rate the program set (0 when unknown).
    int LineBaud() const;

private:
    void Run();
    void CloseAll();

    Handler handler_;
    int master_ = -1;
    int slaveHold_ = -1; // keeps the line alive while the program reopens it
    int wakeFd_ = -1;
    std::string slavePath_;
    std::thread thread_;
};

} // namespace kv::sim
