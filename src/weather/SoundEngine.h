#pragma once
// What the weather, storm and firework effects need of the sound engine, on top of what light
// points need (ISoundFactory): positional sounds placed around the listener, and the one commit
// that makes deferred 3-D settings heard. The OpenAL engine implements it; tests use a recording
// double, so an effect's timeline can be checked without a sound card.
//
// Every call may come from any thread; each sound object is driven by one thread at a time.

#include "lights/SoundInterface.h"

#include <memory>
#include <string>

namespace kv {

// A mono sound placed in the room (TDXSoundLoop3D). The listener stays at the origin; a sound
// farther away than its maximum distance is silent while it is wanted, and starts again from the
// beginning once an Update places it back in range.
class ISound3D {
public:
    virtual ~ISound3D() = default;
    virtual void Play() = 0;     // looping; nothing happens when it is already playing
    virtual void PlayOnce() = 0; // from the beginning, once
    virtual void Stop() = 0;     // also: no longer wanted
    // Position and velocity; heard after the next UpdateSettings.
    virtual void Update(float aX, float aY, float aZ, float aVX, float aVY, float aVZ) = 0;
    virtual void SetVolume(float aVolume) = 0; // 0..1
    virtual void SetPlaybackSpeed(float aFactor) = 0;
    virtual void SetMaxDistance(float aDistance) = 0;
};

class ISoundEngine : public ISoundFactory {
public:
    // Load (inherited): a plain sound from a zlib-compressed WAV file; nullptr when it cannot be
    // read. Load3D: a positional sound from a compressed mono WAV file; nullptr when it cannot be
    // read or is not mono.
    virtual std::unique_ptr<ISound3D> Load3D(const std::string& aPfad, float aMinDistance, float aMaxDistance,
                                             unsigned aPriority) = 0;
    // Makes every deferred position and distance heard at once.
    virtual void UpdateSettings() = 0;
};

} // namespace kv
