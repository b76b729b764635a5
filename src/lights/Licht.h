#pragma once
// TLicht: one light point or sound point of the layout.
//
// The object has two faces. The switching face (SetOn, SetOff, ...) runs on the main thread and
// is used by the clock, the switching groups, push-buttons, remote commands and the user. The
// computing face (Calculator/Shifter, CalculatorRGB/ShifterRGB) runs on an output thread many
// times a second and says what the output shows now. Effects are subclasses that override both.
//
// Fields that the two faces share are relaxed atomics: the main thread writes a flag or deadline
// whole and the output thread reads it whole, with no lock and no data race.

#include "lights/LightTypes.h"
#include "lights/SoundInterface.h"
#include "platform/Relaxed.h"
#include "platform/Tick.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace kv {

class TSoundFader;

// The tick of the most recent computation pass of any output system: the clock of every effect.
inline Relaxed<Tick> GlobalShifterTick{kTickOffset};

// The sound engine runs: light sounds are played only while this is set.
inline Relaxed<bool> EngineFlag{false};

// A colour that one thread writes and another reads, stored whole in one atomic word.
template <class C>
class RelaxedColor {
public:
    RelaxedColor(C c = {}) : packed_(Pack(c)) {}
    RelaxedColor(const RelaxedColor& o) : packed_(o.packed_.load(std::memory_order_relaxed)) {}
    RelaxedColor& operator=(const RelaxedColor& o)
    {
        packed_.store(o.packed_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
    RelaxedColor& operator=(C c)
    {
        Set(c);
        return *this;
    }
    C Get() const { return Unpack(packed_.load(std::memory_order_relaxed)); }
    void Set(C c) { packed_.store(Pack(c), std::memory_order_relaxed); }
    operator C() const { return Get(); }

private:
    static std::uint32_t Pack(C c)
    {
        const auto* b = reinterpret_cast<const std::uint8_t*>(&c);
        return b[0] | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16);
    }
    static C Unpack(std::uint32_t v)
    {
        C c{};
        auto* b = reinterpret_cast<std::uint8_t*>(&c);
        b[0] = static_cast<std::uint8_t>(v);
        b[1] = static_cast<std::uint8_t>(v >> 8);
        b[2] = static_cast<std::uint8_t>(v >> 16);
        return c;
    }
    static_assert(sizeof(C) == 3);
    std::atomic<std::uint32_t> packed_;
};

class TLicht {
public:
    TLicht();
    virtual ~TLicht();
    TLicht(const TLicht&) = delete;
    TLicht& operator=(const TLicht&) = delete;

    // ---- Configuration and state (names as the rest of the program knows them) ----
    TLicht* Owner; // itself, or the owning effect of a slave
    Relaxed<bool> Aktiv{false};
    Relaxed<TLichtSystem> System{lsUnbekannt};
    bool SoundPunkt = false;
    bool SoundLoop2 = false;
    std::string SoundPfad; // at most 255 characters
    Relaxed<int> SoundVolume{99};
    RelaxedColor<TRGB> RGB;
    RelaxedColor<TTone> Tone;
    Relaxed<int> Helligkeit{255}; // percent 1..100 for Devo points, 255 for all others
    Relaxed<int> Hue{0};
    Relaxed<int> Saturation{0};
    Relaxed<bool> stLight{false};
    Relaxed<bool> stInit{false};
    Relaxed<bool> stExit{false};
    Relaxed<bool> stDruckknopf{false};
    Relaxed<bool> stAlarm{false};
    Relaxed<bool> stManuell{false};
    Relaxed<int> PosX{0}; // read by the output threads when a point asks for a repaint
    Relaxed<int> PosY{0};
    Relaxed<int> Typ{0};
    Relaxed<int> Gruppe{0};
    std::string Kommentar;
    Relaxed<TEffektSpeed> EffektSpeed{spNormal};
    Relaxed<int> Option2{0};
    Relaxed<int> Option3{0};
    Relaxed<bool> Sound{false};
    Relaxed<bool> SoundLoop{false};
    Relaxed<bool> SoundRun{false};
    Relaxed<std::uint32_t> Modul{0};
    Relaxed<std::uint32_t> Port{0};
    Relaxed<std::uint32_t> Addr{0};
    Relaxed<std::uint32_t> DCCTyp{0};
    Relaxed<std::uint32_t> HSIModul{0};
    Relaxed<std::uint32_t> HSIPort{0};
    Relaxed<int> Verbrauch{20};
    Relaxed<std::uint32_t> ShiftPos{0};

    // ---- Painting (main thread) ----
    virtual void Paint();
    virtual void Paint(std::uint32_t aColor);
    virtual void ThreadPaint();

