#pragma once
// What the light model needs of the sound engine: load a sound file, play it once or in a loop,
// stop it and set its volume. The 3-D engine implements it; tests use a recording double.
// Play, Stop and SetVolume may be called from output threads and must be thread-safe.

#include <memory>
#include <string>

namespace kv {

class ISound {
public:
    virtual ~ISound() = default;
    virtual void Play(bool aLoop) = 0;
    virtual void Stop() = 0;
    virtual void SetVolume(int aVolume) = 0; // 0..99
};

class ISoundFactory {
public:
    virtual ~ISoundFactory() = default;
    // Loads a sound file; nullptr when the file cannot be read or decoded.
    virtual std::unique_ptr<ISound> Load(const std::string& aPfad) = 0;
};

// The sound engine in use; nullptr while none runs. Set on the main thread.
void SetSoundFactory(ISoundFactory* aFactory);
ISoundFactory* GetSoundFactory();

} // namespace kv
