#pragma once
// The simulated USB DCC generator. It checks every DCC packet it is handed (length and XOR
// check byte), answers with an acknowledgement or a rejection, decodes accessory packets into
// the outputs of the decoders on the track and loco packets into the decoders' speed and
// functions, keeps the refresh slots, and reports the track state after every mode change and
// when it is opened.

#include "sim/usb/SimHidDevice.h"

#include <array>
#include <map>
#include <optional>

namespace kv::sim {

struct DccPacketRecord {
    std::uint8_t Command = 0; // ccSetSlotOnce or ccSetSlot
    std::uint8_t Slot = 0, STyp = 0, Cycles = 0;
    std::vector<std::uint8_t> Bytes; // the packet including its check byte
    bool CheckOk = false;
    bool OnTrack = false; // the track signal was on, so decoders saw it
};

struct AccessoryEvent {
    int Addr = 0;   // output address 1..2044
    int Output = 0; // 0 or 1 of the pair
    bool On = false;
    std::uint8_t Cycles = 0;
    friend bool operator==(const AccessoryEvent&, const AccessoryEvent&) = default;
};

struct LocoState {
    int Speed = 0; // speed step as decoded (0 stop)
    bool Forward = true;
    std::uint8_t F0F4 = 0; // bit 4 F0, bits 0..3 F1..F4
    std::uint8_t F5F8 = 0;
};

class SimDccGenerator : public SimHidDevice {
public:
    explicit SimDccGenerator(std::string serial = "17-0001", std::string path = "sim:generator-1");

    // Track state as reported (1 stop, 2 start/go, 3 loco stop, 4 idle).
    std::uint8_t TrackState() const;
    std::vector<DccPacketRecord> Packets() const;
    std::vector<AccessoryEvent> AccessoryEvents() const;
    // Accessory outputs switched since the start (also those beyond the record limit).
    std::size_t AccessorySwitches() const;
    // The output of the pair at aAddr activated last, if any.
    std::optional<int> LastActivated(int aAddr) const;
    bool OutputActive(int aAddr, int aOutput) const;
    std::optional<LocoState> Loco(int aAddr) const;
    std::map<int, std::vector<std::uint8_t>> RefreshSlots() const;
    std::vector<std::uint8_t> DeletedSlots() const;
    std::vector<std::uint8_t> Config() const; // bytes of the last configuration command
    int Rejected() const;
    int BroadcastPackets() const; // loco packets that started with address 0

    void OnOpened() override;

protected:
    void HandleReport(const std::uint8_t* data, std::size_t size) override;

private:
    void ReportStatus();
    void Decode(const std::vector<std::uint8_t>& bytes);

    std::uint8_t track_ = 4;
    std::uint8_t versionLo_ = 3;
    std::uint8_t serialHi_ = 0, serialLo_ = 17;
    std::vector<DccPacketRecord> packets_;
    std::vector<AccessoryEvent> accessory_;
    std::map<int, int> lastActivated_;
    std::map<std::pair<int, int>, bool> outputs_;
    std::map<int, LocoState> locos_;
    std::map<int, std::vector<std::uint8_t>> slots_;
    std::vector<std::uint8_t> deleted_;
    std::vector<std::uint8_t> config_;
    std::size_t accessorySwitches_ = 0;
    int rejected_ = 0;
    int broadcast_ = 0;
};

} // namespace kv::sim
