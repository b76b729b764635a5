/*
 * Implements the base light point: host hooks for sound loading, drawing and repaint requests;
 * configuration for the module/port, Easy and DCC forms; icon painting; speed scaling and colour
 * helpers; and the switching and sound methods effects build on. The hooks are atomic pointers set
 * by the host, and each paint or repaint call reads them and does nothing while none is set.
 * Effects finish their own switching with TLicht::SetOn or SetOff, which repaint and start or stop
 * a sound point's file. SoundOn, SoundOff and SoundTrigger drive Sound1 for effects, loading it
 * through SoundInit on first use.
 */
#include "lights/Licht.h"

#include "lights/LightCanvas.h"
#include "lights/SoundFader.h"
#include "platform/Random.h"
#include "platform/Rounding.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace kv {
namespace {

// Atomic because calculators on the output thread read these through Paint and RequestRepaint
// while the main thread may set them.
std::atomic<ISoundFactory*> gSoundFactory{nullptr};
std::atomic<ILightCanvas*> gCanvas{nullptr};
std::atomic<IRepaintQueue*> gRepaintQueue{nullptr};

// Cuts a UTF-8 text to at most `maxChars` characters without splitting a character.
std::string CutChars(const std::string& text, std::size_t maxChars)
{
    // Continuation bytes (10xxxxxx) are not counted. Example: "a" + "é" (two bytes) + " " cut to 2
    // characters gives the first three bytes.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) { // a character starts here
            if (chars == maxChars)
                return text.substr(0, i);
            ++chars;
        }
    }
    // Texts of at most maxChars characters come back whole.
    return text;
}

LightRect IconSquare(int x, int y) { return {x - 6, y - 6, x + 7, y + 7}; }

} // namespace

void SetSoundFactory(ISoundFactory* aFactory) { gSoundFactory = aFactory; }
ISoundFactory* GetSoundFactory() { return gSoundFactory; }
void SetLightCanvas(ILightCanvas* aCanvas) { gCanvas = aCanvas; }
ILightCanvas* GetLightCanvas() { return gCanvas; }
void SetRepaintQueue(IRepaintQueue* aQueue) { gRepaintQueue = aQueue; }

TLightKey KeyOf(const TLicht& aLicht)
{
    // A point is identified by its system and canvas position, so two points at one spot of one
    // system share a repaint key.
    return {static_cast<std::uint8_t>(aLicht.System.Load()), aLicht.GetX(), aLicht.GetY()};
}

void RequestRepaint(const TLicht* aLicht)
{
    // With no queue set, the request is dropped.
    if (IRepaintQueue* q = gRepaintQueue.load())
        q->Add(KeyOf(*aLicht));
}

// ---- Construction -------------------------------------------------------------------------------

TLicht::TLicht() : Owner(this) {}

TLicht::~TLicht()
{
    // Clears the lit state and erases the icon before the sound goes.
    stLight = false;
    if (ILightCanvas* canvas = GetLightCanvas())
        canvas->DrawIcon(LightIcon::Invisible, IconSquare(PosX, PosY));
    // The fader holds a reference to *Sound1, so it is cancelled before Sound1 is released.
    StopFader();
    Sound1.reset();
}

// ---- Painting -----------------------------------------------------------------------------------

void TLicht::Paint()
{
    ILightCanvas* canvas = GetLightCanvas();
    if (canvas == nullptr)
        return;
    LightIcon icon;
    // A sound point shows only the sound icons; otherwise off wins over a running on or off delay,
    // which wins over steady on.
    if (SoundPunkt)
        icon = stLight ? LightIcon::SndOn : LightIcon::SndOff;
    else if (!stLight)
        icon = LightIcon::Off;
    else if (stInit || stExit)
        icon = LightIcon::Init;
    else
        icon = LightIcon::On;
    canvas->DrawIcon(icon, IconSquare(PosX, PosY));
}

void TLicht::Paint(std::uint32_t aColor)
{
    if (ILightCanvas* canvas = GetLightCanvas())
        canvas->FillEllipse(aColor, {PosX - 6, PosY - 6, PosX + 6, PosY + 6});
}

