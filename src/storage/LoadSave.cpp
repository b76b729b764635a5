/*
 * Turns this PC's rows of the light, sound and label tables into objects, and writes the lights
 * back. Only rows whose "Name" equals pmSQL.DataName are read or written. LoadLichter and
 * LoadSounds build each light with CreateLicht, configure it from its row, hand it to a run list
 * and register its push button in the Hsi map, collecting problems in Notes. Saving has two steps:
 * CollectLight and CollectSound copy the column values into TSaveItem during ForEach, then
 * WriteItems finds each item's row by position and updates it in one transaction. Both sides read
 * rows in "Nummer" order, which WriteItems relies on when several rows share a position.
 */
#include "storage/LoadSave.h"

#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "platform/Rounding.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/LayoutEdits.h"
#include "storage/MessageDialog.h"
#include "storage/PushButtonMap.h"
#include "storage/StorageTexts.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

namespace kv {

namespace {

// A null column gives aDefault; a value that does not convert gives 0, as QVariant::toInt does.
int Int(const QSqlRecord& row, const char* column, int aDefault)
{
    const QVariant v = row.value(QLatin1String(column));
    return v.isNull() ? aDefault : v.toInt();
}

double Real(const QSqlRecord& row, const char* column, double aDefault)
{
    const QVariant v = row.value(QLatin1String(column));
    return v.isNull() ? aDefault : v.toDouble();
}

bool Bool(const QSqlRecord& row, const char* column) { return Int(row, column, 0) != 0; }

// Clamps before narrowing, so -5 becomes 0 and 70000 becomes 65535, never a wrapped value.
std::uint16_t Word(int value) { return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF)); }

// A null column and any stored value outside spSehrSchnell..spSehrLangsam both give spNormal.
TEffektSpeed Speed(const QSqlRecord& row)
{
    const int speed = Int(row, "Speed", spNormal);
    return speed >= spSehrSchnell && speed <= spSehrLangsam ? static_cast<TEffektSpeed>(speed) : spNormal;
}

// For a row with Nummer 12 at (100, 40) this gives "Nr. 12 (100, 40)", the prefix of each note in
// Notes.
QString Describe(const QSqlRecord& row)
{
    return QStringLiteral("Nr. %1 (%2, %3)")
        .arg(Int(row, "Nummer", 0))
        .arg(Int(row, "PosX", 0))
        .arg(Int(row, "PosY", 0));
}

// What SaveLichter writes for one object, copied while its list is locked.
struct TSaveItem {
    // The table whose row the item replaces.
    TSqlTable* Table;
    // The light's current position, which WriteItems uses to find its row.
    int X, Y;
    TFieldValues Values;
};

// Packs module and input into one column: module 3, input 5 gives 3*256+5 = 773. The loaders split
// it back with /256 and %256, so the round trip holds only for inputs below 256.
int HsiCode(const TLicht& l)
{
    std::uint32_t modul = 0, input = 0;
    l.GetHSI(modul, input);
    return static_cast<int>(modul * 256 + input);
}

// The columns that every light table shares, appended to the system-specific ones; wert2 and wert3
// are read but not stored.
TFieldValues CommonValues(const TLicht& l)
{
    TEffektSpeed speed = spNormal;
    int wert2 = 0, wert3 = 0;
    bool sound = false;
    l.GetOption(speed, wert2, wert3, sound);
    // "Wert3"/"Wert4" are not written: the loader does not read them into the light, so writing
    // the light's values would replace what is stored with zeros.
    return {{QStringLiteral("PosX"), l.GetX()},
            {QStringLiteral("PosY"), l.GetY()},
            {QStringLiteral("Kommentar"), QString::fromStdString(l.GetKommentar(255))},
            {QStringLiteral("Lichter"), l.Verbrauch.Load()},
            {QStringLiteral("Hsi"), HsiCode(l)},
            {QStringLiteral("Speed"), static_cast<int>(speed)},
            {QStringLiteral("Sound"), sound},
            {QStringLiteral("Aktiv"), l.Aktiv.Load()}};
}

