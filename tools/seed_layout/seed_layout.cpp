// korvell-seed-layout: switches on a few light points of the layout database that the data
// folders of the environment name (KORVELL_DATA_DIR, XDG_CONFIG_HOME, XDG_STATE_HOME), creating a
// fresh database first when there is none. A new layout has every port of its light modules
// placed but inactive; this makes the first ports of each module active lights of a few common
// effects and switches the shift bus on, so a picture of a fresh layout shows its points. Used by
// scripts/screenshots.sh.
//   korvell-seed-layout [ports per module, default 16] [--edited] [--run] [--consumption]
// --edited adds what a user draws: text labels, lines of the tracks and two sound points.
// --run lets the program start running by itself at 21:00, so the points show their states.
// --consumption gives the points consumptions of every class, so module 1 draws too much current
// (scripts/list_pages.sh).

#include "runcontrol/LayoutSeed.h"
#include "settings/ProgramSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/KorvellFolders.h"
#include "storage/SettingsStore.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

using namespace kv;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool edited = args.contains(QStringLiteral("--edited"));
    const bool run = args.contains(QStringLiteral("--run"));
    const bool consumption = args.contains(QStringLiteral("--consumption"));
    const int perModule =
        !args.isEmpty() && !args[0].startsWith(QLatin1Char('-')) ? std::clamp(args[0].toInt(), 0, 40) : 16;

    PrepareFirebirdEnvironment();
    StartSettingsUnit({});
    int result = 1;
    {
        TDM dm;
        if (dm.DataModuleCreate() && !dm.Halt()) {
            TLayoutSeeder seeder(dm);
            // The shift bus is switched on, for the program too.
            seeder.EnableSystems(true, pmHardware.KVEasyAktiv, pmHardware.GenAktiv);
            if (run)
                seeder.SetAutorun(21.0 / 24.0, pmFaktor);
            if (edited)
                seeder.AddDrawing();
            const int activated = seeder.ActivateFirstPorts(perModule, consumption);
            if (activated >= 0) {
                std::printf("%d light points switched on\n", activated);
                result = 0;
            }
        }
    }
    TFBIniFile::CloseShared();
    return result;
}
