// The USB HID gateway on the simulator backend, the bridge to korvell-sim and the backends'
// shared plumbing.

#include "UsbTestSupport.h"

#include "hardware/usb/HidBridgeBackend.h"
#include "hardware/usb/HidBridgeProtocol.h"
#include "hardware/usb/HidConnectionBase.h"
#include "hardware/usb/HidapiBackend.h"
#include "hardware/usb/USBEasy.h"
#include "sim/usb/HidBridgeServer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>

using namespace kv;
using namespace kv::test;

namespace {

std::shared_ptr<sim::SimHidDevice> OtherVendorDevice(std::string path)
{
    class Mouse : public sim::SimHidDevice {
    public:
        explicit Mouse(std::string p) : SimHidDevice(HidDeviceInfo{0x046D, 0xC077, "", "Mouse", std::move(p)}) {}

    protected:
        void HandleReport(const std::uint8_t*, std::size_t) override {}
    };
    return std::make_shared<Mouse>(std::move(path));
}

// korvell-sim's bridge with a Devo behind it, and the program's side over the socket: the bridge
// backend (reconnecting after 20 ms), the gateway with its notifications recorded, and a Devo
// driver.
struct BridgeRig {
    BridgeRig()
    {
        QtApp();
        socketPath = dir.filePath("sim.sock").toStdString();
        bus->Plug(devo);
        server = std::make_unique<sim::HidBridgeServer>(bus, socketPath);
        started = server->Start();
        backend = std::make_shared<HidBridgeBackend>(socketPath, std::chrono::milliseconds(20));
        usb = std::make_unique<TUSBJedi>(backend);
        usb->SetOnHidArrivalInfo([this](const THidDevicePtr& d, int, int) { arrivals.push_back(d); });
        usb->SetOnHidRemovalInfo([this](const THidDevicePtr& d, int, int) { removals.push_back(d); });
        usb->ScanDevices();
        driver = std::make_unique<TUSBEasy>("42-0001", usb.get());
    }
    ~BridgeRig()
    {
        server->SetRequestHook(nullptr);
        driver.reset();
        usb->SetOnHidArrivalInfo(nullptr);
        usb->SetOnHidRemovalInfo(nullptr);
        usb.reset();
        backend.reset();
        server.reset();
    }
    test::ScriptedUserPrompt messages;
    QTemporaryDir dir;
    std::string socketPath;
    std::shared_ptr<sim::SimHidBus> bus = std::make_shared<sim::SimHidBus>();
    std::shared_ptr<sim::SimDevo> devo = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
    std::unique_ptr<sim::HidBridgeServer> server;
    bool started = false;
    std::shared_ptr<HidBridgeBackend> backend;
    std::unique_ptr<TUSBJedi> usb;
    std::unique_ptr<TUSBEasy> driver;
    std::vector<THidDevicePtr> arrivals, removals;
};

std::vector<std::uint8_t> Joined(std::initializer_list<std::vector<std::uint8_t>> frames)
{
    std::vector<std::uint8_t> out;
    for (const auto& f : frames)
        out.insert(out.end(), f.begin(), f.end());
    return out;
}

} // namespace

TEST(UsbGateway, NoDeviceAtAll)
{
    UsbRig rig;
    TUSBJedi& usb = rig.Gateway();
    EXPECT_FALSE(usb.ScanDevices());
    EXPECT_TRUE(usb.DeviceList().empty());
    EXPECT_TRUE(usb.SerialList().isEmpty());
    EXPECT_EQ(usb.OpenDevice(UnsereVID, UnserePIDs[2], ""), nullptr);
}

