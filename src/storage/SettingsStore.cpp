/*
 * Maps the program's global settings onto group and key entries of the settings store, with one
 * static table per kind of value, and reads or writes them by walking those tables. Reading falls
 * back to each setting's own default and clamps integers into their table range. It then derives
 * further values: the room light's limits from the dawn colour steps, and the millisecond timings.
 * StartSettingsUnit fixes the order at start: the database connection settings, the first-time
 * rows, ReadFromIni, the random seed, then LoadDefaults for new lights and sounds. The clock
 * display and service keys are only read, and the editor keys have their own read and write.
 */
#include "storage/SettingsStore.h"

#include "platform/Random.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/FBIniFile.h"
#include "storage/IniFile.h"
#include "storage/KorvellFolders.h"
#include "storage/ValueText.h"
#include "storage/WindowMessages.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace kv {

namespace {

// The highest port number TCP and UDP allow.
constexpr int kPortMax = 65535;
// The bound gives 1'000'000 * 1000 = 1'000'000'000, below INT_MAX of 2'147'483'647.
constexpr int kTimingMax = 1'000'000; // keeps seconds * 1000 far from overflow
// The highest index into the speed factor texts of GetFaktorText, which has 13 entries (0..12).
constexpr int kSpeedIndexMax = 12;

// ---- the keys -----------------------------------------------------------------------------------
// Each table lists the keys of one kind in reading order; ReadFromIni and WriteToIni walk the
// same tables, so a key can never be read under one name and written under another.

// Each key names its setting; the default is the setting's own (Setting::Default).
struct IntKey {
    const char* Group;
    const char* Key;
    Setting<int>* Var;
    // Min and Max are inclusive bounds applied with std::clamp, and only on reading. WriteToIni
    // writes the current value unchanged. Each table keeps Min no greater than Max, which
    // std::clamp requires.
    int Min;
    int Max;
};

struct BoolKey {
    const char* Group;
    const char* Key;
    Setting<bool>* Var;
};

struct TextKey {
    const char* Group;
    const char* Key;
    SharedText* Var;
    // The text is cut to MaxLength characters before it is stored; a longer stored value is thus
    // shortened on its next write.
    int MaxLength; // 0: no limit
};

struct TimeKey {
    const char* Group;
    const char* Key;
    Setting<double>* Var; // a day fraction
};

struct StufenKey {
    const char* Key; // in "Raumlicht"
    TColourSteps* Var;
};

// Each table is a function-local static, built on the first call and reused afterwards. The vector
// order is the order of reading and of writing.
const std::vector<BoolKey>& BoolKeys()
{
    static const std::vector<BoolKey> keys = {
        {"Hardware2", "ZelnetAktiv", &pmHardware.ZelnetAktiv},
        {"Hardware2", "KVEasyAktiv", &pmHardware.KVEasyAktiv},
        {"Hardware2", "GenAktiv", &pmHardware.GenAktiv},
        {"Hardware2", "HSI88Aktiv", &pmHardware.HSI88Aktiv},
        {"Hardware2", "KVEasyAutark", &pmHardware.KVEasyAutark},
        {"Hardware2", "GenDauerLang", &pmHardware.GenDauerLang},
        {"Status", "Run", &pmRunStatus},
        {"TCP", "WebEnabled", &pmWebEnabled},
        {"TCP", "WebNetworkAccess", &pmWebNetworkAccess},
        {"Edit", "Grid", &pmGrid},
        {"Edit", "ShowGrid", &pmShowGrid},
        {"Edit", "ShowNoGraphics", &pmNoGraphics},
        {"Timing", "Ampel1RoGe", &pmAmpel1RoGe},
        {"Timing", "Ampel1GrBlink", &pmAmpel1GrBlink},
        {"Timing", "Ampel2RoGe", &pmAmpel2RoGe},
        {"Timing", "Ampel2GrBlink", &pmAmpel2GrBlink},
        {"Timing", "BahnSchneiden", &pmBahnSchneiden},
        {"Wetter", "Wolken", &pmWolken},
        {"Wetter", "Regen", &pmRegen},
        {"Wetter", "Unwetter", &pmUnwetter},
        {"Wetter", "RegenSound", &pmRegenSound},
        {"Wetter", "UnwetterSound", &pmUnwetterSound},
        {"Raumlicht", "HatWs", &pmRaumHatWs},
        {"Raumlicht", "HatRt", &pmRaumHatRt},
        {"Raumlicht", "HatGn", &pmRaumHatGn},
        {"Raumlicht", "HatBl", &pmRaumHatBl},
        {"Raumlicht", "Langsam", &pmRaumLangsam},
        {"Raumlicht", "RGB", &pmRaumRGB},
        {"Raumlicht", "RGBNoWs", &pmRaumRGBNoWs},
        {"MainWin", "Max", &pmMainWin.Max},
        {"MainWin", "IsImport", &pmMainWin.IsImport},
    };
    return keys;
}

// A setting whose default lies outside its range is clamped as well, because ReadLimited clamps
// the value ReadInteger answers, whether it came from the store or from the default.
const std::vector<IntKey>& IntKeys()
{
    static const std::vector<IntKey> keys = {
        {"Hardware2", "ZelnetPort", &pmHardware.Zelnet.Port, 0, kPortMax},
        {"Hardware2", "ZelnetReceivePort", &pmHardware.Zelnet.ReceivePort, 0, kPortMax},
        {"Hardware2", "KVEasyAnzahl", &pmHardware.KVEasyAnzahl, 1, 240},
        {"Hardware2", "VantorPort", &pmHardware.Vantor.Port, 0, kPortMax},
        {"Hardware2", "VantorReceivePort", &pmHardware.Vantor.ReceivePort, 0, kPortMax},
        {"Hardware", "Typ", &pmHardwareTyp, 0, INT_MAX},
        {"Hardware", "Port", &pmHardwarePort, 0, INT_MAX},
        {"Hardware", "Addr", &pmHardwareAddr, 0, INT_MAX},
        {"Hardware", "HSI88", &pmHSIPort, 0, INT_MAX},
        {"Hardware", "IPPort", &pmIPPort, 0, kPortMax},
        {"Hardware", "IPLocalPort", &pmIPLocalPort, 0, kPortMax},
        {"Hardware", "MACAddr", &pmMACAddrWritten, INT_MIN, INT_MAX},
        {"Hardware", "VolumeWetter", &pmVolumeWetter, 0, 100},
        {"Hardware", "pmVolumeFeuerwerk", &pmVolumeFeuerwerk, 0, 100},
        {"TCP", "Port", &pmRemotePort, 0, kPortMax},
        {"TCP", "StatistikPort", &pmStatistikPort, 0, kPortMax},
        {"TCP", "WebPort", &pmWebPort, 1, kPortMax},
        {"Edit", "Faktor", &pmFaktor, 0, kSpeedIndexMax},
        {"Tag", "MorgenDauer", &pmMorgenDauer, 0, kSpeedIndexMax},
        {"Tag", "TagDauer", &pmTagDauer, 0, kSpeedIndexMax},
        {"Tag", "AbendDauer", &pmAbendDauer, 0, kSpeedIndexMax},
        {"Tag", "NachtDauer", &pmNachtDauer, 0, kSpeedIndexMax},
        {"Timing", "NeonMin", &pmNeonMin, 0, kTimingMax},
        {"Timing", "NeonMax", &pmNeonMax, 0, kTimingMax},
        {"Timing", "BlinkBlink", &pmBlinkBlink, 0, kTimingMax},
        {"Timing", "BlinkVarianz", &pmBlinkVarianz, 0, kTimingMax},
        {"Timing", "Lauflicht", &pmLauflicht, 0, kTimingMax},
        // The house light's limits cannot be raised above their defaults.
        {"Timing", "HausMin", &pmHausMin, 0, defHausMin},
        {"Timing", "HausMax", &pmHausMax, 0, defHausMax},
        {"Timing", "BlitzMin", &pmBlitzMin, 0, kTimingMax},
        {"Timing", "BlitzMax", &pmBlitzMax, 0, kTimingMax},
        {"Timing", "BauBlitz", &pmBauBlitz, 0, kTimingMax},
        {"Timing", "BauPause", &pmBauPause, 0, kTimingMax},
        {"Timing", "SchweissEin", &pmSchweissEin, 0, kTimingMax},
        {"Timing", "SchweissMin", &pmSchweissMin, 0, kTimingMax},
        {"Timing", "SchweissMax", &pmSchweissMax, 0, kTimingMax},
        {"Timing", "Dimmer", &pmDimmer, 0, kTimingMax},
        {"Timing", "ZufallEinMin", &pmZufallEinMin, 0, kTimingMax},
        {"Timing", "ZufallEinMax", &pmZufallEinMax, 0, kTimingMax},
        {"Timing", "ZufallAusMin", &pmZufallAusMin, 0, kTimingMax},
        {"Timing", "ZufallAusMax", &pmZufallAusMax, 0, kTimingMax},
        {"Timing", "GasFlacker", &pmGasFlacker, 0, kTimingMax},
        {"Timing", "GasGlimm", &pmGasGlimm, 0, kTimingMax},
        {"Timing", "GasEinFlacker", &pmGasEinFlacker, 0, kTimingMax},
        {"Timing", "Ampel1FussRot", &pmAmpel1FussRot, 0, kTimingMax},
        {"Timing", "Ampel1Fuss", &pmAmpel1Fuss, 0, kTimingMax},
        {"Timing", "Ampel1Strasse", &pmAmpel1Strasse, 0, kTimingMax},
        {"Timing", "Ampel2FussRot", &pmAmpel2FussRot, 0, kTimingMax},
        {"Timing", "Ampel2Strasse1", &pmAmpel2Strasse1, 0, kTimingMax},
        {"Timing", "Ampel2Strasse2", &pmAmpel2Strasse2, 0, kTimingMax},
        {"Timing", "BahnDauer", &pmBahnDauer, 0, kTimingMax},
        {"Timing", "AutoDauer", &pmAutoDauer, 0, kTimingMax},
        {"Timing", "WolkenMin", &pmWolkenMin, 0, kTimingMax},
        {"Timing", "WolkenMax", &pmWolkenMax, 0, kTimingMax},
        {"Timing", "UnwetterMin", &pmUnwetterMin, 0, kTimingMax},
        {"Timing", "UnwetterMax", &pmUnwetterMax, 0, kTimingMax},
        {"Timing", "WolkenDauerMin", &pmWolkenDauerMin, 0, kTimingMax},
        {"Timing", "WolkenDauerMax", &pmWolkenDauerMax, 0, kTimingMax},
        {"Timing", "UnwetterDauerMin", &pmUnwetterDauerMin, 0, kTimingMax},
        {"Timing", "UnwetterDauerMax", &pmUnwetterDauerMax, 0, kTimingMax},
        {"Timing", "UnwetterMinDauer", &pmUnwetterBlitzMinDauer, 0, kTimingMax},
        {"Timing", "UnwetterMaxDauer", &pmUnwetterBlitzMaxDauer, 0, kTimingMax},
        {"Timing", "UnwetterFlacker", &pmUnwetterBlitzFlacker, 0, kTimingMax},
        {"Timing", "FeuerwerkMinPause", &pmFeuerwerkMinPause, 0, kTimingMax},
        {"Timing", "FeuerwerkMaxPause", &pmFeuerwerkMaxPause, 0, kTimingMax},
        {"Wetter", "ExtraBlitz", &pmUnwetterBlitzExtraBlitz, INT_MIN, INT_MAX},
        {"Wetter", "ExtraBlitzMenge", &pmUnwetterBlitzExtraMenge, INT_MIN, INT_MAX},
        {"Wetter", "Luftzug", &pmAddrLuftzug, 0, INT_MAX},
        {"Wetter", "Nebel", &pmAddrNebel, 0, INT_MAX},
        {"Wetter", "Sternenhimmel", &pmAddrSternenhimmel, 0, INT_MAX},
        {"Wetter", "LuftzugStufe", &pmStufeLuftzug, 0, 255},
        {"Wetter", "NebelStufe", &pmStufeNebel, 0, 255},
        {"Wetter", "SternenhimmelStufe", &pmStufeSternenhimmel, 0, 255},
        {"Raumlicht", "Typ", &pmRaumTyp, 0, INT_MAX},
        {"Raumlicht", "Com", &pmRaumCom, 0, INT_MAX},
        {"Raumlicht", "DMXHub", &pmRaumDMXHub, 0, INT_MAX},
        {"Raumlicht", "DMXModul", &pmRaumDMXModul, 0, INT_MAX},
        {"Raumlicht", "OLAUniversum", &pmRaumDMXUniverse, 0, INT_MAX},
        {"Raumlicht", "Weiss", &pmRaumWeiss, 0, 512},
        {"Raumlicht", "Rot", &pmRaumRot, 0, 512},
        {"Raumlicht", "Gruen", &pmRaumGruen, 0, 512},
        {"Raumlicht", "Blau", &pmRaumBlau, 0, 512},
        {"Raumlicht", "WeissMin", &pmWeissMin, 0, 255},
        {"Raumlicht", "WeissMax", &pmWeissMax, 0, 255},
        {"Raumlicht", "RotMin", &pmRotMin, 0, 255},
        {"Raumlicht", "RotMax", &pmRotMax, 0, 255},
        {"Raumlicht", "BlauMin", &pmBlauMin, 0, 255},
        {"Raumlicht", "BlauMax", &pmBlauMax, 0, 255},
        {"Raumlicht", "WeissWolkenMin", &pmWeissWolkenMin, 0, 255},
        {"Raumlicht", "WeissPreset", &pmWeissPreset, 0, 255},
        {"Raumlicht", "RotPreset", &pmRotPreset, 0, 255},
        {"Raumlicht", "BlauPreset", &pmBlauPreset, 0, 255},
        {"MainWin", "Width", &pmMainWin.Width, 0, INT_MAX},
        {"MainWin", "Height", &pmMainWin.Height, 0, INT_MAX},
        {"MainWin", "Left", &pmMainWin.Left, INT_MIN, INT_MAX},
        {"MainWin", "Top", &pmMainWin.Top, INT_MIN, INT_MAX},
        {"MainWin", "MWidth", &pmMainWin.MWidth, 0, INT_MAX},
        {"MainWin", "MHeight", &pmMainWin.MHeight, 0, INT_MAX},
        {"MainWin", "MLeft", &pmMainWin.MLeft, INT_MIN, INT_MAX},
        {"MainWin", "MTop", &pmMainWin.MTop, INT_MIN, INT_MAX},
    };
    return keys;
}

// Read only: the clock display's dialog writes these itself.
const std::vector<IntKey>& ClockDisplayKeys()
{
    // These keys appear in ReadFromIni but not in WriteToIni.
    static const std::vector<IntKey> keys = {
        {"Zeitsteuerung", "Typ", &pmZeitTyp, 0, 2},
        {"Zeitsteuerung", "Hintergrund", &pmZeitHintergrund, INT_MIN, INT_MAX},
        {"Zeitsteuerung", "Zeitversatz", &pmZeitZeitversatz, INT_MIN, INT_MAX},
    };
    return keys;
}

// Read only: the service colour of the Devo lights is set by hand in the settings.
const std::vector<IntKey>& ServiceKeys()
{
    // The hue is clamped to 0..360, the saturation and value to 0..100, on every read.
    static const std::vector<IntKey> keys = {
        {"Service", "RGB-H", &pmServiceHue, 0, 360},
        {"Service", "RGB-S", &pmServiceSaturation, 0, 100},
        {"Service", "RGB-V", &pmServiceValue, 0, 100},
    };
    return keys;
}

const std::vector<TextKey>& TextKeys()
{
    // On reading, the entries with a positive MaxLength are cut to 15 or 10 characters; the others
    // are taken whole.
    static const std::vector<TextKey> keys = {
        {"Hardware2", "ZelnetIP", &pmHardware.Zelnet.IP, 15},
        {"Hardware2", "VantorIP", &pmHardware.Vantor.IP, 15},
        {"Hardware2", "KVEasySerial", &pmHardware.KVEasySerial, 0},
        {"Hardware2", "GenSerial", &pmHardware.GenSerial, 0},
        {"Hardware2", "HSI88Port", &pmHardware.HSI88Port, 0},
        {"Hardware", "IPAddr", &pmIPAddr, 15},
        {"TCP", "Master", &pmRemoteIP, 0},
        {"TCP", "StatistikIP", &pmStatistikIP, 0},
        {"TCP", "Erlaubt", &pmNetzErlaubt, 0},
        {"Logging", "LogLevel", &pmLogLevel, 10},
        {"TCP", "WebCodeHash", &pmWebCodeHash, 0},
        {"Zeitsteuerung", "LeiterIP", &pmZeitLeiterIP, 15},
        {"Raumlicht", "ComName", &pmRaumComName, 0},
        {"Raumlicht", "MatrixWeissMorgen", &pmWeissMatrixMorgen, 0},
        {"Raumlicht", "MatrixWeissAbend", &pmWeissMatrixAbend, 0},
        {"Raumlicht", "MatrixRotMorgen", &pmRotMatrixMorgen, 0},
        {"Raumlicht", "MatrixRotAbend", &pmRotMatrixAbend, 0},
        {"Raumlicht", "MatrixGruenMorgen", &pmGruenMatrixMorgen, 0},
        {"Raumlicht", "MatrixGruenAbend", &pmGruenMatrixAbend, 0},
        {"Raumlicht", "MatrixBlauMorgen", &pmBlauMatrixMorgen, 0},
        {"Raumlicht", "MatrixBlauAbend", &pmBlauMatrixAbend, 0},
    };
    return keys;
}

const std::vector<TimeKey>& TimeKeys()
{
    // Each value is a day fraction read and written through ReadTime and WriteTime, with the
    // setting's default when the entry is absent.
    static const std::vector<TimeKey> keys = {
        {"Edit", "StartZeit", &pmStartZeit}, {"Tag", "Morgen", &pmMorgen}, {"Tag", "Tag", &pmTag},
        {"Tag", "Abend", &pmAbend},          {"Tag", "Nacht", &pmNacht},
    };
    return keys;
}

const std::vector<StufenKey>& StufenKeys()
{
    // Each entry holds five step values as "a,b,c,d,e". ParseColourSteps reads that text, and
    // ColourStepsText writes the same form back.
    static const std::vector<StufenKey> keys = {
        {"WeissMorgen", &pmWeissStufenMorgen}, {"WeissAbend", &pmWeissStufenAbend},
        {"RotMorgen", &pmRotStufenMorgen},     {"RotAbend", &pmRotStufenAbend},
        {"GruenMorgen", &pmGruenStufenMorgen}, {"GruenAbend", &pmGruenStufenAbend},
        {"BlauMorgen", &pmBlauStufenMorgen},   {"BlauAbend", &pmBlauStufenAbend},
    };
    return keys;
}

// The controller's guard values: hexadecimal texts, empty when not set.
struct GuardKey {
    const char* Key; // in "Hardware2"
    Relaxed<int>* Var;
};

const std::vector<GuardKey>& GuardKeys()
{
    // Both are read and written in "Hardware2" through ParseGuardText and GuardToText.
    static const std::vector<GuardKey> keys = {{"ZelnetGuard", &pmZelnetGuard}, {"ZelnetGuardEnd", &pmZelnetGuardEnd}};
    return keys;
}

// The group and key literals are plain ASCII, so reading them as Latin-1 keeps them as they are.
QString L(const char* text) { return QString::fromLatin1(text); }

int ReadLimited(const TFBIniFile& ini, const IntKey& k)
{
    // A stored VolumeWetter of 150 reads as 100, and a stored -5 reads as 0.
    return std::clamp(ini.ReadInteger(L(k.Group), L(k.Key), k.Var->Default()), k.Min, k.Max);
}

// "Language"/"Lang": an installer may leave the language in a plain "Tamsel.ini" beside the layout
// database. It is taken over once; the entry is removed so that a later change is not undone,
// and the file itself only when nothing else is in it.
int ReadLanguage(TFBIniFile& ini)
{
    // Without a resolved database file the program's data folder is used; otherwise the folder of
    // that file, ending in a slash, so that appending the file name gives a full path.
    const QString folder = pmSQL.RealDatabase.isEmpty()
                               ? KorvellDataFolder()
                               : WithTrailingSlash(QFileInfo(pmSQL.RealDatabase).absolutePath());
    const QString file = folder + QStringLiteral("Tamsel.ini");
    int language = 0;
    if (QFileInfo::exists(file)) {
        TIniFile old(file);
        // Only an entry that is actually present is taken over; an old file without it is left
        // untouched.
        if (old.ValueExists(QStringLiteral("Language"), QStringLiteral("Lang"))) {
            language = old.ReadInteger(QStringLiteral("Language"), QStringLiteral("Lang"), pmLanguage.Default());
            // Written into the settings store first, so that the value survives once the entry is
            // removed from the old file.
            ini.WriteInteger(QStringLiteral("Language"), QStringLiteral("Lang"), language);
            old.DeleteKey(QStringLiteral("Language"), QStringLiteral("Lang"));
            bool othersLeft = false;
            // An empty section does not count, so a file left with bare section headers is
            // removed.
            for (const QString& section : old.Sections())
                othersLeft = othersLeft || !old.Entries(section).isEmpty();
            if (othersLeft)
                old.Save();
            else
                QFile::remove(file);
        }
    }
    // A 0 means that no usable entry came from the old file (absent, or stored as 0), so the
    // settings store decides.
    if (language == 0)
        language = ini.ReadInteger(QStringLiteral("Language"), QStringLiteral("Lang"), pmLanguage.Default());
    // 1 German, 2 English, 3 Dutch; anything else is German.
    return language < 1 || language > 3 ? pmLanguage.Default() : language;
}

QString ColourStepsText(const TColourStepValues& s)
{
    // The steps {0, 23, 61, 117, 196} give "0,23,61,117,196", the same form that the default rows
    // store.
    return QStringLiteral("%1,%2,%3,%4,%5").arg(s[0]).arg(s[1]).arg(s[2]).arg(s[3]).arg(s[4]);
}

} // namespace

