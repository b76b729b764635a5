/*
 * Plays a light's sound on its own lowest-priority thread, raising the volume from 10 to 99,
 * holding it until FadeOut or a stop, then lowering it to 10 and stopping the sound. dsDimFlag
 * counts the fades in progress: the constructor counts one in, the thread counts it out when done.
 */
#include "lights/SoundFader.h"

#include "platform/Rounding.h"

namespace kv {

void TFadeEvent::Begin()
{
    std::lock_guard lock(mutex_);
    ++active_;
}

void TFadeEvent::End()
{
    {
        std::lock_guard lock(mutex_);
        if (active_ > 0)
            --active_;
    }
    // Waiters are woken after the lock is released; an End without a Begin leaves the count at 0.
    cv_.notify_all();
}

bool TFadeEvent::WaitFor(std::chrono::milliseconds aMaxWait)
{
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, aMaxWait, [this] { return active_ == 0; });
}

bool TFadeEvent::IsSet() const
{
    std::lock_guard lock(mutex_);
    return active_ == 0;
}

TSoundFader::TSoundFader(ISound& aSound, bool aForever, int aFade) : sound_(aSound), forever_(aForever), fade_(aFade)
{
    // Counted before the thread starts, so the thread's End can never come first.
    dsDimFlag.Begin();
    thread_.Start([this](OwnedThread& self) { Execute(self); }, ThreadPriority::Lowest, "kv-fader");
}

TSoundFader::~TSoundFader() { Cancel(); }

void TSoundFader::FadeOut(int aFade)
{
    fade_ = aFade;
    breakFlag_ = true;
    thread_.Wake();
}

void TSoundFader::Cancel() { thread_.Stop(); }

int TSoundFader::StepMs() const
{
    // 89 steps in, 88 out: a fade lasts about `fade_` milliseconds each way.
    const int fade = fade_;
    // E.g. a fade of 1740 ms gives 20 ms per step.
    return fade > 0 ? static_cast<int>(RoundDiv(fade, 87)) : 0;
}

void TSoundFader::Execute(OwnedThread& self)
{
    sound_.SetVolume(10);
    sound_.Play(forever_);

    bool broken = false;
    for (int v = 10; v <= 99 && !self.StopRequested(); ++v) {
        sound_.SetVolume(v);
        if (v < 99)
            self.SleepFor(std::chrono::milliseconds(StepMs()));
        if (breakFlag_) {
            broken = true;
            break;
        }
    }
    if (!broken && !self.StopRequested()) {
        // Hold until the light's sound is switched off.
        while (!breakFlag_ && self.SleepUntilWoken() != Sleeper::Result::Stopped) {
        }
    }
    for (int v = 98; v >= 10 && !self.StopRequested(); --v) {
        sound_.SetVolume(v);
        if (v > 10)
            self.SleepFor(std::chrono::milliseconds(StepMs()));
    }
    sound_.Stop();
    finished_ = true;
    dsDimFlag.End();
}

} // namespace kv