TEST(UsbGateway, ListsAndOpensBySerial)
{
    UsbRig rig;
    auto devoA = std::make_shared<sim::SimDevo>("42-0001", "sim:a");
    auto devoB = std::make_shared<sim::SimDevo>("42-0002", "sim:b");
    auto noSerial = OtherVendorDevice("sim:mouse");
    rig.bus->Plug(devoA);
    rig.bus->Plug(noSerial);
    rig.bus->Plug(devoB);
    TUSBJedi& usb = rig.Gateway();

    // The constructor enumerates; only ScanDevices fills the serial list.
    EXPECT_EQ(usb.DeviceList().size(), 3u);
    EXPECT_TRUE(usb.SerialList().isEmpty());
    EXPECT_TRUE(usb.ScanDevices());
    // A device without serial number has a list entry but no serial entry.
    EXPECT_EQ(usb.SerialList(), (QStringList{"42-0001", "42-0002"}));

    auto b = usb.OpenDevice(UnsereVID, UnserePIDs[2], "42-0002");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Info().Path, "sim:b");
    EXPECT_EQ(usb.OpenDevice(UnsereVID, UnserePIDs[2], "42-0009"), nullptr);
    // Without a serial number the first matching device in enumeration order that opens wins;
    // one that cannot be opened is skipped.
    auto first = usb.OpenDevice(UnsereVID, UnserePIDs[2], "");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Info().Path, "sim:a");
    devoA->SetOpenable(false);
    first->CloseFile();
    auto next = usb.OpenDevice(UnsereVID, UnserePIDs[2], "");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Info().Path, "sim:b");
}

TEST(UsbGateway, WriteDeviceAlwaysSends65Bytes)
{
    UsbRig rig;
    auto devo = std::make_shared<sim::SimDevo>();
    rig.bus->Plug(devo);
    TUSBJedi& usb = rig.Gateway();
    auto device = usb.OpenDevice(UnsereVID, UnserePIDs[2], "");
    ASSERT_NE(device, nullptr);

    THIDBuffer buffer{};
    buffer[1] = 0xF9;
    buffer[65] = 0x55; // never sent
    EXPECT_TRUE(TUSBJedi::WriteDevice(device, buffer, 1));
    ASSERT_EQ(devo->ReceivedCount(), 1u);
    EXPECT_EQ(devo->Received()[0], Bytes65(buffer));

    EXPECT_FALSE(TUSBJedi::WriteDevice(nullptr, buffer, 65));
    EXPECT_TRUE(TUSBJedi::IsOpenDevice(device));
    EXPECT_FALSE(TUSBJedi::IsOpenDevice(nullptr));
    TUSBJedi::CloseDevice(nullptr); // does nothing
    TUSBJedi::CloseDevice(device);
    EXPECT_FALSE(TUSBJedi::WriteDevice(device, buffer, 65));
    EXPECT_EQ(devo->ReceivedCount(), 1u);
}

TEST(UsbGateway, RescanKeepsOpenDeviceAlive)
{
    UsbRig rig;
    auto devo = std::make_shared<sim::SimDevo>();
    rig.bus->Plug(devo);
    TUSBJedi& usb = rig.Gateway();
    auto device = usb.OpenDevice(UnsereVID, UnserePIDs[2], "");
    ASSERT_NE(device, nullptr);
    std::weak_ptr<THidDevice> weak = device;
    // A rescan that still finds the device keeps its object (and so its handlers).
    usb.ScanDevices();
    EXPECT_EQ(usb.DeviceList().front(), device);
    // A rescan that no longer lists it does not free it under a writer that holds it.
    rig.bus->Unplug(devo->Info().Path);
    usb.ScanDevices();
    EXPECT_TRUE(usb.DeviceList().empty());
    device.reset();
    EXPECT_TRUE(weak.expired());
}

