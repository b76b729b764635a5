#pragma once
// TSoundFader: fades a light's sound in, holds it, and fades it out when asked.
//
// Each light owns at most one fader. The fader never frees itself: the light joins a finished or
// cancelled fader before it starts a new one and before it is destroyed, so the fader can never
// touch a freed sound or stop another light's sound.

#include "lights/SoundInterface.h"
#include "platform/OwnedThread.h"
#include "platform/Relaxed.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kv {

// Counts the sound fades in progress; shutdown waits until none is left (at most 8 s).
class TFadeEvent {
public:
    void Begin();
    void End();
    // True when no fade is in progress within the time.
    bool WaitFor(std::chrono::milliseconds aMaxWait);
    bool IsSet() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    int active_ = 0;
};

inline TFadeEvent dsDimFlag;

class TSoundFader {
public:
    // Starts fading `aSound` in at once over `aFade` ms, looping when `aForever`.
    TSoundFader(ISound& aSound, bool aForever, int aFade);
    // Stops the sound at once if the fade still runs, and joins the thread.
    ~TSoundFader();
    TSoundFader(const TSoundFader&) = delete;
    TSoundFader& operator=(const TSoundFader&) = delete;

    // Breaks off the fade-in or ends the hold; the sound fades out over `aFade` ms and stops.
    void FadeOut(int aFade);
    // Stops the sound at once and joins the thread.
    void Cancel();
    bool Finished() const { return finished_; }

private:
    void Execute(OwnedThread& self);
    int StepMs() const;

    ISound& sound_;
    const bool forever_;
    Relaxed<int> fade_;
    Relaxed<bool> breakFlag_{false};
    Relaxed<bool> finished_{false};
    OwnedThread thread_;
};

} // namespace kv