void CollectLight(TDM& dm, const TLicht& l, std::vector<TSaveItem>& items)
{
    // Sound points are written by their own pass; the slaves of an effect have no row.
    if (l.SoundPunkt || l.Owner != &l)
        return;
    // The table and the system-specific columns are chosen by the light's output system.
    TFieldValues values;
    TSqlTable* table = nullptr;
    switch (l.GetSystem()) {
    case lsVIZ: {
        int typ = 0, gruppe = 0, verbrauch = 0;
        std::uint16_t modul = 0, port = 0;
        // Module and port come back from the light's configuration, which is where LoadLichter put
        // them through SetConfig.
        l.GetConfig(typ, gruppe, modul, port, verbrauch);
        table = &dm.LichtPunkte;
        values = {{QStringLiteral("Typ"), typ},
                  {QStringLiteral("Gruppe"), gruppe},
                  {QStringLiteral("Modul"), static_cast<int>(modul)},
                  {QStringLiteral("Port"), static_cast<int>(port)}};
        break;
    }
    case lsEasy:
        // Hue and saturation stay as the list editor stored them: the light holds them rounded.
        table = &dm.LichtEasy;
        values = {{QStringLiteral("Typ"), l.GetTyp()},
                  {QStringLiteral("Gruppe"), l.Gruppe.Load()},
                  {QStringLiteral("Addr"), static_cast<int>(l.Addr.Load())},
                  {QStringLiteral("Helligkeit"), l.Helligkeit.Load()}};
        break;
    case lsDCC:
        table = &dm.LichtDCC;
        values = {{QStringLiteral("Typ"), l.GetTyp()},
                  {QStringLiteral("Gruppe"), l.Gruppe.Load()},
                  {QStringLiteral("DCCAddr"), static_cast<int>(l.Addr.Load())},
                  {QStringLiteral("DCCTyp"), static_cast<int>(l.DCCTyp.Load())}};
        break;
    // Any other system, such as lsSound, gets no item here.
    default: return;
    }
    values += CommonValues(l);
    // PosX/PosY are also in values, so the row found at this position is written with the same
    // position.
    items.push_back({table, l.GetX(), l.GetY(), values});
}

void CollectSound(TDM& dm, const TLicht& l, std::vector<TSaveItem>& items)
{
    // Only the sound point that owns its effect gets a row, just as in CollectLight.
    if (!l.SoundPunkt || l.Owner != &l)
        return;
    std::string pfad;
    int volume = 0;
    bool loop = false;
    // The text of the path is limited to 255 as with the comment; "Aktiv" and "Typ" are not
    // written, so the stored values stay.
    l.GetSoundpunkt(pfad, 255, volume, loop);
    items.push_back({&dm.LichtSounds,
                     l.GetX(),
                     l.GetY(),
                     {{QStringLiteral("Gruppe"), l.Gruppe.Load()},
                      {QStringLiteral("PosX"), l.GetX()},
                      {QStringLiteral("PosY"), l.GetY()},
                      {QStringLiteral("Kommentar"), QString::fromStdString(l.GetKommentar(255))},
                      {QStringLiteral("Hsi"), HsiCode(l)},
                      {QStringLiteral("Pfad"), QString::fromStdString(pfad)},
                      {QStringLiteral("Loop"), loop},
                      {QStringLiteral("Volume"), volume}}});
}

