// What every effect of the simple, emergency and dimmed families shares: the factory creates it
// from its stored type code, and switching it off (with or without its switch-off phase) leaves
// all of its outputs dark.

#include "lights/EffectsDimmed.h"
#include "lights/EffectsEmergency.h"
#include "lights/EffectsSimple.h"
#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "platform/Random.h"
#include "support/EffectTestSupport.h"
#include "support/PassHarness.h"
#include "support/RecordingSound.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <typeindex>
#include <vector>

using namespace kv;
using namespace kv::test;

namespace {

struct FactoryCase {
    int typ;
    std::type_index type;
};

const std::vector<FactoryCase>& FactoryCases()
{
    static const std::vector<FactoryCase> cases{
        {1, typeid(TLichtNeon)},
        {2, typeid(TLichtHaus)},
        {3, typeid(TLichtBlink)},
        {4, typeid(TLichtLauf)},
        {5, typeid(TLichtDim)},
        {7, typeid(TLichtEinsatz)},
        {8, typeid(TLichtEinsatzBlitz)},
        {9, typeid(TLichtBlitz)},
        {10, typeid(TLichtBaustelle)},
        {11, typeid(TLichtSchweiss)},
        {12, typeid(TLichtFeuer)},
        {13, typeid(TLichtGas)},
        {14, typeid(TLichtHochdruck)},
        {15, typeid(TLichtScheinwerfer)},
        {16, typeid(TLichtZufall)},
        {40, typeid(TLichtBaustellenAnhaenger)},
        {41, typeid(TLichtFunkturm)},
        {42, typeid(TLichtSchornstein)},
        {50, typeid(TLichtTelefonzelle)},
        {76, typeid(TLichtEinsatzFront)},
        {77, typeid(TLichtFahrrad)},
        {78, typeid(TLichtEinsatzRundum)},
        {81, typeid(TLichtEinsatzFront2)},
    };
    return cases;
}

// The extra outputs of a multi-output effect (none for the others).
std::vector<TLicht*> SlavesOf(TLicht& l)
{
    std::vector<TLicht*> out;
    if (auto* lauf = dynamic_cast<TLichtLauf*>(&l)) {
        out = {lauf->Teil2.get(), lauf->Teil3.get(), lauf->Teil4.get()};
        if (auto* site = dynamic_cast<TLichtBaustelle*>(lauf))
            out.push_back(site->Teil5.get());
    } else if (auto* trailer = dynamic_cast<TLichtBaustellenAnhaenger*>(&l)) {
        out = {trailer->Teil2.get()};
    }
    return out;
}

// One pass: whether any output of the effect is lit.
bool AnyOutputLit(PassHarness& h, TLicht& l)
{
    bool lit = h.Step(l);
    for (TLicht* s : SlavesOf(l))
        lit = lit || s->Shifter();
    return lit;
}

// Passes for `ms` milliseconds; answers the elapsed time of the last pass with a lit output, or
// nothing when none was lit.
std::optional<Tick> LastLit(PassHarness& h, TLicht& l, Tick ms)
{
    std::optional<Tick> last;
    const Tick end = h.Elapsed() + ms;
    for (; h.Elapsed() < end; h.Advance(1))
        if (AnyOutputLit(h, l))
            last = h.Elapsed();
    return last;
}

// Effects whose switch-off is a fade even without the switch-off phase.
const std::set<int> kFading{5, 13, 15};

} // namespace

TEST(EffectFactory, CreatesTheEffectOfEveryStoredTypeCode)
{
    for (const FactoryCase& c : FactoryCases()) {
        SCOPED_TRACE(testing::Message() << "type " << c.typ);
        auto l = CreateLicht(lsVIZ, c.typ);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(std::type_index(typeid(*l)), c.type);
    }
    EXPECT_EQ(RunListeLow.Count(), 0u);
}

TEST(EffectSwitching, SetOffEndsDarkOnEveryOutputAndCountsAsOff)
{
    ModuleChain chain{40, 40};
    RandomSeed(11);
    for (const FactoryCase& c : FactoryCases()) {
        SCOPED_TRACE(testing::Message() << "type " << c.typ);
        PassHarness h;
        auto l = CreateLicht(lsVIZ, c.typ);
        l->System = lsVIZ;
        l->SetConfig(c.typ, 3, std::uint16_t{1}, std::uint16_t{39}, 20);
        l->SetOn();
        EXPECT_TRUE(LastLit(h, *l, 30000).has_value()) << "shows something when on";

        l->SetOff();
        EXPECT_FALSE(l->GetOn());
        const Tick offAt = h.Elapsed();
        const auto last = LastLit(h, *l, 60000);
        EXPECT_TRUE(!last || *last < offAt + 25000) << "still lit " << (*last - offAt) << " ms after SetOff";
        EXPECT_FALSE(l->stLight || l->stInit || l->stExit);
    }
}