void ReadFromIni(TFBIniFile& ini)
{
    // The language is read first because ReadLanguage may write it into this same store.
    pmLanguage = ReadLanguage(ini);
    for (const BoolKey& k : BoolKeys())
        *k.Var = ini.ReadBool(L(k.Group), L(k.Key), k.Var->Default());
    pmHardware.VantorAktiv = false; // that interface is not offered any more
    for (const IntKey& k : IntKeys())
        *k.Var = ReadLimited(ini, k);
    for (const IntKey& k : ClockDisplayKeys())
        *k.Var = ReadLimited(ini, k);
    for (const IntKey& k : ServiceKeys())
        *k.Var = ReadLimited(ini, k);
    for (const TextKey& k : TextKeys()) {
        QString value = ini.ReadString(L(k.Group), L(k.Key), QString());
        if (k.MaxLength > 0)
            value = value.left(k.MaxLength);
        // MaxLength counts QString characters before the text is converted to std::string.
        k.Var->Set(value.toStdString());
    }
    for (const TimeKey& k : TimeKeys())
        *k.Var = ini.ReadTime(L(k.Group), L(k.Key), k.Var->Default());
    for (const GuardKey& k : GuardKeys()) // a text that is no guard value leaves it unset
        *k.Var = ParseGuardText(ini.ReadString(QStringLiteral("Hardware2"), L(k.Key), QString()).toStdString());
    // This runs after the integer tables, so it overrides any "Hardware"/"Typ" read there.
    if (pmHardware.ZelnetAktiv)
        pmHardwareTyp = 2;

    // The steps must be read before the limits below. Those limits overwrite the WeissMin/Max,
    // RotMin/Max and BlauMin/Max values read by IntKeys. Only the dawn steps count: the default
    // WeissMorgen "0,23,61,117,196" gives WeissMin 0 and WeissMax 196.
    for (const StufenKey& k : StufenKeys())
        k.Var->Set(ParseColourSteps(ini.ReadString(QStringLiteral("Raumlicht"), L(k.Key), QString())));
    // The room light's limits follow the first and last dawn step of each colour.
    const auto weiss = pmWeissStufenMorgen.Get(), rot = pmRotStufenMorgen.Get();
    const auto gruen = pmGruenStufenMorgen.Get(), blau = pmBlauStufenMorgen.Get();
    pmWeissMin = weiss[0];
    pmWeissMax = weiss[4];
    pmRotMin = rot[0];
    pmRotMax = rot[4];
    pmGruenMin = gruen[0];
    pmGruenMax = gruen[4];
    pmBlauMin = blau[0];
    pmBlauMax = blau[4];

    // The key is chosen by which setting the pointer names. The colour is stored as an integer,
    // and the cast to std::uint32_t turns a negative stored int back into the same 32 bits.
    for (SharedColor* color : {&pmZeitModell, &pmZeitSystem}) {
        const QString key = color == &pmZeitModell ? QStringLiteral("ColorModell") : QStringLiteral("ColorSystem");
        const int stored =
            ini.ReadInteger(QStringLiteral("Zeitsteuerung"), key, static_cast<int>(ColorToValue(color->Default())));
        color->Set(ValueToColor(static_cast<std::uint32_t>(stored)));
    }

    // This runs last, because it multiplies the timing seconds read above by 1000: an Ampel1Fuss
    // of 10 becomes 10000 ms.
    MakeWerteMillisekunden();
}

