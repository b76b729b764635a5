/*
 * Seeds a layout database without a user: EnableSystems and SetAutorun set the program settings in
 * memory and write the same values to the settings ini, AddDrawing inserts labels, track lines and
 * sound points, and ActivateFirstPorts loads every light into the run lists, edits the shift-bus
 * ones in RunListeLow, saves them and empties the lists again. ReplaceLights rewrites this PC's
 * module and light rows directly in the tables inside one SQL transaction. OutputsOf needs no
 * database: it builds a probe light and counts the run-list entries it owns.
 */
#include "runcontrol/LayoutSeed.h"

#include "lights/Licht.h"
#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "runcontrol/StorageLayoutSource.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/LayoutEdits.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace kv {

TLayoutSeeder::TLayoutSeeder(TDM& aDM) : dm_(aDM) {}

void TLayoutSeeder::EnableSystems(bool aShiftBus, bool aDevo, bool aDcc)
{
    // Only the points of a switched-on output system are loaded (and shown).
    pmHardware.ZelnetAktiv = aShiftBus;
    pmHardware.KVEasyAktiv = aDevo;
    pmHardware.GenAktiv = aDcc;
    // The pm fields act at once; the ini copy under section Hardware2 keeps the same three flags
    // for later reads of the settings.
    TFBIniFile ini(SettingsIniFile());
    const QString section = QStringLiteral("Hardware2");
    ini.WriteBool(section, QStringLiteral("ZelnetAktiv"), aShiftBus);
    ini.WriteBool(section, QStringLiteral("KVEasyAktiv"), aDevo);
    ini.WriteBool(section, QStringLiteral("GenAktiv"), aDcc);
}

void TLayoutSeeder::SetAutorun(double aStartZeit, int aFaktor)
{
    pmRunStatus = true;
    pmStartZeit = aStartZeit;
    pmFaktor = aFaktor;
    TFBIniFile ini(SettingsIniFile());
    ini.WriteBool(QStringLiteral("Status"), QStringLiteral("Run"), true);
    // The start time is stored with WriteTime, so aStartZeit is a day fraction, such as 0.75 for
    // 18:00.
    ini.WriteTime(QStringLiteral("Edit"), QStringLiteral("StartZeit"), aStartZeit);
    ini.WriteInteger(QStringLiteral("Edit"), QStringLiteral("Faktor"), aFaktor);
}

