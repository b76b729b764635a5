/*
 * Puts the serial line interface on QSerialPort using only its blocking calls, and lists the
 * machine's ports in natural order of their names. Open first closes any earlier port, applies 8N1
 * without flow control and throws the port object away on any failure, so IsOpen only has to check
 * that an object exists and reports itself open. Failing calls copy the port's error text into
 * error_ through NoteError. Apart from Open, they also clear the port's error, so the next call
 * starts from NoError. SerialPortByNumber counts from 1 into the list that SerialPortPaths sorts
 * with NaturalLess.
 */
#include "hardware/serial/QtSerialLine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <utility>

namespace kv {

namespace {

// QSerialPort watches its descriptor with socket notifiers, which want an event dispatcher on
// their thread. A driver thread never runs an event loop (it uses the blocking calls), but a
// dispatcher must exist or every open complains; making an event loop object once creates it.
void EnsureEventDispatcher()
{
    // The loop object is made only when this thread has no dispatcher yet and an application
    // object exists; without an application nothing is created.
    if (QThread::currentThread()->eventDispatcher() == nullptr && QCoreApplication::instance() != nullptr) {
        // The loop is never run; it is made only for what its constructor does, and it goes out of
        // scope at once.
        const QEventLoop createsTheDispatcher;
    }
}

// Milliseconds left until aUntil, clamped at 0: a deadline 40 ms in the past gives 0, not -40. A
// negative value would reach Qt's wait calls, where -1 means waiting without a timeout.
int Remaining(std::chrono::steady_clock::time_point aUntil)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(aUntil - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

} // namespace

QtSerialLine::QtSerialLine() = default;

QtSerialLine::~QtSerialLine() { Close(); }

std::unique_ptr<ISerialLine> QtSerialLine::Create() { return std::make_unique<QtSerialLine>(); }

// Needs the port object to read its text, so callers note the error before resetting port_; with
// no port, error_ is left as it was.
void QtSerialLine::NoteError()
{
    if (port_)
        error_ = port_->errorString().toStdString();
}

bool QtSerialLine::Open(const std::string& aPort, int aBaud)
{
    // Closing first means a second Open never leaves the earlier port open.
    Close();
    error_.clear();
    if (aPort.empty()) {
        error_ = "kein Port angegeben";
        return false;
    }
    // Must come before the QSerialPort is made and opened, as the comment on EnsureEventDispatcher
    // explains.
    EnsureEventDispatcher();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(QString::fromStdString(aPort));
    // The && chain stops at the first setting that is refused, and the port is never opened then.
    const bool set = port_->setBaudRate(aBaud) && port_->setDataBits(QSerialPort::Data8) &&
                     port_->setParity(QSerialPort::NoParity) && port_->setStopBits(QSerialPort::OneStop) &&
                     port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!set || !port_->open(QIODevice::ReadWrite)) {
        // The text is taken before port_.reset(), because NoteError reads it from the port; after
        // the reset IsOpen is false.
        NoteError();
        port_.reset();
        return false;
    }
    return true;
}

void QtSerialLine::Close()
{
    if (!port_)
        return;
    port_->close();
    port_.reset();
}

bool QtSerialLine::IsOpen() const { return port_ && port_->isOpen(); }

bool QtSerialLine::SetDtr(bool aOn)
{
    if (!IsOpen())
        return false;
    if (port_->setDataTerminalReady(aOn))
        return true;
    // A pseudo-terminal has no modem lines: the call fails, the line works on.
    NoteError();
    // Clearing the error keeps a stale modem-line error from making a later Read, which tests
    // error(), report -1 instead of a timeout.
    port_->clearError();
    return false;
}

bool QtSerialLine::Purge()
{
    if (!IsOpen())
        return false;
    if (port_->clear(QSerialPort::AllDirections))
        return true;
    NoteError();
    port_->clearError();
    return false;
}

bool QtSerialLine::Write(const std::uint8_t* aData, std::size_t aSize, std::chrono::milliseconds aTimeout)
{
    if (!IsOpen())
        return false;
    // Zero bytes succeed without touching the port.
    if (aSize == 0)
        return true;
    // The deadline is taken once, so all the waits below share aTimeout. With 100 ms and a first
    // wait of 70 ms, the next wait gets 30 ms.
    const auto until = std::chrono::steady_clock::now() + aTimeout;
    // write only queues the bytes in Qt's buffer; a short count is treated as failure.
    if (port_->write(reinterpret_cast<const char*>(aData), static_cast<qint64>(aSize)) != static_cast<qint64>(aSize)) {
        NoteError();
        port_->clearError();
        return false;
    }
    // Without an event loop the bytes leave only inside waitForBytesWritten.
    while (port_->bytesToWrite() > 0) {
        // Once the deadline has passed the wait gets 0, so a line that stays blocked ends in false
        // rather than looping on.
        if (!port_->waitForBytesWritten(Remaining(until))) {
            NoteError();
            port_->clearError();
            return false;
        }
    }
    return true;
}

int QtSerialLine::Read(std::uint8_t* aBuffer, std::size_t aMax, std::chrono::milliseconds aTimeout)
{
    if (!IsOpen())
        return -1;
    if (aMax == 0)
        return 0;
    // Bytes already buffered return at once without waiting; a negative aTimeout becomes 0 and not
    // Qt's -1.
    if (port_->bytesAvailable() == 0 &&
        !port_->waitForReadyRead(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, aTimeout.count())))) {
        // A wait that ended with TimeoutError or no error at all counts as a quiet line and gives
        // 0 with error_ untouched; any other error gives -1 and keeps its text.
        const bool timedOut = port_->error() == QSerialPort::TimeoutError || port_->error() == QSerialPort::NoError;
        if (!timedOut)
            NoteError();
        port_->clearError();
        return timedOut ? 0 : -1;
    }
    // Returns at most aMax bytes, possibly fewer than are waiting; the rest stays for the next
    // Read.
    const qint64 n = port_->read(reinterpret_cast<char*>(aBuffer), static_cast<qint64>(aMax));
    if (n < 0) {
        NoteError();
        port_->clearError();
        return -1;
    }
    return static_cast<int>(n);
}

