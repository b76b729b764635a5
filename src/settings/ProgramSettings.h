#pragma once
// The program settings in memory: one `pm…` value per setting, with its default.
//
// The settings store (ReadFromIni / WriteToIni) fills and saves these values on the main thread;
// the light effects, the clock and the output threads read them at any time. Every numeric value
// is a relaxed atomic and every text a SharedText, so no reader ever sees a torn value.
// This header is plain C++ so that the light model can read its timings without Qt.

#include "platform/Relaxed.h"
#include "platform/SharedText.h"
#include "platform/SharedValue.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// A stored setting: a value every thread reads whole, which also knows its default. The default is
// written once, where the setting is declared below; the settings store reads a missing or
// unreadable entry with it.
template <class T>
class Setting : public Relaxed<T> {
public:
    constexpr Setting(T aDefault = T{}) noexcept : Relaxed<T>(aDefault), default_(aDefault) {}
    using Relaxed<T>::operator=;
    constexpr T Default() const noexcept { return default_; }

private:
    T default_;
};

// A colour of the layout view or of the clock display: red, green, blue.
struct TColorTriple {
    std::uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const TColorTriple&, const TColorTriple&) = default;
};

// A colour as the settings store it: a 24-bit value whose lowest byte is red, then green, then blue.
inline constexpr std::uint32_t ColorToValue(TColorTriple c) { return c.R | (c.G << 8) | (std::uint32_t(c.B) << 16); }
inline constexpr TColorTriple ValueToColor(std::uint32_t v)
{
    return TColorTriple{std::uint8_t(v & 0xFF), std::uint8_t((v >> 8) & 0xFF), std::uint8_t((v >> 16) & 0xFF)};
}

// A colour read whole by worker threads (one word).
class SharedColor {
public:
    constexpr SharedColor(TColorTriple c = {}) noexcept : value_(ColorToValue(c)), default_(c) {}
    TColorTriple Get() const noexcept { return ValueToColor(value_.Load()); }
    void Set(TColorTriple c) noexcept { value_.Store(ColorToValue(c)); }
    constexpr TColorTriple Default() const noexcept { return default_; }

private:
    Relaxed<std::uint32_t> value_;
    TColorTriple default_;
};

// Five steps 0..255 of one room-light colour over a dawn or dusk, read and written whole.
using TColourStepValues = std::array<int, 5>;
using TColourSteps = SharedValue<TColourStepValues>;

// A network address of a controller: IP text (at most 15 characters), port and receive port.
struct TNetAddress {
    SharedText IP;
    Setting<int> Port;
    Setting<int> ReceivePort;
};

struct THardwareSettings {
    Setting<bool> ZelnetAktiv{false};
    Setting<bool> KVEasyAktiv{false};
    Setting<bool> VantorAktiv{false};
    Setting<bool> GenAktiv{false};
    Setting<bool> HSI88Aktiv{false};
    TNetAddress Zelnet{{}, {11081}, {0}};
    Setting<int> KVEasyAnzahl{60};
    Setting<bool> KVEasyAutark{false};
    TNetAddress Vantor{{}, {11080}, {0}};
    SharedText KVEasySerial;
    SharedText GenSerial;
    Setting<bool> GenDauerLang{false};
    SharedText HSI88Port;
};

// The guard values of the networked controller ("Hardware2"/"ZelnetGuard" and "ZelnetGuardEnd"):
// the controller accepts programming and factory-reset messages only with them. They belong to the
// controller, not to this program, so they are settings: stored as four hexadecimal digits each,
// empty (the default) when not set. In memory 0..65535, or -1 when not set; while either is unset,
// programming and factory reset are refused with a message.
inline Setting<int> pmZelnetGuard{-1};
inline Setting<int> pmZelnetGuardEnd{-1};
inline bool ZelnetGuardsSet() { return pmZelnetGuard >= 0 && pmZelnetGuardEnd >= 0; }
// "A5F0" (also "$A5F0", "0xA5F0") to its value; -1 for an empty or invalid text.
int ParseGuardText(std::string_view aText);
// Four upper-case hexadecimal digits; empty for -1.
std::string GuardToText(int aGuard);

