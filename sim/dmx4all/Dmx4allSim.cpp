#include "sim/dmx4all/Dmx4allSim.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace kv::sim {
namespace {

constexpr std::uint8_t kFrameStart = 255;
constexpr std::uint8_t kAck = 'G';

int BaudOf(speed_t s)
{
    switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::generic_category().message(errno); }

} // namespace

Dmx4allSim::Dmx4allSim(Dmx4allSimConfig aConfig) : config_(aConfig) {}

Dmx4allSim::~Dmx4allSim() { Stop(); }

bool Dmx4allSim::Start(std::string* aError)
{
    Stop();
    const auto fail = [&](const char* what) {
        if (aError)
            *aError = ErrnoText(what);
        CloseAll();
        return false;
    };
    // Non-blocking: an answer the program does not read is dropped rather than stalling the reader.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0)
        return fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail("grantpt/unlockpt");
    std::array<char, 128> name{};
    if (::ptsname_r(master_, name.data(), name.size()) != 0)
        return fail("ptsname");
    slavePath_ = name.data();
    slaveHold_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveHold_ < 0)
        return fail("open slave");
    // A raw line from the start: no echo, no translation of the bytes either way.
    termios t{};
    if (::tcgetattr(slaveHold_, &t) == 0) {
        ::cfmakeraw(&t);
        (void)::tcsetattr(slaveHold_, TCSANOW, &t);
    }
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0)
        return fail("eventfd");
    {
        std::lock_guard lock(mutex_);
        state_ = {};
    }
    parse_ = Parse::Idle;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void Dmx4allSim::Stop()
{
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        (void)::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    CloseAll();
}

void Dmx4allSim::CloseAll()
{
    for (int* fd : {&master_, &slaveHold_, &wakeFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

Dmx4allSimState Dmx4allSim::State() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

int Dmx4allSim::Channel(int aKanal) const
{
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

bool Dmx4allSim::SendRaw(std::span<const std::uint8_t> aData)
{
    if (master_ < 0)
        return false;
    return ::write(master_, aData.data(), aData.size()) == static_cast<ssize_t>(aData.size());
}

int Dmx4allSim::LineBaud() const
{
    // On Linux the master reports the slave's settings: the speed the program set.
    termios t{};
    if (::tcgetattr(master_, &t) != 0)
        return 0;
    return BaudOf(::cfgetospeed(&t));
}

void Dmx4allSim::Answer() { (void)::write(master_, &kAck, 1); }

void Dmx4allSim::Run()
{
    std::array<pollfd, 2> fds{pollfd{master_, POLLIN, 0}, pollfd{wakeFd_, POLLIN, 0}};
    std::array<std::uint8_t, 4096> buffer{};
    for (;;) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const ssize_t n = ::read(master_, buffer.data(), buffer.size());
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return;
        }
        Take(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)), LineBaud());
    }
}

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
            header_[headerFill_++] = b;
            if (headerFill_ == header_.size()) {
                valuesWanted_ = header_[2];
                values_.clear();
                parse_ = Parse::Values;
            }
            break;
        case Parse::Values: values_.push_back(b); break;
        }
        if (parse_ == Parse::Values && values_.size() == valuesWanted_) {
            parse_ = Parse::Idle;
            Dmx4allSimFrame f;
            f.At = Dmx4allClock::now();
            f.First = (header_[0] | (header_[1] << 8)) + 1;
            f.Values = values_;
            f.Baud = aBaud;
            for (std::size_t v = 0; v < f.Values.size(); ++v) {
                const std::size_t kanal = static_cast<std::size_t>(f.First) + v;
                if (kanal < state_.Channels.size())
                    state_.Channels[kanal] = f.Values[v];
            }
            state_.Frames.push_back(std::move(f));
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
