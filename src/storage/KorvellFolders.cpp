/*
 * Builds Korvell's folder paths from environment variables, falling back to the usual folders
 * under the home folder, and gives every path a trailing "/". PrepareFirebirdEnvironment also sets
 * FIREBIRD_LOCK when it is missing and creates that folder.
 */
#include "storage/KorvellFolders.h"

#include <QCoreApplication>
#include <QDir>

namespace kv {

namespace {

QString EnvFolder(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    // A relative value counts as unset, the way the XDG rules treat relative paths.
    return QDir::isAbsolutePath(value) ? value : QString();
}

QString HomeFolder(const char* relative) { return QDir::homePath() + QLatin1Char('/') + QLatin1String(relative); }

} // namespace

QString WithTrailingSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString CommonDataFolder()
{
    QString folder = EnvFolder("KORVELL_DATA_DIR");
    if (folder.isEmpty())
        folder = EnvFolder("XDG_DATA_HOME");
    if (folder.isEmpty())
        folder = HomeFolder(".local/share");
    return WithTrailingSlash(folder);
}

QString PerUserDataFolder()
{
    QString folder = EnvFolder("XDG_STATE_HOME");
    if (folder.isEmpty())
        folder = HomeFolder(".local/state");
    return WithTrailingSlash(folder);
}

QString KorvellDataFolder() { return CommonDataFolder() + QStringLiteral("Quorbit/Korvell/"); }

QString SharedDataFolder() { return CommonDataFolder() + QStringLiteral("Quorbit/Gemeinsam/"); }

QString PerUserKorvellFolder() { return PerUserDataFolder() + QStringLiteral("Quorbit/Korvell/"); }

QString SettingsFolder()
{
    QString folder = EnvFolder("XDG_CONFIG_HOME");
    if (folder.isEmpty())
        folder = HomeFolder(".config");
    return WithTrailingSlash(folder) + QStringLiteral("Quorbit/Korvell/");
}

QString ProgramFolder()
{
    // applicationDirPath needs an application object; without one the current folder is used.
    if (QCoreApplication::instance())
        return WithTrailingSlash(QCoreApplication::applicationDirPath());
    return WithTrailingSlash(QDir::currentPath());
}

void PrepareFirebirdEnvironment()
{
    QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
    if (lock.isEmpty()) {
        QString runtime = EnvFolder("XDG_RUNTIME_DIR");
        // The runtime folder is preferred when set; otherwise a folder below the state home is
        // used.
        lock = runtime.isEmpty() ? PerUserDataFolder() + QStringLiteral("Quorbit/firebird-lock")
                                 : runtime + QStringLiteral("/korvell-firebird");
        // Through Qt's environment lock, which every environment access of Qt shares.
        qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
    }
    // Runs even when FIREBIRD_LOCK was already set, so a preset folder is created too.
    QDir().mkpath(lock);
}

} // namespace kv
