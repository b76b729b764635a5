/*
 * Builds the clipboard text for a bug report. DescribeDatabase and DescribeDevices turn the
 * connection settings and the hardware's last states into readable lines, and ProgramDiagnostics
 * fills in the version, build, Qt and system fields. The caller adds the demonstration flag, the
 * status texts and the log lines to TDiagnosticsParts, and DiagnosticsText joins everything into
 * one newline-terminated text.
 */
#include "app/Diagnostics.h"

#include "runcontrol/Hardware.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "ui/tools/InfoForm.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>

namespace kv {

namespace {

// A system that is switched off in the settings reads "off" whatever its running state. Otherwise
// the hardware's last state picks between running and not running.
QString State(bool aEnabled, bool aRunning)
{
    if (!aEnabled)
        return QStringLiteral("off");
    return aRunning ? QStringLiteral("on, running") : QStringLiteral("on, not running");
}

} // namespace

QString DescribeDatabase(const TSQLConnection& aSql)
{
    // Only the two server kinds print host and port. Every other location is described as an
    // embedded file.
    if (aSql.DataStandort == dlServerOnNetwork || aSql.DataStandort == dlServiceOnThisPC) {
        const QString kind = aSql.DataStandort == dlServerOnNetwork ? QStringLiteral("server on the network")
                                                                    : QStringLiteral("service on this PC");
        // With no database name configured, the name comes from DataDatabaseFileName.
        const QString name = aSql.DataDatabase.isEmpty() ? DataDatabaseFileName(aSql) : aSql.DataDatabase;
        return QStringLiteral("%1 %2:%3, database %4").arg(kind, aSql.Server).arg(aSql.Port).arg(name);
    }
    const QString file = GetDatabaseKVfdbFile(aSql);
    // An empty result from GetDatabaseKVfdbFile means no file was found. The report then has no
    // size to show.
    if (file.isEmpty())
        return QStringLiteral("embedded, no database file found");
    return QStringLiteral("embedded, %1 (%2 bytes)").arg(file).arg(QFileInfo(file).size());
}

QStringList DescribeDevices(const THardware& aHardware)
{
    // All six systems are listed every time, the switched-off ones included, so the report always
    // has the same shape.
    return {
        QStringLiteral("shift bus (controller %1): %2")
            .arg(QString::fromStdString(pmIPAddr.Get()), State(pmHardware.ZelnetAktiv, aHardware.ZelnetLastState())),
        QStringLiteral("Devo RGB interface: %1").arg(State(pmHardware.KVEasyAktiv, aHardware.EasyLastState())),
        QStringLiteral("DCC generator: %1").arg(State(pmHardware.GenAktiv, aHardware.DCCGenLastState())),
        QStringLiteral("DC control (%1): %2")
            .arg(QString::fromStdString(pmHardware.Vantor.IP.Get()),
                 State(pmHardware.VantorAktiv, aHardware.VantorLastState())),
        QStringLiteral("HSI-88 push-buttons: %1").arg(State(pmHardware.HSI88Aktiv, aHardware.HsiLastState())),
        QStringLiteral("room light (kind %1): %2").arg(pmRaumTyp.Load()).arg(State(pmRaumTyp != 0, aHardware.DMXLastState())),
    };
}

TDiagnosticsParts ProgramDiagnostics()
{
    TDiagnosticsParts parts;
    parts.Version = QString::fromLatin1(Version);
    parts.Build = TInfoForm::BuildNumber();
    parts.QtVersion = QString::fromLatin1(qVersion());
    // The result has the form "name (kernel type kernel version, architecture)".
    parts.System = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
                   QSysInfo::kernelVersion() + QStringLiteral(", ") + QSysInfo::currentCpuArchitecture() +
                   QLatin1Char(')');
    return parts;
}

QString DiagnosticsText(const TDiagnosticsParts& aParts)
{
    QStringList lines;
    // Outside the demonstration the third argument is an empty string, so the line ends after the
    // build.
    lines << QStringLiteral("Korvell %1 (build %2)%3")
                 .arg(aParts.Version)
                 .arg(aParts.Build)
                 .arg(aParts.Demo ? QStringLiteral(", demonstration") : QString());
    lines << QStringLiteral("Qt %1").arg(aParts.QtVersion);
    lines << QStringLiteral("System: %1").arg(aParts.System);
    lines << QStringLiteral("Database: %1").arg(aParts.Database);
    lines << QString() << QStringLiteral("Devices:");
    for (const QString& d : aParts.Devices)
        lines << QStringLiteral("  ") + d;
    lines << QString() << QStringLiteral("Status bar:");
    // Empty panel texts are left out, so the number of lines can be smaller than the number of
    // panels.
    for (const QString& s : aParts.StatusTexts)
        if (!s.isEmpty())
            lines << QStringLiteral("  ") + s;
    // The header gives the number of log lines. The lines that follow are not indented.
    lines << QString() << QStringLiteral("Latest log lines (%1):").arg(aParts.LogLines.size());
    lines << aParts.LogLines;
    // The joined text also ends in a newline.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace kv