// ---- Defaults of the effect timings ("Timing") -------------------------------------------------
inline constexpr int defNeonMin = 1500, defNeonMax = 3000;
inline constexpr int defBlinkBlink = 500, defBlinkVarianz = 100;
inline constexpr int defLauflicht = 150;
inline constexpr int defHausMin = 10, defHausMax = 20;
inline constexpr int defBlitzMin = 20, defBlitzMax = 60;
inline constexpr int defBauBlitz = 70, defBauPause = 900;
inline constexpr int defSchweissEin = 2500, defSchweissMin = 10, defSchweissMax = 20;
inline constexpr int defDimmer = 3000;
inline constexpr int defZufallEinMin = 10, defZufallEinMax = 20, defZufallAusMin = 10, defZufallAusMax = 20;
inline constexpr int defGasFlacker = 1000, defGasGlimm = 8000, defGasEinFlacker = 20;
inline constexpr int defAmpel1FussRot = 5, defAmpel1Fuss = 10, defAmpel1Strasse = 30;
inline constexpr bool defAmpel1RoGe = true, defAmpel1GrBlink = false;
inline constexpr int defAmpel2FussRot = 5, defAmpel2Strasse1 = 15, defAmpel2Strasse2 = 30;
inline constexpr bool defAmpel2RoGe = true, defAmpel2GrBlink = false;
inline constexpr int defBahnDauer = 1000;
inline constexpr bool defBahnSchneiden = true;
inline constexpr int defAutoDauer = 400;
inline constexpr int defWolkenMin = 0, defWolkenMax = 1, defUnwetterMin = 0, defUnwetterMax = 1;
inline constexpr int defWolkenDauerMin = 10, defWolkenDauerMax = 60;
inline constexpr int defUnwetterDauerMin = 30, defUnwetterDauerMax = 60;
inline constexpr int defUnwetterBlitzMinDauer = 500, defUnwetterBlitzMaxDauer = 1500, defUnwetterBlitzFlacker = 20;
inline constexpr int defFeuerwerkMinPause = 5, defFeuerwerkMaxPause = 20;

// ---- Fixed values that are not stored ----------------------------------------------------------
inline constexpr int pmImageWidth = 2200, pmImageHeigth = 1200;
inline constexpr int pmpWidth = 790, pmpHeight = 620;
inline constexpr int pmTelefonMin = 5, pmTelefonMax = 20;
inline constexpr const char* Version = "4.1";

// ---- "Language" --------------------------------------------------------------------------------
inline Setting<int> pmLanguage{1};

// ---- "Hardware2" and "Hardware" ----------------------------------------------------------------
inline THardwareSettings pmHardware;
inline Setting<int> pmHardwareTyp{2};
inline Setting<int> pmHardwarePort{0};
inline Setting<int> pmHardwareAddr{0};
inline Setting<int> pmHSIPort{0};
inline SharedText pmIPAddr;
inline Setting<int> pmIPPort{11081};
inline Setting<int> pmIPLocalPort{0};
inline Setting<int> pmMACAddrWritten{0};
inline Setting<int> pmVolumeWetter{100};
inline Setting<int> pmVolumeFeuerwerk{100};

// Number of outputs of each shift-bus module position 1..20 in wiring order (index 0 unused);
// filled from the module table. A value <= 0 means no module.
inline std::array<Relaxed<int>, 21> pmModule{};

// ---- "TCP" -------------------------------------------------------------------------------------
inline SharedText pmRemoteIP;
inline Setting<int> pmRemotePort{11090};
inline SharedText pmStatistikIP;
inline Setting<int> pmStatistikPort{11099};
// Who may send commands to the status port and to port 11080 (clock link, display clocks):
// addresses or networks ("192.168.1.0/24") separated by commas; empty: this PC's own subnets and
// loopback.
inline SharedText pmNetzErlaubt;
// The web panel: an HTTP and WebSocket server for phone and tablet browsers, off unless enabled.
// It listens on loopback only until network access is enabled; from the network it needs the
// pairing code, of which only a salted hash is kept ("<salt hex>$<SHA-256 hex>", empty: none).
inline Setting<bool> pmWebEnabled{false};
inline Setting<int> pmWebPort{8088};
inline Setting<bool> pmWebNetworkAccess{false};
inline SharedText pmWebCodeHash;

// ---- "Logging" -----------------------------------------------------------------------------------
// How much the program logs: "debug", "info" (also when empty or unknown) or "warning".
inline SharedText pmLogLevel;

// ---- "Status" ----------------------------------------------------------------------------------
inline Setting<bool> pmRunStatus{false};

// ---- "Edit" ------------------------------------------------------------------------------------
inline Setting<bool> pmGrid{true};
inline Setting<bool> pmShowGrid{true};
inline Setting<bool> pmNoGraphics{false};
inline Setting<double> pmStartZeit{0.0}; // day fraction
inline Setting<int> pmFaktor{0};         // speed index 0..12

