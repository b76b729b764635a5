// The factory's codes of the traffic lights, scene effects, fairground rides, advertising signs
// and Devo-only effects.

#include "lights/ChaserLights.h"
#include "lights/DevoOnlyLights.h"
#include "lights/LightFactory.h"
#include "lights/SceneLights.h"
#include "lights/TrafficLights.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace kv;

namespace {

// Compares exact dynamic types, so a subclass does not match its base; Is<TLicht> holds only for a
// plain TLicht.
template <class T>
bool Is(const TLicht& l)
{
    return typeid(l) == typeid(T);
}

} // namespace

TEST(FactoryEffectsTwo, EachCodeMakesItsClass)
{
    struct Case {
        int typ;
        bool (*is)(const TLicht&);
    };
    const Case cases[] = {
        {36, Is<TLichtAmpelSchlaf>},    {37, Is<TLichtAmpelKreuzung>}, {43, Is<TLichtAmpelEinfach>},
        {75, Is<TLichtAmpelBaustelle>}, {38, Is<TLichtStellwerk>},     {39, Is<TLichtFernseher>},
        {51, Is<TLichtZigarre>},        {52, Is<TLichtZimmer>},        {53, Is<TLichtFlur>},
        {72, Is<TLichtSolarium>},       {73, Is<TLichtErotik>},        {79, Is<TLichtStrasseNeon>},
        {80, Is<TLichtStrasseGas>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typ);
        auto l = CreateLicht(lsVIZ, c.typ);
        EXPECT_TRUE(c.is(*l)) << "made " << typeid(*l).name();
    }
    // These two codes make a plain TLicht with no effect subclass.
    for (int typ : {26, 74}) {
        SCOPED_TRACE(testing::Message() << "type " << typ);
        auto l = CreateLicht(lsVIZ, typ);
        EXPECT_TRUE(Is<TLicht>(*l)) << "has no effect of its own";
    }
}

TEST(FactoryEffectsTwo, TrafficLightsStartFlashingExceptTheSleepingOne)
{
    for (int typ : {36, 37, 43, 75}) {
        SCOPED_TRACE(testing::Message() << "type " << typ);
        auto l = CreateLicht(lsVIZ, typ);
        auto* a = dynamic_cast<TLichtAmpelBase*>(l.get());
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->Demo);
        // Every traffic light except code 36 starts in its init phase showing yellow; code 36
        // starts with phase 0 and no init.
        EXPECT_EQ(a->stInit.Load(), typ != 36);
        EXPECT_EQ(a->Phase, typ == 36 ? 0 : kAmpelYellow);
    }
}

TEST(FactoryEffectsTwo, ChaserCodesSelectTheirProgramOrGroup)
{
    struct Case {
        int typ, nr, dynamisch;
    };
    std::vector<Case> cases;
    // Single-program codes: 17..25 pick fairground programs 1..9, 54..61 advertising programs
    // 1..8.
    for (int t = 17; t <= 25; ++t)
        cases.push_back({t, t - 16, 0});
    // Group codes carry no program number (-1); their program is the group's first, e.g. code 63
    // is group 2 and starts with firstOfReklameGroup[1] = 2.
    for (int t = 27; t <= 30; ++t)
        cases.push_back({t, -1, t - 26}); // a group: its first program
    cases.push_back({31, 1, kChaserRandom});
    for (int t = 54; t <= 61; ++t)
        cases.push_back({t, t - 53, 0});
    for (int t = 62; t <= 68; ++t)
        cases.push_back({t, -1, t - 61});
    cases.push_back({69, 1, kChaserRandom});

    const int firstOfKirmesGroup[] = {1, 4, 2, 1};
    const int firstOfReklameGroup[] = {1, 2, 5, 3, 1, 6, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        auto l = CreateLicht(lsVIZ, c.typ);
        auto* ch = dynamic_cast<TLichtChaser*>(l.get());
        ASSERT_NE(ch, nullptr);
        // Codes up to 31 are the fairground chasers with 8 outputs, the rest advertising chasers
        // with 4.
        const bool kirmes = c.typ <= 31;
        EXPECT_EQ(kirmes, dynamic_cast<TLichtKirmes*>(l.get()) != nullptr);
        EXPECT_EQ(ch->OutputCount(), kirmes ? 8 : 4);
        EXPECT_EQ(ch->Dynamisch, c.dynamisch);
        const int want = c.nr > 0 ? c.nr
                         : kirmes ? firstOfKirmesGroup[c.dynamisch - 1]
                                  : firstOfReklameGroup[c.dynamisch - 1];
        EXPECT_EQ(ch->ProgramNumber, want);
    }
    // The fairground setter throws on the object made for code 0, and the advertising setter
    // throws on a fairground chaser.
    EXPECT_THROW(CreateLicht(lsVIZ, 0)->SetKirmes(1, 0), std::logic_error);
    EXPECT_THROW(CreateLicht(lsVIZ, 17)->SetReklame(1, 0), std::logic_error);
}