void TLicht::ThreadPaint() { Paint(); }

void TLichtFunktion::Paint()
{
    if (ILightCanvas* canvas = GetLightCanvas())
        canvas->DrawIcon(stLight ? LightIcon::Function : LightIcon::Off, IconSquare(PosX, PosY));
}

// A slave's Owner is the effect that created it, not itself as for a plain point.
TLichtSlave::TLichtSlave(TLicht* aOwner) { Owner = aOwner; }

// ---- Configuration ------------------------------------------------------------------------------

void TLicht::SetAktiv(bool aAktiv) { Aktiv = aAktiv; }

void TLicht::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    Typ = aTyp;
    Gruppe = aGruppe;
    Modul = aModul;
    Port = aPort;
    Verbrauch = aVerbrauch;
    // Module or port 0 leaves the point without a shift position.
    ShiftPos = (aModul != 0 && aPort != 0) ? static_cast<std::uint32_t>(GetShiftPos(aModul, aPort)) : 0u;
}

void TLicht::SetConfigEasy(int aTyp, int aGruppe, std::uint16_t aAddr, int aVerbrauch, int aHelligkeit, int aHue,
                           int aSaturation)
{
    Typ = aTyp;
    Gruppe = aGruppe;
    Addr = aAddr;
    Verbrauch = aVerbrauch;
    Helligkeit = aHelligkeit;
    Hue = aHue;
    Saturation = aSaturation;
    // The Easy and DCC forms have no shift position.
    ShiftPos = 0;
}

void TLicht::SetConfigDCC(int aTyp, int aGruppe, int aDCCAddr, int aDCCTyp, int aVerbrauch)
{
    Typ = aTyp;
    Gruppe = aGruppe;
    // Negative DCC values are stored as 0.
    Addr = static_cast<std::uint32_t>(std::max(aDCCAddr, 0));
    DCCTyp = static_cast<std::uint32_t>(std::max(aDCCTyp, 0));
    Verbrauch = aVerbrauch;
    ShiftPos = 0;
}

namespace {
// Codes above 100 or below 0 are reported as a plain lamp; a sound point keeps -1.
int VisibleTyp(int typ, bool soundPunkt)
{
    if (typ == kTypSoundpunkt && soundPunkt)
        return typ;
    return (typ > 100 || typ < 0) ? 0 : typ;
}
} // namespace

void TLicht::GetConfig(int& aTyp, int& aGruppe, std::uint16_t& aModul, std::uint16_t& aPort, int& aVerbrauch) const
{
    aTyp = VisibleTyp(Typ, SoundPunkt);
    aGruppe = Gruppe;
    aModul = GetModul();
    aPort = GetPort();
    aVerbrauch = Verbrauch;
}

void TLicht::GetConfigEasy(int& aTyp, int& aGruppe, std::uint16_t& aAddr, int& aVerbrauch) const
{
    aTyp = VisibleTyp(Typ, SoundPunkt);
    aGruppe = Gruppe;
    aAddr = GetAddr();
    aVerbrauch = Verbrauch;
}

void TLicht::GetConfigDCC(int& aTyp, int& aGruppe, int& aDCCAddr, int& aDCCTyp, int& aVerbrauch) const
{
    aTyp = VisibleTyp(Typ, SoundPunkt);
    aGruppe = Gruppe;
    aDCCAddr = static_cast<int>(Addr.Load());
    aDCCTyp = static_cast<int>(DCCTyp.Load());
    aVerbrauch = Verbrauch;
}

// Only the fairground and advertising lights may be sent these; on any other point the call
// throws.
void TLicht::SetKirmes(int, int) { throw std::logic_error("SetKirmes is implemented only by the fairground lights"); }
void TLicht::SetReklame(int, int)
{
    throw std::logic_error("SetReklame is implemented only by the advertising lights");
}

void TLicht::SetOption(TEffektSpeed aSpeed, int aWert2, int aWert3, bool aSound)
{
    EffektSpeed = aSpeed;
    Option2 = aWert2;
    Option3 = aWert3;
    Sound = aSound;
}

