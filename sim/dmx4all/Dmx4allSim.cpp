/*
 * Turns the bytes the program writes into presence answers, decoded frames and channel values. The
 * PtyDevice calls Take on its reading thread with each chunk and the line speed. Take runs a
 * four-state parser (parse_, header_, values_) that only that thread touches, so a frame may span
 * several chunks. It writes what it learns into state_ under mutex_ and then wakes WaitUntil
 * through changed_.
 */
#include "sim/dmx4all/Dmx4allSim.h"

namespace kv::sim {
namespace {

constexpr std::uint8_t kFrameStart = 255;
constexpr std::uint8_t kAck = 'G';

} // namespace

Dmx4allSim::Dmx4allSim(Dmx4allSimConfig aConfig)
    : config_(aConfig), device_([this](std::span<const std::uint8_t> d, int baud) { Take(d, baud); })
{}

Dmx4allSim::~Dmx4allSim() { Stop(); }

bool Dmx4allSim::Start(std::string* aError)
{
    // Stopping first joins the reading thread, so resetting the parser below cannot race with
    // Take.
    Stop();
    {
        std::lock_guard lock(mutex_);
        state_ = {};
    }
    parse_ = Parse::Idle;
    return device_.Start(aError);
}

void Dmx4allSim::Stop() { device_.Stop(); }

Dmx4allSimState Dmx4allSim::State() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

int Dmx4allSim::Channel(int aKanal) const
{
    // Out-of-range channels read as 0 rather than indexing past the 513-element array.
    if (aKanal < 1 || aKanal > 512)
        return 0;
    std::lock_guard lock(mutex_);
    return state_.Channels[static_cast<std::size_t>(aKanal)];
}

std::uint64_t Dmx4allSim::FrameCount() const
{
    std::lock_guard lock(mutex_);
    return state_.FrameCount;
}

bool Dmx4allSim::WaitUntil(const std::function<bool(const Dmx4allSimState&)>& aCondition,
                           std::chrono::milliseconds aTimeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, aTimeout, [&] { return aCondition(state_); });
}

void Dmx4allSim::Inspect(const std::function<void(const Dmx4allSimState&)>& aReader) const
{
    std::lock_guard lock(mutex_);
    aReader(state_);
}

void Dmx4allSim::ClearFrames()
{
    std::lock_guard lock(mutex_);
    state_.Frames.clear();
}

bool Dmx4allSim::SendRaw(std::span<const std::uint8_t> aData) { return device_.Write(aData); }

void Dmx4allSim::Answer() { (void)device_.Write(std::span<const std::uint8_t>(&kAck, 1)); }

void Dmx4allSim::Begin(std::uint8_t aByte)
{
    if (aByte == 'C')
        parse_ = Parse::AfterC;
    else if (aByte == kFrameStart) {
        parse_ = Parse::Header;
        headerFill_ = 0;
    } else
        ++state_.IgnoredBytes;
}

void Dmx4allSim::Take(std::span<const std::uint8_t> aData, int aBaud)
{
    // A mismatch also drops any half-received command, so the next byte at the right speed starts
    // fresh.
    if (config_.OnlyBaud != 0 && aBaud != config_.OnlyBaud) {
        // At the wrong speed the interface sees only noise.
        parse_ = Parse::Idle;
        std::lock_guard lock(mutex_);
        state_.IgnoredBytes += aData.size();
        changed_.notify_all();
        return;
    }
    std::lock_guard lock(mutex_);
    for (const std::uint8_t b : aData) {
        switch (parse_) {
        case Parse::Idle: Begin(b); break;
        // For "CC?" the first C is counted as ignored, the second re-enters AfterC through Begin,
        // and "?" records a presence question.
        case Parse::AfterC:
            parse_ = Parse::Idle;
            if (b == '?') {
                state_.PresenceBauds.push_back(aBaud);
                if (config_.AnswerPresence) {
                    ++state_.PresenceAnswers;
                    Answer();
                }
            } else {
                ++state_.IgnoredBytes; // the lone "C"; the byte after it starts anew
                Begin(b);
            }
            break;
        case Parse::Header:
            // The three header bytes are start channel minus one (low, high) and the value count,
            // which is known only after the third.
            header_[headerFill_++] = b;
            if (headerFill_ == header_.size()) {
                valuesWanted_ = header_[2];
                values_.clear();
                parse_ = Parse::Values;
            }
            break;
        case Parse::Values: values_.push_back(b); break;
        }
        // This check runs after every byte, including the last header byte, so a count of 0 yields
        // an empty frame at once.
        if (parse_ == Parse::Values && values_.size() == valuesWanted_) {
            parse_ = Parse::Idle;
            Dmx4allSimFrame f;
            f.At = Dmx4allClock::now();
            // Example: header 0, 0, 3 gives First 1, and the three values land on channels 1 to 3.
            f.First = (header_[0] | (header_[1] << 8)) + 1;
            f.Values = values_;
            f.Baud = aBaud;
            for (std::size_t v = 0; v < f.Values.size(); ++v) {
                const std::size_t kanal = static_cast<std::size_t>(f.First) + v;
                // Values beyond channel 512 stay in the frame but update no channel: First 511
                // with four values sets only 511 and 512.
                if (kanal < state_.Channels.size())
                    state_.Channels[kanal] = f.Values[v];
            }
            state_.Frames.push_back(std::move(f));
            // With MaxFrames 0 the deque stays empty while FrameCount still counts.
            while (state_.Frames.size() > config_.MaxFrames)
                state_.Frames.pop_front();
            ++state_.FrameCount;
            if (config_.Acknowledge &&
                (config_.AckLimit < 0 || state_.Acks < static_cast<std::uint64_t>(config_.AckLimit))) {
                ++state_.Acks;
                Answer();
            }
        }
    }
    changed_.notify_all();
}

} // namespace kv::sim
