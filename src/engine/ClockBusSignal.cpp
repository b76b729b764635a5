/*
 * Sends the model time as a session-bus signal and reports once through statusText when no bus is
 * connected or the send fails.
 */
#include "engine/ClockBusSignal.h"

#include "engine/SessionBusNames.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace kv {

TClockBusSignal::TClockBusSignal(QObject* aParent) : QObject(aParent) {}

bool TClockBusSignal::BusAvailable() const { return QDBusConnection::sessionBus().isConnected(); }

void TClockBusSignal::Send(quint32 aHoursMinutes, quint32 aFaktor)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QString::fromLatin1(kBusPath), QString::fromLatin1(kBusInterface), QString::fromLatin1(kBusUhrSetTime));
        signal << aHoursMinutes << aFaktor;
        if (bus.send(signal))
            return;
    }
    // reported_ is never reset, so later failures stay silent even if the bus worked in between.
    if (!reported_) {
        reported_ = true;
        emit statusText(tr("Kein D-Bus-Sitzungsbus: externe Uhren erhalten die Modellzeit nicht."));
    }
}

} // namespace kv
