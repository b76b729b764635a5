// DCC output: accessory and loco packets, the generator driver's commands against the simulated
// generator, its loco slots and their threads, and the DCC output thread's switching.

#include "UsbTestSupport.h"

#include "engine/ShiftBuffers.h"
#include "engine/ShiftComputation.h"
#include "hardware/usb/DccPacket.h"
#include "hardware/usb/ShifterDCC.h"
#include "hardware/usb/USBGenerator.h"
#include "lights/RunList.h"
#include "platform/Tick.h"
#include "settings/ProgramSettings.h"
#include "support/TestLights.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Builds the expected report for a slot command: bytes 1 to 6 are 0xE0, the command, the slot, the
// slot type, the cycles and the packet length, and the packet follows from byte 7. For example,
// Slot(5, 0, 2, 0, {0x81, 0xF8, 0x79}) gives E0 05 00 02 00 03 81 F8 79 and then zeros up to byte
// 64.
Report Slot(std::uint8_t cmd, std::uint8_t slot, std::uint8_t styp, std::uint8_t cycles, const Bytes& packet)
{
    Report r = R({0xE0, cmd, slot, styp, cycles, static_cast<std::uint8_t>(packet.size())});
    std::copy(packet.begin(), packet.end(), r.begin() + 7);
    return r;
}

// The simulated generator always carries serial 17-0001, while the driver looks for the serial it
// is given. Passing another serial therefore gives a driver that finds no device.
struct GeneratorRig : UsbRig {
    explicit GeneratorRig(std::string serial = "17-0001")
    {
        generator = std::make_shared<sim::SimDccGenerator>("17-0001", "sim:gen");
        bus->Plug(generator);
        // The gateway enumerates only once, on its first use, so the generator must already be
        // plugged in at this point or the driver would never see it.
        driver = std::make_shared<TUSBGenerator>(serial, &Gateway());
        // With DirectConnection, each Status is stored in the emitting thread as soon as it is
        // emitted. Tests can check status right after a call without running the event loop.
        QObject::connect(
            driver.get(), &TUSBGenerator::Status, driver.get(),
            [this](int code, const QString& text) { status.emplace_back(code, text); }, Qt::DirectConnection);
    }
    // Members are destroyed in reverse order, so status would go before driver. Resetting the
    // driver here first means any Status it emits while it shuts down still writes into a live
    // vector.
    ~GeneratorRig() { driver.reset(); }
    // Open and switch the track signal on, as the hardware start does.
    void Start()
    {
        driver->Open();
        ASSERT_TRUE(driver->IsOpen());
        driver->rsSetGo();
        // Track state 2 is the value that the go report E0 01 02 carries. The wait ends once the
        // simulated generator has taken that report.
        ASSERT_TRUE(ProcessEventsUntil([&] { return generator->TrackState() == 2; }));
        rig_ready = true;
        // Throws away the open and go reports, so a test's expectations cover only what it sends
        // itself.
        generator->ClearReceived();
    }
    std::shared_ptr<sim::SimDccGenerator> generator;
    std::shared_ptr<TUSBGenerator> driver;
    std::vector<std::pair<int, QString>> status;
    bool rig_ready = false;
};

} // namespace

