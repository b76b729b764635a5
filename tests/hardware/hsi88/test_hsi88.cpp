// The HSI-88: its reports turned into push-button messages, and the reader's set-up sequence
// and reports against the simulated interface on a pseudo-terminal, over the serial port and in
// the USB variant's sequence.

#include "hardware/hsi88/HSI88.h"

#include "platform/Tick.h"
#include "settings/ProgramSettings.h"
#include "sim/hsi88/Hsi88Sim.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace kv {
namespace {

using namespace std::chrono_literals;
using Message = std::pair<std::uint32_t, std::uint32_t>;

// Every report and every answer in the cases below ends with this byte; in the last case, an 'X'
// in its place makes the reader drop what it has gathered.
constexpr std::uint8_t CR = '\r';
// The timings given to every reader in these tests; only FirstAnswerMs is changed by name, in the
// silent-interface test.
constexpr THsiTimings kFast{10, 1000, 1000, 10, 0};

// The 16 messages of one module's report, inputs 9..16 first.
std::vector<Message> ModuleMessages(int aModul, std::uint8_t aHigh, std::uint8_t aLow)
{
    std::vector<Message> m;
    // The high byte comes first, bit 0 as input 9 up to bit 7 as input 16; aHigh 0x01 gives (1,
    // input 9) and then seven messages with 0.
    for (int bit = 0; bit < 8; ++bit)
        m.emplace_back((aHigh >> bit) & 1U, MelderParam(aModul, 9 + bit));
    // The low byte follows for inputs 1..8, so with aLow 0x80 only input 8, the sixteenth message,
    // carries a 1.
    for (int bit = 0; bit < 8; ++bit)
        m.emplace_back((aLow >> bit) & 1U, MelderParam(aModul, 1 + bit));
    return m;
}

std::vector<Message> Concat(std::vector<Message> a, const std::vector<Message>& b)
{
    // a is taken by value, so the appended copy is returned and the caller's vector stays as it
    // was; the order of two modules in one report is kept.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Collects the push-button messages a reader posts (from its thread).
class Messages {
public:
    THsiReportReader::Sink Sink()
    {
        // The lambda keeps this, so the Messages object must outlive every reader that posts
        // through it. Each message is stored under the lock before waiters are woken.
        return [this](std::uint32_t a, std::uint32_t b) {
            std::lock_guard lock(mutex_);
            got_.emplace_back(a, b);
            cv_.notify_all();
        };
    }
    bool WaitFor(std::size_t aCount)
    {
        std::unique_lock lock(mutex_);
        // Returns false after ten seconds if fewer than aCount messages arrived. The count covers
        // everything since the last Clear, so tests clear before each batch they wait for.
        return cv_.wait_for(lock, 10s, [&] { return got_.size() >= aCount; });
    }
    std::vector<Message> Got() const
    {
        std::lock_guard lock(mutex_);
        return got_;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        got_.clear();
    }

private:
    // Mutable so that the const Got can take the lock.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Message> got_;
};

TEST(HsiReport, ReportsBecomeSixteenMessagesPerModule)
{
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        std::vector<Message> Expected;
        bool InPieces = true; // the same result when the bytes come one by one
    } cases[] = {
        {"input 9 and input 8 active", {'i', 1, 2, 0x01, 0x80, CR}, ModuleMessages(2, 0x01, 0x80)},
        {"'m' reports the same way", {'m', 1, 31, 0xFF, 0x00, CR}, ModuleMessages(31, 0xFF, 0x00)},
        {"module 0 and 32 post nothing", {'i', 3, 0, 1, 1, 32, 1, 1, 5, 0, 2, CR}, ModuleMessages(5, 0, 2)},
        {"no modules", {'i', 0, CR}, {}},
        {"answers are skipped", {'s', 4, CR, 't', '0', CR, 'i', 1, 1, 0, 1, CR}, ModuleMessages(1, 0, 1)},
        {"noise before a report", {'x', CR, 0, 'i', 1, 3, 2, 0, CR}, ModuleMessages(3, 2, 0)},
        {"a wrong end drops what is waiting",
         {'i', 1, 1, 0, 0, 'X', 'i', 1, 2, 0, 0, CR},
         ModuleMessages(1, 0, 0), false},
    };
    // A report is 'i' or 'm', a module count, then for each module its number, high byte and low
    // byte, then the end byte. Modules 0 and 32 are read but post nothing, while 31 does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<Message> got;
        // The check right after Feed relies on the sink being called within Feed, on this thread.
        THsiReportReader reader([&](std::uint32_t a, std::uint32_t b) { got.emplace_back(a, b); });
        reader.Feed(c.Bytes.data(), c.Bytes.size(), kTickOffset);
        EXPECT_EQ(got, c.Expected);
        // The wrong-end case is checked only with its bytes fed whole.
        if (!c.InPieces)
            continue;
        got.clear();
        // A fresh reader, so nothing gathered by the first one carries over.
        THsiReportReader single([&](std::uint32_t a, std::uint32_t b) { got.emplace_back(a, b); });
        // Each byte is its own call, so the reader must keep a partial report between calls.
        for (std::uint8_t b : c.Bytes)
            single.Feed(&b, 1, kTickOffset);
        EXPECT_EQ(got, c.Expected);
    }
}

