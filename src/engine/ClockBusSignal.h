#pragma once
// Tells external clock programs the model time: the signal "dhUhrSetTime" on the session bus
// with the first parameter hours x 65536 + minutes and the second 65536 + the speed index.
// Lives on the main thread; the clock's signal reaches it queued.

#include <QObject>
#include <QString>

namespace kv {

class TUhrSignal : public QObject {
    Q_OBJECT
public:
    explicit TUhrSignal(QObject* aParent = nullptr);

    // False when no session bus could be reached.
    bool BusVorhanden() const;

public slots:
    void Senden(quint32 aStundenMinuten, quint32 aFaktor);

signals:
    // Said once, the first time the signal could not be sent (no session bus).
    void statusText(const QString& aText);

private:
    bool gemeldet_ = false;
};

} // namespace kv