// Writes the language, the VantorAktiv flag and every table except the clock display, service and
// editor keys. The room light's limits are written as they now stand, which after a read equals
// the first and last dawn steps.
void WriteToIni(TFBIniFile& ini)
{
    ini.WriteInteger(QStringLiteral("Language"), QStringLiteral("Lang"), pmLanguage);
    for (const BoolKey& k : BoolKeys())
        ini.WriteBool(L(k.Group), L(k.Key), *k.Var);
    ini.WriteBool(QStringLiteral("Hardware2"), QStringLiteral("VantorAktiv"), pmHardware.VantorAktiv);
    for (const IntKey& k : IntKeys())
        ini.WriteInteger(L(k.Group), L(k.Key), *k.Var);
    for (const TextKey& k : TextKeys())
        ini.WriteString(L(k.Group), L(k.Key), QString::fromStdString(k.Var->Get()));
    for (const TimeKey& k : TimeKeys())
        ini.WriteTime(L(k.Group), L(k.Key), *k.Var);
    for (const GuardKey& k : GuardKeys())
        ini.WriteString(QStringLiteral("Hardware2"), L(k.Key), QString::fromStdString(GuardToText(*k.Var)));
    for (const StufenKey& k : StufenKeys())
        ini.WriteString(QStringLiteral("Raumlicht"), L(k.Key), ColourStepsText(k.Var->Get()));
}