void TLayoutSeeder::AddDrawing()
{
    // Labels and lines go through TLayoutEdits; the sound points below are inserted straight into
    // LichtSounds.
    TLayoutEdits edits(dm_);
    edits.InsertLabel(48, 276, QStringLiteral("Bahnhof Nord"));
    edits.InsertLabel(468, 276, QStringLiteral("Kirche"));
    edits.InsertLabel(828, 276, QStringLiteral("Depot"));
    // Each row is x1, y1, x2, y2 for InsertLine; the last two rows are vertical lines at x 36 and
    // x 1020.
    const int track[][4] = {{36, 300, 1020, 300}, {36, 312, 600, 312}, {600, 312, 660, 348},
                            {660, 348, 1020, 348}, {36, 12, 36, 300},  {1020, 12, 1020, 348}};
    for (const auto& l : track)
        edits.InsertLine(l[0], l[1], l[2], l[3]);
    // Two sound points 24 apart under this PC's name: i = 0 at PosX 60 commented Glocke, i = 1 at
    // PosX 84 commented Zug, both in group 1 at volume 80 with no path.
    for (int i = 0; i < 2; ++i)
        dm_.LichtSounds.Insert({{QStringLiteral("Name"), pmSQL.DataName},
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

int TLayoutSeeder::ActivateFirstPorts(int aPerModule, bool aConsumption)
{
    TStorageLayoutSource layout(dm_);
    // False loads in edit mode, so inactive lights are in the run lists too and can be switched on
    // here.
    layout.LoadLights(false);
    // House lights, plain lamps, street lamps, a blinker, signals, fluorescent tubes.
    static constexpr int kTypes[] = {2, 0, 2, 1, 3, 13, 2, 16};
    static constexpr int kGroups[] = {2, 5, 4, 6, 7, 1};
    int activated = 0;
    RunListeLow.ForEach([&](TLicht& l) {
        const int port = static_cast<int>(static_cast<std::uint32_t>(l.Port));
        const int modul = static_cast<int>(static_cast<std::uint32_t>(l.Modul));
        // A fresh layout has rows for modules that the chain does not (yet) have: their outputs
        // would share one place, and the run would refuse to start.
        if (port < 1 || port > aPerModule || modul < 1 || modul >= static_cast<int>(pmModule.size()) ||
            port > pmModule[static_cast<std::size_t>(modul)])
            return;
        // Only ports 1..aPerModule of modules 1..pmModule.size()-1 that are within that module's
        // own port count get here. Ports cycle through the eight types: ports 1 and 9 get
        // kTypes[0] = 2, port 4 gets kTypes[3] = 1. The group follows port plus module: module 1,
        // port 3 gives (3 + 1) % 6 = 4, group 7; module 2, port 4 gives 0, group 2.
        l.Typ = kTypes[static_cast<std::size_t>(port - 1) % std::size(kTypes)];
        // Groups lit at different hours: always, the street lights, the evening ones, the station
        // square, the alley and one switched by hand.
        l.Gruppe = kGroups[static_cast<std::size_t>(port + modul) % std::size(kGroups)];
        l.Aktiv = true;
        if (aConsumption) {
            static constexpr int kLoads[] = {20, 5, 40, 120, 20, 500, 1000, 20};
            // Only module 1 spreads its loads by port (port 7 gets 1000); every light of any other
            // module gets 20.
            l.Verbrauch = modul == 1 ? kLoads[static_cast<std::size_t>(port - 1) % std::size(kLoads)] : 20;
        }
        ++activated;
    });
    // The edits exist only in the run lists until SaveLights writes them back; the lists are
    // emptied afterwards whether or not the save worked.
    const bool saved = layout.SaveLights();
    ClearRunLists();
    // On a failed save the answer is -1 even though the lights were edited in memory, and the run
    // lists are already empty.
    return saved ? activated : -1;
}

int TLayoutSeeder::OutputsOf(int aTyp)
{
    // An effect lends its slaves to RunListeLow as it is made: count them on a probe.
    const std::unique_ptr<TLicht> probe = CreateLicht(lsVIZ, aTyp);
    // Starts at one for the probe itself; each other list entry whose Owner is the probe adds one
    // output.
    int outputs = 1;
    RunListeLow.ForEach([&](const TLicht& l) {
        if (l.Owner == probe.get() && &l != probe.get())
            ++outputs;
    });
    return outputs;
}

// Every delete and insert runs in one transaction; ok turns false at the first failure, after
// which insert does nothing and the transaction is never committed.
bool TLayoutSeeder::ReplaceLights(const std::vector<TSeedLight>& aLights, int aModules, QString* aError)
{
    const QString name = pmSQL.DataName;
    const TFieldValues mine{{QStringLiteral("Name"), name}};
    TSqlTransaction transaction(TDM::kConnectionName);
    // When the transaction could not begin, ok is false from the start and no table is touched.
    bool ok = transaction.Active();
    const auto insert = [&](TSqlTable& aTable, const TFieldValues& aValues) {
        if (ok && !aTable.Insert(aValues, aError))
            ok = false;
    };
    // Only rows carrying this PC's name are deleted, so other PCs' layouts stay; a negative count
    // means the delete failed. LichtSounds is not among these tables, so sound points stay.
    for (TSqlTable* table : {&dm_.LichtPunkte, &dm_.LichtEasy, &dm_.LichtDCC, &dm_.LichtModule})
        if (ok && table->Delete(mine, aError) < 0)
            ok = false;
    // Modules are numbered 1..aModules with 40 ports each; zero modules leaves the chain empty.
    for (int m = 1; m <= aModules; ++m)
        insert(dm_.LichtModule, {{QStringLiteral("Name"), name},
                                 {QStringLiteral("Nummer"), m},
                                 {QStringLiteral("Typ"), QStringLiteral("Light Module")},
                                 {QStringLiteral("Ports"), 40}});
    for (const TSeedLight& l : aLights) {
        TFieldValues common{{QStringLiteral("Name"), name},
                            {QStringLiteral("Aktiv"), true},
                            {QStringLiteral("PosX"), l.PosX},
                            {QStringLiteral("PosY"), l.PosY},
                            {QStringLiteral("Typ"), l.Typ},
                            {QStringLiteral("Gruppe"), l.Gruppe},
                            {QStringLiteral("Kommentar"), l.Kommentar},
                            {QStringLiteral("Lichter"), 20},
                            {QStringLiteral("Hsi"), 0},
                            {QStringLiteral("Speed"), 2},
                            {QStringLiteral("Sound"), false}};
        // The system picks the table and its address fields: the shift bus by Modul and Port, the
        // Devo by Addr and its colour, DCC by DCCAddr and DCCTyp; l.Addr serves both the Devo and
        // DCC.
        switch (l.System) {
        case lsVIZ:
            common.append({{QStringLiteral("Modul"), l.Modul},
                           {QStringLiteral("Port"), l.Port},
                           {QStringLiteral("Wert3"), 0},
                           {QStringLiteral("Wert4"), 0},
                           {QStringLiteral("Wert5"), 0}});
            insert(dm_.LichtPunkte, common);
            break;
        case lsEasy:
            common.append({{QStringLiteral("Addr"), l.Addr},
                           {QStringLiteral("Wert3"), 0},
                           {QStringLiteral("Wert4"), 0},
                           {QStringLiteral("Wert5"), 0},
                           {QStringLiteral("Hue"), static_cast<double>(l.Hue)},
                           {QStringLiteral("Helligkeit"), l.Helligkeit},
                           {QStringLiteral("Saturation"), static_cast<double>(l.Saturation)}});
            insert(dm_.LichtEasy, common);
            break;
        case lsDCC:
            common.append({{QStringLiteral("DCCAddr"), l.Addr},
                           {QStringLiteral("DCCTyp"), l.DCCTyp},
                           {QStringLiteral("Einschaltwert"), 0},
                           {QStringLiteral("DCCAusgang"), 0}});
            insert(dm_.LichtDCC, common);
            break;
        default:
            // The loop goes on after an unknown system, but with ok false every later insert is
            // skipped.
            if (aError)
                *aError = QStringLiteral("no light table for system %1").arg(static_cast<int>(l.System));
            ok = false;
            break;
        }
    }
    // Commit is tried only when every step worked; its error text then becomes the reason.
    if (ok && !transaction.Commit()) {
        if (aError)
            *aError = transaction.Error();
        ok = false;
    }
    return ok;
}

} // namespace kv
