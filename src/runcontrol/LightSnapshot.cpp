/*
 * Copies what a view needs out of the four run lists into TLightPoint values. TakeLightSnapshot
 * builds the whole list in the order High, Low, Easy, DCC, skipping slaves; RefreshLightStates
 * walks the same lists in the same order, matching points by position and key, updates only the
 * switching fields, and rebuilds from scratch when the sequence differs.
 */
#include "runcontrol/LightSnapshot.h"

#include "lights/Licht.h"
#include "lights/RunList.h"

namespace kv {

namespace {

// The icon the light's Paint would choose, for the requests that the output threads send
// instead of painting.
LightIcon IconOf(const TLicht& aLicht)
{
    // Sound points are tested first, so they never get the light icons; an unlit light is Off
    // before the function test.
    if (aLicht.SoundPunkt)
        return aLicht.stLight ? LightIcon::SndOn : LightIcon::SndOff;
    if (!aLicht.stLight)
        return LightIcon::Off;
    if (dynamic_cast<const TLichtFunktion*>(&aLicht) != nullptr)
        return LightIcon::Function;
    return aLicht.stInit || aLicht.stExit ? LightIcon::Init : LightIcon::On;
}

// The colour an RGB point's outputs show; the points of the other systems have none.
std::uint32_t RgbOf(const TLicht& aLicht)
{
    if (aLicht.System.Load() != lsEasy)
        return 0;
    const TRGB c = aLicht.RGB.Get();
    // Packs 0x00RRGGBB: R 0x12, G 0x34, B 0x56 gives 0x123456.
    return (std::uint32_t(c.R) << 16) | (std::uint32_t(c.G) << 8) | c.B;
}

} // namespace

std::vector<TLightPoint> TakeLightSnapshot()
{
    std::vector<TLightPoint> points;
    const auto take = [&points](const RunList& list) {
        list.ForEach([&points](const TLicht& l) {
            // Slaves are skipped here and in RefreshLightStates alike, so the indices of both
            // walks line up.
            if (dynamic_cast<const TLichtSlave*>(&l) != nullptr)
                return;
            TLightPoint p;
            p.Key = KeyOf(l);
            p.Typ = l.GetTyp();
            p.On = l.GetOn();
            p.Aktiv = l.Aktiv;
            p.Alarm = l.stAlarm;
            p.Modul = l.GetModul();
            p.Port = l.GetPort();
            p.Addr = l.GetAddr();
            p.Verbrauch = l.Verbrauch.Load();
            p.Kommentar = l.GetKommentar();
            p.Icon = IconOf(l);
            p.Rgb = RgbOf(l);
            points.push_back(std::move(p));
        });
    };
    take(RunListeHigh);
    take(RunListeLow);
    take(RunListeEasy);
    take(RunListeDCC);
    return points;
}

bool RefreshLightStates(std::vector<TLightPoint>& aPoints)
{
    std::size_t index = 0;
    bool same = true;
    const auto update = [&](const RunList& list) {
        list.ForEach([&](const TLicht& l) {
            // After the first mismatch the remaining lights are ignored; only the rebuild below
            // follows.
            if (!same || dynamic_cast<const TLichtSlave*>(&l) != nullptr)
                return;
            if (index >= aPoints.size() || !(aPoints[index].Key == KeyOf(l))) {
                same = false;
                return;
            }
            TLightPoint& p = aPoints[index++];
            const bool on = l.GetOn();
            const LightIcon icon = IconOf(l);
            // A change of switching state or icon drops the remembered colour, so the view learns
            // it again.
            if (on != p.On || icon != p.Icon)
                p.Colour.reset();
            p.On = on;
            p.Icon = icon;
            p.Alarm = l.stAlarm;
            p.Rgb = RgbOf(l);
        });
    };
    update(RunListeHigh);
    update(RunListeLow);
    update(RunListeEasy);
    update(RunListeDCC);
    // A list that ends before aPoints does leaves index short and also forces the rebuild.
    if (same && index == aPoints.size())
        return false;
    aPoints = TakeLightSnapshot();
    return true;
}

} // namespace kv