// Writes the items, each to the row of this PC at its position, in one transaction: either every
// row is written or none. Several rows at one position are matched to the objects in the order
// both were loaded, so no row is written twice. An object whose row is not found (moved but not
// yet written by the position update) is skipped. Answers false with the reason on any error.
bool WriteItems(const std::vector<TSaveItem>& items, QString* error)
{
    const QString name = pmSQL.DataName;
    // Filled the first time an item of a table comes up. The keys at each position are row ids in
    // "Nummer" order, so they line up with the load order.
    QHash<TSqlTable*, QHash<QPair<int, int>, QList<int>>> rowsAt; // table -> position -> free keys
    TSqlTransaction transaction(TDM::kConnectionName);
    if (!transaction.Active()) {
        *error = transaction.Error();
        return false;
    }
    for (const TSaveItem& item : items) {
        try {
            if (!rowsAt.contains(item.Table)) {
                // One select per table, for all of this PC's rows; the positions hold the row's
                // stored, not current, coordinates.
                QHash<QPair<int, int>, QList<int>>& positions = rowsAt[item.Table];
                for (const QSqlRecord& r :
                     item.Table->Select({{QStringLiteral("Name"), name}}, {QStringLiteral("Nummer")}))
                    positions[{Int(r, "PosX", 0), Int(r, "PosY", 0)}].append(Int(r, "Nummer", 0));
            }
        } catch (const std::exception& e) {
            *error = QString::fromStdString(e.what());
            // A failed select ends the save with the exception text as the reason, before anything
            // is committed.
            return false;
        }
        // operator[] yields an empty list for a position that has no row.
        QList<int>& keys = rowsAt[item.Table][{item.X, item.Y}];
        // No row at this position: the light was moved and its row still holds the old place, so
        // the item is skipped.
        if (keys.isEmpty())
            continue;
        // Taking the key consumes it. Three lights at (10, 20) with two rows there get the two
        // rows in "Nummer" order, and the third is skipped.
        const int nummer = keys.takeFirst();
        QString why;
        // Only a negative answer is an error; an update that touches no row still counts as
        // written.
        if (item.Table->Update({{QStringLiteral("Nummer"), nummer}}, item.Values, &why) < 0) {
            *error = QStringLiteral("%1 (%2, %3): %4").arg(item.Table->Name()).arg(item.X).arg(item.Y).arg(why);
            return false;
        }
    }
    if (!transaction.Commit()) {
        *error = transaction.Error();
        return false;
    }
    return true;
}

bool Write(const std::vector<TSaveItem>& items)
{
    QString error;
    if (WriteItems(items, &error))
        return true;
    // The user sees strSaveFailed() followed by the reason, e.g. "<table> (100, 40): <driver
    // message>".
    KVMessageDlg(strSaveFailed() + error, TMsgDlgType::mtError, mbOK, mbOK);
    return false;
}

} // namespace

TLoadSave::TLoadSave(TDM& dm) : dm_(dm) {}

void TLoadSave::ReadModuleList()
{
    // The chains read are not kept here; LoadModule fills pmModule itself.
    TLayoutEdits(dm_).LoadModule();
}