TEST(HsiReport, AReportCutShortIsGivenUpAfterTheByteGap)
{
    std::vector<Message> got;
    THsiReportReader reader([&](std::uint32_t a, std::uint32_t b) { got.emplace_back(a, b); });
    // The count says two modules, but only module 1's three bytes follow.
    const std::vector<std::uint8_t> cut{'i', 2, 1, 0, 0}; // the second module never comes
    reader.Feed(cut.data(), cut.size(), kTickOffset);
    EXPECT_TRUE(reader.InReport());
    // Quiet exactly one byte gap after the last byte still keeps the report open, so the gap must
    // be exceeded, not just reached.
    reader.Quiet(kTickOffset + THsiReportReader::kByteGapMs); // not yet
    EXPECT_TRUE(reader.InReport());
    // Drops module 1's messages, which were posted before the report was complete.
    got.clear();
    const std::vector<std::uint8_t> next{'i', 1, 2, 0x01, 0x80, CR};
    // One ms past the gap the cut report is given up first, so this 'i' starts a new report
    // instead of being read as module 2's bytes.
    reader.Feed(next.data(), next.size(), kTickOffset + THsiReportReader::kByteGapMs + 1);
    EXPECT_EQ(got, ModuleMessages(2, 0x01, 0x80));
    EXPECT_EQ(reader.Dropped(), 1u);
}

class Hsi88Reader : public ::testing::Test {
protected:
    void SetUp() override { test::QtApp(); }
    sim::Hsi88Sim& StartSim(sim::Hsi88SimConfig aConfig = {})
    {
        // Replaces any earlier simulator. A failed start is logged with its error text, but the
        // reference is still returned.
        sim_ = std::make_unique<sim::Hsi88Sim>(aConfig);
        std::string error;
        EXPECT_TRUE(sim_->Start(&error)) << error;
        return *sim_;
    }
    bool WaitForCommands(std::size_t aCount)
    {
        // Commands are counted from the simulator's start, across every reader that has used it.
        return sim_->WaitUntil([&](const sim::Hsi88SimState& s) { return s.Commands.size() >= aCount; }, 10s);
    }
    std::unique_ptr<sim::Hsi88Sim> sim_;
    Messages messages;
};

TEST_F(Hsi88Reader, SetsUpTheInterfaceAndPostsItsReportsAndStartsAgain)
{
    // Each start toggles terminal mode: when the answer says it is now on, it is toggled back.
    struct Case {
        bool TerminalModeOn;
        std::vector<std::string> FirstStart;
    } cases[] = {
        {true, {"t", "s4,0,0"}},
        {false, {"t", "t", "s4,0,0"}},
    };
    // After the first start the interface is out of terminal mode, so the first 't' turns it on
    // and a second 't' turns it off again.
    const std::vector<std::string> secondStart{"t", "t", "s4,0,0"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.TerminalModeOn);
        // A fresh simulator for each case, so its command list starts empty.
        sim::Hsi88Sim& sim = StartSim({.StartInTerminalMode = c.TerminalModeOn});
        // The number of commands from earlier starts on this simulator, so each start's own
        // commands can be sliced out.
        std::size_t before = 0;
        for (const auto& expected : {c.FirstStart, secondStart}) {
            messages.Clear();
            // The 4 shows up as the first number of the s command.
            THSI88 hsi(sim.SlavePath(), messages.Sink(), 4, {}, kFast);
            ASSERT_TRUE(hsi.WaitReady(10s));
            ASSERT_FALSE(hsi.WurdeBeendet());
            ASSERT_TRUE(WaitForCommands(before + expected.size()));
            const std::vector<std::string> commands = sim.State().Commands;
            EXPECT_EQ(std::vector<std::string>(commands.begin() + static_cast<long>(before), commands.end()), expected);
            before = commands.size();
            EXPECT_FALSE(sim.State().TerminalMode);
            EXPECT_EQ(sim.State().Bauds.back(), 9600);

            // Two modules in one report give 32 messages, module 2's first.
            ASSERT_TRUE(sim.Report({{2, 0x01, 0x80}, {3, 0, 0xFF}}));
            ASSERT_TRUE(messages.WaitFor(32));
            EXPECT_EQ(messages.Got(), Concat(ModuleMessages(2, 0x01, 0x80), ModuleMessages(3, 0, 0xFF)));
            EXPECT_EQ(hsi.SysStatus(), hsiDaten);
            // Running is false right after Terminate, so the next pass can build a new reader on
            // the same simulator.
            hsi.Terminate();
            EXPECT_FALSE(hsi.Running());
        }
    }
}

