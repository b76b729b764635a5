// The room-light editor offscreen, with the run control's room light on the simulated DMX4ALL
// interface (a pseudo-terminal): dragging a curve point previews its level on the lamp, dawn and
// dusk share their end points, the standard curves, the checks on closing and Esc.

#include "roomlight/RaumDMX4all.h"
#include "runcontrol/LayoutSource.h"
#include "runcontrol/RunControl.h"
#include "settings/ProgramSettings.h"
#include "sim/dmx4all/Dmx4allSim.h"
#include "support/QtApp.h"
#include "support/ScriptedUserPrompt.h"
#include "ui/roomlight/MatrixKurveWidget.h"
#include "ui/roomlight/RaumlichtForm.h"
#include "runcontrol/WeatherHost.h"
#include "hardware/zelnet/ZelnetDiscovery.h"
#include "runcontrol/Hardware.h"
#include "storage/DataModule.h"
#include "storage/StartValues.h"
#include "support/Loopback.h"
#include "support/StorageTestEnvironment.h"
#include "weather/WetterThread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <chrono>

namespace kv::test {
namespace {

using namespace std::chrono_literals;

const bool kWidgetsApp = (WidgetsApp(), true);

class NoLayout : public ILayoutSource {
public:
    void LoadLights(bool) override {}
    std::vector<TGroupRow> SwitchingGroups() override { return {}; }
};

class RaumlichtFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pmRaumTyp = 1;
        pmRaumHatWs = true;
        pmRaumHatRt = true;
        pmRaumHatGn = false;
        pmRaumHatBl = true;
        pmRaumWeiss = 1;
        pmRaumRot = 2;
        pmRaumGruen = 0;
        pmRaumBlau = 3;
        pmRaumRGB = false;
        pmRaumRGBNoWs = false;
        pmWeissWolkenMin = 150;
        pmWeissMatrixMorgen = "4,113,70,103,133,87,181,63,234,29";
        pmWeissMatrixAbend = "4,29,31,35,115,76,175,95,234,109";
        pmBlauMatrixAbend = "4,113,58,108,147,94,197,74,234,35";
        ASSERT_TRUE(sim_.Start());
        auto dmx = std::make_unique<TRaumDMX4all>(sim_.SlavePath(), TDmx4allTimings{10, 2000, 2000});
        ASSERT_TRUE(dmx->IsEnabled()) << dmx->Status();
        dmx->SetPorts(1, 2, 0, 3, 0, 1, false);
        control_.SetRoomLight(std::move(dmx));
    }
    void TearDown() override
    {
        control_.StopRoomLight();
        sim_.Stop();
    }
    bool WaitForChannel(int aKanal, int aWert)
    {
        return sim_.WaitUntil([&](const sim::Dmx4allSimState& s) { return s.Channels[aKanal] == aWert; }, 10s);
    }
    // Drags a point of a curve control from one place to another, in curve units.
    static void Drag(TdhMatrix3& aKurve, TKurvenPunkt aVon, TKurvenPunkt aNach)
    {
        const QPoint von = aKurve.ToWidget(aVon).toPoint();
        const QPoint nach = aKurve.ToWidget(aNach).toPoint();
        QTest::mousePress(&aKurve, Qt::LeftButton, {}, von);
        QMouseEvent move(QEvent::MouseMove, QPointF(nach), aKurve.mapToGlobal(QPointF(nach)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&aKurve, &move);
        QTest::mouseRelease(&aKurve, Qt::LeftButton, {}, nach);
    }

    sim::Dmx4allSim sim_;
    NoLayout layout_;
    TRunControl control_{layout_};
};

TEST_F(RaumlichtFormTest, DraggingAPointPreviewsItsLevelOnTheLamp)
{
    TRaumlichtForm form(control_);
    form.resize(1200, 1000); // the curve controls are drawn larger than their units
    form.show();
    TdhMatrix3& weiss = *form.Kurve(0, 0);
    ASSERT_GT(weiss.width(), TMatrixKurve::kWidth);
    // P3 of the white dawn (133, 87) to the height of level 150.
    const int y = TMatrixKurve::YForLevel(150);
    Drag(weiss, {133, 87}, {133, y});
    EXPECT_EQ(weiss.Kurve().Punkt(2).Y, y);
    ASSERT_TRUE(WaitForChannel(1, TMatrixKurve::LevelAt(y)));
    EXPECT_TRUE(form.ColorChanged());
    // Blue (channel 3): P4 of the dusk.
    Drag(*form.Kurve(1, 3), {197, 74}, {197, 60});
    ASSERT_TRUE(WaitForChannel(3, TMatrixKurve::LevelAt(60)));
    // Level 255 at the top is not sent; the channel keeps its last preview.
    Drag(weiss, {133, y}, {133, 4});
    EXPECT_EQ(weiss.Kurve().Level(2), 255);
    const std::uint64_t frames = sim_.FrameCount();
    Drag(weiss, {70, 103}, {70, 100}); // a later preview shows the earlier one was not sent
    ASSERT_TRUE(WaitForChannel(1, TMatrixKurve::LevelAt(100)));
    EXPECT_GT(sim_.FrameCount(), frames);
    const auto state = sim_.State();
    for (const auto& f : state.Frames) {
        if (f.First <= 1 && f.First + static_cast<int>(f.Values.size()) > 1) {
            EXPECT_NE(f.Values[static_cast<std::size_t>(1 - f.First)], 255);
        }
    }
}

TEST_F(RaumlichtFormTest, DawnAndDuskShareNightAndDayLevels)
{
    TRaumlichtForm form(control_);
    form.resize(1200, 1000);
    form.show();
    // Dawn P5 (day) moves dusk P1; dusk P5 (night) moves dawn P1.
    Drag(*form.Kurve(0, 0), {234, 29}, {234, 20});
    EXPECT_EQ(form.Kurve(1, 0)->Kurve().Punkt(0).Y, 20);
    Drag(*form.Kurve(1, 0), {234, 109}, {234, 100});
    EXPECT_EQ(form.Kurve(0, 0)->Kurve().Punkt(0).Y, 100);
    // Moving a middle point moves nothing on the other curve.
    const TKurvenPunkte abend = form.Kurve(1, 0)->Kurve().Punkte();
    Drag(*form.Kurve(0, 0), {133, 87}, {133, 80});
    EXPECT_EQ(form.Kurve(1, 0)->Kurve().Punkte(), abend);
}

TEST_F(RaumlichtFormTest, StandardCurvesAfterYesOnly)
{
    ScriptedUserPrompt prompt;
    TRaumlichtForm form(control_);
    form.show();
    pmRaumTyp = 1;
    form.Kurve(0, 1)->SetText("4,10,59,70,118,59,177,39,234,9");
    prompt.Answer(mbNo);
    EXPECT_FALSE(form.StandardKurven(0));
    EXPECT_EQ(form.Kurve(0, 1)->Kurve().Punkt(0).Y, 10);
    prompt.Answer(mbYes);
    EXPECT_TRUE(form.StandardKurven(0));
    EXPECT_EQ(prompt.Texts().constLast(), QStringLiteral("Sollen die bisherigen Einstellungen für den Farbverlauf der "
                                                         "Morgendämmerung ersetzt werden?"));
    EXPECT_EQ(form.Kurve(0, 0)->Kurve().Levels(), (TKurvenStufen{0, 23, 61, 117, 196}));
    EXPECT_EQ(form.Kurve(0, 1)->Kurve().Punkte(), StandardKurve(0, 1, false));
    // With "RGB Licht" the RGB tables.
    form.RGBField()->setChecked(true);
    prompt.Answer(mbYes);
    EXPECT_TRUE(form.StandardKurven(1));
    EXPECT_EQ(form.Kurve(1, 3)->Kurve().Punkte(), StandardKurve(1, 3, true));
}

TEST_F(RaumlichtFormTest, CloudLevelNotBelowDayAsksRetryAndEscStoresNothing)
{
    ScriptedUserPrompt prompt;
    TRaumlichtForm form(control_);
    form.show();
    // Esc: nothing stored, nothing asked.
    form.WolkenField()->setValue(200);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(pmWeissWolkenMin.Load(), 150);
    EXPECT_TRUE(prompt.Texts().isEmpty());
    // OK with a cloud level of 200 against a white day level of 196: Retry keeps the dialog.
    form.show();
    form.PortField()->addItem(QStringLiteral("/dev/ttyKV0"));
    form.PortField()->setCurrentIndex(form.PortField()->count() - 1);
    form.WolkenField()->setValue(200);
    prompt.Answer(mbRetry);
    form.accept();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Die weisse Licht bei Wolken ist nicht dunkler")));
    EXPECT_EQ(pmWeissWolkenMin.Load(), 200); // OK stored it
    form.WolkenField()->setValue(190);
    form.accept();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(prompt.Texts().size(), 1);
}

TEST_F(RaumlichtFormTest, ATestRunsBesideTheWeatherLoop)
{
    TRaumlichtForm form(control_);
    form.show();
    control_.WetterStart();
    TWetterThread* loop = control_.Weather().Wetter();
    ASSERT_NE(loop, nullptr);
    ASSERT_TRUE(loop->Running());
    for (int phase : {0, 1}) {
        SCOPED_TRACE(phase);
        form.TestPhase(phase);
        EXPECT_TRUE(form.TestRunning());
        // The same weather thread plays the test; its loop goes on.
        EXPECT_EQ(control_.Weather().Wetter(), loop);
        EXPECT_TRUE(loop->Running());
    }
    form.Stopp();
    EXPECT_FALSE(form.TestRunning());
    EXPECT_TRUE(loop->Running());
    control_.WetterStop();
}


// OK with a changed start value: the room light's channels become the controller's switch-on DMX
// values, stored for this PC and sent to a controller that answers.
class RaumlichtStartValuesTest : public LayoutDatabaseTest {
protected:
    void SetUp() override
    {
        LayoutDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        savedPing_ = ZelnetNetwork().Ping;
        ZelnetNetwork().Ping = [this](const std::string&, int) { return answers_; };
        pmHardwareTyp = 2;
        pmHardware.ZelnetAktiv = true;
        pmHardware.Zelnet.IP.Set("127.0.0.1");
        pmIPAddr = std::string("127.0.0.1");
        pmRaumTyp = 4; // through the controller: nothing to restart, no port to choose
        pmRaumHatWs = pmRaumHatRt = pmRaumHatBl = true;
        pmRaumHatGn = false;
        pmRaumWeiss = 1;
        pmRaumRot = 2;
        pmRaumGruen = 0;
        pmRaumBlau = 3;
        pmWeissPreset = pmRotPreset = pmBlauPreset = 0;
        pmWeissWolkenMin = 0;
        ASSERT_TRUE(receiver_.bind(QHostAddress::LocalHost, 0));
        std::string error;
        ASSERT_TRUE(control_.Hardware().ControllerSocket().Open(FreeUdpPort(), "127.0.0.1", &error)) << error;
        control_.Hardware().ControllerSocket().SetRemote("127.0.0.1", receiver_.localPort());
    }
    void TearDown() override
    {
        control_.Hardware().ControllerSocket().Close();
        ZelnetNetwork().Ping = savedPing_;
        pmHardwareTyp = 2;
        pmHardware.ZelnetAktiv = false;
        pmHardware.Zelnet.IP.Set("");
        pmIPAddr = std::string();
        pmRaumTyp = 0;
        LayoutDatabaseTest::TearDown();
    }
    // Opens the dialog, sets the white and blue start values and presses OK.
    void Ok(int weiss, int blau)
    {
        TRaumlichtForm form(control_);
        form.show();
        form.PresetField(0)->setValue(weiss);
        form.PresetField(3)->setValue(blau);
        form.accept();
        ASSERT_EQ(form.result(), QDialog::Accepted);
    }
    std::vector<QByteArray> Received()
    {
        std::vector<QByteArray> out;
        QTest::qWait(0);
        while (QTest::qWaitFor([&] { return receiver_.hasPendingDatagrams(); }, 300))
            out.push_back(receiver_.receiveDatagram().data());
        return out;
    }
    int Stored(int nr)
    {
        for (const TStartValueRow& r : TStartValues(*dm_).Rows('D'))
            if (r.Nr == nr)
                return r.Wert;
        return -1;
    }

    bool answers_ = true;
    std::function<bool(const std::string&, int)> savedPing_;
    QUdpSocket receiver_;
    NoLayout layout_;
    TRunControl control_{layout_};
};

TEST_F(RaumlichtStartValuesTest, ChangedStartValuesBecomeTheControllersSwitchOnValues)
{
    ASSERT_TRUE(TStartValues(*dm_).EnsureRows());
    Ok(100, 50);
    EXPECT_EQ(Stored(1), 100);
    EXPECT_EQ(Stored(3), 50);
    auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    QByteArray expected(13, 0);
    expected[0] = 0x22;
    expected[1] = char(100);
    expected[3] = char(50);
    EXPECT_EQ(sent[0], expected);

    // A second OK with new values; then one with no controller answering: stored, not sent.
    Ok(120, 50);
    sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(static_cast<std::uint8_t>(sent[0][1]), 120);
    answers_ = false;
    Ok(130, 60);
    EXPECT_EQ(Stored(1), 130);
    EXPECT_TRUE(Received().empty());
}

} // namespace
} // namespace kv::test
