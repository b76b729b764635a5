/*
 * Carries the statistics from the low-priority statistics thread to the main thread.
 * TStatistikThread wakes, compares the tick with statScanner and statScannerIP, and asks the
 * reporter to compute or to send. The reporter computes on the calling thread and posts the status
 * text and the datagram write through PostQueued onto its QObject's thread, where the socket is
 * used.
 */
#include "engine/StatisticsReporter.h"
#include "engine/QueuedCall.h"

#include "settings/ProgramSettings.h"

#include <QMetaObject>
#include <QPointer>
#include <QUdpSocket>

namespace kv {

TStatisticsReporter::TStatisticsReporter(QUdpSocket& aSocket, QObject* aParent) : QObject(aParent), socket_(aSocket)
{
    const Tick now = GetTickCount();
    // The first computation is due two seconds after construction, and the first report twenty
    // seconds after it.
    statScanner = now + kStatisticsComputePause;
    statScannerIP = now + kStatisticsSendPause;
}

void TStatisticsReporter::SetReceiver(const QHostAddress& aAddress, quint16 aPort)
{
    receiver_ = aAddress;
    port_ = aPort;
}

void TStatisticsReporter::CalculateStatistiken(int& aLichter, int& aEin, int& aPower)
{
    const TStatisticsValues w = ComputeStatistics();
    aLichter = w.Lichter;
    aEin = w.Ein;
    aPower = w.Power;
    const QString text = QString::fromStdString(PowerText(w.Ampere));
    // The QPointer lets the posted call skip the signal when the reporter has been destroyed
    // before the main thread runs it.
    QPointer<TStatisticsReporter> self(this);
    PostQueued(this, [self, text] {
        if (self)
            emit self->powerTextChanged(text);
    });
    // The next run is scheduled from the tick taken after the walk, so a slow walk does not
    // shorten the pause.
    statScanner = GetTickCount() + kStatisticsComputePause;
}

void TStatisticsReporter::SendStatistiken()
{
    Send(statLichter, statEin, statPower);
    statScannerIP = GetTickCount() + kStatisticsSendPause;
}

void TStatisticsReporter::ClearStatistiken() { Send(0, 0, 0); }

void TStatisticsReporter::Send(int aLichter, int aEin, int aPower)
{
    const auto datagram = StatisticsDatagram(StatisticsText(MyIP.Get(), aLichter, aEin, aPower));
    QByteArray bytes(reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()));
    // The socket belongs to the main thread: the send runs there.
    PostQueued(this, [this, bytes] {
        if (port_ != 0 && !receiver_.isNull())
            socket_.writeDatagram(bytes, receiver_, port_);
    });
}

TStatistikThread::TStatistikThread(TStatisticsReporter& aReporter) : reporter_(aReporter)
{
    thread_.Start(
        [this](OwnedThread& self) {
            // The thread waits five seconds before its first step, and a stop during any wait ends
            // the loop at once.
            if (self.SleepFor(std::chrono::milliseconds(5000)) == Sleeper::Result::Stopped)
                return;
            while (!self.StopRequested()) {
                if (self.SleepFor(std::chrono::milliseconds(2000)) == Sleeper::Result::Stopped)
                    return;
                Step(GetTickCount());
            }
        },
        ThreadPriority::Idle, "kv-statistik");
}

TStatistikThread::~TStatistikThread() { thread_.Stop(); }

void TStatistikThread::Step(Tick aNow)
{
    if (aNow > statScanner) {
        int lichter = 0, ein = 0, power = 0;
        reporter_.CalculateStatistiken(lichter, ein, power);
        statLichter = lichter;
        statEin = ein;
        statPower = power;
    }
    if (aNow > statScannerIP)
        reporter_.SendStatistiken();
}

} // namespace kv