void ReadFromIni()
{
    TFBIniFile ini(SettingsIniFile());
    ReadFromIni(ini);
}

// The answer is whatever UpdateFile answers for the written store.
bool WriteToIni()
{
    TFBIniFile ini(SettingsIniFile());
    WriteToIni(ini);
    return ini.UpdateFile();
}

// Reads the values new lights and sound points start with, from the groups "Sound", "Light" and
// "Mixed". Speed is clamped to 0..4, volume to 0..100, and the remaining integers are taken
// unlimited.
void LoadDefaults()
{
    TFBIniFile ini(SettingsIniFile());
    const IntKey ints[] = {
        {"Sound", "Volume", &pmDefaultSound.Volume, 0, 100},
        {"Light", "Typ", &pmDefaultLicht.Typ, INT_MIN, INT_MAX},
        {"Light", "Speed", &pmDefaultLicht.Speed, 0, 4},
        {"Light", "Modul", &pmDefaultLicht.Modul, INT_MIN, INT_MAX},
        {"Light", "HSIModul", &pmDefaultLicht.HSIModul, INT_MIN, INT_MAX},
        {"Light", "Verbrauch", &pmDefaultLicht.Verbrauch, INT_MIN, INT_MAX},
        {"Mixed", "Gruppe", &pmDefaultLicht.Gruppe, INT_MIN, INT_MAX},
    };
    for (const IntKey& k : ints)
        *k.Var = ReadLimited(ini, k);
    for (const BoolKey& k :
         {BoolKey{"Sound", "Loop", &pmDefaultSound.Loop}, BoolKey{"Light", "Sound", &pmDefaultLicht.Sound}})
        *k.Var = ini.ReadBool(L(k.Group), L(k.Key), k.Var->Default());
    // Lights and sound points share the group and the comment.
    pmDefaultSound.Gruppe = pmDefaultLicht.Gruppe.Load();
    const std::string kommentar =
        ini.ReadString(QStringLiteral("Mixed"), QStringLiteral("Kommentar"), QString()).toStdString();
    pmDefaultLicht.Kommentar.Set(kommentar);
    pmDefaultSound.Kommentar.Set(kommentar);
}

