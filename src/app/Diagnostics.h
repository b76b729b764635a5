#pragma once
// "Diagnose kopieren": what a bug report needs, as one text for the clipboard: the version and
// build, Qt and the operating system, the configured devices and their states, the database
// (kind, file, size; never a user name or password of the connection file) and the latest log
// lines.

#include <QString>
#include <QStringList>

namespace kv {

struct TSQLConnection;
class THardware;

struct TDiagnosticsParts {
    QString Version;
    int Build = 0;
    QString QtVersion;
    QString System;
    bool Demo = false;
    QStringList Devices;     // one line per configured system with its state
    QStringList StatusTexts; // the status bar's texts
    QString Database;        // kind and where
    QStringList LogLines;    // oldest first
};

// The database as the diagnostics and the log name it: "embedded, <file> (<size> bytes)" or
// "server <host>:<port>, database <name>"; nothing of the user or the password.
QString DescribeDatabase(const TSQLConnection& aSql);

// The configured systems with their last states.
QStringList DescribeDevices(const THardware& aHardware);

// Version, build, Qt and system of this program (the rest stays empty).
TDiagnosticsParts ProgramDiagnostics();

QString DiagnosticsText(const TDiagnosticsParts& aParts);

} // namespace kv
