#pragma once
// Doubles for the storm and firework effects: a timeline that every recorder writes to with the
// (test) time of the call, a recording output, recording sounds and sound engine, recording
// storm steps, and a wait that moves a TestClock instead of sleeping.

#include "platform/Tick.h"
#include "weather/EffectWait.h"
#include "weather/SoundEngine.h"
#include "weather/StormOutput.h"
#include "weather/StormThreads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kv::test {

struct Ev {
    Tick Ms; // since the timeline's start
    std::string Was;
    bool operator==(const Ev&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Ev& e) { return os << "{+" << e.Ms << " " << e.Was << "}"; }

// Events of every recorder, in the order they happened, any thread.
class Timeline {
public:
    explicit Timeline(Tick aStart = GetTickCount()) : start_(aStart) {}

    void Add(std::string aWas)
    {
        {
            std::lock_guard lock(mutex_);
            events_.push_back({GetTickCount() - start_, std::move(aWas)});
        }
        cv_.notify_all();
    }
    std::vector<Ev> Events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Only the events whose text begins with aPrefix.
    std::vector<Ev> Events(const std::string& aPrefix) const
    {
        std::vector<Ev> out;
        for (const Ev& e : Events())
            if (e.Was.rfind(aPrefix, 0) == 0)
                out.push_back(e);
        return out;
    }
    std::size_t Count(const std::string& aWas) const
    {
        std::size_t n = 0;
        for (const Ev& e : Events())
            n += e.Was == aWas ? 1 : 0;
        return n;
    }
    // Waits (real time, for other threads) until aWas was recorded aCount times.
    bool WaitFor(const std::string& aWas, std::size_t aCount = 1, std::chrono::seconds aMax = std::chrono::seconds(20))
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, aMax, [&] {
            std::size_t n = 0;
            for (const Ev& e : events_)
                n += e.Was == aWas ? 1 : 0;
            return n >= aCount;
        });
    }
    Tick Start() const { return start_; }

private:
    Tick start_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Ev> events_;
};

class RecordingStormOutput : public IStormOutput {
public:
    explicit RecordingStormOutput(Timeline& aLine) : line_(aLine) {}
    void PostKorvell(std::uint32_t aParam1, std::uint32_t aParam2) noexcept override
    {
        line_.Add("korvell " + std::to_string(aParam1 >> 16) + "/" + std::to_string(aParam1 & 0xFFFF) + " " +
                  std::to_string(aParam2));
    }
    void PostRaumForm() noexcept override { line_.Add("raumform"); }
    void PostKVMenu(int aNummer) noexcept override { line_.Add("status " + std::to_string(aNummer)); }
    void SyncSetFlag(std::uint64_t aLauf) noexcept override { line_.Add("flag -1 #" + std::to_string(aLauf)); }
    void SyncResetFlag(std::uint64_t aLauf) noexcept override { line_.Add("flag 0 #" + std::to_string(aLauf)); }
    void SetRaumKanal(int aKanal, int aWert) noexcept override
    {
        line_.Add("kanal " + std::to_string(aKanal) + "=" + std::to_string(aWert));
    }

private:
    Timeline& line_;
};

// A plain sound: "<name> play", "<name> loop", "<name> stop", "<name> vol <v>".
class TimedSound : public ISound {
public:
    TimedSound(Timeline& aLine, std::string aName) : line_(aLine), name_(std::move(aName)) {}
    void Play(bool aLoop) override { line_.Add(name_ + (aLoop ? " loop" : " play")); }
    void Stop() override { line_.Add(name_ + " stop"); }
    void SetVolume(int aVolume) override { line_.Add(name_ + " vol " + std::to_string(aVolume)); }

private:
    Timeline& line_;
    std::string name_;
};

// A positional sound: "<name> at x,y,z", "<name> once", "<name> loop", "<name> stop",
// "<name> vol <v * 100>".
class TimedSound3D : public ISound3D {
public:
    TimedSound3D(Timeline& aLine, std::string aName) : line_(aLine), name_(std::move(aName)) {}
    void Play() override { line_.Add(name_ + " loop"); }
    void PlayOnce() override { line_.Add(name_ + " once"); }
    void Stop() override { line_.Add(name_ + " stop"); }
    void Update(float aX, float aY, float aZ, float aVX, float aVY, float aVZ) override
    {
        std::ostringstream os;
        os << name_ << " at " << aX << "," << aY << "," << aZ;
        if (aVX != 0 || aVY != 0 || aVZ != 0)
            os << " moving";
        line_.Add(os.str());
    }
    void SetVolume(float aVolume) override
    {
        line_.Add(name_ + " vol " + std::to_string(static_cast<int>(aVolume * 100.0f + 0.5f)));
    }
    void SetPlaybackSpeed(float) override { line_.Add(name_ + " speed"); }
    void SetMaxDistance(float) override { line_.Add(name_ + " maxdistance"); }

private:
    Timeline& line_;
    std::string name_;
};

