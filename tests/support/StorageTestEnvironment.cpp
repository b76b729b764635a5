#include "support/StorageTestEnvironment.h"

#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/FBIniFile.h"
#include "storage/SettingsStore.h"
#include "support/FirebirdLock.h"
#include "support/QtApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// The embedded database engine loads modules with thread-local data; the leak checker's own
// bookkeeping of such data is misled by them and its tracer then crashes instead of checking.
// Without that bookkeeping the blocks are still found as ordinary heap blocks, so leaks are
// still reported.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

namespace kv::test {

namespace {

// QtSql loads its drivers through the application object.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        QtApp();
        // The engine's lock folder must outlive every test of the process (it is used until the
        // process ends), so it is not one of the per-test folders.
        UsePrivateFirebirdLock();
    }

    void TearDown() override { TFBIniFile::CloseShared(); }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace

void StorageTest::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    ::setenv("KORVELL_DATA_DIR", Path("common").toLocal8Bit().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", Path("config").toLocal8Bit().constData(), 1);
    ::setenv("XDG_STATE_HOME", Path("state").toLocal8Bit().constData(), 1);
    TFBIniFile::CloseShared();
    TFBIniFile::Connection() = TFBIniConnection{};
    pmSQL = TSQLConnection{};
    pmdbIniIndividuell.clear();
}

void StorageTest::TearDown()
{
    TFBIniFile::CloseShared();
    TFBIniFile::Connection() = TFBIniConnection{};
}

QString StorageTest::Path(const QString& relative) const { return dir_->path() + QLatin1Char('/') + relative; }

void StorageTest::WriteFile(const QString& path, const QByteArray& content) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void LayoutDatabaseTest::SetUp()
{
    StorageTest::SetUp();
    if (HasFatalFailure())
        return;
    WriteFile(Path("common/Quorbit/Korvell/db.ini"), "[Database]\nDataName=Anlage\n");
    StartSettingsUnit({});
    dm_ = std::make_unique<TDM>();
    ASSERT_TRUE(dm_->DataModuleCreate());
    pmHardware.ZelnetAktiv = true;
}

void LayoutDatabaseTest::TearDown()
{
    pmHardware.ZelnetAktiv = false;
    dm_.reset();
    StorageTest::TearDown();
}

} // namespace kv::test
