/*
 * Simulates the Devo RGB interface. HandleReport runs with stateMutex_ held by the base class and
 * fills the pending colour buffer from block and single-LED commands, copying it to the latched
 * buffer on a take-over. Every handled report is answered, with an ack or with the queried data.
 * The setters and readers take the same lock, so tests can change version, serial and tones or
 * read the buffers while reports arrive.
 */
#include "sim/usb/SimDevo.h"

#include "hardware/usb/EasyCommands.h"

namespace kv::sim {

SimDevo::SimDevo(std::string serial, std::string path)
    : SimHidDevice(HidDeviceInfo{0x16D0, 0x0804, std::move(serial), "Korvell Devo", std::move(path)})
{}

void SimDevo::SetVersion(std::uint8_t hi, std::uint8_t lo)
{
    std::lock_guard lock(stateMutex_);
    versionHi_ = hi;
    versionLo_ = lo;
}

void SimDevo::SetSerialBytes(std::uint8_t hi, std::uint8_t lo)
{
    std::lock_guard lock(stateMutex_);
    serialHi_ = hi;
    serialLo_ = lo;
}

void SimDevo::SetTones(const std::array<TTone, 3>& tones)
{
    std::lock_guard lock(stateMutex_);
    tones_ = tones;
}

SimDevo::Colours SimDevo::Latched() const
{
    std::lock_guard lock(stateMutex_);
    return latched_;
}

SimDevo::Colours SimDevo::Pending() const
{
    std::lock_guard lock(stateMutex_);
    return pending_;
}

std::optional<std::uint8_t> SimDevo::Mode() const
{
    std::lock_guard lock(stateMutex_);
    return mode_;
}

int SimDevo::Resets() const
{
    std::lock_guard lock(stateMutex_);
    return resets_;
}

std::vector<std::uint8_t> SimDevo::ResetRandomBytes() const
{
    std::lock_guard lock(stateMutex_);
    return resetBytes_;
}

int SimDevo::Latches() const
{
    std::lock_guard lock(stateMutex_);
    return latches_;
}

void SimDevo::HandleReport(const std::uint8_t* data, std::size_t size)
{
    auto at = [&](std::size_t i) -> std::uint8_t { return i < size ? data[i] : 0; };
    // data[0] is the report ID; the command starts at offset 1.
    switch (at(1)) {
    case cSetLEDs: {
        const int block = at(3);
        // Out-of-range block numbers change nothing but are still acknowledged.
        if (block < kEasyBlockCount) {
            // Each block command carries kEasyLedsPerBlock - 1 colour triples starting at offset
            // 7, so LED k of the block reads bytes 7 + 3k to 9 + 3k. For example, k = 1 reads
            // bytes 10 to 12.
            for (int k = 0; k < kEasyLedsPerBlock - 1; ++k) {
                const std::size_t o = 7 + 3 * static_cast<std::size_t>(k);
                const std::size_t led =
                    static_cast<std::size_t>(block) * kEasyLedsPerBlock + static_cast<std::size_t>(k);
                pending_[led] = TRGB{at(o), at(o + 1), at(o + 2)};
            }
            // A value of 1 in byte 2 latches the buffer right after filling it, as a separate
            // take-over command would.
            if (at(2) == 1) {
                latched_ = pending_;
                ++latches_;
            }
        }
        Answer({cAck});
        break;
    }
    case cCommand:
        if (at(2) == ccSetShifter) {
            latched_ = pending_;
            ++latches_;
        } else if (at(2) == ccSetSingleRGB) {
            const int led = at(3);
            // LED numbers are 1-based; 0 or anything above kLeds is ignored but acknowledged.
            if (led >= 1 && led <= kLeds)
                pending_[static_cast<std::size_t>(led - 1)] = TRGB{at(4), at(5), at(6)};
        }
        Answer({cAck});
        break;
    case cResetBuffers:
        // A reset clears both buffers and records byte 2 of the command.
        pending_.fill(TRGB{});
        latched_.fill(TRGB{});
        ++resets_;
        resetBytes_.push_back(at(2));
        Answer({cAck});
        break;
    case cGetVersion: Answer({cGetVersion, versionHi_, versionLo_}); break;
    case cGetSerial: Answer({cGetSerial, ccGetSerial, serialHi_, serialLo_}); break;
    case cGetTone: {
        std::vector<std::uint8_t> a{cGetTone};
        for (const TTone& t : tones_) {
            a.push_back(t.Rot);
            a.push_back(t.Gruen);
            a.push_back(t.Blau);
        }
        Answer(std::move(a));
        break;
    }
    case cSetMode:
        mode_ = at(2);
        Answer({cAck});
        break;
    // Unknown commands are acknowledged as well.
    default: Answer({cAck}); break;
    }
}

} // namespace kv::sim