void TLoadSave::LoadLichter(bool aRunMode)
{
    // The push-button map is rebuilt from the rows. This clears it, so LoadSounds must run after
    // LoadLichter, or the sound points' entries are lost.
    ClearHsiMelder();
    ReadModuleList();
    struct Source {
        bool On;
        TSqlTable* Table;
        TLichtSystem System;
    };
    // One table per output system; a system that is off in the hardware settings is not read at
    // all.
    const Source sources[] = {{pmHardware.ZelnetAktiv, &dm_.LichtPunkte, lsVIZ},
                              {pmHardware.KVEasyAktiv, &dm_.LichtEasy, lsEasy},
                              {pmHardware.GenAktiv, &dm_.LichtDCC, lsDCC}};
    for (const Source& source : sources) {
        if (!source.On)
            continue;
        // Ordered by "Nummer", which is the same order WriteItems uses to match rows at equal
        // positions.
        const auto rows = source.Table->Select({{QStringLiteral("Name"), pmSQL.DataName}}, {QStringLiteral("Nummer")});
        for (const QSqlRecord& row : rows) {
            const bool aktiv = Bool(row, "Aktiv");
            // In edit mode inactive rows are loaded too, so they can be edited and saved with
            // their flag.
            if (aRunMode && !aktiv)
                continue;
            const int typ = Int(row, "Typ", 0);
            const int gruppe = Int(row, "Gruppe", 0);
            const int lichter = Int(row, "Lichter", 0);
            std::unique_ptr<TLicht> licht = CreateLicht(source.System, typ);
            licht->System = source.System;
            licht->SetAktiv(aktiv);
            bool outside = false;
            switch (source.System) {
            case lsVIZ:
                licht->SetConfig(typ, gruppe, Word(Int(row, "Modul", 0)), Word(Int(row, "Port", 0)), lichter);
                // A shift position of 0 or above kMaxShiftPos lies outside the output buffer.
                outside = licht->ShiftPos == 0 || licht->ShiftPos > kMaxShiftPos;
                break;
            case lsEasy: {
                const int addr = Int(row, "Addr", 0);
                // Both a null column and a stored 0 give 80.
                int helligkeit = Int(row, "Helligkeit", 80);
                if (helligkeit == 0)
                    helligkeit = 80;
                // Hue and saturation are stored as reals and rounded to ints here; the saver does
                // not write them back.
                licht->SetConfigEasy(typ, gruppe, Word(addr), lichter, helligkeit,
                                     static_cast<int>(Round(Real(row, "Hue", 0.5))),
                                     static_cast<int>(Round(Real(row, "Saturation", 0.4))));
                outside = addr < 1 || addr > static_cast<int>(kMaxEasyAddr);
                break;
            }
            // Only lsDCC reaches this branch, since the sources hold three systems.
            default: {
                const int addr = Int(row, "DCCAddr", 0);
                licht->SetConfigDCC(typ, gruppe, addr, Int(row, "DCCTyp", 0), lichter);
                outside = addr < 1 || addr > static_cast<int>(kMaxDccAddr);
                break;
            }
            }
            // In run mode a light outside the range is noted and dropped; in edit mode it is noted
            // but kept, so the user can move or fix it.
            if (outside) {
                Notes.append(QStringLiteral("%1 %2: Adresse außerhalb des Ausgabebereichs%3")
                                 .arg(source.Table->Name(), Describe(row),
                                      aRunMode ? QStringLiteral(", nicht geladen") : QString()));
                if (aRunMode)
                    continue;
            }
            licht->SetKommentar(row.value(QStringLiteral("Kommentar")).toString().toStdString());
            // Wert3/Wert4 are not read, which is why CommonValues does not write them.
            licht->SetOption(Speed(row), 0, 0, Bool(row, "Sound"));
            const int y = Int(row, "PosY", 0);
            licht->SetPosition(Int(row, "PosX", 0), y);
            // The running maximum of y over every loaded light and sound; loading only ever raises
            // it.
            LetzterPunkt = std::max(LetzterPunkt, y);
            const int hsi = Int(row, "Hsi", 0);
            // E.g. 773 gives module 3 and input 5.
            if (hsi > 0)
                licht->SetHSI(static_cast<std::uint32_t>(hsi / 256), static_cast<std::uint32_t>(hsi % 256));
            // Shift-bus lights are split into the high or low list by GetHigh; Easy and DCC each
            // have one list.
            RunList& list = source.System == lsVIZ    ? (licht->GetHigh() ? RunListeHigh : RunListeLow)
                            : source.System == lsEasy ? RunListeEasy
                                                      : RunListeDCC;
            // The list takes ownership; the returned pointer is what the push-button map stores.
            TLicht* added = list.Add(std::move(licht));
            // A push button the map cannot hold is only noted; the light stays loaded.
            if (hsi > 0 && !SetHsiMelder(hsi / 256, hsi % 256, added))
                Notes.append(QStringLiteral("%1 %2: Taster %3 liegt außerhalb der Tastertabelle")
                                 .arg(source.Table->Name(), Describe(row))
                                 .arg(hsi));
        }
    }
}

