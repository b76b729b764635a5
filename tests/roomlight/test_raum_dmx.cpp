#include "roomlight/RaumDMX.h"

#include "DasHardTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using namespace kv;
using namespace kv::test;

namespace {

using Calls = std::vector<std::string>;

enum class Kind { Usb, Sunlite };

const char* KindName(Kind aKind) { return aKind == Kind::Usb ? "DMX USB" : "DMX Sunlite"; }

class RaumDMXTest : public ::testing::Test {
protected:
    void TearDown() override { Destroy(); }

    TRaumDMX& Create(Kind aKind, DasHardScript aScript)
    {
        Destroy();
        sleep = std::make_unique<StepSleep>();
        monitorCalls = 0;
        log = std::make_shared<DasHardLog>();
        auto backend = std::make_unique<RecordingDasHard>(std::move(aScript), log);
        if (aKind == Kind::Usb)
            driver = std::make_unique<TRaumDMX>(std::move(backend));
        else
            driver = std::make_unique<TRaumDMXsunlite>(std::move(backend));
        return *driver;
    }
    // Creates the driver and starts its thread with the stepped sleep; answers once the thread
    // sleeps for the first time (its first pass is done).
    TRaumDMX& Run(Kind aKind, DasHardScript aScript)
    {
        Create(aKind, std::move(aScript));
        driver->SetSleep(sleep->Fn());
        driver->SetMonitorSink([this](const TBlock& aBlock) {
            monitorBlock = aBlock;
            ++monitorCalls;
        });
        driver->Start();
        EXPECT_TRUE(sleep->WaitForSleep(1));
        return *driver;
    }
    // Lets the thread run one more pass and waits until it sleeps again.
    void Pass()
    {
        const std::size_t before = sleep->Sleeps().size();
        sleep->Step();
        ASSERT_TRUE(sleep->WaitForSleep(before + 1));
    }
    // Lets a sleeping thread go, so that the driver can stop it.
    void Destroy()
    {
        if (sleep)
            sleep->Open();
        driver.reset();
    }

    std::unique_ptr<StepSleep> sleep; // outlives the driver that sleeps in it
    std::shared_ptr<DasHardLog> log;
    std::unique_ptr<TRaumDMX> driver;
    TBlock monitorBlock{}; // written by the driver thread before its next sleep, read after it
    std::atomic<int> monitorCalls{0};
};

// Without the PORTREADs a stopping thread may still send.
Calls WithoutPortRead(Calls aCalls)
{
    aCalls.erase(std::remove(aCalls.begin(), aCalls.end(), "PORTREAD"), aCalls.end());
    return aCalls;
}

} // namespace