// Bytes 1 and 2 follow the DCC basic accessory layout, with decoder (addr-1)/4+1 and pair
// (addr-1)%4. For example, address 5 gives decoder 2 and pair 0, which is 0x82 and 0xF8. Byte 3 is
// the XOR of the two: 0x82 ^ 0xF8 = 0x7A.
TEST(DccPacket, AccessoryPacketBytes)
{
    struct Case {
        int addr, output;
        bool on;
        Bytes expected; // bytes 1..3
    };
    const std::vector<Case> cases = {
        {1, 0, true, {0x81, 0xF8, 0x79}},     {1, 0, false, {0x81, 0xF0, 0x71}}, {1, 1, true, {0x81, 0xF9, 0x78}},
        {2, 0, true, {0x81, 0xFA, 0x7B}},     {4, 1, false, {0x81, 0xF7, 0x76}}, {5, 0, true, {0x82, 0xF8, 0x7A}},
        {253, 0, true, {0x80, 0xE8, 0x68}},  // decoder 64: the first one with a high address bit
        {1021, 1, true, {0x80, 0xB9, 0x39}}, // decoder 256
        {2044, 0, true, {0xBF, 0x8E, 0x31}}, // the highest valid address: decoder 511, pair 3
        {2044, 1, false, {0xBF, 0x87, 0x38}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "address " << c.addr << " output " << c.output << (c.on ? " on" : " off"));
        TDCCPacket p{};
        MakeAccessory(p, static_cast<std::uint16_t>(c.addr), static_cast<std::uint8_t>(c.output), c.on);
        // Puts the XOR check byte after the 2 data bytes, as the third expected byte of every case
        // shows, for example 0x81 ^ 0xF8 = 0x79.
        MakeCRC(p, 2);
        EXPECT_EQ(Bytes(p.begin() + 1, p.begin() + 4), c.expected);
    }
    // 2045 would wrap onto decoder 0, which is why it is refused.
    TDCCPacket wrapped{}, decoder0{};
    // Under the decoder formula, 2045 gives decoder 512 and 0xFFFD gives decoder 16384. The low 9
    // bits of both are zero, which is all the packet holds, so their bytes match those of decoder
    // 0.
    MakeAccessory(wrapped, 2045, 0, true);
    MakeAccessory(decoder0, 0xFFFD, 0, true); // a = 0
    EXPECT_EQ(wrapped[1], decoder0[1]);
    EXPECT_EQ(wrapped[2], decoder0[2]);
    // The valid range is 1 to 2044 inclusive. 2044 is the last address of decoder 511, pair 3.
    EXPECT_TRUE(IsValidAccessoryAddress(2044));
    EXPECT_FALSE(IsValidAccessoryAddress(2045));
    EXPECT_FALSE(IsValidAccessoryAddress(0));
}

TEST(DccPacket, StellbefehlToByteMapsRedAndGreenCodes)
{
    // Red and green use distinct values, so the 0 that a code outside both sets yields (as sNichts
    // shows) is counted as neither.
    int red = 0, green = 0;
    for (int code = 0; code <= 60; ++code) {
        const std::uint8_t v = StellbefehlToByte(code, 10, 20);
        red += v == 10;
        green += v == 20;
    }
    EXPECT_EQ(red, 14);
    EXPECT_EQ(green, 15);
    // The relay on code and Hp0 map to the red argument, and the relay off code maps to the green
    // argument.
    EXPECT_EQ(StellbefehlToByte(sRelaisEin, 0, 1), 0);
    EXPECT_EQ(StellbefehlToByte(sRelaisAus, 0, 1), 1);
    EXPECT_EQ(StellbefehlToByte(sHp0, 0, 1), 0);
    EXPECT_EQ(StellbefehlToByte(sNichts, 5, 6), 0);
}

// The last byte of every expected packet is the XOR of the bytes before it. For example, 0x03 ^
// 0x3F ^ 0x80 = 0xBC, and 0x7F ^ 0x7F = 0x00.
TEST(DccPacket, LocoPacketsNeverStartWithTheBroadcastAddress)
{
    struct Case {
        int addr;
        int format;
        std::uint8_t speed;
        bool light;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {3, sf128, 0, true, {0x03, 0x3F, 0x80, 0xBC}},
        {3, sf128, kEmergencyStop, false, {0x03, 0x3F, 0x81, 0xBD}},
        {127, sf28, 28, false, {0x7F, 0x7F, 0x00}},
        {5, sf28, 1, false, {0x05, 0x62, 0x67}},
        {5, sf14, 0, true, {0x05, 0x70, 0x75}},
        {128, sf128, 10, false, {0xC0, 0x80, 0x3F, 0x8B, 0xF4}},
        {1000, sf128, 0, false, {0xC3, 0xE8, 0x3F, 0x80, 0x94}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addr);
        std::uint8_t hi = 0, lo = 0, instr[2] = {};
        // A short address gives hi = 0, and the packet then starts with lo alone. Address 1000
        // gives 0xC3 and 0xE8, which is 0xC000 | 0x3E8.
        LocoAddressBytes(c.addr, hi, lo);
        const int n = MakeSpeedInstruction(instr, c.format, c.speed, true, c.light);
        TDCCPacket p{};
        // The length counts the address bytes, the instruction bytes and the check byte. For
        // example, 1 + 2 + 1 = 4 for address 3 in 128 steps, and 2 + 2 + 1 = 5 for address 1000.
        const int len = MakeLocoPacket(p, hi, lo, instr, n);
        EXPECT_EQ(Bytes(p.begin() + 1, p.begin() + 1 + len), c.expected);
        // Address byte 0 is the broadcast address. A loco packet starting with it would reach
        // every decoder.
        EXPECT_NE(p[1], 0);
    }
    std::uint8_t instr[2];
    EXPECT_EQ(MakeSpeedInstruction(instr, 15, 0, true, false), 0); // an unknown format builds nothing
    EXPECT_FALSE(IsValidLocoAddress(0));
    EXPECT_FALSE(IsValidLocoAddress(10240));
}

