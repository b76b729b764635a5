#pragma once
// A sound engine double that records every call, so tests can check what a light asked for.

#include "lights/SoundInterface.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kv::test {

class RecordingSound : public ISound {
public:
    explicit RecordingSound(std::string aPfad) : Pfad(std::move(aPfad)) {}
    void Play(bool aLoop) override { Record(aLoop ? "loop" : "play"); }
    void Stop() override { Record("stop"); }
    void SetVolume(int aVolume) override
    {
        {
            std::lock_guard lock(mutex_);
            volumes_.push_back(aVolume);
        }
        if (OnVolume)
            OnVolume(aVolume);
    }

    std::vector<std::string> Calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<int> Volumes() const
    {
        std::lock_guard lock(mutex_);
        return volumes_;
    }

    const std::string Pfad;
    std::function<void(int)> OnVolume; // called after each volume change, on the caller's thread

private:
    void Record(const char* call)
    {
        std::lock_guard lock(mutex_);
        calls_.emplace_back(call);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<int> volumes_;
};

// Hands out RecordingSounds and keeps a pointer to each (they are owned by the lights).
// Installs itself as the sound engine and sets EngineFlag while it lives.
class RecordingSoundFactory : public ISoundFactory {
public:
    RecordingSoundFactory();
    ~RecordingSoundFactory() override;

    std::unique_ptr<ISound> Load(const std::string& aPfad) override
    {
        loads_.push_back(aPfad);
        if (failing_.count(aPfad) != 0)
            return nullptr;
        auto s = std::make_unique<RecordingSound>(aPfad);
        sounds_.push_back(s.get());
        return s;
    }
    void FailOn(const std::string& aPfad) { failing_.insert(aPfad); }
    const std::vector<std::string>& Loads() const { return loads_; }
    RecordingSound* Last() const { return sounds_.empty() ? nullptr : sounds_.back(); }

private:
    std::vector<std::string> loads_;
    std::vector<RecordingSound*> sounds_;
    std::set<std::string> failing_;
};

} // namespace kv::test

#include "lights/Licht.h"

inline kv::test::RecordingSoundFactory::RecordingSoundFactory()
{
    SetSoundFactory(this);
    EngineFlag = true;
}

inline kv::test::RecordingSoundFactory::~RecordingSoundFactory()
{
    EngineFlag = false;
    SetSoundFactory(nullptr);
}
