// korvell-seed-layout: switches on a few light points of the layout database that the data
// folders of the environment name (KORVELL_DATA_DIR, XDG_CONFIG_HOME, XDG_STATE_HOME), creating a
// fresh database first when there is none. A new layout has every port of its light modules
// placed but inactive; this makes the first ports of each module active lights of a few common
// effects and switches the shift bus on, so a picture of a fresh layout shows its points. Used by
// scripts/screenshots.sh.
//   korvell-seed-layout [ports per module, default 16]

#include "lights/Licht.h"
#include "lights/RunList.h"
#include "runcontrol/StorageLayoutSource.h"
#include "settings/ProgramSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/KorvellFolders.h"
#include "storage/SettingsStore.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

using namespace kv;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int perModule = argc > 1 ? std::clamp(QByteArray(argv[1]).toInt(), 0, 40) : 16;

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
            }
            TStorageLayoutSource layout(dm);
            layout.LoadLights(false);
            // House lights, plain lamps, street lamps, a blinker, signals, fluorescent tubes.
            static constexpr int kTypes[] = {2, 0, 2, 1, 3, 13, 2, 16};
            int activated = 0;
            RunListeLow.ForEach([&](TLicht& l) {
                const int port = static_cast<int>(static_cast<std::uint32_t>(l.Port));
                if (port < 1 || port > perModule)
                    return;
                l.Typ = kTypes[static_cast<std::size_t>(port - 1) % std::size(kTypes)];
                l.Aktiv = true;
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