void TLoadSave::LoadSounds(bool aRunMode)
{
    // Unlike the lights, sound points are read whatever the hardware switches say.
    const auto rows = dm_.LichtSounds.Select({{QStringLiteral("Name"), pmSQL.DataName}}, {QStringLiteral("Nummer")});
    for (const QSqlRecord& row : rows) {
        if (aRunMode && !Bool(row, "Aktiv"))
            continue;
        std::unique_ptr<TLicht> sound = CreateLicht(lsSound, kTypSoundpunkt);
        sound->System = lsSound;
        // Sound points have no module or port; the configuration only carries the group.
        sound->SetConfig(kTypSoundpunkt, Int(row, "Gruppe", 0), Word(0), Word(0), 0);
        sound->SetSoundpunkt(row.value(QStringLiteral("Pfad")).toString().toStdString(), Bool(row, "Loop"),
                             std::clamp(Int(row, "Volume", 100), 0, 100));
        sound->SetKommentar(row.value(QStringLiteral("Kommentar")).toString().toStdString());
        const int y = Int(row, "PosY", 0);
        sound->SetPosition(Int(row, "PosX", 0), y);
        LetzterPunkt = std::max(LetzterPunkt, y);
        const int hsi = Int(row, "Hsi", 0);
        if (hsi > 0)
            sound->SetHSI(static_cast<std::uint32_t>(hsi / 256), static_cast<std::uint32_t>(hsi % 256));
        // Every sound point lives in RunListeLow, which is why CollectSound only walks that list.
        TLicht* added = RunListeLow.Add(std::move(sound));
        if (hsi > 0 && !SetHsiMelder(hsi / 256, hsi % 256, added))
            Notes.append(QStringLiteral("LichtSounds %1: Taster %2 liegt außerhalb der Tastertabelle")
                             .arg(Describe(row))
                             .arg(hsi));
    }
}

bool TLoadSave::SaveLichter()
{
    std::vector<TSaveItem> items;
    // All four lists are walked; the sound points that RunListeLow also holds are left out by
    // CollectLight.
    for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC})
        list->ForEach([&](TLicht& l) { CollectLight(dm_, l, items); });
    // Sound items follow the lights in the same transaction, so both are saved or neither.
    RunListeLow.ForEach([&](TLicht& l) { CollectSound(dm_, l, items); });
    if (!Write(items))
        return false; // still modified: the edits are kept in memory for the next try
    // Cleared only after the commit succeeded.
    Modified = false;
    return true;
}

bool TLoadSave::SaveSounds()
{
    std::vector<TSaveItem> items;
    RunListeLow.ForEach([&](TLicht& l) { CollectSound(dm_, l, items); });
    // Modified is not touched here.
    return Write(items);
}

void TLoadSave::ClearLichterSounds()
{
    // The map points at the lights about to be destroyed.
    ClearHsiMelder();
    // Only after the map is emptied, so it never holds a pointer to a destroyed light.
    ClearRunLists();
}

QList<TLayoutLabel> TLoadSave::LoadLabel()
{
    QList<TLayoutLabel> labels;
    for (const QSqlRecord& row :
         dm_.LichtLabel.Select({{QStringLiteral("Name"), pmSQL.DataName}}, {QStringLiteral("Nummer")}))
        if (Int(row, "Typ", 0) == 1)
            labels.append({Int(row, "StartX", 0), Int(row, "StartY", 0), row.value(QStringLiteral("Text")).toString()});
    return labels;
}

QList<TLayoutLine> TLoadSave::LoadLines()
{
    QList<TLayoutLine> lines;
    for (const QSqlRecord& row :
         dm_.LichtLabel.Select({{QStringLiteral("Name"), pmSQL.DataName}}, {QStringLiteral("Nummer")})) {
        if (Int(row, "Typ", 0) != 2)
            continue;
        const TLayoutLine line{Int(row, "StartX", 0), Int(row, "StartY", 0), Int(row, "StopX", 0),
                               Int(row, "StopY", 0)};
        // A line of zero length, where both ends are equal, is left out.
        if (line.StartX != line.StopX || line.StartY != line.StopY)
            lines.append(line);
    }
    return lines;
}

} // namespace kv
