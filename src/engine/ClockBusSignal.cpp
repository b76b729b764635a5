#include "engine/ClockBusSignal.h"

#include "engine/SessionBusNames.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace kv {

TUhrSignal::TUhrSignal(QObject* aParent) : QObject(aParent) {}

bool TUhrSignal::BusVorhanden() const { return QDBusConnection::sessionBus().isConnected(); }

void TUhrSignal::Senden(quint32 aStundenMinuten, quint32 aFaktor)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QString::fromLatin1(kBusPfad), QString::fromLatin1(kBusInterface), QString::fromLatin1(kBusUhrSetTime));
        signal << aStundenMinuten << aFaktor;
        if (bus.send(signal))
            return;
    }
    if (!gemeldet_) {
        gemeldet_ = true;
        emit statusText(tr("Kein D-Bus-Sitzungsbus: externe Uhren erhalten die Modellzeit nicht."));
    }
}

} // namespace kv