// ---- "Tag" (day phases as day fractions, and the speed index after a jump into a phase) --------
inline Setting<double> pmMorgen{6.0 / 24.0};
inline Setting<double> pmTag{8.0 / 24.0};
inline Setting<double> pmAbend{18.0 / 24.0};
inline Setting<double> pmNacht{20.0 / 24.0};
inline Setting<int> pmMorgenDauer{5}, pmTagDauer{5}, pmAbendDauer{5}, pmNachtDauer{5};

// ---- "Timing" ----------------------------------------------------------------------------------
inline Setting<int> pmNeonMin{defNeonMin}, pmNeonMax{defNeonMax};
inline Setting<int> pmBlinkBlink{defBlinkBlink}, pmBlinkVarianz{defBlinkVarianz};
inline Setting<int> pmLauflicht{defLauflicht};
inline Setting<int> pmHausMin{defHausMin}, pmHausMax{defHausMax};
inline Setting<int> pmBlitzMin{defBlitzMin}, pmBlitzMax{defBlitzMax};
inline Setting<int> pmBauBlitz{defBauBlitz}, pmBauPause{defBauPause};
inline Setting<int> pmSchweissEin{defSchweissEin}, pmSchweissMin{defSchweissMin}, pmSchweissMax{defSchweissMax};
inline Setting<int> pmDimmer{defDimmer};
inline Setting<int> pmZufallEinMin{defZufallEinMin}, pmZufallEinMax{defZufallEinMax};
inline Setting<int> pmZufallAusMin{defZufallAusMin}, pmZufallAusMax{defZufallAusMax};
inline Setting<int> pmGasFlacker{defGasFlacker}, pmGasGlimm{defGasGlimm}, pmGasEinFlacker{defGasEinFlacker};
inline Setting<int> pmAmpel1FussRot{defAmpel1FussRot}, pmAmpel1Fuss{defAmpel1Fuss}, pmAmpel1Strasse{defAmpel1Strasse};
inline Setting<bool> pmAmpel1RoGe{defAmpel1RoGe}, pmAmpel1GrBlink{defAmpel1GrBlink};
inline Setting<int> pmAmpel2FussRot{defAmpel2FussRot}, pmAmpel2Strasse1{defAmpel2Strasse1},
    pmAmpel2Strasse2{defAmpel2Strasse2};
inline Setting<bool> pmAmpel2RoGe{defAmpel2RoGe}, pmAmpel2GrBlink{defAmpel2GrBlink};
inline Setting<int> pmBahnDauer{defBahnDauer};
inline Setting<bool> pmBahnSchneiden{defBahnSchneiden};
inline Setting<int> pmAutoDauer{defAutoDauer};
inline Setting<int> pmWolkenMin{defWolkenMin}, pmWolkenMax{defWolkenMax};
inline Setting<int> pmUnwetterMin{defUnwetterMin}, pmUnwetterMax{defUnwetterMax};
inline Setting<int> pmWolkenDauerMin{defWolkenDauerMin}, pmWolkenDauerMax{defWolkenDauerMax};
inline Setting<int> pmUnwetterDauerMin{defUnwetterDauerMin}, pmUnwetterDauerMax{defUnwetterDauerMax};
inline Setting<int> pmUnwetterBlitzMinDauer{defUnwetterBlitzMinDauer};
inline Setting<int> pmUnwetterBlitzMaxDauer{defUnwetterBlitzMaxDauer};
inline Setting<int> pmUnwetterBlitzFlacker{defUnwetterBlitzFlacker};
inline Setting<int> pmFeuerwerkMinPause{defFeuerwerkMinPause}, pmFeuerwerkMaxPause{defFeuerwerkMaxPause};

// The timings above that are stored in seconds, in milliseconds (MakeWerteMillisekunden).
inline Relaxed<int> pmwAmpel1FussRot{defAmpel1FussRot * 1000}, pmwAmpel1Fuss{defAmpel1Fuss * 1000};
inline Relaxed<int> pmwAmpel1Strasse{defAmpel1Strasse * 1000};
inline Relaxed<int> pmwAmpel2FussRot{defAmpel2FussRot * 1000}, pmwAmpel2Strasse1{defAmpel2Strasse1 * 1000};
inline Relaxed<int> pmwAmpel2Strasse2{defAmpel2Strasse2 * 1000};
inline Relaxed<int> pmwGasEinFlacker{defGasEinFlacker * 1000};

// ---- "Wetter" ----------------------------------------------------------------------------------
inline Setting<bool> pmWolken{false}, pmRegen{false}, pmUnwetter{false};
inline Setting<bool> pmRegenSound{true}, pmUnwetterSound{true};
inline Setting<int> pmUnwetterBlitzExtraBlitz{0}, pmUnwetterBlitzExtraMenge{1};
inline Setting<int> pmAddrLuftzug{0}, pmAddrNebel{0}, pmAddrSternenhimmel{0};
inline Setting<int> pmStufeLuftzug{255}, pmStufeNebel{255}, pmStufeSternenhimmel{255};