void TLicht::GetOption(TEffektSpeed& aSpeed, int& aWert2, int& aWert3, bool& aSound) const
{
    aSpeed = EffektSpeed;
    aWert2 = Option2;
    aWert3 = Option3;
    aSound = Sound;
}

// Stored texts keep at most 255 characters; GetKommentar cuts again to the caller's limit.
void TLicht::SetKommentar(const std::string& aKommentar) { Kommentar = CutChars(aKommentar, 255); }

std::string TLicht::GetKommentar(std::size_t aMaxLength) const
{
    return CutChars(CutChars(Kommentar, 255), aMaxLength);
}

TDCAddr TLicht::GetDCAddr() const { return TDCAddr{"127.0.0.1", 5, 24}; }

void TLicht::SetHSI(std::uint32_t aModul, std::uint32_t aPort)
{
    HSIModul = aModul;
    HSIPort = aPort;
}

void TLicht::GetHSI(std::uint32_t& aModul, std::uint32_t& aPort) const
{
    aModul = HSIModul;
    aPort = HSIPort;
}

void TLicht::SetSoundpunkt(const std::string& aPfad, bool aLoop, int aVolume)
{
    SoundPfad = CutChars(aPfad, 255);
    SoundLoop = aLoop;
    SoundVolume = aVolume;
}

void TLicht::GetSoundpunkt(std::string& aPfad, std::size_t aMaxLength, int& aVolume, bool& aLoop) const
{
    aPfad = CutChars(SoundPfad, aMaxLength);
    aVolume = SoundVolume;
    aLoop = SoundLoop;
}

int TLicht::GetShiftPos(int aModul, int aPort)
{
    // Example: with pmModule[1] = 16 and pmModule[2] = 8, module 3 port 5 gives 5 + 16 + 8 = 29.
    // Entry 0 is never added, modules past the table's end add nothing, and negative sizes count
    // as 0.
    int pos = aPort;
    const int last = std::min(aModul - 1, static_cast<int>(pmModule.size()) - 1);
    for (int m = 1; m <= last; ++m)
        pos += std::max(0, pmModule[static_cast<std::size_t>(m)].Load());
    return pos;
}

bool TLicht::GetHigh() const
{
    // VIZ points are never high, and types outside 0..255 are not looked up.
    if (System == lsVIZ)
        return false;
    const int typ = Typ;
    return typ >= 0 && typ <= 255 && InHighList(typ);
}

bool TLicht::Treffer(int aX, int aY, int aRadius) const
{
    // A square hit test, so corners up to the radius on both axes also hit.
    return std::abs(aX - PosX) <= aRadius && std::abs(aY - PosY) <= aRadius;
}

void TLicht::SetPosition(int aX, int aY)
{
    PosX = aX;
    PosY = aY;
    Paint();
}

// ---- Brightness ---------------------------------------------------------------------------------

int TLicht::SetGeschwindigkeit(int aPause) const
{
    // Index 0 gives four tenths and index 4 eighteen tenths. Example: 500 ms at index 4 becomes
    // 900 ms. Speeds out of range, and spNormal, leave the time unchanged.
    static constexpr int kTenths[] = {4, 7, 10, 14, 18};
    const int speed = EffektSpeed.Load();
    if (speed < 0 || speed > 4 || speed == spNormal)
        return aPause;
    return static_cast<int>(MulDivRound(aPause, kTenths[speed], 10));
}

// Example: 40 % gives step 102 of 255.
std::uint8_t TLicht::ProzentToStufe(int aProzent) { return static_cast<std::uint8_t>(MulDivRound(aProzent, 255, 100)); }

void TLicht::SetRGBHelligkeit(int aProzent)
{
    const TRGB c = RGB;
    auto scale = [aProzent](std::uint8_t v) {
        // Scales the current colour, not the configured one, so repeated calls compound: 200 at 50
        // % gives 100, then 50.
        return static_cast<std::uint8_t>(RoundDiv(std::int64_t(v) * aProzent, 100));
    };
    RGB = TRGB{scale(c.R), scale(c.G), scale(c.B)};
}

