// One program per installation: a second start hands its arguments to the first over a local
// socket (files made absolute) and ends; a socket left by a crashed start is replaced; what is
// not a message of a start is dropped.

#include "app/SingleInstance.h"

#include "support/QtApp.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace kv {
namespace {

QString UniqueName() { return QStringLiteral("korvell-test-") + QUuid::createUuid().toString(QUuid::Id128); }

TEST(SingleInstance, ASecondStartHandsItsArgumentsOverEachTime)
{
    test::QtApp();
    const QString name = UniqueName();
    TSingleInstance first(name);
    ASSERT_TRUE(first.Start({}));
    ASSERT_TRUE(first.Listening());
    QSignalSpy received(&first, &TSingleInstance::argumentsReceived);

    QTemporaryDir dir;
    QFile archive(dir.filePath("anlage.kvArc"));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.close();
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        TSingleInstance second(name);
        EXPECT_FALSE(second.Start({"anlage.kvArc", "/CONFIG:x"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == start; }, 5000));
        EXPECT_EQ(received.last().at(0).toStringList(), (QStringList{dir.filePath("anlage.kvArc"), "/CONFIG:x"}));
    }
    QDir::setCurrent(saved);
}

TEST(SingleInstance, ALeftOverSocketIsReplacedAndForeignBytesAreDropped)
{
    test::QtApp();
    const QString name = UniqueName();
    {
        // A socket file whose owner is gone.
        QFile stale(QDir(QDir::tempPath()).filePath(name));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    TSingleInstance first(name);
    EXPECT_TRUE(first.Start({}));
    EXPECT_TRUE(first.Listening());
    QSignalSpy received(&first, &TSingleInstance::argumentsReceived);

    // Text, a length that claims gigabytes (as a serialised list would read it), too much.
    for (const QByteArray& junk : {QByteArray("not a message"), QByteArray::fromHex("7fffffff41414141"),
                                   QByteArray("korvell-startX"), QByteArray(TSingleInstance::kMaxMessage + 10, 'x')}) {
        QLocalSocket other;
        other.connectToServer(name);
        ASSERT_TRUE(other.waitForConnected(2000));
        other.write(junk);
        other.waitForBytesWritten(2000);
        other.disconnectFromServer();
    }
    // Still serving real starts afterwards; the junk gave nothing.
    TSingleInstance second(name);
    EXPECT_FALSE(second.Start({"x"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() >= 1; }, 5000));
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(received.first().at(0).toStringList(), QStringList{"x"});
}

} // namespace
} // namespace kv