// ---- "Raumlicht" -------------------------------------------------------------------------------
inline Setting<int> pmRaumTyp{0}, pmRaumCom{1}, pmRaumDMXHub{0}, pmRaumDMXModul{0};
inline Setting<int> pmRaumDMXUniverse{1}; // the OLA universe the USB DMX drivers send to
// The DMX4ALL interface's serial port as a device path; when empty, the pmRaumCom-th port.
inline SharedText pmRaumComName;
inline Setting<bool> pmRaumHatWs{false}, pmRaumHatRt{false}, pmRaumHatGn{false}, pmRaumHatBl{false};
inline Setting<int> pmRaumWeiss{0}, pmRaumRot{0}, pmRaumGruen{0}, pmRaumBlau{0};
inline Setting<bool> pmRaumLangsam{false}, pmRaumRGB{false}, pmRaumRGBNoWs{false};
inline Setting<int> pmWeissMin{0}, pmWeissMax{255}, pmRotMin{0}, pmRotMax{255};
inline Setting<int> pmGruenMin{0}, pmGruenMax{255}, pmBlauMin{0}, pmBlauMax{255};
inline Setting<int> pmWeissWolkenMin{150};
inline Setting<int> pmWeissPreset{0}, pmRotPreset{0}, pmBlauPreset{0};
inline SharedText pmWeissMatrixMorgen, pmWeissMatrixAbend, pmRotMatrixMorgen, pmRotMatrixAbend;
inline SharedText pmGruenMatrixMorgen, pmGruenMatrixAbend, pmBlauMatrixMorgen, pmBlauMatrixAbend;
inline TColourSteps pmWeissStufenMorgen{}, pmWeissStufenAbend{}, pmRotStufenMorgen{}, pmRotStufenAbend{};
inline TColourSteps pmGruenStufenMorgen{}, pmGruenStufenAbend{}, pmBlauStufenMorgen{}, pmBlauStufenAbend{};

// ---- "Zeitsteuerung" ---------------------------------------------------------------------------
inline Setting<int> pmZeitTyp{0}; // 0 own clock, 1 own clock shared on the network, 2 clock from the network
// The leading PC's address for a PC that follows the network clock; empty: any allowed sender.
inline SharedText pmZeitLeiterIP;
inline SharedColor pmZeitModell{TColorTriple{0, 255, 0}};
inline SharedColor pmZeitSystem{TColorTriple{255, 0, 0}};
inline Setting<int> pmZeitHintergrund{3};
inline Setting<int> pmZeitZeitversatz{0};

// ---- "Service" (read only: set by hand for the service colour of all Devo lights) ------------
inline Setting<int> pmServiceHue{255};       // "RGB-H", 0..360
inline Setting<int> pmServiceSaturation{50}; // "RGB-S", percent
inline Setting<int> pmServiceValue{20};      // "RGB-V", percent

// ---- "MainWin" (placement of the main window) ----------------------------------------------------
struct TMainWinSettings {
    Setting<int> Width{pmpWidth}, Height{pmpHeight}, Left{0}, Top{0};
    Setting<int> MWidth{0}, MHeight{0}, MLeft{0}, MTop{0};
    Setting<bool> Max{false}, IsImport{false};
};
inline TMainWinSettings pmMainWin;

// ---- "Edit": placement of the floating editing toolbar (ReadEditorFromIni / WriteEditorToIni) ----
struct TEditorToolbarSettings {
    Setting<int> Docking{0}, FloatHeight{157}, FloatWidth{415}, FloatTop{200}, FloatLeft{300};
};
inline TEditorToolbarSettings pmEditorToolbar;

// ---- "Light", "Sound", "Mixed": what a newly placed light or sound point receives (LoadDefaults) --
struct TNewLightDefaults {
    Setting<int> Typ{0}, Speed{2}, Modul{0}, HSIModul{0}, Verbrauch{20}, Gruppe{0};
    Setting<bool> Sound{false};
    SharedText Kommentar;
};
struct TNewSoundDefaults {
    Setting<bool> Loop{false};
    Setting<int> Volume{100}, Gruppe{0};
    SharedText Kommentar;
};
inline TNewLightDefaults pmDefaultLicht;
inline TNewSoundDefaults pmDefaultSound;

// The timings stored in seconds, converted into the pmw… milliseconds above.
void MakeWerteMillisekunden();

// ---- Program-wide values set at start ----------------------------------------------------------
inline SharedText MyIP{"127.0.0.1"}; // this PC's own address as text

} // namespace kv
