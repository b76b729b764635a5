/*
 * Parses the HSI-88 byte stream one byte at a time, keeping its state across Feed calls. An 'i' or
 * 'm' report holds a module count, then a module number with a high and a low byte for each
 * module, then CR. Each module in 1..31 gives 16 sink calls: inputs 9..16 from the high byte and
 * 1..8 from the low byte. For 's' and 't' answers, the two bytes that follow are skipped.
 */
#include "hardware/hsi88/HsiReport.h"

namespace kv {

void THsiReportReader::Quiet(Tick aNow)
{
    if (state_ != State::Idle && aNow - last_ > kByteGapMs) {
        state_ = State::Idle;
        ++dropped_;
    }
}

void THsiReportReader::PostModule()
{
    if (modul_ < 1 || modul_ > 31 || !sink_)
        return;
    for (int bit = 0; bit < 8; ++bit)
        sink_((high_ >> bit) & 1U, MelderParam(modul_, 9 + bit));
}

void THsiReportReader::Feed(const std::uint8_t* aData, std::size_t aSize, Tick aNow)
{
    // The gap is checked against the previous byte time before last_ moves on, so new bytes never
    // continue a stale partial report.
    Quiet(aNow);
    last_ = aNow;
    for (std::size_t i = 0; i < aSize; ++i) {
        const std::uint8_t b = aData[i];
        switch (state_) {
        case State::Idle:
            if (b == 'i' || b == 'm')
                state_ = State::Count;
            else if (b == 's' || b == 't') {
                state_ = State::Answer;
                remaining_ = 2;
            }
            break;
        case State::Count:
            remaining_ = b;
            // A count of 0 goes straight to the closing CR.
            state_ = remaining_ > 0 ? State::Module : State::End;
            break;
        case State::Module:
            modul_ = b;
            state_ = State::High;
            break;
        case State::High:
            high_ = b;
            state_ = State::Low;
            break;
        case State::Low:
            // Example: module 2 with high 0x01 and low 0x80 gives 1 for inputs 9 and 8, and 0 for
            // the other fourteen.
            PostModule();
            if (modul_ >= 1 && modul_ <= 31 && sink_)
                for (int bit = 0; bit < 8; ++bit)
                    sink_((b >> bit) & 1U, MelderParam(modul_, 1 + bit));
            state_ = --remaining_ > 0 ? State::Module : State::End;
            break;
        case State::End:
            state_ = State::Idle;
            ++reports_;
            if (b != '\r') {
                // Out of step with the device: what is waiting is dropped.
                ++dropped_;
                // The return drops the rest of this chunk.
                return;
            }
            break;
        case State::Answer:
            if (--remaining_ == 0)
                state_ = State::Idle;
            break;
        }
    }
}

} // namespace kv
