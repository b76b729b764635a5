#pragma once
// The shared vocabulary of the light model: output systems, effect speeds, colours, the type
// codes with their names and capabilities, the colour conversion and the next-address rule.

#include <cstdint>
#include <span>
#include <string>

namespace kv {

enum TLichtSystem : std::uint8_t {
    lsUnbekannt = 0, // no system (fresh objects, editor previews)
    lsVIZ = 1,       // light modules on the shift bus
    lsEasy = 2,      // the Devo USB RGB interface
    lsDCC = 3,       // DCC decoders through the USB DCC generator
    lsVantor = 4,    // the DC control system: editable, never output
    lsSound = 5,     // sound points
    lsHSI = 6,       // the push-button input device
};

enum TEffektSpeed : std::uint8_t {
    spSehrSchnell = 0,
    spSchnell = 1,
    spNormal = 2,
    spLangsam = 3,
    spSehrLangsam = 4,
};

struct TRGB {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;

    void Clear() { R = G = B = 0; }
    void Value(std::uint8_t aR, std::uint8_t aG, std::uint8_t aB)
    {
        R = aR;
        G = aG;
        B = aB;
    }
    friend bool operator==(const TRGB&, const TRGB&) = default;
};
static_assert(sizeof(TRGB) == 3, "TRGB is three bytes, the element of the Devo output buffer");

inline constexpr TRGB RGB0{0, 0, 0};

struct TTone {
    std::uint8_t Rot = 0;
    std::uint8_t Gruen = 0;
    std::uint8_t Blau = 0;
    friend bool operator==(const TTone&, const TTone&) = default;
};

// Three warm-white tones; the Devo interface's tone report overwrites them.
extern TTone Tones[4]; // 1..3 used

struct TDCAddr {
    std::string IP; // at most 15 characters
    int Modul = 0;
    int Port = 0;
};

// The Windows pixel triple in its own byte order, used for colour gradients.
struct tagRGBTRIPLE {
    std::uint8_t rgbtBlue = 0;
    std::uint8_t rgbtGreen = 0;
    std::uint8_t rgbtRed = 0;
    friend bool operator==(const tagRGBTRIPLE&, const tagRGBTRIPLE&) = default;
};

// ---- Output ranges -------------------------------------------------------------------------------
// The addresses each output system can drive; the shift buffers have these sizes, and a light
// outside them is never computed into a buffer.

inline constexpr std::uint32_t kMaxShiftPos = 800; // 20 modules x 40 outputs
inline constexpr std::uint32_t kMaxEasyAddr = 240;
inline constexpr std::uint32_t kMaxDccAddr = 9998;

// ---- Type codes --------------------------------------------------------------------------------

inline constexpr int kTypSoundpunkt = -1;
inline constexpr int kTypMax = 81;

// The German name of a type code (the source text of its translation), or nullptr when the code
// has no name (32..35, codes outside -1..81).
const char* TypSourceName(int aTyp);

// The name in the current language. A translator installed by the user interface replaces the
// German texts; without one the German names are used.
using TypTranslator = std::string (*)(const char* germanName);
void SetTypTranslator(TypTranslator translator);

std::string TypToText(int aTyp);         // empty for codes without a name
std::string EasyTypToText(int aTyp);     // the same as TypToText
int TextToTyp(const std::string& aText); // the code whose current name equals aText; 0 if none
std::string DCCTypToText(int aDCCTyp);   // "Zubehördecoder", "Lokdecoder", "NMRA Licht"; else empty

// Lists of codes offered to the user, in their display order.
extern const std::span<const int> LichterBasis;
extern const std::span<const int> LichterKirmes;
extern const std::span<const int> LichterReklame;
extern const std::span<const int> LichterNetz;
extern const std::span<const int> LichterEasy;

inline constexpr int kLichterGrpCount = 6;
extern const char* const LichterGrpName[kLichterGrpCount];
extern const int LichterGrpMenge[kLichterGrpCount];
extern const int LichterTyp[kLichterGrpCount][21]; // entries 1..20 used, the rest 0

// Types that belong in the fast run list: dimmer, fire, gas lamp, high-pressure lamp, flood light.
bool InHighList(int aTyp);

bool GetKannSpeed(int aTyp);
bool GetKannSound(int aTyp);
bool GetKannDauer(int aTyp);
bool GetKannPause(int aTyp);

// ---- Colour conversion -------------------------------------------------------------------------

// H in degrees 0..360, S and V as fractions 0..1, aStufen the steps of full brightness.
// A hue outside 0..360 yields black (no sector matches).
TRGB HSVtoRGB(double H, double S, double V, int aStufen);
// The same with S and V in percent; computed exactly in integers so that ties round to even
// where the decimal fractions would otherwise drift (120/100/50 gives green 128).
TRGB HSVtoRGB(double H, int S, int V, int aStufen);
// Integer variant: H 0..360, S and V 0..255.
tagRGBTRIPLE HSVtoRGBTriple(int H, int S, int V);
tagRGBTRIPLE RGBtoRGBTriple(int R, int G, int B);

// The output after (aModul, aPort): port 40 continues on the next module's port 1.
void MakeFolgeAdresse(std::uint16_t& xModul, std::uint16_t& xPort, std::uint16_t aModul, std::uint16_t aPort);

} // namespace kv
