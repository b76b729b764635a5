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

#include "lights/Licht.h"
#include "lights/RunList.h"
#include "runcontrol/StorageLayoutSource.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/KorvellFolders.h"
#include "storage/LayoutEdits.h"
#include "storage/SettingsStore.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

using namespace kv;

namespace {

// Labels, the tracks as lines under the module rows, and two sound points below them.
void AddDrawing(TDM& aDM)
{
    TLayoutEdits edits(aDM);
    edits.InsertLabel(48, 276, QStringLiteral("Bahnhof Nord"));
    edits.InsertLabel(468, 276, QStringLiteral("Kirche"));
    edits.InsertLabel(828, 276, QStringLiteral("Depot"));
    const int track[][4] = {{36, 300, 1020, 300}, {36, 312, 600, 312}, {600, 312, 660, 348},
                            {660, 348, 1020, 348}, {36, 12, 36, 300},  {1020, 12, 1020, 348}};
    for (const auto& l : track)
        edits.InsertLine(l[0], l[1], l[2], l[3]);
    for (int i = 0; i < 2; ++i)
        aDM.LichtSounds.Insert({{QStringLiteral("Name"), pmSQL.DataName},
                                {QStringLiteral("Aktiv"), true},
                                {QStringLiteral("PosX"), 60 + 24 * i},
                                {QStringLiteral("PosY"), 372},
                                {QStringLiteral("Gruppe"), 1},
                                {QStringLiteral("Kommentar"), i == 0 ? QStringLiteral("Glocke") : QStringLiteral("Zug")},
                                {QStringLiteral("Hsi"), 0},
                                {QStringLiteral("Loop"), false},
                                {QStringLiteral("Pfad"), QString()},
                                {QStringLiteral("Volume"), 80}});
}

} // namespace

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
            // Only the points of a switched-on output system are loaded (and shown): the shift
            // bus is switched on, for the program too.
            pmHardware.ZelnetAktiv = true;
            {
                TFBIniFile ini(SettingsIniFile());
                ini.WriteBool(QStringLiteral("Hardware2"), QStringLiteral("ZelnetAktiv"), true);
                if (run) {
                    ini.WriteBool(QStringLiteral("Status"), QStringLiteral("Run"), true);
                    ini.WriteTime(QStringLiteral("Edit"), QStringLiteral("StartZeit"), 21.0 / 24.0);
                }
            }
            if (edited)
                AddDrawing(dm);
            TStorageLayoutSource layout(dm);
            layout.LoadLights(false);
            // House lights, plain lamps, street lamps, a blinker, signals, fluorescent tubes.
            static constexpr int kTypes[] = {2, 0, 2, 1, 3, 13, 2, 16};
            static constexpr int kGroups[] = {2, 5, 4, 6, 7, 1};
            int activated = 0;
            RunListeLow.ForEach([&](TLicht& l) {
                const int port = static_cast<int>(static_cast<std::uint32_t>(l.Port));
                const int modul = static_cast<int>(static_cast<std::uint32_t>(l.Modul));
                // A fresh layout has rows for modules that the chain does not (yet) have: their
                // outputs would share one place, and the run would refuse to start.
                if (port < 1 || port > perModule || modul < 1 || modul >= static_cast<int>(pmModule.size()) ||
                    port > pmModule[static_cast<std::size_t>(modul)])
                    return;
                l.Typ = kTypes[static_cast<std::size_t>(port - 1) % std::size(kTypes)];
                // Groups lit at different hours: always, the street lights, the evening ones, the
                // station square, the alley and one switched by hand.
                l.Gruppe = kGroups[static_cast<std::size_t>(port + modul) % std::size(kGroups)];
                l.Aktiv = true;
                if (consumption) {
                    static constexpr int kLoads[] = {20, 5, 40, 120, 20, 500, 1000, 20};
                    l.Verbrauch = modul == 1 ? kLoads[static_cast<std::size_t>(port - 1) % std::size(kLoads)] : 20;
                }
                ++activated;
            });
            if (layout.SaveLights()) {
                std::printf("%d light points switched on\n", activated);
                result = 0;
            }
        }
    }
    TFBIniFile::CloseShared();
    return result;
}