namespace {

const std::vector<IntKey>& EditorKeys()
{
    // Toolbar position and size, read and written only through ReadEditorFromIni and
    // WriteEditorToIni, never through ReadFromIni or WriteToIni.
    static const std::vector<IntKey> keys = {
        {"Edit", "Docking", &pmEditorToolbar.Docking, INT_MIN, INT_MAX},
        {"Edit", "FloatHeight", &pmEditorToolbar.FloatHeight, INT_MIN, INT_MAX},
        {"Edit", "FloatWidth", &pmEditorToolbar.FloatWidth, INT_MIN, INT_MAX},
        {"Edit", "FloatTop", &pmEditorToolbar.FloatTop, INT_MIN, INT_MAX},
        {"Edit", "FloatLeft", &pmEditorToolbar.FloatLeft, INT_MIN, INT_MAX},
    };
    return keys;
}

} // namespace

void ReadEditorFromIni()
{
    TFBIniFile ini(SettingsIniFile());
    for (const IntKey& k : EditorKeys())
        *k.Var = ReadLimited(ini, k);
}

void WriteEditorToIni()
{
    TFBIniFile ini(SettingsIniFile());
    for (const IntKey& k : EditorKeys())
        ini.WriteInteger(L(k.Group), L(k.Key), *k.Var);
}

