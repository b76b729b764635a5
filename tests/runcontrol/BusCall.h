#pragma once
// Calling Korvell's session-bus methods as another program does: from a connection of its own,
// so every call travels through the bus daemon, while the main thread serves it.

#include "engine/SessionBusNames.h"
#include "platform/HandOff.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>

namespace kv::test {

// Why the session-bus tests cannot run here (empty when they can). Under the thread sanitizer
// they are left out: QtDBus hands each message between its own thread and the main thread under
// locks the sanitizer cannot see.
inline std::string WhyNoBus()
{
#ifdef KV_THREAD_SANITIZER
    return "QtDBus hands messages between its threads under locks the thread sanitizer cannot see.";
#else
    if (!QDBusConnection::sessionBus().isConnected())
        return "No D-Bus session bus: run the tests under dbus-run-session.";
    return {};
#endif
}

// The name the service of this test program takes instead of "de.quorbit.Korvell": the test
// programs run side by side on one bus.
inline QString TestServiceName()
{
    return QString::fromLatin1(kBusService) + QStringLiteral(".Test") +
           QString::number(QCoreApplication::applicationPid());
}

// Calls a method of the service and waits for the answer; true when it came without an error.
inline bool CallKorvell(const char* aMethod, const QVariant& aParam1, const QVariant& aParam2)
{
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "kv-test-client");
    QDBusMessage message = QDBusMessage::createMethodCall(TestServiceName(), kBusPath, kBusInterface, aMethod);
    message << aParam1 << aParam2;
    QDBusPendingCall call = client.asyncCall(message, 5000);
    EXPECT_TRUE(ProcessEventsUntil([&] { return call.isFinished(); }, 6000)) << aMethod;
    return call.isFinished() && !call.isError();
}

inline bool CallKorvell(const char* aMethod, quint32 aParam1, quint32 aParam2)
{
    return CallKorvell(aMethod, QVariant::fromValue(aParam1), QVariant::fromValue(aParam2));
}

} // namespace kv::test