// An enumeration that leaves out an open device (a stale or faulty list) and a later one that
// names it again: the open device keeps its one object, so its removal reaches the driver's
// object (no "removed, restart" message for a device in use), and the driver sees it closed.
TEST(UsbGateway, AnOpenDeviceIsNeverDuplicated)
{
    // Passes the simulator through, but can leave every device out of, or repeat every device
    // in, the next enumerations.
    class FaultyListBackend : public IHidBackend {
    public:
        explicit FaultyListBackend(std::shared_ptr<IHidBackend> inner) : inner_(std::move(inner)) {}
        std::vector<HidDeviceInfo> Enumerate() override
        {
            auto list = inner_->Enumerate();
            if (Empty > 0) {
                --Empty;
                list.clear();
            }
            if (Repeated > 0) {
                --Repeated;
                auto again = list;
                list.insert(list.end(), again.begin(), again.end());
            }
            return list;
        }
        std::shared_ptr<IHidConnection> Open(const std::string& path) override { return inner_->Open(path); }
        void SetHotplugHandler(HidHotplugHandler handler) override { inner_->SetHotplugHandler(std::move(handler)); }
        std::atomic<int> Empty{0}, Repeated{0};

    private:
        std::shared_ptr<IHidBackend> inner_;
    };
    UsbRig rig;
    test::ScriptedUserPrompt messages;
    auto devo = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
    rig.bus->Plug(devo);
    auto backend = std::make_shared<FaultyListBackend>(rig.backend);
    TUSBJedi usb(backend);
    std::vector<THidDevicePtr> removed;
    usb.SetOnHidRemovalInfo([&](const THidDevicePtr& d, int, int) { removed.push_back(d); });

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_TRUE(usb.ScanDevices());
        auto device = usb.OpenDevice(UnsereVID, UnserePIDs[2], "42-0001");
        ASSERT_NE(device, nullptr);
        device->ClearOnUnplug(); // as the driver does
        for (int stale = 0; stale < 2; ++stale) {
            backend->Empty = 1;
            EXPECT_FALSE(usb.ScanDevices());
            EXPECT_TRUE(usb.ScanDevices());
            ASSERT_EQ(usb.DeviceList().size(), 1u);
            EXPECT_EQ(usb.DeviceList()[0], device);
        }
        backend->Repeated = 1;
        usb.ScanDevices();
        EXPECT_EQ(usb.DeviceList(), std::vector<THidDevicePtr>{device});
        EXPECT_TRUE(TUSBJedi::IsOpenDevice(device));

        rig.bus->Unplug("sim:devo");
        ASSERT_TRUE(ProcessEventsUntil([&] { return removed.size() == static_cast<std::size_t>(round); }));
        EXPECT_EQ(removed.back(), device);
        EXPECT_TRUE(messages.Messages().isEmpty());
        EXPECT_FALSE(TUSBJedi::IsOpenDevice(device));
        // The device comes back: a new object, not the removed one.
        rig.bus->Plug(devo);
        ASSERT_TRUE(ProcessEventsUntil([&] { return usb.DeviceList().size() == 1; }));
        EXPECT_NE(usb.DeviceList()[0], device);
        EXPECT_FALSE(usb.DeviceList()[0]->IsRemoved());
    }
    usb.SetOnHidRemovalInfo(nullptr);
}

TEST(UsbGateway, ArrivalAndRemovalNotifyOnlyForTheMakersDevices)
{
    UsbRig rig;
    test::ScriptedUserPrompt messages;
    TUSBJedi& usb = rig.Gateway();
    std::vector<std::pair<int, int>> arrivals, removals;
    usb.SetOnHidArrivalInfo([&](const THidDevicePtr& d, int vid, int pid) {
        ASSERT_NE(d, nullptr);
        arrivals.emplace_back(vid, pid);
    });
    usb.SetOnHidRemovalInfo([&](const THidDevicePtr& d, int vid, int pid) {
        ASSERT_NE(d, nullptr);
        removals.emplace_back(vid, pid);
    });

    // Another vendor's device causes a rescan but no notification.
    const int before = rig.backend->Enumerations();
    rig.bus->Plug(OtherVendorDevice("sim:mouse"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return rig.backend->Enumerations() > before; }));
    EXPECT_TRUE(arrivals.empty());
    EXPECT_EQ(usb.DeviceList().size(), 1u);

    auto devo = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
    rig.bus->Plug(devo);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !arrivals.empty(); }));
    EXPECT_EQ(arrivals.front(), std::make_pair(0x16D0, 0x0804));
    EXPECT_EQ(usb.SerialList(), QStringList{"42-0001"});

    // Removing a present but unopened Devo: the unplug message with its name, and the removal.
    rig.bus->Unplug("sim:devo");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !removals.empty(); }));
    EXPECT_EQ(removals.front(), std::make_pair(0x16D0, 0x0804));
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(messages.Messages()[0].Msg,
              "Korvell Devo wurde entfernt. Bitte Korvell Devo einstecken und System neu starten.");
    EXPECT_TRUE(usb.SerialList().isEmpty());

    // Removing an opened Devo (the driver cleared the unplug handler): removal only.
    rig.bus->Plug(devo);
    ASSERT_TRUE(ProcessEventsUntil([&] { return arrivals.size() == 2; }));
    auto device = usb.OpenDevice(UnsereVID, UnserePIDs[2], "");
    ASSERT_NE(device, nullptr);
    device->ClearOnUnplug();
    rig.bus->Unplug("sim:devo");
    ASSERT_TRUE(ProcessEventsUntil([&] { return removals.size() == 2; }));
    EXPECT_EQ(messages.Messages().size(), 1);

    usb.SetOnHidArrivalInfo(nullptr);
    usb.SetOnHidRemovalInfo(nullptr);
}