TEST(EffectSwitching, SetOffImmediateIsDarkAtOnceExceptForTheFadingLamps)
{
    ModuleChain chain{40, 40};
    RandomSeed(12);
    for (const FactoryCase& c : FactoryCases()) {
        SCOPED_TRACE(testing::Message() << "type " << c.typ);
        PassHarness h;
        auto l = CreateLicht(lsVIZ, c.typ);
        l->System = lsVIZ;
        l->SetConfig(c.typ, 3, std::uint16_t{1}, std::uint16_t{40}, 20);
        l->SetOn();
        LastLit(h, *l, 25000);
        l->SetOffImmediate();
        EXPECT_FALSE(l->GetOn());
        const Tick offAt = h.Elapsed();
        const auto last = LastLit(h, *l, 30000);
        if (kFading.count(c.typ) != 0)
            EXPECT_TRUE(!last || *last < offAt + 10000) << "fades out and ends dark";
        else
            EXPECT_FALSE(last.has_value()) << "lit " << (*last - offAt) << " ms after SetOffImmediate";
    }
}

TEST(EffectSwitching, EveryEffectRunsTheSameAcrossThe32BitTickBoundary)
{
    // Deadlines are 64-bit ticks: an effect started just before 2^32 ms (49.7 days) must show
    // exactly what it shows at any other time, not freeze or race when a deadline passes 2^32.
    ModuleChain chain{40, 40};
    const Tick nearWrap = (Tick{1} << 32) - 3000;
    auto record = [](int typ, Tick start) {
        PassHarness h(start);
        RandomSeed(21);
        auto l = CreateLicht(lsVIZ, typ);
        l->System = lsVIZ;
        l->SetConfig(typ, 3, std::uint16_t{1}, std::uint16_t{39}, 20);
        l->SetOn();
        std::vector<std::pair<Tick, std::string>> changes;
        for (; h.Elapsed() < 30000; h.Advance(1)) {
            std::string out(1, h.Step(*l) ? '1' : '0');
            for (TLicht* s : SlavesOf(*l))
                out += s->Shifter() ? '1' : '0';
            if (changes.empty() || changes.back().second != out)
                changes.emplace_back(h.Elapsed(), out);
        }
        return changes;
    };
    for (const FactoryCase& c : FactoryCases()) {
        SCOPED_TRACE(c.typ);
        EXPECT_EQ(record(c.typ, nearWrap), record(c.typ, 10'000'000));
    }
}

TEST(EffectSwitching, SirenAndCrackleStopOnSetOffAlsoWhenTheSoundOptionWasClearedMeanwhile)
{
    for (int typ : {7, 12}) { // blue light with siren, fire with crackle
        for (bool cleared : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << typ << (cleared ? ", option cleared" : ""));
            RecordingSoundFactory engine;
            PassHarness h;
            auto l = CreateLicht(lsVIZ, typ);
            l->SetOption(spNormal, 0, 0, true);
            l->SetOn();
            ASSERT_TRUE(l->SoundRun);
            if (cleared)
                l->SetOption(spNormal, 0, 0, false);
            l->SetOff();
            EXPECT_FALSE(l->SoundRun);
            l.reset(); // joins a fade-out still running
        }
    }
}

TEST(EffectSwitching, RangesWhoseMinimumLiesAboveTheMaximumUseTheMinimum)
{
    // Random of a negative range answers 0, so each time is its minimum; nothing wraps into a
    // deadline that never comes.
    TestClock clock;
    const Tick now = clock.Now();
    RandomSeed(5);
    {
        ScopedSetting<int> min(pmNeonMin, 2000), max(pmNeonMax, 1000);
        TLichtNeon neon;
        neon.SetOn();
        EXPECT_EQ(neon.StartZeit, now + 2000);
    }
    {
        ScopedSetting<int> min(pmHausMin, 15), max(pmHausMax, 5);
        TLichtHaus haus;
        haus.SetOn();
        EXPECT_EQ(haus.Pause, now + 15000);
    }
    {
        ScopedSetting<int> min(pmBlitzMin, 30), max(pmBlitzMax, 10);
        TLichtBlitz blitz;
        blitz.SetOn();
        GlobalShifterTick = now + 51;
        blitz.Calculator(); // the flash ends: the pause follows
        EXPECT_EQ(blitz.Pause, now + 51 + 30000);
    }
    {
        ScopedSetting<int> ein(pmSchweissEin, -100), min(pmSchweissMin, 12), max(pmSchweissMax, 4);
        TLichtSchweiss weld;
        weld.SetOn();
        EXPECT_EQ(weld.Pause, now) << "a negative burst length means no wait";
        for (Tick t = 1; t <= 3; ++t) { // start, burst (no length), end of burst
            GlobalShifterTick = now + t;
            weld.Calculator();
        }
        EXPECT_EQ(weld.Phase, 1);
        EXPECT_EQ(weld.Pause, now + 3 + 12000);
    }
}