void TLicht::SetHSVHelligkeit()
{
    const int h = Helligkeit;
    // A stored brightness below 3 is treated as full brightness.
    SetHSVHelligkeit(h < 3 ? 100 : h);
}

void TLicht::SetHSVHelligkeit(int aProzent)
{
    RGB = HSVtoRGB(static_cast<double>(Hue.Load()), Saturation.Load(), aProzent, 255);
}

std::uint8_t TLicht::SetDMXHelligkeit(int aMinProzent, int aMaxProzent) const
{
    const std::int64_t level = Random(aMaxProzent - aMinProzent) + MulDivRound(aMinProzent, 255, 100);
    return static_cast<std::uint8_t>(RoundDiv(level * Helligkeit.Load(), 100));
}

// ---- Switching ----------------------------------------------------------------------------------

void TLicht::SetOn()
{
    stLight = true;
    // Easy-system points show their colour, so it is set from hue, saturation and brightness.
    if (System == lsEasy)
        SetHSVHelligkeit();
    Paint();
    if (SoundPunkt)
        SetSound(true);
}

void TLicht::SetOff()
{
    stLight = false;
    stInit = false;
    // stExit is left as it is; SetOffImmediate clears it before calling this.
    stAlarm = false;
    if (System == lsEasy)
        RGB = RGB0;
    Paint();
    if (SoundPunkt)
        SetSound(false);
}

void TLicht::SetOffImmediate()
{
    stLight = false;
    stInit = false;
    stExit = false;
    // The call is virtual, so an effect's own SetOff runs with all three flags already cleared.
    SetOff();
}

void TLicht::SetAlarm()
{
    stAlarm = true;
    Paint();
}

// ---- Sound --------------------------------------------------------------------------------------

TSoundFader* TLicht::FadeThread() const { return (fader_ && !fader_->Finished()) ? fader_.get() : nullptr; }

void TLicht::StopFader()
{
    if (fader_) {
        fader_->Cancel();
        fader_.reset();
    }
}

void TLicht::SetSound(bool aOn)
{
    // Without the engine flag, every sound method returns at once.
    if (!EngineFlag)
        return;
    if (aOn) {
        if (!Sound1) {
            std::error_code ec;
            ISoundFactory* factory = GetSoundFactory();
            // The file is loaded only once, and only if a factory is set and the path exists;
            // filesystem errors land in ec and leave Sound1 empty.
            if (factory != nullptr && !SoundPfad.empty() && std::filesystem::exists(SoundPfad, ec))
                Sound1 = factory->Load(SoundPfad);
        }
        // Caps the stored volume at 99 before it is applied.
        if (SoundVolume > 99)
            SoundVolume = 99;
        if (Sound1) {
            Sound1->SetVolume(SoundVolume);
            Sound1->Play(SoundLoop);
        }
    } else if (Sound1) {
        Sound1->Stop();
    }
}

void TLicht::SoundOn(int aFade)
{
    if (!EngineFlag)
        return;
    if (!Sound1)
        SoundInit();
    // A sound already running is not restarted, and SoundRun becomes true even when no sound could
    // be loaded.
    if (Sound1 && !SoundRun) {
        if (aFade <= 0) {
            Sound1->Play(true);
        } else {
            // A new fade-in replaces any earlier fader.
            StopFader();
            fader_ = std::make_unique<TSoundFader>(*Sound1, true, aFade);
        }
    }
    SoundRun = true;
}

void TLicht::SoundOff(int aFade)
{
    if (!EngineFlag)
        return;
    if (Sound1 && SoundRun) {
        // Fades out only while a fader is still running; otherwise the sound stops at once.
        if (aFade > 0 && FadeThread() != nullptr) {
            fader_->FadeOut(aFade);
        } else {
            StopFader();
            Sound1->Stop();
        }
    }
    SoundRun = false;
}

void TLicht::SoundTrigger()
{
    if (!EngineFlag)
        return;
    if (!Sound1)
        SoundInit();
    if (Sound1) {
        // Plays with the point's loop setting, so a non-looping file sounds once per trigger.
        Sound1->Play(SoundLoop);
        SoundRun = true;
    }
}

} // namespace kv