TEST(UsbGateway, UnplugMessagesNameEachProduct)
{
    EXPECT_EQ(UnplugMessage(0x0B9E),
              "USB-Generator wurde entfernt. Bitte USB-Generator einstecken und System neu starten.");
    EXPECT_EQ(UnplugMessage(0x0803), "RF-Sensor wurde entfernt. Bitte RF-Sensor einstecken und System neu starten.");
    EXPECT_TRUE(UnplugMessage(0x1234).isEmpty());
    EXPECT_TRUE(ReadErrorMessage(5).startsWith("USB Lesefehler: "));
    EXPECT_TRUE(ReadErrorMessage(0x13).endsWith(" (13)"));
}

// A failing read: the device still has its data-error handler, so the message is shown on the
// main thread; a driver that cleared it hears nothing.
TEST(UsbGateway, ReadErrorIsShownNotThrown)
{
    class FailingConnection : public HidConnectionBase {
    public:
        int Write(const std::uint8_t*, std::size_t) override { return -1; }
        void Close() override { MarkClosed(); }
        void Fail(int code) { DeliverReadError(code); }
    };
    class FailingBackend : public IHidBackend {
    public:
        std::vector<HidDeviceInfo> Enumerate() override
        {
            return {HidDeviceInfo{0x16D0, 0x0804, "42-1", "Korvell Devo", "x"}};
        }
        std::shared_ptr<IHidConnection> Open(const std::string&) override
        {
            return last = std::make_shared<FailingConnection>();
        }
        void SetHotplugHandler(HidHotplugHandler) override {}
        std::shared_ptr<FailingConnection> last;
    };
    QtApp();
    test::ScriptedUserPrompt messages;
    auto backend = std::make_shared<FailingBackend>();
    TUSBJedi usb(backend);
    auto device = usb.OpenDevice(UnsereVID, UnserePIDs[2], "");
    ASSERT_NE(device, nullptr);
    backend->last->Fail(5);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !messages.Messages().isEmpty(); }));
    EXPECT_EQ(messages.Messages()[0].Msg, ReadErrorMessage(5));
    device->ClearOnDataError();
    backend->last->Fail(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.Messages().size(), 1);
}

TEST(UsbGateway, InputReportsArriveOnOneThreadThatIsNotMain)
{
    UsbRig rig;
    auto devo = std::make_shared<sim::SimDevo>();
    rig.bus->Plug(devo);
    auto device = rig.Gateway().OpenDevice(UnsereVID, UnserePIDs[2], "");
    ASSERT_NE(device, nullptr);
    std::mutex m;
    std::vector<std::thread::id> threads;
    std::vector<std::uint8_t> firstBytes;
    device->SetOnData([&](THidDevice&, std::uint8_t reportId, const std::uint8_t* data, std::size_t size) {
        std::lock_guard lock(m);
        EXPECT_EQ(reportId, 0);
        EXPECT_EQ(size, 64u);
        threads.push_back(std::this_thread::get_id());
        firstBytes.push_back(data[0]);
    });
    THIDBuffer version{};
    version[1] = 0xFB;
    THIDBuffer other{};
    other[1] = 0x42;
    std::thread writer([&] { TUSBJedi::WriteDevice(device, version, 65); });
    TUSBJedi::WriteDevice(device, other, 65);
    writer.join();
    rig.backend->Settle();
    // Removing the handler waits for a delivery in progress, which takes m: not under m.
    device->SetOnData(nullptr);
    std::lock_guard lock(m);
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(std::count(firstBytes.begin(), firstBytes.end(), 0xFB), 1);
    EXPECT_EQ(std::count(firstBytes.begin(), firstBytes.end(), 0xF9), 1);
}

