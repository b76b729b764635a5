#pragma once
// The embedded Firebird engine keeps its lock files in the folder $FIREBIRD_LOCK names, and uses
// it until the process ends. The test runner gives every test program a folder of its own; a
// program started by hand gets one below the temporary folder, for the whole process.

#include <QDir>
#include <QString>
#include <QtGlobal>

namespace kv::test {

// Makes sure $FIREBIRD_LOCK names a folder that exists.
inline void UsePrivateFirebirdLock()
{
    QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
    if (lock.isEmpty()) {
        lock = QDir::tempPath() + QStringLiteral("/korvell-test-fblock");
        qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
    }
    QDir().mkpath(lock);
}

} // namespace kv::test
