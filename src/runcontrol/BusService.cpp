#include "runcontrol/BusService.h"

#include "engine/SessionBusNames.h"
#include "runcontrol/RunControl.h"

#include <QDBusMessage>
#include <QMetaObject>

namespace kv {

namespace {
// The clock between the programs of this PC (a signal only, never a method).
constexpr const char* kBusZentraluhr = "dhZentraluhr";
} // namespace

// The object exported on the bus: its public slots are the methods, nothing else. (The signal
// is sent by hand: the bus would relay a Qt signal under an interface named after the class.)
class TBusMethods : public QObject {
    Q_OBJECT
public:
    explicit TBusMethods(TRunControl& aControl) : control_(aControl) {}

public slots:
    void dhKorvell(uint aParam1, uint aParam2) { control_.SetLichtVonWindow(aParam1, aParam2); }
    void dhKorvellDemo(uint aParam1, uint aParam2) { control_.SetDemoLicht(aParam1, aParam2); }
    void dhDMX(uint aParam1, uint aParam2) { control_.SetDmxVonWindow(aParam1, aParam2); }
    void dhUpdateIni(uint aParam1, uint aParam2)
    {
        (void)aParam1;
        (void)aParam2;
        control_.UpdateIni();
    }

private:
    TRunControl& control_;
};

TBusService::TBusService(TRunControl& aControl, QObject* aParent)
    : TBusService(aControl, QDBusConnection::sessionBus(), QString::fromLatin1(kBusService), aParent)
{}

TBusService::TBusService(TRunControl& aControl, const QDBusConnection& aConnection, const QString& aName,
                         QObject* aParent)
    : QObject(aParent), control_(aControl), connection_(aConnection), name_(aName),
      methods_(std::make_unique<TBusMethods>(aControl))
{}

TBusService::~TBusService()
{
    if (listening_)
        connection_.disconnect(QString(), QString::fromLatin1(kBusPath), QString::fromLatin1(kBusInterface),
                               QString::fromLatin1(kBusZentraluhr), this, SLOT(OnZentraluhr(QDBusMessage)));
    if (state_ == TState::Registered)
        connection_.unregisterService(name_);
    if (objectRegistered_)
        connection_.unregisterObject(QString::fromLatin1(kBusPath));
}

TBusService::TState TBusService::Register()
{
    if (state_ == TState::Registered)
        return state_;
    if (!connection_.isConnected()) {
        state_ = TState::NoBus;
        ReportOnce(tr("Kein D-Bus-Sitzungsbus: andere Programme können Korvell nicht steuern."));
        return state_;
    }
    // The clock messages of the other programs reach also a second Korvell that has no name.
    if (!listening_)
        listening_ = connection_.connect(QString(), QString::fromLatin1(kBusPath), QString::fromLatin1(kBusInterface),
                                         QString::fromLatin1(kBusZentraluhr), this, SLOT(OnZentraluhr(QDBusMessage)));
    if (!objectRegistered_)
        objectRegistered_ =
            connection_.registerObject(QString::fromLatin1(kBusPath), QString::fromLatin1(kBusInterface),
                                       methods_.get(), QDBusConnection::ExportAllSlots);
    // The name is not queued and not taken over: a second Korvell leaves the first one alone.
    if (!objectRegistered_ || !connection_.registerService(name_)) {
        state_ = TState::NameTaken;
        ReportOnce(tr("Der Name %1 auf dem Sitzungsbus gehört schon einem anderen Programm (läuft Korvell "
                      "zweimal?): Befehle anderer Programme erreichen dieses Korvell nicht.")
                       .arg(name_));
        return state_;
    }
    state_ = TState::Registered;
    return state_;
}

void TBusService::SendKorvellRaum(quint32 aParam1, quint32 aParam2)
{
    // Sending on a connection is safe from any thread.
    if (connection_.isConnected()) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QString::fromLatin1(kBusPath), QString::fromLatin1(kBusInterface), QString::fromLatin1(kBusKorvellRaum));
        signal << aParam1 << aParam2;
        if (connection_.send(signal))
            return;
    }
    ReportOnce(tr("Kein D-Bus-Sitzungsbus: andere Programme können Korvell nicht steuern."));
}

void TBusService::SendZentraluhr(quint32 aParam1, quint32 aParam2)
{
    if (!connection_.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kBusPath), QString::fromLatin1(kBusInterface),
                                                     QString::fromLatin1(kBusZentraluhr));
    signal << aParam1 << aParam2;
    connection_.send(signal);
}

void TBusService::OnZentraluhr(const QDBusMessage& aMessage)
{
    // The bus hands a signal to every listener, its sender included: this program's own clock
    // messages are not taken over again.
    if (aMessage.service() == connection_.baseService()) {
        ++ownDropped_;
        return;
    }
    const QList<QVariant> args = aMessage.arguments();
    if (args.size() != 2 || args[0].typeId() != QMetaType::UInt || args[1].typeId() != QMetaType::UInt)
        return;
    emit zentraluhr(args[0].value<quint32>(), args[1].value<quint32>());
}

void TBusService::ReportOnce(const QString& aText)
{
    if (reported_.exchange(true))
        return;
    // The status reaches the window on the main thread, also when a worker thread found it.
    QMetaObject::invokeMethod(
        &control_, [control = &control_, aText] { control->ShowStatus(kStatusPanel, aText); }, Qt::AutoConnection);
}

} // namespace kv

#include "BusService.moc"