TEST(HidBridge, FrameReaderSplitsAndRefusesOversizedFrames)
{
    using namespace hidbridge;
    Writer w;
    w.U32(7).U8(0).Bytes(std::vector<std::uint8_t>{1, 2, 3}.data(), 3);
    auto a = EncodeFrame(MsgType::Input, w.Data());
    auto b = EncodeFrame(MsgType::Enumerate, {});
    std::vector<std::uint8_t> stream = a;
    stream.insert(stream.end(), b.begin(), b.end());
    FrameReader reader;
    // Byte by byte, as a socket may deliver them.
    std::vector<Frame> frames;
    for (std::uint8_t byte : stream) {
        reader.Append(&byte, 1);
        while (auto f = reader.Next())
            frames.push_back(*f);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].Type, MsgType::Input);
    Reader r(frames[0].Payload);
    EXPECT_EQ(r.U32(), 7u);
    EXPECT_EQ(r.U8(), 0);
    EXPECT_EQ(r.Rest(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(frames[1].Type, MsgType::Enumerate);

    // A short payload is detected, not read past its end.
    const std::vector<std::uint8_t> twoBytes{1, 0};
    Reader shortRead(twoBytes);
    shortRead.U32();
    EXPECT_FALSE(shortRead.Ok());

    // A length no frame could have: the stream is out of step and the reader stops.
    FrameReader bad;
    const std::uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 1};
    bad.Append(huge, sizeof huge);
    EXPECT_FALSE(bad.Next().has_value());
    EXPECT_TRUE(bad.OutOfStep());
    EXPECT_EQ(bad.Dropped(), 1u);
}

// A bad frame between two good ones is dropped and counted, and the next good frame is read,
// however the bytes are cut into pieces by the socket; only a length beyond any frame leaves
// the stream out of step.
TEST(HidBridge, FrameReaderDropsBadFramesAndReadsOn)
{
    using namespace hidbridge;
    auto header = [](std::uint32_t length) {
        Writer w;
        w.U32(length);
        return w.Data();
    };
    std::vector<std::uint8_t> oversized = header(kMaxFrame + 1);
    oversized.push_back(static_cast<std::uint8_t>(MsgType::Input));
    oversized.resize(4 + kMaxFrame + 1, 0xAB);
    std::vector<std::uint8_t> largestTaken =
        EncodeFrame(MsgType::Input, std::vector<std::uint8_t>(kMaxFrame - 1, 0xCD));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bad;
        std::size_t dropped;
        bool outOfStep;
    };
    const std::vector<Case> cases = {
        {"empty frame", header(0), 1, false},
        {"two empty frames",
         [&] {
             auto b = header(0);
             auto c = header(0);
             b.insert(b.end(), c.begin(), c.end());
             return b;
         }(),
         2, false},
        {"frame over the limit", oversized, 1, false},
        {"largest frame taken", largestTaken, 0, false},
        {"length beyond any frame", header(kMaxSkippedFrame + 1), 1, true},
    };
    const auto first = EncodeFrame(MsgType::Arrival, {1, 2});
    const auto last = EncodeFrame(MsgType::Removal, {3, 4});
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(4096), std::size_t(1) << 20}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            std::vector<std::uint8_t> stream = first;
            stream.insert(stream.end(), c.bad.begin(), c.bad.end());
            stream.insert(stream.end(), last.begin(), last.end());
            FrameReader reader;
            std::vector<MsgType> types;
            for (std::size_t at = 0; at < stream.size(); at += piece) {
                reader.Append(stream.data() + at, std::min(piece, stream.size() - at));
                while (auto f = reader.Next())
                    types.push_back(f->Type);
            }
            EXPECT_EQ(reader.Dropped(), c.dropped);
            EXPECT_EQ(reader.OutOfStep(), c.outOfStep);
            std::vector<MsgType> expected{MsgType::Arrival};
            if (c.dropped == 0)
                expected.push_back(MsgType::Input);
            if (!c.outOfStep)
                expected.push_back(MsgType::Removal);
            EXPECT_EQ(types, expected);
        }
    }
}

