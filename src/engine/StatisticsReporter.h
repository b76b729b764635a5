#pragma once
// Computes the consumption statistics, shows them in the status bar and reports them by UDP to
// the statistics receiver. The reporter lives on the main thread; the statistics thread calls it
// from its own thread and the reporter moves the socket work and the status text over.

#include "engine/Statistics.h"
#include "platform/OwnedThread.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace kv {

class TStatisticsReporter : public QObject {
    Q_OBJECT
public:
    // `aSocket` is the statistics socket, owned by the caller and used on the main thread only.
    explicit TStatisticsReporter(QUdpSocket& aSocket, QObject* aParent = nullptr);

    // The receiver of the reports (`pmStatistikIP`, `pmStatistikPort`).
    void SetReceiver(const QHostAddress& aAddress, quint16 aPort);

    // Any thread. Computes the values, posts the status text, and schedules the next run.
    void CalculateStatistiken(int& aLichter, int& aEin, int& aPower);
    // Any thread. Sends the current values and schedules the next report.
    void SendStatistiken();
    // Any thread. Sends a report with all three numbers 0 (running stopped, shutdown).
    void ClearStatistiken();

signals:
    // The status-bar text of the consumption (for example "0.57 Amp."), on the main thread.
    void powerTextChanged(const QString& aText);

private:
    void Send(int aLichter, int aEin, int aPower);
    QUdpSocket& socket_;
    QHostAddress receiver_;
    quint16 port_ = 0;
};

// Wakes every two seconds at the lowest priority and lets the reporter compute and send when
// their time has come. Owned by the main window; stopping joins it.
class TStatistikThread {
public:
    explicit TStatistikThread(TStatisticsReporter& aReporter);
    ~TStatistikThread();
    // One round of the loop at the given tick (the thread calls it; tests call it directly).
    void Step(Tick aNow);

private:
    TStatisticsReporter& reporter_;
    OwnedThread thread_;
};

} // namespace kv
