#pragma once
// Tells external clock programs the model time: the signal "dhUhrSetTime" on the session bus
// with the first parameter hours x 65536 + minutes and the second 65536 + the speed index.
// Lives on the main thread; the clock's signal reaches it queued.

#include <QObject>
#include <QString>

namespace kv {

class TClockBusSignal : public QObject {
    Q_OBJECT
public:
    explicit TClockBusSignal(QObject* aParent = nullptr);

    // False when no session bus could be reached.
    bool BusAvailable() const;

public slots:
    void Send(quint32 aHoursMinutes, quint32 aFaktor);

signals:
    // Said once, the first time the signal could not be sent (no session bus).
    void statusText(const QString& aText);

private:
    bool reported_ = false;
};

} // namespace kv
