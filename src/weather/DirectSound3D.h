#pragma once
// The sound engine on OpenAL Soft: one engine object that owns the output device, its context and
// the listener (TDirectSound3D), plain sounds that play a whole WAV file once or looping
// (TDXSound), and positional sounds, mono WAV files placed around the listener (TDXSoundLoop3D).
//
// Coordinates: callers use a left-handed room (+x right, +y up, +z ahead of the listener); OpenAL
// is right-handed with -z ahead, so every z (position and velocity) is negated on its way in. The
// listener stays at the origin with OpenAL's default orientation and is never moved.
//
// Positions, velocities, maximum distances and the Doppler factor are deferred: they are kept by
// the sound and reach OpenAL only in UpdateSettings, all in one batch (inside
// alDeferUpdatesSOFT/alProcessUpdatesSOFT where the library has them, so the whole batch is heard
// at once). Volumes, pitch, play and stop act at once, as light points and faders need.
//
// Threads: the OpenAL calls go to the one current context and are thread-safe; each sound guards
// its own state with a small lock, so output threads, effect threads and the user interface may
// call any sound at any time. Play and Stop allocate nothing.
//
// The device and context live as long as the engine or any sound made by it, so a sound freed
// after the engine still releases its OpenAL objects on a live context.

#include "lights/SoundInterface.h"
#include "weather/SoundEngine.h"
#include "weather/WavFile.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kv {

// The lowest and highest sample rate a sound may be played at (the playback speed is clamped to
// them).
inline constexpr unsigned cMinSampleRate = 100;
inline constexpr unsigned cMaxSampleRate = 200000;

// A sound file in a format OpenAL cannot play (only 8- and 16-bit PCM, mono or stereo).
inline constexpr const char* kWavUnsupported =
    "Only PCM .wav files with 8 or 16 bits and one or two channels can be used as DX sounds";

// What opening an output device gives the engine: the device (nullptr when there is none) and the
// attributes its context is created with (without the closing 0; empty for the defaults).
struct TSoundDeviceOpening {
    ALCdevice* Device = nullptr;
    std::vector<ALCint> ContextAttributes;
};
using TSoundDeviceOpener = std::function<TSoundDeviceOpening()>;

// The default playback device of the machine (ALSOFT_DRIVERS chooses OpenAL Soft's back ends).
TSoundDeviceOpening OpenDefaultSoundDevice();

// Every call into OpenAL takes this lock. The library as packaged here is not safe against sources
// being played from several threads while it mixes (seen as a crash in alSourcePlay), and the
// sounds are driven from output threads, effect threads and the user interface at once. It is
// always taken last, after any lock of a sound or of the device, and held only around the calls.
std::recursive_mutex& OpenAlCalls();

class TSoundDevice; // device, context and the positional sounds awaiting their commit
class TDirectSound3D;

// One OpenAL buffer holding a WAV file's samples and one source playing it.
class TSoundVoice {
public:
    // Throws TWavError (kWavUnsupported) for a format OpenAL cannot play, and when OpenAL cannot
    // create the buffer or the source.
    TSoundVoice(std::shared_ptr<TSoundDevice> aDevice, const TWavData& aWav);
    ~TSoundVoice();
    TSoundVoice(const TSoundVoice&) = delete;
    TSoundVoice& operator=(const TSoundVoice&) = delete;

    ALuint Source() const { return source_; }
    unsigned OrigSampleRate() const { return origSampleRate_; }
    bool IsPlaying() const;
    void Restart(bool aLoop); // from the beginning, once or looping
    void Halt();
    void SetGain(float aGain);
    void SetSampleRate(unsigned aRate); // as a pitch relative to the file's own rate

private:
    std::shared_ptr<TSoundDevice> device_;
    ALuint buffer_ = 0;
    ALuint source_ = 0;
    unsigned origSampleRate_ = 0;
};

// A whole WAV file played once or looping, centred on the listener.
class TDXSound : public ISound {
public:
    TDXSound(TDirectSound3D& aEngine, const TWavData& aWav); // throws TWavError
    // A plain WAV file, or a file that is one zlib stream holding a WAV file. Throws TWavError.
    static std::unique_ptr<TDXSound> CreateFromFile(TDirectSound3D& aEngine, const std::filesystem::path& aFile);
    static std::unique_ptr<TDXSound> CreateFromZip(TDirectSound3D& aEngine, const std::filesystem::path& aFile);

    void Play(bool aLoop) override; // stop, rewind, play
    void Stop() override;
    void SetVolume(int aVolume) override;        // 0..99 by the volume rule; above 99 is refused
    void SetPlaybackSpeed(unsigned aSampleRate); // outside cMinSampleRate..cMaxSampleRate is refused
    unsigned OrigSampleRate() const { return voice_.OrigSampleRate(); }
    ALuint Source() const { return voice_.Source(); }

private:
    std::mutex mutex_;
    TSoundVoice voice_;
};

