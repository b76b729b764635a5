#pragma once
// Korvell on the D-Bus session bus: other programs of the same user switch lights, show
// demonstrations, write room-light channels and have the settings read again.
//
// The service owns the name "de.quorbit.Korvell" and the object "/de/quorbit/Korvell" with the
// interface "de.quorbit.Korvell". Its methods carry the two 32-bit parameters of the messages
// of the same names and return nothing:
//   dhKorvell(u, u)      switch a light or a group, flash, fireworks (TRunControl::SetLichtVonWindow)
//   dhKorvellDemo(u, u)  demonstration lights (TRunControl::SetDemoLicht)
//   dhDMX(u, u)          write a room-light channel (TRunControl::SetDmxVonWindow)
//   dhUpdateIni(u, u)    read the settings again; the parameters are not used (TRunControl::UpdateIni)
// Calls arrive on the main thread, where the service lives, and go straight to the run control.
// The signal dhKorvellRaum(u, u), both 0, tells another program's room-light window that a
// lightning has switched the storm lamps on.
// The signal dhZentraluhr(u, u) carries the model clock between the programs of this PC (kind
// in the first parameter: 1 command, 2 speed, 3 time). Every program that listens gets it, the
// sender included: the service drops the ones its own connection sent (ownZentraluhrDropped) and
// hands on the others (zentraluhr).
//
// Without a bus, or when another program (a second Korvell) owns the name, the service says so
// once in the run control's status bar text and the program runs on without it.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace kv {

class TRunControl;
class TBusMethods;

class TBusService : public QObject {
    Q_OBJECT
public:
    enum class TState { Unregistered, Registered, NoBus, NameTaken };
    // The status-bar panel of its report.
    static constexpr int kStatusPanel = 9;

    // aControl outlives the service. The program uses the session bus and the name
    // "de.quorbit.Korvell"; tests hand over another connection or name (test programs that run
    // side by side on one bus each take a name of their own).
    explicit TBusService(TRunControl& aControl, QObject* aParent = nullptr);
    TBusService(TRunControl& aControl, const QDBusConnection& aConnection, const QString& aName,
                QObject* aParent = nullptr);
    // Gives the name and the object up.
    ~TBusService() override;

    // Exports the object and takes the name. Says once why it could not.
    TState Register();
    TState State() const { return state_; }

    // The clock messages of this program that came back to it and were dropped.
    int OwnZentraluhrDropped() const { return ownDropped_; }

public slots:
    // Any thread: the signal dhKorvellRaum with these parameters (the lightning sends both 0).
    void SendKorvellRaum(quint32 aParam1 = 0, quint32 aParam2 = 0);
    // The signal dhZentraluhr to the other programs of this PC.
    void SendZentraluhr(quint32 aParam1, quint32 aParam2);

signals:
    // dhZentraluhr from another program on this PC.
    void zentraluhr(quint32 aParam1, quint32 aParam2);

private slots:
    void OnZentraluhr(const QDBusMessage& aMessage);

private:
    void ReportOnce(const QString& aText);

    TRunControl& control_;
    QDBusConnection connection_;
    QString name_;
    std::unique_ptr<TBusMethods> methods_;
    TState state_ = TState::Unregistered;
    bool objectRegistered_ = false;
    bool listening_ = false;
    int ownDropped_ = 0;
    std::atomic<bool> reported_{false};
};

} // namespace kv