// Each row goes into the store as text, through InsertString. ReadFromIni later reads these
// through the key tables, so a value has to fit its key's kind: the step rows use the five-value
// "a,b,c,d,e" form that ParseColourSteps reads.
void WriteDefaultSettingsRows(TFBIniFile& ini)
{
    struct Row {
        const char* Group;
        const char* Key;
        const char* Value;
    };
    static const Row rows[] = {
        {"TCP", "Master", ""},
        {"TCP", "Port", "11090"},
        {"TCP", "StatistikIP", ""},
        {"TCP", "StatistikPort", "11099"},
        {"Raumlicht", "RGBNoWs", "0"},
        {"Raumlicht", "Typ", "0"},
        {"Raumlicht", "Com", "0"},
        {"Raumlicht", "House", "0"},
        {"Raumlicht", "DMXHub", "0"},
        {"Raumlicht", "DMXModul", "0"},
        {"Raumlicht", "Weiss", "4"},
        {"Raumlicht", "Rot", "1"},
        {"Raumlicht", "Blau", "3"},
        {"Raumlicht", "Gruen", "2"},
        {"Raumlicht", "Langsam", "0"},
        {"Raumlicht", "WeissWolkenMin", "150"},
        {"Raumlicht", "WeissPreset", "0"},
        {"Raumlicht", "RotPreset", "0"},
        {"Raumlicht", "BlauPreset", "0"},
        {"Raumlicht", "WeissMorgen", "0,23,61,117,196"},
        {"Raumlicht", "WeissAbend", "196,182,86,42,9"},
        {"Raumlicht", "RotMorgen", "0,86,131,114,0"},
        {"Raumlicht", "RotAbend", "0,75,154,117,0"},
        {"Raumlicht", "GruenMorgen", "0,21,23,19,0"},
        {"Raumlicht", "GruenAbend", "0,12,12,12,0"},
        {"Raumlicht", "BlauMorgen", "178,152,63,19,0"},
        {"Raumlicht", "BlauAbend", "0,12,44,91,182"},
        {"Raumlicht", "HatWs", "1"},
        {"Raumlicht", "HatRt", "1"},
        {"Raumlicht", "HatGn", "0"},
        {"Raumlicht", "HatBl", "1"},
        {"Raumlicht", "MatrixWeissMorgen", "4,113,70,103,133,87,181,63,234,29"},
        {"Raumlicht", "MatrixWeissAbend", "4,29,31,35,115,76,175,95,234,109"},
        {"Raumlicht", "MatrixRotMorgen", "4,113,49,76,111,57,162,64,234,113"},
        {"Raumlicht", "MatrixRotAbend", "4,113,45,81,106,47,167,63,234,113"},
        {"Raumlicht", "MatrixGruenMorgen", "4,113,68,104,136,103,180,105,234,113"},
        {"Raumlicht", "MatrixGruenAbend", "4,113,58,108,129,108,189,108,234,113"},
        {"Raumlicht", "MatrixBlauMorgen", "4,37,63,48,113,86,172,105,234,113"},
        {"Raumlicht", "MatrixBlauAbend", "4,113,58,108,147,94,197,74,234,35"},
        {"Wetter", "Wolken", "0"},
        {"Wetter", "Regen", "0"},
        {"Wetter", "Unwetter", "0"},
        {"Wetter", "RegenSound", "0"},
        {"Wetter", "UnwetterSound", "1"},
        {"Wetter", "ExtraBlitz", "0"},
        {"Wetter", "ExtraBlitzMenge", "-1"},
        {"Wetter", "Luftzug", "0"},
        {"Wetter", "Nebel", "0"},
        {"Wetter", "Sternenhimmel", "0"},
        {"Wetter", "LuftzugStufe", "255"},
        {"Wetter", "NebelStufe", "255"},
        {"Wetter", "SternenhimmelStufe", "255"},
        {"Wizzard", "Ok1", "0"},
        {"Wizzard", "Ok2", "0"},
        {"Wizzard", "Ok3", "0"},
        {"Wizzard", "Ok4", "0"},
        {"Wizzard", "Ok5", "0"},
        {"Wizzard", "Ok6", "0"},
        {"Database", "Converted", "0"},
    };
    // The rows are inserted in table order.
    for (const Row& r : rows)
        ini.InsertString(L(r.Group), L(r.Key), QString::fromUtf8(r.Value));
}