// Every message of the simulator is taken whole or not at all: a payload cut anywhere short of
// what its type needs decodes to nothing (a device list is never taken in part).
TEST(HidBridge, MessagesTooShortForTheirTypeAreRefusedWhole)
{
    using namespace hidbridge;
    const HidDeviceInfo devo{0x16D0, 0x0804, "42-0001", "Korvell Devo", "sim:devo"};
    const HidDeviceInfo generator{0x16D0, 0x0B9E, "17-0001", "USB-Generator", "sim:generator"};
    struct Case {
        MsgType type;
        std::vector<std::uint8_t> payload;
        std::size_t shortest; // a payload this long is whole
    };
    auto list = [&](bool withId) {
        Writer w;
        if (withId)
            w.U32(5);
        w.U16(2).Info(devo).Info(generator);
        return w.Data();
    };
    const std::vector<Case> cases = {
        {MsgType::DeviceListAnswer, list(true), list(true).size()},
        {MsgType::DeviceList, list(false), list(false).size()},
        {MsgType::OpenAnswer, Writer().U32(5).U32(9).Data(), 8},
        {MsgType::OpenResult, Writer().U32(9).Data(), 4},
        {MsgType::Input, Writer().U32(9).U8(0).U8(0xFB).Data(), 5},
        {MsgType::Arrival, Writer().Info(devo).Data(), Writer().Info(devo).Data().size()},
        {MsgType::Removal, Writer().Info(devo).Data(), Writer().Info(devo).Data().size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type));
        for (std::size_t size = 0; size < c.shortest; ++size)
            EXPECT_FALSE(DecodeSimMessage(c.type, c.payload.data(), size).has_value()) << size << " bytes";
        auto whole = DecodeSimMessage(c.type, c.payload.data(), c.payload.size());
        ASSERT_TRUE(whole.has_value());
        EXPECT_EQ(whole->Type, c.type);
    }
    auto answer = DecodeSimMessage(MsgType::DeviceListAnswer, list(true).data(), list(true).size());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->RequestId, 5u);
    EXPECT_EQ(answer->Devices, (std::vector<HidDeviceInfo>{devo, generator}));
    EXPECT_FALSE(DecodeSimMessage(MsgType::Input, nullptr, 0).has_value());
    EXPECT_TRUE(DecodeSimMessage(static_cast<MsgType>(99), nullptr, 0).has_value()); // a later type: skipped, not bad
}

TEST(HidBridge, RunsTheGatewayAgainstKorvellSimOverTheSocket)
{
    QtApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string socketPath = dir.filePath("sim.sock").toStdString();
    auto bus = std::make_shared<sim::SimHidBus>();
    auto devo = std::make_shared<sim::SimDevo>("42-0007", "sim:devo");
    bus->Plug(devo);
    sim::HidBridgeServer server(bus, socketPath);
    ASSERT_TRUE(server.Start());

    auto backend = std::make_shared<HidBridgeBackend>(socketPath);
    ASSERT_TRUE(backend->Connected());
    TUSBJedi usb(backend);
    ASSERT_TRUE(usb.ScanDevices());
    EXPECT_EQ(usb.SerialList(), QStringList{"42-0007"});
    auto device = usb.OpenDevice(UnsereVID, UnserePIDs[2], "42-0007");
    ASSERT_NE(device, nullptr);

    std::atomic<int> answers{0};
    std::atomic<int> first{0};
    device->SetOnData([&](THidDevice&, std::uint8_t, const std::uint8_t* data, std::size_t) {
        first = data[0];
        ++answers;
    });
    THIDBuffer version{};
    version[1] = 0xFB;
    ASSERT_TRUE(TUSBJedi::WriteDevice(device, version, 65));
    ASSERT_TRUE(devo->WaitForReports(1, std::chrono::seconds(2)));
    EXPECT_EQ(devo->Received()[0], Bytes65(version));
    ASSERT_TRUE(ProcessEventsUntil([&] { return answers.load() == 1; }));
    EXPECT_EQ(first.load(), 0xFB);

    // Hot-plug travels over the socket too.
    std::vector<int> removed;
    usb.SetOnHidRemovalInfo([&](const THidDevicePtr&, int, int pid) { removed.push_back(pid); });
    bus->Unplug("sim:devo");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !removed.empty(); }));
    EXPECT_EQ(removed[0], 0x0804);
    EXPECT_FALSE(TUSBJedi::WriteDevice(device, version, 65) && devo->WaitForReports(2, std::chrono::milliseconds(200)));
    usb.SetOnHidRemovalInfo(nullptr);
    device->SetOnData(nullptr);
}

