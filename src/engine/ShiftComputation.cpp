#include "engine/ShiftComputation.h"

#include "engine/PushButtonIndicators.h"
#include "engine/ShiftBuffers.h"
#include "lights/RunList.h"

namespace kv {
namespace {

bool Enabled(const TLicht& l) { return l.Aktiv || l.Owner->Aktiv; }

// Walks one shift-bus list. Lights whose position lies outside the buffer are skipped so that a
// bad address can never write past it.
void ProcessShiftList(const RunList& list, Tick now)
{
    if (Blinklicht) {
        if (now <= BlinkZeit)
            return;
        const std::uint32_t modul = static_cast<std::uint32_t>(BlinkModul.Load());
        const std::uint32_t port = static_cast<std::uint32_t>(BlinkPort.Load());
        list.ForEach([&](TLicht& l) {
            const std::uint32_t pos = l.ShiftPos;
            if (pos == 0 || pos > kMaxShiftPos)
                return;
            if (l.Modul == modul && l.Port == port) {
                RunBuffer[pos] = !RunBuffer[pos];
                ShiftEnabled = true;
                BlinkZeit = now + kBlinkHalfPeriod;
            } else {
                RunBuffer[pos] = false;
            }
        });
        return;
    }
    list.ForEach([](TLicht& l) {
        if (!Enabled(l) || l.Modul == 0)
            return;
        const std::uint32_t pos = l.ShiftPos;
        if (pos == 0 || pos > kMaxShiftPos)
            return;
        l.Calculator();
        const bool v = l.Shifter();
        if (!ShiftEnabled)
            ShiftEnabled = RunBuffer[pos] != v;
        RunBuffer[pos] = v;
    });
}

void PassShiftBus()
{
    ShiftEnabled = false;
    const Tick now = GetTickCount();
    GlobalShifterTick = now;

    ProcessShiftList(RunListeHigh, now);
    if (ShiftEnabled)
        ++ShiftHighCount;
    if (!ShiftEnabled || ShiftHighCount > ShiftHighCountMax) {
        // Unless the fast list keeps changing, the slow list follows (it waits at most
        // ShiftHighCountMax passes).
        ProcessShiftList(RunListeLow, now);
        ShiftHighCount = 0;
    }

    // The push-button indicators. A changed indicator output must go out even when no light
    // changed, or the green "ready" output would never show on a quiet layout.
    if (PushButtonIndicators.Update(RunBuffer))
        ShiftEnabled = true;
}

int PassEasy()
{
    GlobalShifterTick = GetTickCount();
    RunBufferBlock.fill(false);
    RunBuffer20.fill(false);
    if (Blinklicht)
        return 0; // no Devo point is ever the located output; the colours stay as they are
    int result = 0;
    RunListeEasy.ForEach([&result](TLicht& l) {
        const std::uint32_t a = l.Addr;
        if (!Enabled(l) || a == 0 || a > kMaxEasyAddr)
            return;
        l.CalculatorRGB();
        const TRGB c = l.ShifterRGB();
        TRGB& slot = RunBufferEasy[a - 1];
        if (c == slot)
            return;
        slot = c;
        result = static_cast<int>(a);
        const std::uint32_t b = (a - 1) / 20;
        if (a % 20 == 0)
            RunBuffer20[b] = true;
        RunBufferBlock[b] = true;
    });
    return result;
}

void PassDCC()
{
    ShiftEnabledDCC = false;
    GlobalShifterTick = GetTickCount();
    if (Blinklicht)
        return;
    RunListeDCC.ForEach([](TLicht& l) {
        const std::uint32_t a = l.Addr;
        if (!Enabled(l) || a == 0 || a > kMaxDccAddr)
            return;
        l.Calculator();
        const bool v = l.Shifter();
        if (RunBufferDCC[a] == v)
            return;
        RunBufferDCC[a] = v;
        RunBufferQueue.Push({a, l.DCCTyp, v});
        ShiftEnabledDCC = true;
    });
}

} // namespace

int ZeitgeberCalculateShiftBuffer(TLichtSystem aSystem)
{
    switch (aSystem) {
    case lsVIZ: PassShiftBus(); return 0;
    case lsEasy: return PassEasy();
    case lsDCC: PassDCC(); return 0;
    default: return 0;
    }
}

void SetBlinklicht(int aModul, int aPort)
{
    BlinkModul = aModul;
    BlinkPort = aPort;
    BlinkZeit = GetTickCount() - 100; // the first toggle comes with the next pass
    const bool on = aModul >= 1 && aPort >= 1;
    Blinklicht = on;
    if (!on)
        return;
    for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC})
        list->ForEach([](TLicht& l) { l.SetOffImmediate(); });
}

} // namespace kv