TEST_F(RaumDMXTest, OpeningAndClosingFollowTheLibrarySequence)
{
    struct Case {
        const char* Name;
        Kind Typ;
        DasHardScript Script;
        Calls OnCreate;
        bool Enabled;
        Calls OnDestroy;
    };
    const std::vector<Case> cases = {
        {"OPEN answers 1",
         Kind::Usb,
         DasHardScript().Answer(DHC_OPEN, 1),
         {"LOAD", "CLOSE", "OPEN", "DMXOUTOFF"},
         true,
         {"CLOSE", "RELEASE"}},
        {"OPEN answers 3",
         Kind::Usb,
         DasHardScript().Answer(DHC_OPEN, 3),
         {"LOAD", "CLOSE", "OPEN", "DMXOUTOFF"},
         true,
         {"CLOSE", "RELEASE"}},
        {"OPEN answers 0", Kind::Usb, DasHardScript(), {"LOAD", "CLOSE", "OPEN", "CLOSE", "RELEASE"}, false, {}},
        {"OPEN answers -1",
         Kind::Usb,
         DasHardScript().Answer(DHC_OPEN, -1),
         {"LOAD", "CLOSE", "OPEN", "CLOSE", "RELEASE"},
         false,
         {}},
        // A failing CLOSE ends the sequence before OPEN; the CLOSE after it fails as well.
        {"CLOSE throws",
         Kind::Usb,
         DasHardScript().Answer(DHC_OPEN, 1).Throw(DHC_CLOSE),
         {"LOAD", "CLOSE", "CLOSE", "RELEASE"},
         false,
         {}},
        // A failing OPEN leaves what CLOSE answered.
        {"OPEN throws, CLOSE answered 0",
         Kind::Usb,
         DasHardScript().Throw(DHC_OPEN),
         {"LOAD", "CLOSE", "OPEN", "CLOSE", "RELEASE"},
         false,
         {}},
        {"OPEN throws, CLOSE answered 1",
         Kind::Usb,
         DasHardScript().Answer(DHC_CLOSE, 1).Throw(DHC_OPEN),
         {"LOAD", "CLOSE", "OPEN"},
         true,
         {"CLOSE", "RELEASE"}},
        {"DMXOUTOFF throws",
         Kind::Usb,
         DasHardScript().Answer(DHC_OPEN, 1).Throw(DHC_DMXOUTOFF),
         {"LOAD", "CLOSE", "OPEN", "DMXOUTOFF"},
         true,
         {"CLOSE", "RELEASE"}},
        {"no library", Kind::Usb, DasHardScript().NoLibrary().Answer(DHC_OPEN, 1), {"LOAD"}, false, {"RELEASE"}},
        {"sunlite, OPEN answers 1",
         Kind::Sunlite,
         DasHardScript().Answer(DHC_OPEN, 1),
         {"LOAD", "INIT", "OPEN"},
         true,
         {"CLOSE", "RELEASE"}},
        {"sunlite, OPEN answers 0", Kind::Sunlite, DasHardScript(), {"LOAD", "INIT", "OPEN"}, false, {"RELEASE"}},
        {"sunlite, INIT throws",
         Kind::Sunlite,
         DasHardScript().Answer(DHC_OPEN, 1).Throw(DHC_INIT),
         {"LOAD", "INIT"},
         false,
         {"RELEASE"}},
        {"sunlite, OPEN throws",
         Kind::Sunlite,
         DasHardScript().Answer(DHC_INIT, 1).Throw(DHC_OPEN),
         {"LOAD", "INIT", "OPEN"},
         false,
         {"RELEASE"}},
        {"sunlite, CLOSE throws on destroy",
         Kind::Sunlite,
         DasHardScript().Answer(DHC_OPEN, 1).Throw(DHC_CLOSE),
         {"LOAD", "INIT", "OPEN"},
         true,
         {"CLOSE", "RELEASE"}},
        {"sunlite, no library", Kind::Sunlite, DasHardScript().NoLibrary(), {"LOAD"}, false, {"RELEASE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRaumDMX& dmx = Create(c.Typ, c.Script);
        EXPECT_EQ(log->Calls(), c.OnCreate);
        EXPECT_EQ(dmx.IsEnabled(), c.Enabled);
        // A disabled driver shows why in the status bar.
        EXPECT_EQ(dmx.Status(), c.Enabled ? "" : c.Script.Problem);
        const std::size_t created = log->Size();
        Destroy();
        EXPECT_EQ(log->CallsFrom(created), c.OnDestroy);
    }
}

TEST_F(RaumDMXTest, WithoutAProblemTextTheStatusStillSaysTheInterfaceIsMissing)
{
    TRaumDMX& dmx = Create(Kind::Usb, DasHardScript().NoProblemText());
    EXPECT_FALSE(dmx.IsEnabled());
    EXPECT_EQ(dmx.Status(), "DMX: kein Interface gefunden");
}

TEST_F(RaumDMXTest, EachChangeIsSentAsAll512ChannelsOnTheNextPass)
{
    for (const Kind kind : {Kind::Usb, Kind::Sunlite}) {
        SCOPED_TRACE(KindName(kind));
        TRaumDMX& dmx = Run(kind, DasHardScript().Answer(DHC_OPEN, 1));
        // USB: LOAD, CLOSE, OPEN, DMXOUTOFF; sunlite: LOAD, INIT, OPEN.
        const std::size_t created = kind == Kind::Usb ? 4 : 3;
        ASSERT_EQ(log->Size(), created);
        // Nothing changed yet: the first pass sends nothing and sleeps 4 s.
        EXPECT_EQ(sleep->Sleeps(), std::vector<int>{4000});

        dmx.SetKanal(1, 10);
        dmx.SetKanal(5, 300); // sent as its low byte, 44
        dmx.SetKanal(512, 255);
        dmx.SetKanal(513, 99); // outside the universe: ignored
        Pass();
        EXPECT_EQ(log->CallsFrom(created), (Calls{"PORTREAD", "DMXOUT"}));
        ASSERT_EQ(log->Blocks().size(), 1u);
        std::vector<unsigned char> expected(512, 0);
        expected[0] = 10;
        expected[4] = 44;
        expected[511] = 255;
        EXPECT_EQ(log->Blocks()[0], expected);
        EXPECT_EQ(log->Params(), std::vector<int>{512});

        // No change: only the port is read.
        Pass();
        EXPECT_EQ(log->CallsFrom(created), (Calls{"PORTREAD", "DMXOUT", "PORTREAD"}));

        // A second change is sent again, with every channel as it stands.
        dmx.SetKanal(5, 7);
        Pass();
        EXPECT_EQ(log->CallsFrom(created), (Calls{"PORTREAD", "DMXOUT", "PORTREAD", "PORTREAD", "DMXOUT"}));
        ASSERT_EQ(log->Blocks().size(), 2u);
        expected[4] = 7;
        EXPECT_EQ(log->Blocks()[1], expected);
        EXPECT_EQ(sleep->Sleeps(), std::vector<int>(4, 4000));

        const std::size_t running = log->Size();
        Destroy();
        EXPECT_EQ(WithoutPortRead(log->CallsFrom(running)), (Calls{"CLOSE", "RELEASE"}));
    }
}

TEST_F(RaumDMXTest, AFailedTransmissionIsSwallowedAndTheNextChangeIsSent)
{
    TRaumDMX& dmx = Run(Kind::Usb, DasHardScript().Answer(DHC_OPEN, 1).Throw(DHC_DMXOUT).Throw(DHC_PORTREAD));
    dmx.SetKanal(1, 1);
    Pass();
    dmx.SetKanal(2, 2);
    Pass();
    EXPECT_EQ(log->CallsFrom(4), (Calls{"PORTREAD", "DMXOUT", "PORTREAD", "DMXOUT"}));
    ASSERT_EQ(log->Blocks().size(), 2u);
    EXPECT_EQ(log->Blocks()[1][0], 1);
    EXPECT_EQ(log->Blocks()[1][1], 2);
    EXPECT_TRUE(dmx.IsEnabled());
}

TEST_F(RaumDMXTest, OnlyTheSunliteDriverRefreshesTheMonitor)
{
    for (const Kind kind : {Kind::Usb, Kind::Sunlite}) {
        SCOPED_TRACE(KindName(kind));
        TRaumDMX& dmx = Run(kind, DasHardScript().Answer(DHC_OPEN, 1));
        dmx.SetKanal(3, 33);
        dmx.StatusToMonitor();
        Pass();
        const int expected = kind == Kind::Sunlite ? 1 : 0;
        EXPECT_EQ(monitorCalls, expected);
        if (expected == 1) {
            EXPECT_EQ(monitorBlock[3], 33);
        }
        // The request is answered once.
        Pass();
        EXPECT_EQ(monitorCalls, expected);
        Destroy();
    }
}

TEST_F(RaumDMXTest, ADisabledDriverIdlesAndSendsNothing)
{
    for (const Kind kind : {Kind::Usb, Kind::Sunlite}) {
        SCOPED_TRACE(KindName(kind));
        TRaumDMX& dmx = Run(kind, DasHardScript());
        ASSERT_FALSE(dmx.IsEnabled());
        const std::size_t created = log->Size();
        dmx.SetKanal(1, 200);
        dmx.StatusToMonitor();
        dmx.DoBlitz();
        Pass();
        Pass();
        EXPECT_EQ(log->Size(), created);
        EXPECT_EQ(sleep->Sleeps(), std::vector<int>(3, 1000));
        EXPECT_EQ(monitorCalls, 0);
        EXPECT_EQ(dmx.GetKanal(1), 200); // the value is still kept
        Destroy();
        // Closed and released once: the USB driver did both when opening failed.
        const Calls all = log->Calls();
        EXPECT_EQ(std::count(all.begin(), all.end(), "RELEASE"), 1);
        EXPECT_EQ(std::count(all.begin(), all.end(), "DMXOUT"), 0);
    }
}
