/*
 * Reads push-button reports from an HSI-88 on a thread of its own. THSI88::Execute opens the line
 * and toggles DTR. It sends "t", and sends it once more when the answer shows terminal mode on.
 * Then it sends the module command and hands each received chunk to reader_ until a stop is
 * requested. THSI88Usb overrides Execute with a sequence that writes each command whole and sends
 * a zero-module command before closing. In both, SetReady fires when set-up ends, whether reading
 * began or the thread gave up with WurdeBeendet_ set. OpenAnyHSI picks the variant from the
 * configured port name.
 */
#include "hardware/hsi88/HSI88.h"

#include "hardware/serial/QtSerialLine.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace kv {

namespace {

constexpr int kBaud = 9600;
constexpr std::uint8_t kCr = '\r';
constexpr int kSerialPollMs = 200; // the longest wait of the serial reader: how soon it sees a stop
// The USB variant's longest single read wait in ReadReports.
constexpr int kUsbPollMs = 50;

std::string Lower(std::string s)
{
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

THSI88::THSI88(std::string aPort, THsiReportReader::Sink aMelder, int aModule, SerialLineFactory aLine,
               THsiTimings aTimings)
    : port_(std::move(aPort)), Module_(aModule), lineFactory_(std::move(aLine)), timings_(aTimings),
      reader_(std::move(aMelder))
{
    // Started last, after every member is built, because the thread uses them at once.
    Begin();
}

// Leaves the thread unstarted so that a variant's Execute override is in place before Begin.
// Started in the base constructor, the thread could reach THSI88::Execute instead.
THSI88::THSI88(DeferStart, std::string aPort, THsiReportReader::Sink aMelder, int aModule, SerialLineFactory aLine,
               THsiTimings aTimings)
    : port_(std::move(aPort)), Module_(aModule), lineFactory_(std::move(aLine)), timings_(aTimings),
      reader_(std::move(aMelder))
{}

THSI88::~THSI88() { Terminate(); }

void THSI88::Begin()
{
    thread_.Start([this](OwnedThread& t) { Execute(t); }, ThreadPriority::Normal, "HSI-88");
}

void THSI88::Terminate() { thread_.Stop(); }

bool THSI88::WaitReady(std::chrono::milliseconds aTimeout) const
{
    std::unique_lock lock(readyMutex_);
    // The predicate makes a SetReady that came before this call answer true at once, and it also
    // guards against spurious wakeups.
    return readyCv_.wait_for(lock, aTimeout, [this] { return ready_; });
}

void THSI88::SetReady()
{
    {
        std::lock_guard lock(readyMutex_);
        ready_ = true;
    }
    // Notified after the lock is released, so waiters that wake do not block on it again.
    readyCv_.notify_all();
}

// Without an injected factory, the Qt serial line is used.
std::unique_ptr<ISerialLine> THSI88::MakeLine() { return lineFactory_ ? lineFactory_() : QtSerialLine::Create(); }

void THSI88::Sleep(int aMs)
{
    // Zero and negative waits are skipped.
    if (aMs > 0)
        thread_.SleepFor(std::chrono::milliseconds(aMs));
}

bool THSI88::SlowSend(ISerialLine& aLine, std::initializer_list<std::uint8_t> aData, int aDelayMs)
{
    Sleep(10);
    bool ok = true;
    for (std::uint8_t b : aData) {
        // Write is called first, so every byte is still sent after a failure. ok stays false once
        // any write has failed.
        ok = aLine.Write(&b, 1, std::chrono::milliseconds(1000)) && ok;
        Sleep(timings_.ByteGapMs);
    }
    Sleep(aDelayMs);
    return ok;
}

int THSI88::ReadAnswer(ISerialLine& aLine, std::uint8_t* aInto, int aCount, int aTimeoutMs)
{
    // A negative timeout counts as 0 and reads nothing. Example: with aCount 3 and a first read of
    // 2 bytes, the next read asks for 1 byte within the time still left.
    const Tick end = GetTickCount() + static_cast<Tick>(std::max(aTimeoutMs, 0));
    int got = 0;
    while (got < aCount && !thread_.StopRequested()) {
        const Tick now = GetTickCount();
        if (now >= end)
            break;
        const int n = aLine.Read(aInto + got, static_cast<std::size_t>(aCount - got),
                                 std::chrono::milliseconds(end - now));
        // A line error ends the read with whatever came so far.
        if (n < 0)
            break;
        got += n;
    }
    return got;
}

void THSI88::ReadReports(OwnedThread& aThread, ISerialLine& aLine, int aPollMs)
{
    std::array<std::uint8_t, 256> buffer{};
    while (!aThread.StopRequested()) {
        const int n = aLine.Read(buffer.data(), buffer.size(), std::chrono::milliseconds(aPollMs));
        if (n > 0) {
            SysStatus_ = hsiDaten;
            reader_.Feed(buffer.data(), static_cast<std::size_t>(n), GetTickCount());
        } else if (n == 0) {
            // A silent poll lets the parser drop a report that was left half-received.
            reader_.Quiet(GetTickCount());
        } else {
            SysStatus_ = hsiFehler;
            Sleep(aPollMs); // a line in error answers at once: do not spin on it
        }
    }
}

void THSI88::Execute(OwnedThread& aThread)
{
    std::unique_ptr<ISerialLine> line = MakeLine();
    if (line && line->Open(port_, kBaud)) {
        // A pseudo-terminal has no DTR line; the interface is reached all the same.
        line->SetDtr(false);
        Sleep(timings_.DtrMs);
        line->SetDtr(true);
        Sleep(timings_.DtrMs);
        line->Purge();

        std::array<std::uint8_t, 3> answer{};
        SlowSend(*line, {'t', kCr}, timings_.CommandPauseMs);
        // n keeps the count of the first answer; the answer to the second toggle is only read off
        // the line.
        const int n = ReadAnswer(*line, answer.data(), 3, timings_.FirstAnswerMs);
        if (n == 3 && answer[1] == '1') {
            // The first toggle switched terminal mode on: switch it off again.
            line->Purge();
            SlowSend(*line, {'t', kCr}, 2 * timings_.CommandPauseMs);
            ReadAnswer(*line, answer.data(), 3, timings_.SecondAnswerMs);
            Sleep(timings_.CommandPauseMs);
        }
        // If nothing answered the first "t", closing the line makes the check below end the
        // thread. A partial or full answer keeps the line open.
        if (n == 0)
            line->Close();
        else
            line->Purge();
    }
    if (!line || !line->IsOpen() || aThread.StopRequested()) {
        WurdeBeendet_ = true;
        // Ready is also signalled on failure, so WaitReady returns true once the thread has given
        // up.
        SetReady();
        return;
    }
    // The module command is 's', the module count, two zero bytes and CR.
    SlowSend(*line, {'s', static_cast<std::uint8_t>(Module_), 0, 0, kCr}, timings_.CommandPauseMs);
    Sleep(timings_.CommandPauseMs);
    // Ready is set only after the module command and its pause, so set-up is over when waiters
    // resume.
    SetReady();
    ReadReports(aThread, *line, kSerialPollMs);
    // Reached only after a stop request. DTR goes low before the line is closed.
    line->SetDtr(false);
    line->Purge();
    line->Close();
}

// ---- THSI88Usb ----------------------------------------------------------------------------------

THSI88Usb::THSI88Usb(std::string aDevice, THsiReportReader::Sink aMelder, int aModule, SerialLineFactory aLine,
                     THsiTimings aTimings)
    : THSI88(DeferStart{}, std::move(aDevice), std::move(aMelder), aModule, std::move(aLine), aTimings)
{
    Begin();
}

THSI88Usb::~THSI88Usb() { Terminate(); }

void THSI88Usb::Execute(OwnedThread& aThread)
{
    // An empty device name means none was found, so no line is made and the thread ends below.
    std::unique_ptr<ISerialLine> line = port_.empty() ? nullptr : MakeLine();
    const bool open = line && line->Open(port_, kBaud);
    // This wait runs even when the open failed.
    Sleep(timings_.DtrMs);
    // The status counts as data from the moment the open succeeds, and is taken back below if the
    // first answer is short.
    SysStatus_ = open ? hsiDaten : hsiGeschlossen;
    if (open) {
        const auto send = [&](std::initializer_list<std::uint8_t> aData) {
            const std::vector<std::uint8_t> bytes(aData);
            return line->Write(bytes.data(), bytes.size(), std::chrono::milliseconds(1000));
        };
        std::array<std::uint8_t, 3> answer{};
        send({'t', kCr});
        if (ReadAnswer(*line, answer.data(), 3, timings_.FirstAnswerMs) < 3) {
            SysStatus_ = hsiGeschlossen;
        } else if (answer[1] == '1') {
            send({'t', kCr});
            ReadAnswer(*line, answer.data(), 3, timings_.SecondAnswerMs);
            Sleep(timings_.CommandPauseMs);
        }
        std::array<std::uint8_t, 100> rest{};
        // Drains up to 100 leftover bytes, with a 10 ms wait, before the module command.
        line->Read(rest.data(), rest.size(), std::chrono::milliseconds(10));
        if (SysStatus_ == hsiDaten) {
            send({'s', static_cast<std::uint8_t>(Module_), 0, 0, kCr});
            SetReady();
            ReadReports(aThread, *line, kUsbPollMs);
            // A module count of 0 is sent once reading ends.
            send({'s', 0, 0, 0, kCr});
            line->Close();
            return;
        }
        line->Close();
    }
    // Not there, or silent: the reader ends.
    WurdeBeendet_ = true;
    SetReady();
}

// ---- choosing the reader ------------------------------------------------------------------------

std::string FindHsiUsbDevice()
{
    // The error_code overload makes a missing directory yield no entries instead of throwing.
    std::error_code ec;
    const std::filesystem::path byId("/dev/serial/by-id");
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(byId, ec))
        if (Lower(entry.path().filename().string()).find("hsi") != std::string::npos)
            found.push_back(entry.path().string());
    // Sorting makes the choice the same on each call when several entries match.
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.front();
}

std::string HsiSerialPort(const std::string& aName)
{
    // Example: "COM3" becomes "com3", which is "com" plus digits at size 4, and gives
    // SerialPortByNumber(3). "COM" alone and "COM1234" (size 7) are returned as given. The size
    // limit keeps stoi to at most three digits.
    const std::string lower = Lower(aName);
    if (lower.size() > 3 && lower.compare(0, 3, "com") == 0 &&
        std::all_of(lower.begin() + 3, lower.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) &&
        lower.size() <= 6)
        return SerialPortByNumber(std::stoi(lower.substr(3)));
    return aName;
}

std::unique_ptr<THSI88> OpenAnyHSI(THsiReportReader::Sink aMelder, SerialLineFactory aLine, THsiTimings aTimings)
{
    const std::string name = pmHardware.HSI88Port.Get();
    // The USB check comes before the empty check. When no device is found, the USB reader still
    // starts and then ends at once with WurdeBeendet set.
    if (Lower(name).find("hsiusb") != std::string::npos)
        return std::make_unique<THSI88Usb>(FindHsiUsbDevice(), std::move(aMelder), 4, std::move(aLine), aTimings);
    if (name.empty())
        return nullptr;
    return std::make_unique<THSI88>(HsiSerialPort(name), std::move(aMelder), 4, std::move(aLine), aTimings);
}

} // namespace kv
