#pragma once
// Layout databases of their own for the storage, list and archive benchmarks: fresh installations
// in temporary folders with 800 shift-bus rows (20 modules of 40 outputs).

#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/SettingsStore.h"
#include "storage/SqlTable.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace kv::bench {

inline constexpr int kModules = 20, kPorts = 40; // 800 rows

// Points the data, settings and state folders into aDir (and the engine's lock folder to one of
// this user), so a benchmark never touches the user's own installation.
inline void UseTemporaryFolders(const QTemporaryDir& aDir)
{
    ::setenv("KORVELL_DATA_DIR", (aDir.path() + "/common").toLocal8Bit().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (aDir.path() + "/config").toLocal8Bit().constData(), 1);
    ::setenv("XDG_STATE_HOME", (aDir.path() + "/state").toLocal8Bit().constData(), 1);
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        ::setenv("FIREBIRD_LOCK", (QDir::tempPath() + "/korvell-bench-fblock").toLocal8Bit().constData(), 1);
}

// Replaces this PC's shift-bus rows (and, with aModules, its light modules) by 20 modules of 40
// outputs; aTyp gives the effect of module m, port p. One transaction.
inline void InsertShiftBusRows(TDM& aDM, int (*aTyp)(int m, int p), bool aModules)
{
    TSqlTransaction transaction(TDM::kConnectionName);
    if (aModules)
        aDM.LichtModule.Delete({});
    aDM.LichtPunkte.Delete({});
    for (int m = 1; m <= kModules; ++m) {
        if (aModules)
            aDM.LichtModule.Insert({{"Name", pmSQL.DataName}, {"Nummer", m}, {"Typ", QString("Light Module")}, {"Ports", 40}});
        for (int p = 1; p <= kPorts; ++p)
            aDM.LichtPunkte.Insert({{"Name", pmSQL.DataName},
                                    {"Aktiv", p % 3 != 0},
                                    {"PosX", 60 + 24 * p},
                                    {"PosY", 24 + 36 * m},
                                    {"Typ", aTyp(m, p)},
                                    {"Gruppe", 1 + p % 7},
                                    {"Modul", m},
                                    {"Port", p},
                                    {"Kommentar", QString("Licht %1/%2").arg(m).arg(p)},
                                    {"Lichter", 20},
                                    {"Hsi", 0},
                                    {"Speed", p % 5},
                                    {"Sound", false}});
    }
    if (!transaction.Commit())
        std::abort();
}

// The installation of the list and archive benchmarks: some outputs carry multi-output effects.
struct Installation {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    Installation()
    {
        UseTemporaryFolders(dir);
        StartSettingsUnit({});
        dm = std::make_unique<TDM>();
        if (!dm->DataModuleCreate())
            std::abort();
        InsertShiftBusRows(*dm, [](int m, int p) { return p % 10 == 1 ? 38 : (m * kPorts + p) % 17; }, false);
    }
};

inline Installation& TheInstallation()
{
    static Installation installation;
    return installation;
}

} // namespace kv::bench