TEST(UsbGenerator, CommandsAndTheirStatusGates)
{
    GeneratorRig rig;
    // Closed: nothing is sent.
    rig.driver->rsSetGo();
    rig.driver->SetSwitch(1, sRelaisEin);
    EXPECT_EQ(rig.generator->ReceivedCount(), 0u);

    rig.Start();
    // GenDauerLang is a global program setting. Its false value selects the short pulse, whose
    // first slot report has 0 cycles.
    pmHardware.GenDauerLang = false;
    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<Report> expected;
    };
    const Bytes on1 = {0x81, 0xF8, 0x79}, off1 = {0x81, 0xF0, 0x71};
    const Bytes on1out1 = {0x81, 0xF9, 0x78}, off1out1 = {0x81, 0xF1, 0x70};
    // The cases run in order on one open driver. Each case clears what the generator received
    // first, so its list holds only the reports its own call produced.
    const std::vector<Case> cases = {
        {"rsSetStop", [&] { rig.driver->rsSetStop(); }, {R({0xE0, 0x01, 0x01})}},
        {"rsSetLokHalt", [&] { rig.driver->rsSetLokHalt(); }, {R({0xE0, 0x01, 0x03})}},
        {"rsSetGo", [&] { rig.driver->rsSetGo(); }, {R({0xE0, 0x01, 0x02})}},
        {"SetConfig",
         [&] { EXPECT_TRUE(rig.driver->SetConfig(true, true, 100, 10, 2, true)); },
         {R({0xE0, 0x0B, 1, 0, 100, 10, 2, 1})}},
        {"SetConfig inverted short flag",
         [&] { EXPECT_TRUE(rig.driver->SetConfig(false, false, 200, 5, 3, false)); },
         {R({0xE0, 0x0B, 0, 1, 200, 5, 3, 0})}},
        // Light on: output 0 pulsed (short pulse: 0 repetitions first), then switched off.
        {"SetSwitch on",
         [&] { rig.driver->SetSwitch(1, sRelaisEin); },
         {Slot(5, 0, 2, 0, on1), Slot(5, 0, 2, 1, off1)}},
        {"SetSwitch off",
         [&] { rig.driver->SetSwitch(1, sRelaisAus); },
         {Slot(5, 0, 2, 0, on1out1), Slot(5, 0, 2, 1, off1out1)}},
        {"SetLightOutput on", [&] { rig.driver->SetLightOutput(1, true); }, {Slot(5, 0, 2, 0, on1)}},
        {"SetLightOutput off", [&] { rig.driver->SetLightOutput(1, false); }, {Slot(5, 0, 2, 0, off1)}},
        {"refused address 2045", [&] { rig.driver->SetSwitch(2045, sRelaisEin); }, {}},
        // Addresses outside 1..2044 would wrap onto another decoder: refused on both paths.
        {"refused address 0", [&] { rig.driver->SetSwitch(0, sRelaisEin); }, {}},
        {"light output refused 2045", [&] { rig.driver->SetLightOutput(2045, true); }, {}},
        {"light output refused 0", [&] { rig.driver->SetLightOutput(0, false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.generator->ClearReceived();
        c.send();
        EXPECT_EQ(rig.generator->Received(), c.expected);
    }
    // Only the four refused addresses emit a status, all with code 96. SetSwitch and
    // SetLightOutput give the same text for the same address.
    ASSERT_EQ(rig.status.size(), 4u);
    EXPECT_EQ(rig.status[0].first, 96);
    EXPECT_EQ(rig.status[0].second, "DCC Adresse 2045 ist ungültig (erlaubt 1 bis 2044)");
    EXPECT_EQ(rig.status[1].second, "DCC Adresse 0 ist ungültig (erlaubt 1 bis 2044)");
    EXPECT_EQ(rig.status[2].second, rig.status[0].second);
    EXPECT_EQ(rig.status[3].second, rig.status[1].second);

    // The long pulse repeats the first packet once.
    pmHardware.GenDauerLang = true;
    rig.generator->ClearReceived();
    rig.driver->SetSwitch(1, sRelaisEin);
    // With the long pulse, the on packet also gets 1 cycle instead of 0.
    EXPECT_EQ(rig.generator->Received(), (std::vector<Report>{Slot(5, 0, 2, 1, on1), Slot(5, 0, 2, 1, off1)}));
    pmHardware.GenDauerLang = false;

    // Stopped (ssOpen): track commands only.
    rig.driver->DoStop();
    rig.generator->ClearReceived();
    rig.driver->SetSwitch(1, sRelaisEin);
    rig.driver->rsSetStop();
    EXPECT_EQ(rig.generator->Received(), std::vector<Report>{R({0xE0, 0x01, 0x01})});
    // DoStart brings the driver back to ssConnected.
    rig.driver->DoStart();
    EXPECT_EQ(rig.driver->SysStatus(), ssConnected);
}

// The simulated generator decodes each accessory packet. An on report activates output 0 of the
// address and an off report activates output 1, and no packet may be rejected.
TEST(UsbGenerator, DecodedAccessoryOutputsMatchTheAddresses)
{
    GeneratorRig rig;
    rig.Start();
    for (int addr : {1, 2, 3, 4, 5, 253, 1000, 2044}) {
        SCOPED_TRACE(testing::Message() << "address " << addr);
        rig.driver->SetSwitch(addr, sRelaisEin);
        EXPECT_EQ(rig.generator->LastActivated(addr), std::optional<int>(0));
        rig.driver->SetSwitch(addr, sRelaisAus);
        EXPECT_EQ(rig.generator->LastActivated(addr), std::optional<int>(1));
    }
    EXPECT_EQ(rig.generator->Rejected(), 0);
}

TEST(UsbGenerator, OpenStatusAndTrackState)
{
    {
        // No device has serial 17-0404 on the bus, so Open fails with status 98 naming that
        // serial.
        GeneratorRig rig("17-0404");
        rig.driver->Open();
        EXPECT_FALSE(rig.driver->IsOpen());
        EXPECT_EQ(rig.driver->SysStatus(), ssClose);
        ASSERT_EQ(rig.status.size(), 1u);
        EXPECT_EQ(rig.status[0].first, 98);
        EXPECT_EQ(rig.status[0].second, "Kann Vantor Generator mit Serienummer 17-0404 nicht starten");
    }
    {
        // A driver without a gateway reports code 99 and stays closed.
        TUSBGenerator orphan("", nullptr);
        std::vector<int> codes;
        QObject::connect(
            &orphan, &TUSBGenerator::Status, &orphan, [&](int code, const QString&) { codes.push_back(code); },
            Qt::DirectConnection);
        orphan.Open();
        EXPECT_EQ(codes, std::vector<int>{99});
        EXPECT_EQ(orphan.SysStatus(), ssClose);
    }
    GeneratorRig rig;
    EXPECT_TRUE(rig.driver->FirstStart());
    rig.driver->Open();
    EXPECT_FALSE(rig.driver->FirstStart());
    EXPECT_EQ(rig.driver->SysStatus(), ssConnected);
    // This rig leaves the automatic threads on, so Open has started the function refresh.
    EXPECT_TRUE(rig.driver->FunctionRefreshRunning());
    // The greeting status came while the first start was still running: no track state yet.
    EXPECT_EQ(rig.driver->GleisStatus(), sgClose);
    rig.driver->rsSetGo();
    // Track states come from generator answers that are handled on the main thread, hence the
    // event loop until the state changes.
    ASSERT_TRUE(ProcessEventsUntil([&] { return rig.driver->GleisStatus() == sgStart; }));
    rig.driver->rsSetStop();
    ASSERT_TRUE(ProcessEventsUntil([&] { return rig.driver->GleisStatus() == sgStop; }));
    rig.driver->rsSetLokHalt(); // loco stop changes nothing
    // Settle lets every pending answer be processed before the state is checked again.
    rig.backend->Settle();
    EXPECT_EQ(rig.driver->GleisStatus(), sgStop);
    rig.driver->Close();
    EXPECT_EQ(rig.driver->SysStatus(), ssClose);
    // Close also stops the function refresh thread.
    EXPECT_FALSE(rig.driver->FunctionRefreshRunning());
}

TEST(UsbGenerator, TestModeSwitchesTheTrack)
{
    GeneratorRig rig;
    rig.Start();
    RecordedWaits waits;
    // The hook records each pause and returns true at once, so TestMode runs to the end without
    // sleeping. It sends stop, loco stop and go, with pauses of 2000 and 3000 ms.
    rig.driver->TestMode(waits.Hook());
    EXPECT_EQ(waits.Waits(), (std::vector<int>{2000, 3000}));
    EXPECT_EQ(rig.generator->Received(), (std::vector<Report>{R({0xE0, 1, 1}), R({0xE0, 1, 3}), R({0xE0, 1, 2})}));
}

TEST(UsbGenerator, LocoSlotsRefreshAndDeletion)
{
    // The test clock drives the times that slot use and idle deletion are measured against.
    TestClock clock;
    GeneratorRig rig;
    // With the threads off, only the explicit RefreshFunctions and DeleteIdleSlots calls below
    // send refresh or delete reports.
    rig.driver->SetAutoStartThreads(false); // the test runs the passes itself
    rig.Start();

    rig.driver->SetLoco(3, 0, true);     // short address, headlight on
    rig.driver->SetLoco(1000, 5, false); // long address, moving
    // Slots are handed out from 1 in the order addresses first appear. Each SetLoco sends one slot
    // 6 report with 5 cycles.
    EXPECT_EQ(rig.generator->Received(), (std::vector<Report>{Slot(6, 1, 0, 5, {0x03, 0x3F, 0x80, 0xBC}),
                                                              Slot(6, 2, 0, 5, {0xC3, 0xE8, 0x3F, 0x86, 0x92})}));
    const TSlotRec s1 = rig.driver->Slot(1);
    EXPECT_EQ(s1.Addr, 3);
    EXPECT_EQ(s1.AddrHi, 0);
    EXPECT_EQ(s1.AddrLo, 3);
    EXPECT_TRUE(s1.flgGroup1);
    // 0x10 is the headlight bit of function group 1, set because SetLoco got light = true.
    EXPECT_EQ(s1.F0F4, 0x10);
    EXPECT_EQ(rig.driver->Slot(2).AddrHi, 0xC3);
    EXPECT_EQ(rig.generator->BroadcastPackets(), 0);
    EXPECT_EQ(rig.generator->Loco(1000)->Speed, 5);

    // One refresh pass resends function group 1 of every used slot in the function slot 61.
    rig.generator->ClearReceived();
    rig.driver->RefreshFunctions(1);
    // The function group 1 instruction is 0x80 | F0F4. For address 3 with its headlight that is
    // 0x90, and the check byte is 0x03 ^ 0x90 = 0x93. For address 1000 the check byte is 0xC3 ^
    // 0xE8 ^ 0x80 = 0xAB.
    EXPECT_EQ(rig.generator->Received(), (std::vector<Report>{Slot(6, 61, 2, 1, {0x03, 0x90, 0x93}),
                                                              Slot(6, 61, 2, 1, {0xC3, 0xE8, 0x80, 0xAB})}));
    EXPECT_EQ(rig.generator->Loco(3)->F0F4, 0x10);

    // The same address reuses its slot; idle slots (standing, unused 15 minutes) are deleted.
    clock.Advance(60 * 1000);
    rig.driver->SetLoco(3, 0, false);
    // Reusing slot 1 updates its last use to now and clears the headlight bit.
    EXPECT_EQ(rig.driver->Slot(1).F0F4, 0x00);
    rig.generator->ClearReceived();
    clock.Advance(kSlotIdleMs);
    // At this point slot 1 has been unused for exactly kSlotIdleMs and is kept. Slot 2 has speed 5
    // and is not idle.
    rig.driver->DeleteIdleSlots();
    EXPECT_EQ(rig.generator->Received(), std::vector<Report>{}); // slot 1 used a minute later, slot 2 moving
    clock.Advance(60 * 1000 + 1);
    rig.driver->DeleteIdleSlots();
    // After 60001 ms more, slot 1 is deleted with command 0x08 for slot 1. Its address returns to
    // 0, while moving slot 2 keeps address 1000.
    EXPECT_EQ(rig.generator->Received(), std::vector<Report>{R({0xE0, 0x08, 1})});
    EXPECT_EQ(rig.driver->Slot(1).Addr, 0);
    EXPECT_EQ(rig.driver->Slot(2).Addr, 1000);
    EXPECT_EQ(rig.generator->DeletedSlots(), std::vector<std::uint8_t>{1});
}

TEST(UsbGenerator, SlotTableFillsUpStartsTheDeleterAndReportsWhenFull)
{
    GeneratorRig rig;
    rig.Start();
    // Addresses are given in order, so address n lands in slot n. The deleter stays off while no
    // slot past coStartDeleteSlots is used.
    for (int addr = 1; addr <= coStartDeleteSlots; ++addr)
        rig.driver->SetLoco(addr, 0, false);
    EXPECT_EQ(rig.driver->Slot(coStartDeleteSlots).Addr, coStartDeleteSlots);
    EXPECT_FALSE(rig.driver->SlotDeleterRunning());
    for (int addr = coStartDeleteSlots + 1; addr <= coMaxLocoSlot; ++addr)
        rig.driver->SetLoco(addr, 0, false);
    EXPECT_TRUE(rig.driver->SlotDeleterRunning()); // handed out slot 51 and above
    // Every slot is taken, so address 61 is refused with status 97 and gets slot 0.
    rig.driver->SetLoco(61, 0, false);
    ASSERT_EQ(rig.status.size(), 1u);
    EXPECT_EQ(rig.status[0].first, 97);
    EXPECT_EQ(rig.status[0].second, "Interner Speicher ist voll");
    EXPECT_EQ(rig.driver->GetSlot(61), 0);
    EXPECT_EQ(rig.driver->GetSlot(60), 60);
}

namespace {

class DccOutputTest : public ::testing::Test {
protected:
    // The rig, a fixture member, is built before SetUp runs. The run lists and shift buffers are
    // globals, so they are cleared on both sides of each test.
    void SetUp() override
    {
        ClearRunLists();
        ClearShiftBuffers();
        pmHardware.GenDauerLang = false;
        rig.driver->SetAutoStartThreads(false); // the function refresh runs when a case asks
        rig.Start();
        // The DCC shifter sends through this global. TearDown clears it before the fixture, and
        // the driver with it, is destroyed.
        Generator.Set(rig.driver);
    }
    void TearDown() override
    {
        Generator.Set(nullptr);
        ClearRunLists();
        ClearShiftBuffers();
    }
    GeneratorRig rig;
};

} // namespace

TEST_F(DccOutputTest, ALightChangedTwiceIsQueuedAndSwitchedTwice)
{
    TShifterDCC shifter(smStandard);
    // Decoder kind 0 is the accessory kind, as the kinds in EachDecoderKindIsSwitchedItsWay show.
    TLicht* light = AddDccLight(10, 0, 1);
    light->stLight = true;
    ZeitgeberCalculateShiftBuffer(lsDCC);
    light->stLight = false;
    ZeitgeberCalculateShiftBuffer(lsDCC);
    // Each shift-buffer pass that sees the light change queues one change, so on and off stay two
    // entries.
    EXPECT_EQ(RunBufferQueue.Size(), 2u);
    shifter.SendQueued();
    EXPECT_TRUE(RunBufferQueue.Empty());
    EXPECT_EQ(
        rig.generator->AccessoryEvents(),
        (std::vector<sim::AccessoryEvent>{{10, 0, true, 0}, {10, 0, false, 1}, {10, 1, true, 0}, {10, 1, false, 1}}));
    EXPECT_EQ(rig.generator->LastActivated(10), std::optional<int>(1));
}

TEST_F(DccOutputTest, AStopSendsTheSwitchOffOfTheLightsBeforeIt)
{
    TShifterDCC shifter(smStandard);
    TLicht* light = AddDccLight(10, 0, 1);
    light->stLight = true;
    shifter.Start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return rig.generator->LastActivated(10) == std::optional<int>(0); }));
    // The run stops: its lights are switched off, then the output thread is stopped at once.
    light->stLight = false;
    shifter.Stop();
    // Stop sends the queued switch off before ending the thread. The decoder is off without any
    // further event processing.
    EXPECT_EQ(rig.generator->LastActivated(10), std::optional<int>(1)) << "the decoder was left on";
    EXPECT_TRUE(RunBufferQueue.Empty());
}