// Malformed frames from the simulator are dropped and counted; the link and the open device go
// on working, the second time as the first.
TEST(HidBridge, BadFramesAreDroppedAndTheDevicesKeepWorking)
{
    using namespace hidbridge;
    BridgeRig rig;
    ASSERT_TRUE(rig.started);
    rig.driver->Open();
    ASSERT_NE(rig.driver->VersionHi() | rig.driver->VersionLo(), 0);
    std::vector<std::uint8_t> oversized =
        Writer().U32(kMaxFrame + 1).U8(static_cast<std::uint8_t>(MsgType::Input)).Data();
    oversized.resize(4 + kMaxFrame + 1, 0);
    const std::vector<std::uint8_t> bad = Joined({
        Writer().U32(0).Data(),                                                // an empty frame
        oversized,                                                             // a frame over the limit
        EncodeFrame(MsgType::Input, Writer().U32(1).Data()),                   // an input report cut short
        EncodeFrame(MsgType::Arrival, Writer().U16(0x16D0).Data()),            // a device cut short
        EncodeFrame(MsgType::DeviceListAnswer, Writer().U32(1).U16(3).Data()), // a list cut short
    });
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::uint64_t dropped = rig.backend->DroppedFrames();
        rig.server->SendToClients(bad);
        rig.devo->SetVersion(static_cast<std::uint8_t>(round), 9);
        EXPECT_TRUE(rig.driver->GetVersion()); // its answer comes after the bad frames
        EXPECT_EQ(rig.driver->VersionHi(), round);
        EXPECT_EQ(rig.backend->DroppedFrames(), dropped + 5);
        EXPECT_TRUE(rig.driver->IsOpen());
        EXPECT_TRUE(rig.backend->Connected());
    }
    EXPECT_EQ(rig.backend->Links(), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.removals.empty());
    EXPECT_TRUE(rig.messages.Messages().isEmpty());
}

// A link that is really lost (the simulator restarts; the stream gets out of step) reports the
// devices removed, so the driver sees its device closed; the backend connects again by itself
// and the devices arrive again, and the driver opened anew works.
TEST(HidBridge, ALostLinkReportsRemovalThenReconnectsAndTheDevicesArrive)
{
    using namespace hidbridge;
    BridgeRig rig;
    ASSERT_TRUE(rig.started);
    rig.driver->Open();
    struct Cause {
        const char* name;
        std::function<void()> drop, restore;
    };
    const std::vector<Cause> causes = {
        {"the simulator restarts", [&] { rig.server->Stop(); }, [&] { ASSERT_TRUE(rig.server->Start()); }},
        {"the stream is out of step", [&] { rig.server->SendToClients(Writer().U32(0xFFFFFFF0).Data()); }, [] {}},
        {"the simulator restarts again", [&] { rig.server->Stop(); }, [&] { ASSERT_TRUE(rig.server->Start()); }},
    };
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.name);
        const THidDevicePtr device = rig.driver->MyDevice();
        ASSERT_TRUE(rig.driver->IsOpen());
        ASSERT_TRUE(rig.driver->GetVersion());
        const std::size_t removals = rig.removals.size(), arrivals = rig.arrivals.size();
        cause.drop();
        ASSERT_TRUE(ProcessEventsUntil([&] { return rig.removals.size() > removals; }));
        EXPECT_EQ(rig.removals.back(), device);
        EXPECT_FALSE(rig.driver->IsOpen());
        EXPECT_FALSE(rig.driver->GetVersion());
        cause.restore();
        ASSERT_TRUE(ProcessEventsUntil([&] { return rig.arrivals.size() > arrivals; }));
        EXPECT_EQ(rig.arrivals.back()->Info().Path, "sim:devo");
        EXPECT_EQ(rig.usb->SerialList(), QStringList{"42-0001"});
        rig.driver->Open();
        EXPECT_TRUE(rig.driver->IsOpen());
        EXPECT_NE(rig.driver->MyDevice(), device);
        EXPECT_TRUE(rig.driver->GetVersion());
    }
    EXPECT_EQ(rig.removals.size(), causes.size());
    EXPECT_EQ(rig.backend->Links(), 1 + static_cast<int>(causes.size()));
    EXPECT_TRUE(rig.messages.Messages().isEmpty()); // the Devo was open: a removal, no unplug message
}