// A mono WAV file placed in the room. While it is wanted (FSupposedPlaying) but farther from the
// listener than its maximum distance it is stopped; the next Update in range starts it again from
// the beginning.
class TDXSoundLoop3D : public ISound3D {
public:
    // Throws TWavError; a stereo file gives the stereo error.
    TDXSoundLoop3D(TDirectSound3D& aEngine, const TWavData& aWav, float aMinDistance, float aMaxDistance,
                   unsigned aPriority);
    static std::unique_ptr<TDXSoundLoop3D> CreateFromFile(TDirectSound3D& aEngine, const std::filesystem::path& aFile,
                                                          float aMinDistance, float aMaxDistance, unsigned aPriority);
    static std::unique_ptr<TDXSoundLoop3D> CreateFromZip(TDirectSound3D& aEngine, const std::filesystem::path& aFile,
                                                         float aMinDistance, float aMaxDistance, unsigned aPriority);
    ~TDXSoundLoop3D() override;

    void Play() override;
    void PlayOnce() override;
    void Stop() override;
    void Update(float aX, float aY, float aZ, float aVX, float aVY, float aVZ) override;
    void SetVolume(float aVolume) override;        // 0..1: the volume rule with v = value * 99
    void SetPlaybackSpeed(float aFactor) override; // the file's rate times aFactor, clamped
    void SetMaxDistance(float aDistance) override;

    bool SupposedPlaying() const;
    float SqrMaxDistance() const;
    unsigned Priority() const { return FPriority; }
    unsigned OrigSampleRate() const { return voice_.OrigSampleRate(); }
    ALuint Source() const { return voice_.Source(); }

private:
    friend class TSoundDevice;
    void PlayLocked();
    void CommitLocked(); // hands the deferred settings to OpenAL; the caller holds mutex_

    const unsigned FPriority;
    mutable std::mutex mutex_;
    std::shared_ptr<TSoundDevice> device_;
    TSoundVoice voice_;
    float FSqrMaxDistance = 0;
    bool FSupposedPlaying = false;
    // Deferred settings, already in OpenAL's coordinates.
    float position_[3] = {0, 0, 0};
    float velocity_[3] = {0, 0, 0};
    float maxDistance_ = 0;
    bool dirty_ = false;
};

// The engine: the device, its context and the listener. A failed start (no device, no context)
// leaves it not initialised: it loads nothing and every call does nothing.
class TDirectSound3D : public ISoundEngine {
public:
    explicit TDirectSound3D(const TSoundDeviceOpener& aOpener = OpenDefaultSoundDevice);
    ~TDirectSound3D() override;
    TDirectSound3D(const TDirectSound3D&) = delete;
    TDirectSound3D& operator=(const TDirectSound3D&) = delete;

    bool Initialized() const { return device_ != nullptr; }
    ALCdevice* Device() const;

    void SetMasterVolume(int aVolume); // 0..99 by the volume rule (the listener's gain)
    int MasterVolume() const;
    void SetDopplerFactor(float aFactor); // deferred
    float DopplerFactor() const;

    // ISoundEngine: nullptr when the engine is not initialised or the file cannot be used.
    std::unique_ptr<ISound> Load(const std::string& aPfad) override;
    std::unique_ptr<ISound3D> Load3D(const std::string& aPfad, float aMinDistance, float aMaxDistance,
                                     unsigned aPriority) override;
    void UpdateSettings() override;

    const std::shared_ptr<TSoundDevice>& SharedDevice() const { return device_; }

private:
    std::shared_ptr<TSoundDevice> device_;
    std::atomic<int> masterVolume_{0};
};

// The program's engine (dsEngine): InitEngine creates it on the default device (or the given
// opener), sets the Doppler factor 4.0 when it started and answers whether it did. DoneEngine
// frees it. Main thread.
bool InitEngine(const TSoundDeviceOpener& aOpener = OpenDefaultSoundDevice);
TDirectSound3D* dsEngine();
void DoneEngine();

// Starts the engine and wires it into the program: when it starts, it becomes the sound factory
// and EngineFlag is set; either way the effects look for their files in SoundFolder(). Answers
// whether sound runs. StopSoundEngine undoes it. Main thread.
bool StartSoundEngine(const TSoundDeviceOpener& aOpener = OpenDefaultSoundDevice);
void StopSoundEngine();

// The text for the user when no sound is possible.
inline constexpr const char* strKeinSound =
    "Kein Sound möglich. Bitte Lautsprecher anschließen oder DirectX Treiber prüfen.";

} // namespace kv
