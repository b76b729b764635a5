#pragma once
// The HSI-88 push-button interface: a reader thread that sets the device up (terminal mode off,
// four modules on the left line) and turns every input report into push-button messages.
//
// THSI88 talks to the interface on a serial port. THSI88Usb runs the sequence of the
// interface's USB variant, which appears on Linux as a serial device of its own; where none is
// found it is reported unreachable. OpenAnyHSI picks the variant from the configured port name.
// The reader owns its thread and its line; destroying it ends and joins the thread.

#include "hardware/hsi88/HsiReport.h"
#include "hardware/serial/SerialLine.h"
#include "platform/OwnedThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

namespace kv {

// The waits of the set-up sequence; tests shorten them.
struct THsiTimings {
    int DtrMs = 200;            // after switching DTR off and on again
    int FirstAnswerMs = 1000;   // for the answer to the first "t"
    int SecondAnswerMs = 2600;  // for the answer to the second "t"
    int CommandPauseMs = 100;   // after a command
    int ByteGapMs = 1;          // between the bytes of a command on the serial line
};

// SysStatus values.
inline constexpr int hsiGeschlossen = 0; // closed, or nothing came
inline constexpr int hsiFehler = 2;      // a port error
inline constexpr int hsiDaten = 3;       // data came: the interface is there

class THSI88 {
public:
    // Opens aPort (a device path or a name under /dev) at 9600 baud on its own thread and starts
    // at once. aMelder receives (1 or 0, module << 16 | input) on the reader thread: it must
    // return at once (it posts to the main window).
    THSI88(std::string aPort, THsiReportReader::Sink aMelder, int aModule = 4, SerialLineFactory aLine = {},
           THsiTimings aTimings = {});
    virtual ~THSI88();
    THSI88(const THSI88&) = delete;
    THSI88& operator=(const THSI88&) = delete;

    // Asks the reader to end, wakes it and joins it.
    void Terminate();
    bool Running() const { return thread_.Running(); }

    int SysStatus() const { return SysStatus_.load(); }
    // The thread ended because the port could not be opened or the interface did not answer.
    bool WurdeBeendet() const { return WurdeBeendet_.load(); }
    // Waits until the set-up sequence is over (the reader then waits for reports or has ended);
    // false when aTimeout passed first.
    bool WaitReady(std::chrono::milliseconds aTimeout) const;
    const std::string& Port() const { return port_; }
    const THsiReportReader& Reader() const { return reader_; }

protected:
    // For variants: constructs without starting; the variant's constructor calls Begin last, so
    // the thread never runs before the variant is whole.
    struct DeferStart {};
    THSI88(DeferStart, std::string aPort, THsiReportReader::Sink aMelder, int aModule, SerialLineFactory aLine,
           THsiTimings aTimings);
    void Begin();
    // The thread's body: set up, then read reports until asked to end.
    virtual void Execute(OwnedThread& aThread);
    // Writes aData (each byte with the byte gap first, after a 10 ms wait), then waits aDelayMs.
    bool SlowSend(ISerialLine& aLine, std::initializer_list<std::uint8_t> aData, int aDelayMs);
    // Reads exactly aCount bytes unless aTimeoutMs passes first; answers how many came.
    int ReadAnswer(ISerialLine& aLine, std::uint8_t* aInto, int aCount, int aTimeoutMs);
    // Reads and hands on reports until asked to end; aPollMs is the longest single wait.
    void ReadReports(OwnedThread& aThread, ISerialLine& aLine, int aPollMs);
    void Sleep(int aMs);
    void SetReady();
    std::unique_ptr<ISerialLine> MakeLine();

    std::string port_;
    int Module_;
    SerialLineFactory lineFactory_;
    THsiTimings timings_;
    THsiReportReader reader_;
    std::atomic<int> SysStatus_{hsiGeschlossen};
    std::atomic<bool> WurdeBeendet_{false};
    OwnedThread thread_;

private:
    mutable std::mutex readyMutex_;
    mutable std::condition_variable readyCv_;
    bool ready_ = false;
};

class THSI88Usb : public THSI88 {
public:
    // aDevice: the interface's serial device ("" when none was found: unreachable).
    THSI88Usb(std::string aDevice, THsiReportReader::Sink aMelder, int aModule = 4, SerialLineFactory aLine = {},
              THsiTimings aTimings = {});
    ~THSI88Usb() override;

protected:
    void Execute(OwnedThread& aThread) override;
};

// The device of an HSI-88 with USB: the first entry under /dev/serial/by-id whose name holds
// "hsi" (any case); "" when there is none.
std::string FindHsiUsbDevice();

// The serial port a configured name means: "COM3" is the third serial port of the machine,
// anything else a device path or a name under /dev.
std::string HsiSerialPort(const std::string& aName);

// The reader for the configured port (pmHardware.HSI88Port) with four modules: a name that
// holds "HSIUSB" (any case) gives the USB variant, any other non-empty name the serial one; an
// empty name gives none.
std::unique_ptr<THSI88> OpenAnyHSI(THsiReportReader::Sink aMelder, SerialLineFactory aLine = {},
                                   THsiTimings aTimings = {});

} // namespace kv
