#pragma once
// A layout database of its own for the storage and list benchmarks: a fresh installation in a
// temporary folder with 800 shift-bus rows (20 modules of 40 outputs, some with multi-output
// effects), made once per process.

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

struct Installation {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    Installation()
    {
        ::setenv("KORVELL_DATA_DIR", (dir.path() + "/common").toLocal8Bit().constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit().constData(), 1);
        ::setenv("XDG_STATE_HOME", (dir.path() + "/state").toLocal8Bit().constData(), 1);
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            ::setenv("FIREBIRD_LOCK", (QDir::tempPath() + "/korvell-bench-fblock").toLocal8Bit().constData(), 1);
        StartSettingsUnit({});
        dm = std::make_unique<TDM>();
        if (!dm->DataModuleCreate())
            std::abort();
        TSqlTransaction transaction(TDM::kConnectionName);
        dm->LichtPunkte.Delete({});
        for (int m = 1; m <= kModules; ++m)
            for (int p = 1; p <= kPorts; ++p)
                dm->LichtPunkte.Insert({{"Name", pmSQL.DataName},
                                        {"Aktiv", p % 3 != 0},
                                        {"PosX", 60 + 24 * p},
                                        {"PosY", 24 + 36 * m},
                                        {"Typ", p % 10 == 1 ? 38 : (m * kPorts + p) % 17},
                                        {"Gruppe", 1 + p % 7},
                                        {"Modul", m},
                                        {"Port", p},
                                        {"Kommentar", QString("Licht %1/%2").arg(m).arg(p)},
                                        {"Lichter", 20},
                                        {"Hsi", 0},
                                        {"Speed", p % 5},
                                        {"Sound", false}});
        if (!transaction.Commit())
            std::abort();
    }
};

inline Installation& TheInstallation()
{
    static Installation installation;
    return installation;
}

} // namespace kv::bench