// Frames the simulator sends before each real answer, that belong to no question of the client:
// a first-version device list and open result, and answers with request ids nobody used. Each
// question takes only its own answer, so the open device keeps its one object, and its removal
// reaches the driver's object without a "removed, restart" message.
TEST(HidBridge, AnswersAreTakenOnlyForTheirOwnRequest)
{
    using namespace hidbridge;
    BridgeRig rig;
    ASSERT_TRUE(rig.started);
    const std::vector<std::uint8_t> stray = Joined({
        EncodeFrame(MsgType::DeviceList, Writer().U16(0).Data()),
        EncodeFrame(MsgType::DeviceListAnswer, Writer().U32(0).U16(0).Data()),
        EncodeFrame(MsgType::DeviceListAnswer, Writer().U32(0xFFFFFFFF).U16(0).Data()),
        EncodeFrame(MsgType::OpenResult, Writer().U32(77).Data()),
        EncodeFrame(MsgType::OpenAnswer, Writer().U32(0xFFFFFFFF).U32(77).Data()),
    });
    rig.server->SetRequestHook([&](MsgType) { rig.server->SendToClients(stray); });
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        if (round > 1)
            rig.driver->Close(); // so that opening again asks the simulator again
        const std::uint64_t unmatched = rig.backend->UnmatchedAnswers();
        rig.driver->Open();
        ASSERT_TRUE(rig.driver->IsOpen());
        EXPECT_TRUE(rig.driver->GetVersion()); // the connection has the simulator's real handle
        const THidDevicePtr device = rig.driver->MyDevice();
        for (int scan = 0; scan < 2; ++scan) {
            EXPECT_TRUE(rig.usb->ScanDevices());
            EXPECT_EQ(rig.usb->DeviceList(), std::vector<THidDevicePtr>{device});
        }
        EXPECT_EQ(rig.backend->UnmatchedAnswers(), unmatched + 3 * 5); // one open, two scans
    }
    rig.server->SetRequestHook(nullptr);
    const THidDevicePtr device = rig.driver->MyDevice();
    rig.bus->Unplug("sim:devo");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !rig.removals.empty(); }));
    EXPECT_EQ(rig.removals.back(), device);
    EXPECT_TRUE(rig.messages.Messages().isEmpty());
    EXPECT_FALSE(rig.driver->IsOpen());
}

TEST(HidBridge, MissingSimulatorMeansNoDevices)
{
    HidBridgeBackend backend("/nonexistent/korvell-sim.sock");
    EXPECT_FALSE(backend.Connected());
    EXPECT_TRUE(backend.Enumerate().empty());
    EXPECT_EQ(backend.Open("sim:devo"), nullptr);
}

// The real backend on a machine without the maker's devices: enumeration works and finds none
// of them, and the udev monitor starts and stops cleanly.
TEST(HidapiBackendTest, EnumeratesWithoutTheMakersDevices)
{
    HidapiBackend backend;
    for (const auto& info : backend.Enumerate())
        EXPECT_NE(info.VendorID, 0x16D0) << info.Path;
    EXPECT_EQ(backend.Open("/dev/nonexistent-hidraw"), nullptr);
}
