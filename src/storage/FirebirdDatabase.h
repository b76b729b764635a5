#pragma once
// Reaching a Firebird database through QtSql's QIBASE driver: the embedded engine (a local file
// opened inside this process) or a Firebird server. Creating a database goes through the client
// library directly, because the driver can only open databases that exist.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace kv {

// The user name and the built-in password of new databases. The password is the default of the
// setting "Database"/"Password"; it is never logged or shown.
inline constexpr const char* defDatabaseUser = "SYSDBA";
inline constexpr const char* defDatabasePassword = "quillfern";
inline constexpr int defDatabasePort = 3050;

struct TFirebirdTarget {
    bool Embedded = true;
    QString Server;             // host name or address (server connections)
    int Port = defDatabasePort; // server port
    QString Database;           // file path; on the server for a server connection
    QString User = QString::fromLatin1(defDatabaseUser);
    QString Password = QString::fromLatin1(defDatabasePassword);
    QStringList Parameter; // extra connection options "NAME=VALUE"

    // The name to show to the user: the file, and "@server" for a server connection.
    QString DisplayName() const;
};

// A database error that a loading routine passes on to its caller.
class TDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens (adding when needed) the Qt connection `connectionName` to the target. The error text
// names the database and the reason, never the password.
bool OpenFirebird(const TFirebirdTarget& target, const QString& connectionName, QString* error);

// Creates a new, empty database (UTF8, page size 8192). Never replaces an existing file: the engine
// refuses to create a file that exists. With `quickSetup` a new embedded file starts without
// forced writes, so that building its tables does not wait on the disk for every page; the
// caller turns them on with EnsureForcedWrites when the database is set up.
bool CreateFirebirdDatabase(const TFirebirdTarget& target, QString* error, bool quickSetup = false);

// Makes sure an embedded database writes every page through to the disk (the layout must survive
// a power cut), and flushes what was written before. Server databases are the server's business.
void EnsureForcedWrites(const TFirebirdTarget& target, const QString& connectionName);

// Opens the target; when that fails and the file does not exist (embedded) or cannot be opened
// (server), creates it and opens it. `created` tells whether a new database was made.
bool OpenOrCreateFirebird(const TFirebirdTarget& target, const QString& connectionName, bool* created, QString* error);

// Closes and removes the Qt connection.
void CloseFirebird(const QString& connectionName);

// Stops the embedded engine's threads and detaches everything still attached. Called once when
// the program ends, after every connection was closed.
void ShutdownFirebird();

// A server as the client library and the socket are given it: an address text in its plain
// dotted form (their own parsers would read "192.168.001.010" as octal, 192.168.1.8), a host name
// as it stands, nothing for any other text.
std::optional<QString> ServerHost(const QString& text);

// Answers whether something accepts TCP connections on host:port within the time. A Firebird
// server is probed at its own port: an ICMP ping needs rights a desktop user lacks and says
// nothing about the database service.
bool ProbeServer(const QString& host, int port, int timeoutMs);

} // namespace kv