// Names each sound after its file ("kvg2.bpl"); "commit" for UpdateSettings. Files named in
// Fail do not load.
class RecordingSoundEngine : public ISoundEngine {
public:
    explicit RecordingSoundEngine(Timeline& aLine) : line_(aLine) {}

    std::unique_ptr<ISound> Load(const std::string& aPfad) override
    {
        const std::string name = Name(aPfad);
        Note("load " + name);
        if (Fail.count(name) != 0)
            return nullptr;
        return std::make_unique<TimedSound>(line_, name);
    }
    std::unique_ptr<ISound3D> Load3D(const std::string& aPfad, float aMin, float aMax, unsigned aPriority) override
    {
        const std::string name = Name(aPfad);
        std::ostringstream os;
        os << "load3d " << name << " " << aMin << "/" << aMax << "/" << aPriority;
        Note(os.str());
        if (Fail.count(name) != 0)
            return nullptr;
        return std::make_unique<TimedSound3D>(line_, name);
    }
    void UpdateSettings() override { line_.Add("commit"); }

    std::vector<std::string> Loads() const
    {
        std::lock_guard lock(mutex_);
        return loads_;
    }
    std::set<std::string> Fail;

private:
    static std::string Name(const std::string& aPfad) { return aPfad.substr(aPfad.find_last_of('/') + 1); }
    void Note(std::string aText)
    {
        std::lock_guard lock(mutex_);
        loads_.push_back(std::move(aText));
    }
    Timeline& line_;
    mutable std::mutex mutex_;
    std::vector<std::string> loads_;
};

// The storm effects as the storm program sees them, recorded. OnCall runs after each call.
class RecordingSteps : public IStormEffects {
public:
    explicit RecordingSteps(Timeline& aLine) : line_(aLine) {}
    void StartRegen(bool aImGewitter) override { Note(std::string("StartRegen ") + (aImGewitter ? "1" : "0")); }
    void StopRegen(bool aSofort) override { Note(std::string("StopRegen ") + (aSofort ? "1" : "0")); }
    void StartGrollen(int aVol) override
    {
        grollen_ = true;
        Note("StartGrollen " + std::to_string(aVol));
    }
    void StopGrollen() override
    {
        grollen_ = false;
        Note("StopGrollen");
    }
    void StartGewitter() override { Note("StartGewitter"); }
    void StopGewitter() override { Note("StopGewitter"); }
    void SetBlitz1() override { Note("Blitz1"); }
    void SetBlitz2() override { Note("Blitz2"); }
    void SetBlitzRaum() override { Note("BlitzRaum"); }
    bool GrollenFlag() const override { return grollen_; }
    void StartUnwetterProgramm() override { Note("StartUnwetterProgramm"); }
    void BeendenUnwetterProgramm() override { Note("BeendenUnwetterProgramm"); }
    bool UnwetterProgrammLaeuft() const override { return false; }

    std::function<void(const std::string&)> OnCall;

private:
    void Note(const std::string& aWas)
    {
        line_.Add(aWas);
        if (OnCall)
            OnCall(aWas);
    }
    Timeline& line_;
    bool grollen_ = false;
};

// Runs a body on the test's thread: each wait moves the TestClock on instead of sleeping. Actions
// scripted at a time (ms since aStart) run when a wait reaches that time, on the body's thread; a
// WaitForWake jumps to the next action. With no action left, WaitForWake ends the body as a stop
// would (and notes that it did).
class VirtualWait : public IEffectWait {
public:
    VirtualWait(TestClock& aClock, Tick aStart) : clock_(aClock), start_(aStart) {}

    void At(Tick aMs, std::function<void()> aAction) { actions_.emplace(aMs, std::move(aAction)); }
    void StopAt(Tick aMs)
    {
        At(aMs, [this] { stop_ = true; });
    }
    // A stop request right now, while the body is not waiting.
    void RequestStop() { stop_ = true; }

    bool Sleep(std::int64_t aMs) override
    {
        if (stop_) {
            clock_.Advance(StoppedSleepMs); // a stopped wait takes no time (or a token of it)
            return false;
        }
        const Tick end = Now() + static_cast<Tick>(aMs > 0 ? aMs : 0);
        while (!actions_.empty() && actions_.begin()->first <= end) {
            RunNext();
            if (stop_)
                return false;
        }
        clock_.Set(start_ + end);
        return true;
    }
    bool WaitForWake() override
    {
        if (stop_)
            return false;
        if (actions_.empty()) {
            Forever = true;
            return false;
        }
        RunNext();
        return !stop_;
    }
    bool StopRequested() const override { return stop_; }

    Tick Now() const { return clock_.Now() - start_; }
    Tick StoppedSleepMs = 0;
    bool Forever = false; // a WaitForWake found nothing left to wake it

private:
    void RunNext()
    {
        auto it = actions_.begin();
        if (start_ + it->first > clock_.Now())
            clock_.Set(start_ + it->first);
        auto action = std::move(it->second);
        actions_.erase(it);
        action();
    }
    TestClock& clock_;
    Tick start_;
    std::multimap<Tick, std::function<void()>> actions_;
    bool stop_ = false;
};

} // namespace kv::test