QString GetFaktorText(int aFaktor)
{
    static const char* const texts[] = {"1x",   "3x",   "6x",   "20x",  "40x",  "60x", "100x",
                                        "200x", "300x", "400x", "500x", "600x", "Test"};
    // An index outside 0..12 gives an empty text; 3 gives "20x", 12 gives "Test".
    if (aFaktor < 0 || aFaktor > kSpeedIndexMax)
        return QString();
    return QLatin1String(texts[aFaktor]);
}

int GetFaktorNum(const QString& aText)
{
    // A linear search back through the same table: "60x" gives 5. An unknown text gives 0, the
    // same as "1x".
    for (int i = 0; i <= kSpeedIndexMax; ++i)
        if (GetFaktorText(i) == aText)
            return i;
    return 0;
}

void StartSettingsUnit(const QStringList& arguments)
{
    RegisterWindowMessages();

    // The connection settings come from the database ini file that the command-line arguments
    // select.
    ReadDatabaseFromIni(GetDatabaseIniFile(arguments), pmSQL);
    pmSQL.RealDatabase = GetDatabaseKVfdbFile(pmSQL);
    pmSQL.RealIni = GetDatabaseINIfdbFile(pmSQL);
    // For an embedded database the resolved folder becomes the configured one. A server's folder
    // is a path on the server and cannot be checked here; it is kept as configured.
    if (pmSQL.DataStandort == dlEmbedded && !pmSQL.RealDatabase.isEmpty())
        pmSQL.DataPfad = QFileInfo(pmSQL.RealDatabase).absolutePath();
    if (pmSQL.IniStandort == dlEmbedded && !pmSQL.RealIni.isEmpty())
        pmSQL.IniPfad = QFileInfo(pmSQL.RealIni).absolutePath();
    // The database ini file is taken from the arguments, then from the individual setting, then
    // the default. The resolved settings are written back to it at once.
    pmSQL.RealDBIni = GetDatabaseIniFile(arguments);
    if (pmSQL.RealDBIni.isEmpty())
        pmSQL.RealDBIni = pmdbIniIndividuell.isEmpty() ? DefaultDatabaseIniFile() : pmdbIniIndividuell;
    WriteDatabaseToIni(pmSQL.RealDBIni, pmSQL);

    {
        // The rows a new installation starts with must exist before the first read: else its
        // first session runs on the built-in defaults, and a dialog closed with OK stores them.
        const auto ini = TFBIniFile::CreateFirstTime(SettingsIniFile(), pmSQL.RealDBIni);
        WriteDefaultSettingsRows(*ini);
    }
    ReadFromIni();
    // Seeded from the current time in milliseconds, so each start gets a different sequence.
    RandomSeed(static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()));
    // Runs after ReadFromIni, once the settings file and its first-time rows are in place.
    LoadDefaults();
}

} // namespace kv