TEST_F(DccOutputTest, EachDecoderKindIsSwitchedItsWay)
{
    struct Case {
        const char* name;
        TDCCChange change;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"accessory on", {20, 0, true}, [&] { EXPECT_EQ(rig.generator->LastActivated(20), std::optional<int>(0)); }},
        {"accessory off", {20, 0, false}, [&] { EXPECT_EQ(rig.generator->LastActivated(20), std::optional<int>(1)); }},
        {"loco headlight on",
         {7, 1, true},
         [&] {
             // With the automatic threads off, the headlight reaches the simulated loco only
             // through this explicit refresh pass.
             rig.driver->RefreshFunctions(1);
             ASSERT_TRUE(rig.generator->Loco(7));
             EXPECT_EQ(rig.generator->Loco(7)->F0F4, 0x10);
         }},
        {"loco headlight off",
         {7, 1, false},
         [&] {
             rig.driver->RefreshFunctions(2);
             EXPECT_EQ(rig.generator->Loco(7)->F0F4, 0x00);
         }},
        {"NMRA light on", {30, 2, true}, [&] { EXPECT_TRUE(rig.generator->OutputActive(30, 0)); }},
        {"NMRA light off", {30, 2, false}, [&] { EXPECT_FALSE(rig.generator->OutputActive(30, 0)); }},
        {"unknown kind", {40, 7, true}, [&] { EXPECT_EQ(rig.generator->ReceivedCount(), 0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.generator->ClearReceived();
        ASSERT_TRUE(RunBufferQueue.Push(c.change));
        // The constructor drops the first push, so only the second change is sent. No state from
        // the previous case's shifter carries over.
        TShifterDCC shifter(smStandard); // clears the queue and the state buffer
        ASSERT_TRUE(RunBufferQueue.Push(c.change));
        shifter.SendQueued();
        c.check();
    }
}

TEST_F(DccOutputTest, TestModeWaitsAndSendsNothing)
{
    // In test mode the shifter only pauses and reports progress. The hook records pauses of 3000,
    // 500, 1000 and 200 ms, with two TestProgress and one TestFinished, and sends nothing.
    TShifterDCC shifter(smTest);
    RecordedWaits waits;
    shifter.SetTestWait(waits.Hook());
    QObject context;
    int progress = 0, finished = 0;
    QObject::connect(&shifter, &TShifterDCC::TestProgress, &context, [&] { ++progress; });
    QObject::connect(&shifter, &TShifterDCC::TestFinished, &context, [&] { ++finished; });
    shifter.Start();
    // The signals arrive through the event loop, so the wait runs it until TestFinished has come.
    ASSERT_TRUE(ProcessEventsUntil([&] { return finished == 1; }));
    shifter.Stop();
    EXPECT_EQ(progress, 2);
    EXPECT_EQ(waits.Waits(), (std::vector<int>{3000, 500, 1000, 200}));
    EXPECT_EQ(rig.generator->ReceivedCount(), 0u);
}

// A faulty generator whose answers are cut short: a status, version or serial answer too short
// for its data is ignored whole; the values stored from the full greeting stay, and a full
// answer afterwards is taken again.
TEST(UsbGenerator, AShortAnswerLeavesTheStoredValues)
{
    GeneratorRig rig;
    rig.Start(); // the greeting and the status after "go": version 3, serial 0/17, track on
    rig.backend->Settle();
    ASSERT_EQ(rig.driver->VersionLo(), 3);
    ASSERT_EQ(rig.driver->SerialLo(), 17);
    ASSERT_EQ(rig.driver->GleisStatus(), sgStart);
    auto stored = [&] {
        return std::vector<int>{rig.driver->VersionHi(), rig.driver->VersionLo(), rig.driver->SerialHi(),
                                rig.driver->SerialLo(), rig.driver->GleisStatus()};
    };
    const std::vector<int> before = stored();
    struct Case {
        const char* name;
        std::uint8_t query; // asked for with a raw report
        std::size_t needs;  // bytes after the report ID
    };
    const std::vector<Case> cases = {
        {"status", gen::ccGetStatus, 7}, {"version", gen::ccGetVersion, 3}, {"serial", gen::ccGetSerial, 4}};
    auto ask = [&](std::uint8_t query) {
        THIDBuffer b{};
        b[1] = gen::cCommand;
        b[2] = query;
        // Writes the query straight to the device, outside the driver's commands, so the answer
        // reaches the driver like any other answer.
        ASSERT_TRUE(TUSBJedi::WriteDevice(rig.driver->MyDevice(), b, coBuffer));
        rig.backend->Settle();
    };
    std::uint64_t shortAnswers = 0;
    for (const Case& c : cases) {
        for (std::size_t size = 1; size < c.needs; ++size) {
            SCOPED_TRACE(testing::Message() << c.name << " answered with " << size << " bytes");
            rig.generator->SetAnswerSize(size);
            ask(c.query);
            EXPECT_EQ(stored(), before);
            // Each cut answer adds exactly one to the short answer counter.
            EXPECT_EQ(rig.driver->ShortAnswers(), ++shortAnswers);
        }
    }
    // A short status after a mode change leaves the track state as well.
    rig.generator->SetAnswerSize(5);
    rig.driver->rsSetStop();
    rig.backend->Settle();
    EXPECT_EQ(rig.driver->GleisStatus(), sgStart);
    EXPECT_EQ(rig.driver->ShortAnswers(), ++shortAnswers);
    // Whole answers are taken again, the second time as the first.
    rig.generator->SetAnswerSize(0);
    ask(gen::ccGetVersion);
    EXPECT_EQ(rig.driver->VersionHi(), 2);
    EXPECT_EQ(rig.driver->VersionLo(), 3);
    ask(gen::ccGetStatus);
    // The full status now shows the stop sent earlier, and the serial is unchanged.
    EXPECT_EQ(rig.driver->GleisStatus(), sgStop);
    EXPECT_EQ(rig.driver->SerialLo(), 17);
    EXPECT_EQ(rig.driver->ShortAnswers(), shortAnswers);

    EXPECT_EQ(DecodeGenAnswer(nullptr, 0).Kind, TGenAnswer::Short);
    const std::uint8_t status[7] = {0xE0, 0, 3, 0, 2, 0, 17};
    // 6 bytes are one short of a status, while 7 bytes decode with track 2.
    EXPECT_EQ(DecodeGenAnswer(status, 6).Kind, TGenAnswer::Short);
    EXPECT_EQ(DecodeGenAnswer(status, 7).Track, 2);
}