    // ---- Configuration ----
    virtual void SetAktiv(bool aAktiv);
    // The three systems configure a light with their own forms: the shift bus by module and port,
    // Devo by address and colour, DCC by decoder address and kind. The shift-bus form takes only
    // exact 16-bit module and port values (the deleted overload refuses anything else), so an int
    // argument can never pick a form silently.
    virtual void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch);
    template <class M, class P>
    requires(!(std::is_same_v<M, std::uint16_t> && std::is_same_v<P, std::uint16_t>)) void SetConfig(int, int, M, P,
                                                                                                     int) = delete;
    void SetConfigEasy(int aTyp, int aGruppe, std::uint16_t aAddr, int aVerbrauch, int aHelligkeit, int aHue,
                       int aSaturation);
    void SetConfigDCC(int aTyp, int aGruppe, int aDCCAddr, int aDCCTyp, int aVerbrauch);
    void GetConfig(int& aTyp, int& aGruppe, std::uint16_t& aModul, std::uint16_t& aPort, int& aVerbrauch) const;
    void GetConfigEasy(int& aTyp, int& aGruppe, std::uint16_t& aAddr, int& aVerbrauch) const;
    void GetConfigDCC(int& aTyp, int& aGruppe, int& aDCCAddr, int& aDCCTyp, int& aVerbrauch) const;
    virtual void SetKirmes(int aNr, int aDynamisch);
    virtual void SetReklame(int aNr, int aDynamisch);
    void SetOption(TEffektSpeed aSpeed, int aWert2, int aWert3, bool aSound);
    void GetOption(TEffektSpeed& aSpeed, int& aWert2, int& aWert3, bool& aSound) const;
    void SetVerbrauch(int aVerbrauch) { Verbrauch = aVerbrauch; }
    void SetKommentar(const std::string& aKommentar);
    std::string GetKommentar(std::size_t aMaxLength = 255) const;
    TLichtSystem GetSystem() const { return System; }
    std::uint16_t GetAddr() const { return static_cast<std::uint16_t>(Addr.Load()); }
    TDCAddr GetDCAddr() const;
    void SetHSI(std::uint32_t aModul, std::uint32_t aPort);
    void GetHSI(std::uint32_t& aModul, std::uint32_t& aPort) const;
    void SetSoundpunkt(const std::string& aPfad, bool aLoop, int aVolume);
    void GetSoundpunkt(std::string& aPfad, std::size_t aMaxLength, int& aVolume, bool& aLoop) const;
    static int GetShiftPos(int aModul, int aPort);
    std::uint16_t GetModul() const { return static_cast<std::uint16_t>(Modul.Load()); }
    std::uint16_t GetPort() const { return static_cast<std::uint16_t>(Port.Load()); }
    int GetX() const { return PosX; }
    int GetY() const { return PosY; }
    int GetTyp() const { return Typ; }
    // Whether the light belongs in the fast run list (never for shift-bus lights).
    bool GetHigh() const;
    bool Treffer(int aX, int aY, int aRadius) const;
    void SetPosition(int aX, int aY);

    // ---- Capabilities and brightness ----
    virtual bool KannSpeed() const { return GetKannSpeed(Typ); }
    virtual bool KannSound() const { return GetKannSound(Typ); }
    // Scales a time by the effect speed (0.4, 0.7, 1.0, 1.4, 1.8), rounded half to even.
    virtual int SetGeschwindigkeit(int aPause) const;
    virtual void SetRGBHelligkeit(int aProzent);
    static std::uint8_t ProzentToStufe(int aProzent);
    void SetHSVHelligkeit();
    void SetHSVHelligkeit(int aProzent);
    // A random brightness between the two percentages, scaled by Helligkeit.
    std::uint8_t SetDMXHelligkeit(int aMinProzent, int aMaxProzent) const;

    // ---- Switching (main thread) ----
    virtual bool GetOn() const { return stLight; }
    virtual void SetOn();
    virtual void SetOff();
    virtual void SetOffImmediate();
    virtual void SetOnManuell() { stManuell = true; }
    virtual void SetOffManuell() { stManuell = false; }
    virtual bool GetManuell() const { return stManuell; }
    virtual void SetAlarm();

    // ---- Computing (output threads) ----
    virtual void Calculator() {}
    virtual void CalculatorRGB() {}
    virtual bool Shifter() { return stLight; }
    virtual TRGB ShifterRGB() { return RGB.Get(); }

    // ---- Sound ----
    virtual void SoundInit() {}
    virtual void SoundOn(int aFade);
    virtual void SoundOff(int aFade);
    virtual void SoundTrigger();
    // Plays or stops a sound point's own file.
    void SetSound(bool aOn);

    // The fader of this light while one is fading its sound, else nullptr.
    TSoundFader* FadeThread() const;
    ISound* LoadedSound() const { return Sound1.get(); }

protected:
    // The loaded sound of this point or its effect; nullptr until loaded.
    std::unique_ptr<ISound> Sound1;
    // Stops and joins a running fader (its sound is stopped at once).
    void StopFader();

private:
    std::unique_ptr<TSoundFader> fader_;
};

// An extra output of a multi-output effect: switched by its owner's calculator.
class TLichtSlave : public TLicht {
public:
    explicit TLichtSlave(TLicht* aOwner);
    using TLicht::Paint;
    void Paint() override {}
    void SetOn() override { stLight = true; }
    void SetOff() override { stLight = false; }
    void Calculator() override {}
    bool Shifter() override { return stLight && !stInit; }
};

// Type 6: a plain switched output drawn with the function icon.
class TLichtFunktion : public TLicht {
public:
    using TLicht::Paint;
    void Paint() override;
};

} // namespace kv