std::string QtSerialLine::ErrorText() const { return error_; }

// Walks both strings together: runs of digits compare by numeric value, everything else byte by
// byte. For "ttyS2" against "ttyS10" the runs "2" and "10" differ in length, so the result is
// true.
bool NaturalLess(const std::string& a, const std::string& b)
{
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei]))
                ++ei;
            while (ej < b.size() && digit(b[ej]))
                ++ej;
            // Compare the runs by value: without leading zeros, the shorter is smaller.
            std::size_t si = i, sj = j;
            // Leading zeros are skipped but the last digit is always kept, so "000" compares as
            // "0" and not as an empty run.
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            // Once leading zeros are gone, the run with more digits has the larger value.
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            // For runs of equal length, byte comparison gives the same order as numeric
            // comparison.
            const int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One string has run out: the one with something left is the larger one, so "ttyS" comes
    // before "ttyS0".
    if (i < a.size() || j < b.size())
        return j < b.size(); // the shorter rest comes first
    return a < b;            // equal by value ("ttyS01" and "ttyS1"): any fixed order
}

std::vector<std::string> SerialPortPaths()
{
    std::vector<std::pair<std::string, std::string>> ports; // name, device path
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.emplace_back(info.portName().toStdString(), info.systemLocation().toStdString());
    // The sort key is the port name, but only the device paths are returned.
    std::sort(ports.begin(), ports.end(), [](const auto& x, const auto& y) { return NaturalLess(x.first, y.first); });
    std::vector<std::string> paths;
    paths.reserve(ports.size());
    for (auto& p : ports)
        paths.push_back(std::move(p.second));
    return paths;
}

std::string SerialPortByNumber(int aNumber)
{
    // Numbers below 1 give ""; so does a number above the count, e.g. 3 when there are two ports.
    if (aNumber < 1)
        return {};
    // The ports are listed anew on every call, so a number always refers to the ports present
    // right now.
    const std::vector<std::string> paths = SerialPortPaths();
    return static_cast<std::size_t>(aNumber) <= paths.size() ? paths[static_cast<std::size_t>(aNumber) - 1]
                                                             : std::string();
}

} // namespace kv