TEST_F(Hsi88Reader, AReportCutShortDoesNotHoldTheReader)
{
    sim::Hsi88Sim& sim = StartSim();
    // Time for the reader is taken from this clock, so the byte gap passes only when the test
    // advances it.
    TestClock clock;
    THSI88 hsi(sim.SlavePath(), messages.Sink(), 4, {}, kFast);
    ASSERT_TRUE(hsi.WaitReady(10s));
    // Module 1 comes whole, module 2 never does.
    ASSERT_TRUE(sim.SendRaw({'i', 2, 1, 0, 0x01}));
    ASSERT_TRUE(messages.WaitFor(16));
    // Moves past the byte gap without waiting, so the cut report can be given up when the next
    // bytes come.
    clock.Advance(THsiReportReader::kByteGapMs + 1);
    messages.Clear();
    ASSERT_TRUE(sim.Report({{2, 0x01, 0x80}}));
    ASSERT_TRUE(messages.WaitFor(16));
    EXPECT_EQ(messages.Got(), ModuleMessages(2, 0x01, 0x80));
}

TEST_F(Hsi88Reader, ASilentInterfaceOrAMissingPortEndsTheReader)
{
    sim::Hsi88Sim& sim = StartSim({.Answer = false});
    THsiTimings timings = kFast;
    // A shorter wait for the first answer, so the silent interface ends the reader soon.
    timings.FirstAnswerMs = 300;
    // A port that never answers and a port that cannot be opened must both end in the same way.
    for (const std::string& port : {sim.SlavePath(), std::string("/dev/korvell-no-such-port")}) {
        SCOPED_TRACE(port);
        THSI88 hsi(port, messages.Sink(), 4, {}, timings);
        // WaitReady also returns when the reader has ended, not only when it is set up.
        ASSERT_TRUE(hsi.WaitReady(10s));
        EXPECT_TRUE(hsi.WurdeBeendet());
        EXPECT_EQ(hsi.SysStatus(), hsiGeschlossen);
    }
}

TEST_F(Hsi88Reader, TheUsbSequenceRunsOverTheInterfacesOwnSerialDevice)
{
    sim::Hsi88Sim& sim = StartSim({.StartInTerminalMode = false});
    {
        THSI88Usb hsi(sim.SlavePath(), messages.Sink(), 4, {}, kFast);
        ASSERT_TRUE(hsi.WaitReady(10s));
        EXPECT_EQ(hsi.SysStatus(), hsiDaten);
        ASSERT_TRUE(WaitForCommands(3));
        ASSERT_TRUE(sim.Report({{7, 0x80, 0x01}}));
        ASSERT_TRUE(messages.WaitFor(16));
        EXPECT_EQ(messages.Got(), ModuleMessages(7, 0x80, 0x01));
    }
    // Ending the reader tells the interface that no modules are read any more.
    ASSERT_TRUE(WaitForCommands(4));
    // Starting outside terminal mode, the USB sequence toggles twice like the serial one, then the
    // s command, and s0,0,0 at the end.
    EXPECT_EQ(sim.State().Commands, (std::vector<std::string>{"t", "t", "s4,0,0", "s0,0,0"}));

    THSI88Usb none("", messages.Sink(), 4, {}, kFast); // no such device on this machine
    ASSERT_TRUE(none.WaitReady(10s));
    EXPECT_TRUE(none.WurdeBeendet());
    EXPECT_EQ(none.SysStatus(), hsiGeschlossen);
}

TEST(Hsi88Choice, ThePortNameChoosesTheVariant)
{
    test::QtApp();
    const std::string saved = pmHardware.HSI88Port.Get();
    const THsiTimings timings{0, 50, 50, 0, 0};
    pmHardware.HSI88Port.Set("");
    // An empty port name opens nothing.
    EXPECT_EQ(OpenAnyHSI({}, {}, timings), nullptr);
    pmHardware.HSI88Port.Set("HsiUsb1");
    auto usb = OpenAnyHSI({}, {}, timings);
    // The name HsiUsb1 chooses the USB variant.
    EXPECT_NE(dynamic_cast<THSI88Usb*>(usb.get()), nullptr);
    pmHardware.HSI88Port.Set("/dev/korvell-test-port");
    auto serial = OpenAnyHSI({}, {}, timings);
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(dynamic_cast<THSI88Usb*>(serial.get()), nullptr);
    // Any other name gives the serial variant, which keeps the name as its port.
    EXPECT_EQ(serial->Port(), "/dev/korvell-test-port");
    pmHardware.HSI88Port.Set(saved);

    // COM with a number maps to that serial port by number; without a number, and for other names,
    // the text is kept as it is.
    EXPECT_EQ(HsiSerialPort("COM2"), SerialPortByNumber(2));
    EXPECT_EQ(HsiSerialPort("ttyUSB0"), "ttyUSB0");
    EXPECT_EQ(HsiSerialPort("COMX"), "COMX");
}

} // namespace
} // namespace kv
