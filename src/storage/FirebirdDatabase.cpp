/*
 * Opens, creates and closes Firebird databases for a target that is either an embedded database
 * file or a file on a server, using Qt's QIBASE driver for connections and the Firebird client API
 * for creation. Server addresses are checked by ServerHost before any use, and a bad one fails
 * with a message naming the target. OpenOrCreateFirebird decides between creating and opening.
 * Database parameter buffers are built by the local helpers. Errors come back as text through the
 * optional error pointer.
 */
#include "storage/FirebirdDatabase.h"

#include "network/IPv4Text.h"
#include "storage/KorvellFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>

#include <ibase.h>

#include <unistd.h>

#include <vector>

namespace kv {

QString TFirebirdTarget::DisplayName() const
{
    // Embedded targets, or targets without a server, show only the database path; all others show
    // "path@server".
    return Embedded || Server.isEmpty() ? Database : Database + QLatin1Char('@') + Server;
}

std::optional<QString> ServerHost(const QString& text)
{
    // An IPv4 address comes back in IPv4ToText's form and a valid host name comes back trimmed.
    // Anything else yields no value, which callers report as an invalid server address.
    const std::string t = text.trimmed().toStdString();
    if (const auto address = ParseIPv4(t))
        return QString::fromStdString(IPv4ToText(*address));
    if (IsHostName(t))
        return QString::fromStdString(t);
    return std::nullopt;
}

namespace {

QString InvalidServerText(const TFirebirdTarget& target)
{
    return QStringLiteral("\"%1\": ungültige Serveradresse").arg(target.DisplayName());
}

QString ConnectString(const TFirebirdTarget& target)
{
    if (target.Embedded)
        return target.Database;
    // Server form "host/port:path": host "db1", port 3050 and path "/data/INI.fdb" give
    // "db1/3050:/data/INI.fdb". A bad host would become empty text here, so CreateFirebirdDatabase
    // checks the host before calling this.
    return ServerHost(target.Server).value_or(QString()) + QLatin1Char('/') + QString::number(target.Port) +
           QLatin1Char(':') + target.Database;
}

QString StatusText(const ISC_STATUS* status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS* p = status;
    // fb_interpret moves p through the status vector and returns each message's length, and 0 once
    // none are left; the messages are joined with "; ".
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!text.isEmpty())
            text += QLatin1String("; ");
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

void AddDpbString(std::vector<char>& dpb, char item, const QByteArray& value)
{
    // A string item is its tag, one length byte, then the bytes; one byte holds at most 255, so
    // longer values are cut.
    const QByteArray cut = value.left(255);
    dpb.push_back(item);
    dpb.push_back(static_cast<char>(cut.size()));
    dpb.insert(dpb.end(), cut.begin(), cut.end());
}

void AddDpbInt(std::vector<char>& dpb, char item, int value)
{
    dpb.push_back(item);
    // An integer item has length 4, then the value lowest byte first: 8192 gives 0x00 0x20 0x00
    // 0x00.
    dpb.push_back(4);
    for (int i = 0; i < 4; ++i)
        dpb.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

bool OpenFirebird(const TFirebirdTarget& target, const QString& connectionName, QString* error)
{
    PrepareFirebirdEnvironment();
    // Reuses the named connection without opening it, or adds a QIBASE one; an open one is closed
    // so the new settings take effect.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    if (db.isOpen())
        db.close();
    db.setDatabaseName(target.Database);
    if (target.Embedded) {
        db.setHostName(QString());
        db.setPort(-1);
    } else {
        const auto host = ServerHost(target.Server);
        if (!host) {
            if (error)
                *error = InvalidServerText(target);
            return false;
        }
        db.setHostName(*host);
        db.setPort(target.Port);
    }
    db.setUserName(target.User);
    db.setPassword(target.Password);
    QStringList options;
    // Only "name=value" pieces of Parameter become connect options; the others are dropped.
    for (const QString& piece : target.Parameter) {
        const QString p = piece.trimmed();
        if (p.contains(QLatin1Char('=')))
            options.append(p);
    }
    options.append(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8")); // last, so that it wins
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (db.open())
        return true;
    if (error)
        *error = QStringLiteral("\"%1\": %2").arg(target.DisplayName(), db.lastError().text());
    return false;
}

bool CreateFirebirdDatabase(const TFirebirdTarget& target, QString* error, bool quickSetup)
{
    PrepareFirebirdEnvironment();
    if (target.Embedded) {
        QDir().mkpath(QFileInfo(target.Database).absolutePath());
    } else if (!ServerHost(target.Server)) {
        if (error)
            *error = InvalidServerText(target);
        return false;
    }
    std::vector<char> dpb{isc_dpb_version1};
    AddDpbString(dpb, isc_dpb_user_name, target.User.toUtf8());
    AddDpbString(dpb, isc_dpb_password, target.Password.toUtf8());
    AddDpbInt(dpb, isc_dpb_page_size, 8192);
    AddDpbInt(dpb, isc_dpb_sql_dialect, 3);
    AddDpbString(dpb, isc_dpb_lc_ctype, "UTF8");
    AddDpbString(dpb, isc_dpb_set_db_charset, "UTF8");
    // Quick setup turns forced writes off only for embedded files; EnsureForcedWrites later turns
    // them back on for a database found with them off.
    if (quickSetup && target.Embedded)
        AddDpbInt(dpb, isc_dpb_force_write, 0);
    const QByteArray path = ConnectString(target).toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (isc_create_database(status, static_cast<short>(path.size()), path.constData(), &handle,
                            static_cast<short>(dpb.size()), dpb.data(), 0)) {
        if (error)
            *error = QStringLiteral("\"%1\": %2").arg(target.DisplayName(), StatusText(status));
        return false;
    }
    // The handle was only needed for the creation and is detached at once; opening goes through
    // Qt.
    isc_detach_database(status, &handle);
    return true;
}

bool OpenOrCreateFirebird(const TFirebirdTarget& target, const QString& connectionName, bool* created, QString* error)
{
    if (created)
        *created = false;
    // A missing embedded file is created with quick setup; for an existing one, a failed open is
    // final.
    if (target.Embedded && !QFileInfo::exists(target.Database)) {
        if (!CreateFirebirdDatabase(target, error, true))
            return false;
        if (created)
            *created = true;
        return OpenFirebird(target, connectionName, error);
    }
    if (OpenFirebird(target, connectionName, error))
        return true;
    if (target.Embedded)
        return false;
    // On a server the file may simply not exist yet. Creating refuses an existing file, so a
    // database that failed to open for another reason is left alone.
    QString createError;
    // The create error is discarded, so on failure the caller keeps the error from the failed
    // open.
    if (!CreateFirebirdDatabase(target, &createError))
        return false;
    if (created)
        *created = true;
    return OpenFirebird(target, connectionName, error);
}

void EnsureForcedWrites(const TFirebirdTarget& target, const QString& connectionName)
{
    if (!target.Embedded)
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        QSqlQuery q(db);
        // Goes on only when the monitoring table reports forced writes off (0); a failed query or
        // any other value returns early.
        if (!q.exec(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")) || !q.next() ||
            q.value(0).toInt() != 0)
            return;
    }
    std::vector<char> dpb{isc_dpb_version1};
    AddDpbString(dpb, isc_dpb_user_name, target.User.toUtf8());
    AddDpbString(dpb, isc_dpb_password, target.Password.toUtf8());
    AddDpbInt(dpb, isc_dpb_force_write, 1);
    const QByteArray path = target.Database.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    // A second attachment with isc_dpb_force_write set to 1 changes the setting; a failed attach
    // is ignored.
    if (isc_attach_database(status, static_cast<short>(path.size()), path.constData(), &handle,
                            static_cast<short>(dpb.size()), dpb.data()) == 0)
        isc_detach_database(status, &handle);
    // The pages written before may still sit in the system's cache: put them on the disk now. The
    // file itself must not be opened and closed here: closing any descriptor of a file drops
    // every lock this process holds on it, the engine's included.
    ::sync();
}

void CloseFirebird(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // The handle is released in its own scope, so no copy is alive when removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void ShutdownFirebird() { fb_shutdown(0, fb_shutrsn_app_stopped); }

bool ProbeServer(const QString& host, int port, int timeoutMs)
{
    const auto server = ServerHost(host);
    // Bad hosts and ports outside 1 to 65535 answer false without touching the network.
    if (!server || port <= 0 || port > 65535)
        return false;
    QTcpSocket socket;
    socket.connectToHost(*server, static_cast<quint16>(port));
    const bool answered = socket.waitForConnected(timeoutMs);
    // The connection is dropped at once; the answer is only whether it was made within timeoutMs.
    socket.abort();
    return answered;
}

} // namespace kv
