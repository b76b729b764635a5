// The run control's weather: the weather thread follows the room light and the run's start
// time, and what the storm effects post from their threads (a lightning for the storm lights,
// the status code, the message for the other program's room form) reaches the main thread.

#include "RunControlFixture.h"

#include "lights/Licht.h"
#include "lights/RoadRailSkyLights.h"
#include "runcontrol/WeatherHost.h"
#include "support/EffectTestSupport.h"
#include "support/EventWait.h"
#include "weather/StormEffects.h"
#include "weather/WeatherTestSupport.h"
#include "weather/WetterThread.h"

#include <QSignalSpy>

namespace kv::test {
namespace {

constexpr double Hm(int h, int m) { return (h * 60 + m) / 1440.0; }

TEST_F(RunControlTest, TheWeatherThreadFollowsTheRoomLightAndTheStartTime)
{
    ScopedSetting<int> raumTyp(pmRaumTyp, 1);
    ScopedSetting<bool> weiss(pmRaumHatWs, true);
    ScopedSetting<int> kanal(pmRaumWeiss, 1);
    const TColourStepValues saved = pmWeissStufenMorgen.Get();
    pmWeissStufenMorgen.Set({0, 50, 100, 150, 200});

    auto first = std::make_unique<RecordingRoomLight>();
    control->SetRoomLight(std::move(first));
    control->WetterStart();
    ASSERT_NE(control->Weather().Wetter(), nullptr);

    // A new room light: the weather runs on, now writing into the new one.
    auto second = std::make_unique<RecordingRoomLight>();
    RecordingRoomLight* now = second.get();
    control->SetRoomLight(std::move(second));
    ASSERT_NE(control->Weather().Wetter(), nullptr);

    // A start at 7:30 is day already: the day's level at once.
    control->Start(Hm(7, 30), 0);
    EXPECT_EQ(control->Weather().Wetter()->LastPhase(), rpTag);
    EXPECT_EQ(now->Values(1), std::vector<int>{200});

    ScopedSetting<bool> engine(EngineFlag, true);
    control->Weather().Wetter()->WolkenStart();
    control->Stop();
    EXPECT_FALSE(control->Weather().Wetter()->WolkenFlag()) << "stopping the run stops the weather";

    control->StopRoomLight();
    EXPECT_EQ(control->Weather().Wetter(), nullptr) << "the weather ends before the room light";
    pmWeissStufenMorgen.Set(saved);
}

TEST_F(RunControlTest, ALightningFromItsThreadSwitchesTheStormLightsAndReachesTheRoomForm)
{
    TLichtUnwetter* sturm = nullptr;
    layout.fill = [&] {
        auto s = std::make_unique<TLichtUnwetter>(lsVIZ);
        s->System = lsVIZ;
        s->SetConfig(46, 0, std::uint16_t{1}, std::uint16_t{5}, 20);
        s->Aktiv = true;
        sturm = static_cast<TLichtUnwetter*>(RunListeLow.Add(std::move(s)));
    };
    control->Start(Hm(12, 0), 0);
    ASSERT_NE(sturm, nullptr);
    ASSERT_EQ(sturm->Start.Load(), 0u);

    QSignalSpy raumForm(control.get(), &TRunControl::raumFormMessage);
    QSignalSpy status(control.get(), &TRunControl::weatherStatus);
    control->WetterStart();
    control->Weather().Wetter()->UnwetterStartNahblitzRemote(); // one lightning of any kind
    // The storm light was switched on: its flash has started (it ends by itself).
    EXPECT_TRUE(ProcessEventsUntil(
        [&]() -> bool { return sturm->Start.Load() != 0 && raumForm.count() >= 1 && status.count() >= 1; }));
    EXPECT_EQ(status.first().first().toInt(), wsNahblitz);
    control->Stop();
}

} // namespace
} // namespace kv::test
