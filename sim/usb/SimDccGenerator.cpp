/*
 * Simulates a DCC generator on top of SimHidDevice. HandleReport runs with stateMutex_ already
 * held, so it and the helpers it calls (ReportStatus, Decode, Trim) touch the state without
 * locking, while every public reader takes the lock and returns a copy. Each slot command's packet
 * is recorded, checked by length and XOR, answered with an ack or nack and, if the track is on,
 * decoded into accessory outputs or loco speed and functions. Slot commands also fill or clear the
 * refresh slots.
 */
#include "sim/usb/SimDccGenerator.h"

#include "hardware/usb/GeneratorCommands.h"

namespace kv::sim {

SimDccGenerator::SimDccGenerator(std::string serial, std::string path)
    : SimHidDevice(HidDeviceInfo{0x16D0, 0x0B9E, std::move(serial), "USB-Generator", std::move(path)})
{}

std::uint8_t SimDccGenerator::TrackState() const
{
    std::lock_guard lock(stateMutex_);
    return track_;
}

std::vector<DccPacketRecord> SimDccGenerator::Packets() const
{
    std::lock_guard lock(stateMutex_);
    return packets_;
}

std::size_t SimDccGenerator::AccessorySwitches() const
{
    std::lock_guard lock(stateMutex_);
    return accessorySwitches_;
}

std::vector<AccessoryEvent> SimDccGenerator::AccessoryEvents() const
{
    std::lock_guard lock(stateMutex_);
    return accessory_;
}

std::optional<int> SimDccGenerator::LastActivated(int aAddr) const
{
    std::lock_guard lock(stateMutex_);
    auto it = lastActivated_.find(aAddr);
    return it == lastActivated_.end() ? std::nullopt : std::optional<int>(it->second);
}

bool SimDccGenerator::OutputActive(int aAddr, int aOutput) const
{
    std::lock_guard lock(stateMutex_);
    auto it = outputs_.find({aAddr, aOutput});
    return it != outputs_.end() && it->second;
}

std::optional<LocoState> SimDccGenerator::Loco(int aAddr) const
{
    std::lock_guard lock(stateMutex_);
    auto it = locos_.find(aAddr);
    return it == locos_.end() ? std::nullopt : std::optional<LocoState>(it->second);
}

std::map<int, std::vector<std::uint8_t>> SimDccGenerator::RefreshSlots() const
{
    std::lock_guard lock(stateMutex_);
    return slots_;
}

std::vector<std::uint8_t> SimDccGenerator::DeletedSlots() const
{
    std::lock_guard lock(stateMutex_);
    return deleted_;
}

std::vector<std::uint8_t> SimDccGenerator::Config() const
{
    std::lock_guard lock(stateMutex_);
    return config_;
}

int SimDccGenerator::Rejected() const
{
    std::lock_guard lock(stateMutex_);
    return rejected_;
}

int SimDccGenerator::BroadcastPackets() const
{
    std::lock_guard lock(stateMutex_);
    return broadcast_;
}

void SimDccGenerator::OnOpened()
{
    std::vector<std::uint8_t> status;
    {
        std::lock_guard lock(stateMutex_);
        // The status is built under the lock but sent through EmitNow after the lock is released,
        // because EmitNow takes stateMutex_ itself and the mutex is not recursive.
        status = {gen::cCommand, gen::ccGetStatus, versionLo_, serialHi_, track_, serialHi_, serialLo_};
    }
    EmitNow(std::move(status));
}

void SimDccGenerator::ReportStatus()
{
    // Only called from HandleReport with the lock held; Emit queues the status with this report's
    // answers instead of sending it directly.
    Emit({gen::cCommand, gen::ccGetStatus, versionLo_, serialHi_, track_, serialHi_, serialLo_});
}

void SimDccGenerator::HandleReport(const std::uint8_t* data, std::size_t size)
{
    // Bytes past the end read as 0, so a short report is handled as if it were padded with zeros
    // instead of being read beyond its size.
    auto at = [&](std::size_t i) -> std::uint8_t { return i < size ? data[i] : 0; };
    // Index 0 is the report ID, so the command marker sits at index 1.
    if (at(1) != gen::cCommand) {
        ++rejected_;
        Answer({gen::cNack});
        return;
    }
    switch (at(2)) {
    case gen::ccSetMode:
        // An unknown mode byte leaves track_ as it was, but the status is still reported.
        if (at(3) == gen::kModeStop)
            track_ = gen::kTrackStop;
        else if (at(3) == gen::kModeGo)
            track_ = gen::kTrackStart;
        else if (at(3) == gen::kModeLokHalt)
            track_ = gen::kTrackLokStop;
        ReportStatus();
        break;
    case gen::ccSetSlotOnce:
    case gen::ccSetSlot: {
        DccPacketRecord rec;
        rec.Command = at(2);
        rec.Slot = at(3);
        rec.STyp = at(4);
        rec.Cycles = at(5);
        // The packet length comes from the report; when it runs past the report's end, the missing
        // bytes read as 0 and usually fail the check.
        const std::size_t len = at(6);
        for (std::size_t i = 0; i < len; ++i)
            rec.Bytes.push_back(at(7 + i));
        // XOR of every byte except the last, which must equal the last; for example {0x03, 0x60,
        // 0x63} passes because 0x03 ^ 0x60 = 0x63.
        std::uint8_t x = 0;
        for (std::size_t i = 0; i + 1 < rec.Bytes.size(); ++i)
            x ^= rec.Bytes[i];
        // The length test comes first, so back() is never evaluated on an empty packet.
        rec.CheckOk = len >= 3 && len <= 6 && x == rec.Bytes.back();
        rec.OnTrack = track_ == gen::kTrackStart;
        // Every slot packet is recorded, including one that fails the check, which then keeps
        // CheckOk false.
        packets_.push_back(rec);
        if (!rec.CheckOk) {
            ++rejected_;
            Answer({gen::cNack});
            break;
        }
        // Only ccSetSlot keeps the packet as a refresh slot, replacing any earlier one in that
        // slot; ccSetSlotOnce is sent once.
        if (rec.Command == gen::ccSetSlot)
            slots_[rec.Slot] = rec.Bytes;
        // Packets sent while the track is stopped or in loco stop are recorded and acked but
        // change no decoder state.
        if (rec.OnTrack)
            Decode(rec.Bytes);
        Trim(packets_);
        Trim(accessory_);
        Answer({gen::cAck});
        break;
    }
    case gen::ccDelSlot:
        slots_.erase(at(3));
        deleted_.push_back(at(3));
        Trim(deleted_);
        Answer({gen::cAck});
        break;
    case gen::ccSetConfig:
        // Keeps the bytes from offset 3 up to offset 8, at most six, and fewer when the report is
        // shorter.
        config_.assign(data + 3, data + std::min<std::size_t>(size, 9));
        Answer({gen::cAck});
        break;
    case gen::ccGetStatus: ReportStatus(); break;
    case gen::ccGetVersion: Answer({gen::cCommand, gen::ccGetVersion, versionLo_}); break;
    case gen::ccGetSerial: Answer({gen::cCommand, gen::ccGetSerial, serialHi_, serialLo_}); break;
    default:
        ++rejected_;
        Answer({gen::cNack});
        break;
    }
}

void SimDccGenerator::Decode(const std::vector<std::uint8_t>& bytes)
{
    const std::uint8_t b1 = bytes[0];
    if (b1 >= 0x80 && b1 <= 0xBF && bytes.size() == 3 && (bytes[1] & 0x80) != 0) {
        // Basic accessory: 10AAAAAA 1AAACDDR, the three high address bits inverted.
        const std::uint8_t b2 = bytes[1];
        // The low six address bits come from the first byte and the three high bits from bits 4 to
        // 6 of the second, inverted; for example 0x81 with 0xF9 gives decoder 1.
        const int decoder = (((~b2 >> 4) & 0x07) << 6) | (b1 & 0x3F);
        const int pair = (b2 >> 1) & 0x03;
        // Decoder 1, pair 0 becomes output address 1; in the 0x81/0xF9 example the pair is 0, so
        // the address is 4 - 3 = 1, and output 1 is switched on.
        const int addr = ((decoder << 2) | pair) - 3;
        const int output = b2 & 1;
        const bool on = (b2 & 0x08) != 0;
        // packets_.back() is the record HandleReport pushed just before calling Decode, so the
        // event carries that packet's cycle count.
        accessory_.push_back({addr, output, on, packets_.back().Cycles});
        ++accessorySwitches_;
        outputs_[{addr, output}] = on;
        // Only switching on updates the last activated output; a switch-off changes only outputs_.
        if (on)
            lastActivated_[addr] = output;
        return;
    }
    // Multi-function decoder: a short address 1..127 or a long address 0xC0..0xE7 + low byte.
    std::size_t i = 0;
    int addr = 0;
    // Address 0 is only counted and not decoded into any loco.
    if (b1 == 0) {
        ++broadcast_;
        return;
    }
    if (b1 <= 0x7F) {
        addr = b1;
        i = 1;
    } else if (b1 >= 0xC0 && b1 <= 0xE7 && bytes.size() >= 3) {
        // Long address from six bits of the first byte and all of the second; for example 0xC4
        // with 0xD2 gives (4 << 8) | 0xD2 = 1234.
        addr = ((b1 & 0x3F) << 8) | bytes[1];
        i = 2;
    } else {
        return;
    }
    // There must be an instruction byte followed by at least one more byte, the check byte;
    // otherwise nothing changes.
    if (i + 1 >= bytes.size())
        return;
    LocoState& loco = locos_[addr];
    const std::uint8_t in = bytes[i];
    // 128-step speed: the instruction is followed by a direction and speed byte, plus the check
    // byte. Values 0 and 1 both become speed 0, and for example 10 becomes 9.
    if (in == 0x3F && i + 2 < bytes.size()) {
        const std::uint8_t d = bytes[i + 1];
        loco.Forward = (d & 0x80) != 0;
        const int v = d & 0x7F;
        loco.Speed = v <= 1 ? 0 : v - 1;
    } else if ((in & 0xC0) == 0x40) {
        loco.Forward = (in & 0x20) != 0;
        // 28-step speed, where bit 4 is the lowest bit of the step; for example 0x63 gives forward
        // and v = 6, so speed 3. Values below 4 become 0.
        const int v = ((in & 0x0F) << 1) | ((in >> 4) & 1);
        loco.Speed = v < 4 ? 0 : v - 3;
    } else if ((in & 0xE0) == 0x80) {
        // Function group one, kept as received: F0 in bit 4 and F1 to F4 in bits 0 to 3.
        loco.F0F4 = in & 0x1F;
    } else if ((in & 0xF0) == 0xB0) {
        // Only the F5 to F8 group is kept; other instructions leave the loco entry as it is,
        // though the entry is still created.
        loco.F5F8 = in & 0x0F;
    }
}

} // namespace kv::sim
