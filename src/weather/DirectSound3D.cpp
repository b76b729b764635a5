/*
 * Plays sounds through OpenAL. TDirectSound3D opens the device and context and wraps them in a
 * TSoundDevice that it shares with every sound it makes, so the device closes only after the last
 * sound is gone. Each TSoundVoice owns one buffer and one source. TDXSound plays at the listener.
 * TDXSoundLoop3D registers with the device and only stores position changes; UpdateSettings
 * commits them in one deferred batch. Every OpenAL call locks the one recursive mutex from
 * OpenAlCalls. The program's single engine lives in EngineSlot and is started and stopped through
 * StartSoundEngine and StopSoundEngine.
 */
#include "weather/DirectSound3D.h"

#include "lights/EffectSupport.h"
#include "lights/Licht.h"
#include "platform/LogSink.h"
#include "platform/Rounding.h"
#include "weather/SoundFolder.h"
#include "weather/SoundVolume.h"

#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace kv {

// The mutex is recursive because calls nest: TDirectSound3D's constructor holds it while
// TSoundDevice's constructor locks it again.
std::recursive_mutex& OpenAlCalls()
{
    static std::recursive_mutex calls;
    return calls;
}

// The device and context, shared by the engine and every sound it made; and the positional
// sounds whose deferred settings UpdateSettings hands to OpenAL.
class TSoundDevice {
public:
    // Both functions are looked up together; if either is missing, both are cleared, and Commit
    // then applies settings one by one.
    TSoundDevice(ALCdevice* aDevice, ALCcontext* aContext) : device_(aDevice), context_(aContext)
    {
        const std::lock_guard al(OpenAlCalls());
        if (alIsExtensionPresent("AL_SOFT_deferred_updates") == AL_TRUE) {
            defer_ = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
            process_ = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
            if (defer_ == nullptr || process_ == nullptr) {
                defer_ = nullptr; // both or neither
                process_ = nullptr;
            }
        }
    }

    // The context is unbound if it is current, then destroyed, and only then is the device closed.
    ~TSoundDevice()
    {
        const std::lock_guard al(OpenAlCalls());
        if (alcGetCurrentContext() == context_)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    TSoundDevice(const TSoundDevice&) = delete;
    TSoundDevice& operator=(const TSoundDevice&) = delete;

    ALCdevice* Device() const { return device_; }

    // Called by TDXSoundLoop3D's constructor and undone by its destructor, so Commit never walks a
    // destroyed sound.
    void Register(TDXSoundLoop3D* aSound)
    {
        std::lock_guard lock(mutex_);
        positional_.push_back(aSound);
    }

    void Unregister(TDXSoundLoop3D* aSound)
    {
        std::lock_guard lock(mutex_);
        positional_.erase(std::remove(positional_.begin(), positional_.end(), aSound), positional_.end());
    }

    // Only recorded here; OpenAL receives the factor at the next Commit.
    void SetDopplerFactor(float aFactor)
    {
        std::lock_guard lock(mutex_);
        doppler_ = aFactor;
        dopplerDirty_ = true;
    }

    float DopplerFactor() const
    {
        std::lock_guard lock(mutex_);
        return doppler_;
    }

    // Every deferred setting in one batch. Lock order: this, then each sound.
    void Commit()
    {
        // Between defer_ and process_, OpenAL holds back every change, so the Doppler factor and
        // all positions take effect together. The OpenAL lock is released around the loop; each
        // CommitLocked takes it again.
        std::lock_guard lock(mutex_);
        {
            const std::lock_guard al(OpenAlCalls());
            if (defer_ != nullptr)
                defer_();
            if (dopplerDirty_) {
                alDopplerFactor(doppler_);
                dopplerDirty_ = false;
            }
        }
        for (TDXSoundLoop3D* s : positional_) {
            std::lock_guard soundLock(s->mutex_);
            s->CommitLocked();
        }
        const std::lock_guard al(OpenAlCalls());
        if (process_ != nullptr)
            process_();
    }

private:
    ALCdevice* const device_;
    ALCcontext* const context_;
    LPALDEFERUPDATESSOFT defer_ = nullptr;
    LPALPROCESSUPDATESSOFT process_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<TDXSoundLoop3D*> positional_;
    float doppler_ = 1.0f;
    bool dopplerDirty_ = false;
};

namespace {

// FormatTag 1 is integer PCM. Any other channel count or sample size returns AL_NONE, which makes
// TSoundVoice refuse the sound.
ALenum AlFormat(const TWaveFormat& aFormat)
{
    // 0xFFFE: the extensible form; with 8 or 16 bits it can only be integer PCM.
    if (aFormat.FormatTag != 1 && aFormat.FormatTag != 0xFFFE)
        return AL_NONE;
    if (aFormat.Channels == 1 && aFormat.BitsPerSample == 8)
        return AL_FORMAT_MONO8;
    if (aFormat.Channels == 1 && aFormat.BitsPerSample == 16)
        return AL_FORMAT_MONO16;
    if (aFormat.Channels == 2 && aFormat.BitsPerSample == 8)
        return AL_FORMAT_STEREO8;
    if (aFormat.Channels == 2 && aFormat.BitsPerSample == 16)
        return AL_FORMAT_STEREO16;
    return AL_NONE;
}

// A plain WAV file begins with "RIFF"; anything else is read as one zlib stream (a zlib stream
// never begins with "RIFF": its first byte would name an unknown method).
TWavData LoadWAVFromFileOrZip(const std::filesystem::path& aFile, bool a3D)
{
    // The buffer is zeroed, so a file that is shorter than four bytes or cannot be read does not
    // match "RIFF" and goes to the zlib route.
    char head[4] = {};
    {
        std::ifstream in(aFile, std::ios::binary);
        in.read(head, sizeof head);
    }
    if (std::memcmp(head, "RIFF", 4) == 0)
        return LoadWAVFromFile(aFile, a3D);
    return LoadWAVFromZip(aFile, a3D);
}

// The volume rule for a positional sound's 0..1 scale: v = value * 99. Nothing for a value above
// full (the volume stays as it was).
std::optional<float> GainOf3DVolume(float aVolume)
{
    // A value of 0 gives log(1) = 0 and so an attenuation of -10000. An infinite value fails the
    // 1e6 test and leaves the volume unchanged, as does any attenuation above 0.
    const float v = (aVolume >= 0 ? aVolume : 0.0f) * 99.0f; // a negative value or NaN is silence
    if (!(v < 1e6f))
        return std::nullopt;
    const std::int64_t attenuation = Round(std::log(v + 1.0f) * VolToDb) - 10000;
    if (attenuation > 0)
        return std::nullopt;
    return AttenuationToGain(static_cast<int>(attenuation));
}

std::unique_ptr<TDirectSound3D>& EngineSlot()
{
    // One engine for the whole program, created on first use of the slot.
    static std::unique_ptr<TDirectSound3D> engine;
    return engine;
}

} // namespace

// The default device, with no context attributes.
TSoundDeviceOpening OpenDefaultSoundDevice()
{
    TSoundDeviceOpening opening;
    opening.Device = alcOpenDevice(nullptr);
    return opening;
}

// ---- TSoundVoice --------------------------------------------------------------------------------

TSoundVoice::TSoundVoice(std::shared_ptr<TSoundDevice> aDevice, const TWavData& aWav) : device_(std::move(aDevice))
{
    // An engine without a device has no shared device to give, so a sound cannot be made.
    if (!device_)
        throw TWavError(strKeinSound);
    const ALenum format = AlFormat(aWav.Format);
    // A rate of 0, or one beyond what ALsizei can hold, is refused before OpenAL is called.
    if (format == AL_NONE || aWav.Format.SamplesPerSec == 0 ||
        aWav.Format.SamplesPerSec > static_cast<std::uint32_t>(std::numeric_limits<ALsizei>::max()))
        throw TWavError(kWavUnsupported);
    // Whole frames only: OpenAL refuses a block that ends inside a frame.
    const std::size_t frame = std::size_t{aWav.Format.Channels} * (aWav.Format.BitsPerSample / 8);
    // For stereo 16-bit audio a frame is 4 bytes, so 1003 bytes of samples load as 1000.
    const std::size_t bytes = aWav.Samples.size() - aWav.Samples.size() % frame;
    if (bytes > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max()))
        throw TWavError(kWavUnsupported);

    const std::lock_guard al(OpenAlCalls());
    alGenBuffers(1, &buffer_);
    if (buffer_ == 0 || alIsBuffer(buffer_) != AL_TRUE) {
        buffer_ = 0;
        throw TWavError(kWavUnsupported);
    }
    alBufferData(buffer_, format, aWav.Samples.data(), static_cast<ALsizei>(bytes),
                 static_cast<ALsizei>(aWav.Format.SamplesPerSec));
    // The size is read back to check that OpenAL took the data. On a mismatch, or without a
    // source, the buffer and any source are deleted before the throw.
    ALint size = -1;
    alGetBufferi(buffer_, AL_SIZE, &size);
    alGenSources(1, &source_);
    if (size != static_cast<ALint>(bytes) || source_ == 0 || alIsSource(source_) != AL_TRUE) {
        if (source_ != 0 && alIsSource(source_) == AL_TRUE)
            alDeleteSources(1, &source_);
        alDeleteBuffers(1, &buffer_);
        throw TWavError(kWavUnsupported);
    }
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    // Kept as the base for pitch in SetSampleRate.
    origSampleRate_ = aWav.Format.SamplesPerSec;
}

TSoundVoice::~TSoundVoice()
{
    const std::lock_guard al(OpenAlCalls());
    // The source is stopped and deleted before the buffer it plays is deleted.
    alSourceStop(source_);
    alDeleteSources(1, &source_);
    alDeleteBuffers(1, &buffer_);
}

bool TSoundVoice::IsPlaying() const
{
    ALint state = AL_STOPPED;
    const std::lock_guard al(OpenAlCalls());
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void TSoundVoice::Restart(bool aLoop)
{
    const std::lock_guard al(OpenAlCalls());
    alSourceStop(source_);
    alSourceRewind(source_);
    alSourcei(source_, AL_LOOPING, aLoop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source_);
}

void TSoundVoice::Halt()
{
    const std::lock_guard al(OpenAlCalls());
    alSourceStop(source_);
}

void TSoundVoice::SetGain(float aGain)
{
    const std::lock_guard al(OpenAlCalls());
    alSourcef(source_, AL_GAIN, aGain);
}

// The pitch is the ratio to the file's own rate: asking for 22050 on a 44100 file gives 0.5.
void TSoundVoice::SetSampleRate(unsigned aRate)
{
    const std::lock_guard al(OpenAlCalls());
    alSourcef(source_, AL_PITCH, static_cast<float>(static_cast<double>(aRate) / origSampleRate_));
}

// ---- TDXSound -----------------------------------------------------------------------------------

TDXSound::TDXSound(TDirectSound3D& aEngine, const TWavData& aWav) : voice_(aEngine.SharedDevice(), aWav)
{
    // Not placed in the room: at the listener, whatever the distance model says.
    const std::lock_guard al(OpenAlCalls());
    // Relative to the listener at the origin, with no roll-off, so distance never lowers its
    // volume.
    alSourcei(voice_.Source(), AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice_.Source(), AL_POSITION, 0, 0, 0);
    alSourcef(voice_.Source(), AL_ROLLOFF_FACTOR, 0);
}

std::unique_ptr<TDXSound> TDXSound::CreateFromFile(TDirectSound3D& aEngine, const std::filesystem::path& aFile)
{
    return std::make_unique<TDXSound>(aEngine, LoadWAVFromFile(aFile, false));
}

std::unique_ptr<TDXSound> TDXSound::CreateFromZip(TDirectSound3D& aEngine, const std::filesystem::path& aFile)
{
    return std::make_unique<TDXSound>(aEngine, LoadWAVFromZip(aFile, false));
}

void TDXSound::Play(bool aLoop)
{
    std::lock_guard lock(mutex_);
    voice_.Restart(aLoop);
}

void TDXSound::Stop()
{
    std::lock_guard lock(mutex_);
    voice_.Halt();
}

void TDXSound::SetVolume(int aVolume)
{
    // Without a gain the volume stays as it was.
    if (const std::optional<float> gain = VolumeToGain(aVolume)) {
        std::lock_guard lock(mutex_);
        voice_.SetGain(*gain);
    }
}

void TDXSound::SetPlaybackSpeed(unsigned aSampleRate)
{
    std::lock_guard lock(mutex_);
    // A rate outside cMinSampleRate..cMaxSampleRate is ignored, and the speed stays as it was.
    if (aSampleRate == 0)
        voice_.SetSampleRate(voice_.OrigSampleRate()); // 0: the file's own rate
    else if (aSampleRate >= cMinSampleRate && aSampleRate <= cMaxSampleRate)
        voice_.SetSampleRate(aSampleRate);
}

// ---- TDXSoundLoop3D -----------------------------------------------------------------------------

namespace {

const TWavData& Mono(const TWavData& aWav)
{
    // Only mono sources are placed in space by OpenAL, so any other channel count is refused.
    if (aWav.Format.Channels != 1)
        throw TWavError(kWavStereoZip);
    return aWav;
}

} // namespace

// voice_ is built from device_, so device_ must be declared before voice_ in the class for it to
// be set first.
TDXSoundLoop3D::TDXSoundLoop3D(TDirectSound3D& aEngine, const TWavData& aWav, float aMinDistance, float aMaxDistance,
                               unsigned aPriority)
    : FPriority(aPriority), device_(aEngine.SharedDevice()), voice_(device_, Mono(aWav)),
      FSqrMaxDistance(aMaxDistance * aMaxDistance), maxDistance_(aMaxDistance)
{
    const ALuint s = voice_.Source();
    {
        const std::lock_guard al(OpenAlCalls());
        alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSourcef(s, AL_REFERENCE_DISTANCE, aMinDistance);
        alSourcef(s, AL_MAX_DISTANCE, aMaxDistance);
    }
    // Registered only after the source is set up, so Commit never reaches a half-built sound.
    device_->Register(this);
}

TDXSoundLoop3D::~TDXSoundLoop3D() { device_->Unregister(this); }

std::unique_ptr<TDXSoundLoop3D> TDXSoundLoop3D::CreateFromFile(TDirectSound3D& aEngine,
                                                               const std::filesystem::path& aFile, float aMinDistance,
                                                               float aMaxDistance, unsigned aPriority)
{
    return std::make_unique<TDXSoundLoop3D>(aEngine, LoadWAVFromFile(aFile, true), aMinDistance, aMaxDistance,
                                            aPriority);
}

std::unique_ptr<TDXSoundLoop3D> TDXSoundLoop3D::CreateFromZip(TDirectSound3D& aEngine,
                                                              const std::filesystem::path& aFile, float aMinDistance,
                                                              float aMaxDistance, unsigned aPriority)
{
    return std::make_unique<TDXSoundLoop3D>(aEngine, LoadWAVFromZip(aFile, true), aMinDistance, aMaxDistance,
                                            aPriority);
}

// Restarts only a stopped source, so repeated Update calls while in range do not rewind a playing
// loop.
void TDXSoundLoop3D::PlayLocked()
{
    FSupposedPlaying = true;
    if (!voice_.IsPlaying())
        voice_.Restart(true);
}

void TDXSoundLoop3D::Play()
{
    std::lock_guard lock(mutex_);
    PlayLocked();
}

void TDXSoundLoop3D::PlayOnce()
{
    std::lock_guard lock(mutex_);
    FSupposedPlaying = true;
    voice_.Restart(false);
}

void TDXSoundLoop3D::Stop()
{
    std::lock_guard lock(mutex_);
    FSupposedPlaying = false;
    voice_.Halt();
}

// Stores position and velocity with z mirrored; OpenAL gets them at the next Commit. With a
// maximum distance of 5, a position of (3, 4, 0) gives 25, which is not below 25, so the sound
// halts but stays wanted.
void TDXSoundLoop3D::Update(float aX, float aY, float aZ, float aVX, float aVY, float aVZ)
{
    std::lock_guard lock(mutex_);
    position_[0] = aX;
    position_[1] = aY;
    position_[2] = -aZ;
    velocity_[0] = aVX;
    velocity_[1] = aVY;
    velocity_[2] = -aVZ;
    dirty_ = true;
    if (!FSupposedPlaying)
        return;
    // The listener never leaves the origin.
    const float sqrDistance = aX * aX + aY * aY + aZ * aZ;
    if (sqrDistance >= FSqrMaxDistance)
        voice_.Halt(); // still wanted: back in range, it starts again
    else
        PlayLocked();
}

void TDXSoundLoop3D::SetVolume(float aVolume)
{
    // Uses the 0..1 scale of GainOf3DVolume; without a gain the volume stays unchanged.
    if (const std::optional<float> gain = GainOf3DVolume(aVolume)) {
        std::lock_guard lock(mutex_);
        voice_.SetGain(*gain);
    }
}

void TDXSoundLoop3D::SetPlaybackSpeed(float aFactor)
{
    // A file at 22050 with factor 2 asks for 44100, which is then clamped to
    // cMinSampleRate..cMaxSampleRate. A NaN factor is ignored.
    const double wanted = static_cast<double>(voice_.OrigSampleRate()) * static_cast<double>(aFactor);
    if (std::isnan(wanted))
        return;
    const double rate = std::clamp(wanted, static_cast<double>(cMinSampleRate), static_cast<double>(cMaxSampleRate));
    std::lock_guard lock(mutex_);
    voice_.SetSampleRate(static_cast<unsigned>(Round(rate)));
}

// The squared value feeds the range test in Update; OpenAL's maximum distance follows at the next
// Commit.
void TDXSoundLoop3D::SetMaxDistance(float aDistance)
{
    std::lock_guard lock(mutex_);
    FSqrMaxDistance = aDistance * aDistance;
    maxDistance_ = aDistance;
    dirty_ = true;
}

bool TDXSoundLoop3D::SupposedPlaying() const
{
    std::lock_guard lock(mutex_);
    return FSupposedPlaying;
}

float TDXSoundLoop3D::SqrMaxDistance() const
{
    std::lock_guard lock(mutex_);
    return FSqrMaxDistance;
}

// The caller holds mutex_; TSoundDevice::Commit calls this with the sound locked. An unchanged
// sound makes no OpenAL calls.
void TDXSoundLoop3D::CommitLocked()
{
    if (!dirty_)
        return;
    const ALuint s = voice_.Source();
    const std::lock_guard al(OpenAlCalls());
    alSourcefv(s, AL_POSITION, position_);
    alSourcefv(s, AL_VELOCITY, velocity_);
    alSourcef(s, AL_MAX_DISTANCE, maxDistance_);
    dirty_ = false;
}

// ---- TDirectSound3D -----------------------------------------------------------------------------

TDirectSound3D::TDirectSound3D(const TSoundDeviceOpener& aOpener)
{
    // The OpenAL lock is held for the whole setup. An opener that throws, or no opener at all,
    // leaves the engine without a device.
    const std::lock_guard al(OpenAlCalls());
    TSoundDeviceOpening opening;
    try {
        if (aOpener)
            opening = aOpener();
    } catch (...) {
        opening = {};
    }
    ALCdevice* device = opening.Device;
    if (device == nullptr)
        return;
    std::vector<ALCint> attributes = opening.ContextAttributes;
    // OpenAL expects the attribute list to end with 0; an empty list is passed as nullptr.
    if (!attributes.empty())
        attributes.push_back(0);
    ALCcontext* context = alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
    if (context == nullptr) {
        alcCloseDevice(device);
        return;
    }
    if (alcMakeContextCurrent(context) != ALC_TRUE) {
        alcDestroyContext(context);
        alcCloseDevice(device);
        return;
    }
    // From here TSoundDevice owns the context and device and closes them when the last holder lets
    // go.
    device_ = std::make_shared<TSoundDevice>(device, context);

    // The listener starts at the origin, at rest, with full gain; Update relies on it staying
    // there.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    const ALfloat orientation[6] = {0, 0, -1, 0, 1, 0}; // OpenAL's default: -z ahead, +y up
    alListener3f(AL_POSITION, 0, 0, 0);
    alListener3f(AL_VELOCITY, 0, 0, 0);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, 1.0f);
    alDopplerFactor(1.0f);
    masterVolume_ = 99;
}

TDirectSound3D::~TDirectSound3D() = default;

ALCdevice* TDirectSound3D::Device() const { return device_ ? device_->Device() : nullptr; }

// masterVolume_ changes only when a gain was found, and a negative volume is stored as 0.
void TDirectSound3D::SetMasterVolume(int aVolume)
{
    if (!device_)
        return;
    if (const std::optional<float> gain = VolumeToGain(aVolume)) {
        const std::lock_guard al(OpenAlCalls());
        alListenerf(AL_GAIN, *gain);
        masterVolume_ = std::max(aVolume, 0);
    }
}

int TDirectSound3D::MasterVolume() const { return masterVolume_; }

void TDirectSound3D::SetDopplerFactor(float aFactor)
{
    if (device_)
        device_->SetDopplerFactor(aFactor);
}

float TDirectSound3D::DopplerFactor() const { return device_ ? device_->DopplerFactor() : 1.0f; }

std::unique_ptr<ISound> TDirectSound3D::Load(const std::string& aPfad)
{
    // Without a device, or if the file cannot be loaded, the caller gets nullptr instead of an
    // exception.
    if (!device_)
        return nullptr;
    try {
        return std::make_unique<TDXSound>(*this, LoadWAVFromFileOrZip(aPfad, false));
    } catch (const std::exception&) {
        return nullptr; // the caller runs without this sound
    }
}

std::unique_ptr<ISound3D> TDirectSound3D::Load3D(const std::string& aPfad, float aMinDistance, float aMaxDistance,
                                                 unsigned aPriority)
{
    if (!device_)
        return nullptr;
    try {
        return std::make_unique<TDXSoundLoop3D>(*this, LoadWAVFromFileOrZip(aPfad, true), aMinDistance, aMaxDistance,
                                                aPriority);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Call this after a round of Update calls, so that the positions reach OpenAL.
void TDirectSound3D::UpdateSettings()
{
    if (device_)
        device_->Commit();
}

// ---- The program's engine -----------------------------------------------------------------------

bool InitEngine(const TSoundDeviceOpener& aOpener)
{
    // The Doppler factor 4 is set only on an engine that started; the result tells whether it did.
    auto& engine = EngineSlot();
    engine.reset(); // the old device closes before a new one opens
    engine = std::make_unique<TDirectSound3D>(aOpener);
    if (engine->Initialized())
        engine->SetDopplerFactor(4.0f);
    return engine->Initialized();
}

TDirectSound3D* dsEngine() { return EngineSlot().get(); }

void DoneEngine() { EngineSlot().reset(); }

bool StartSoundEngine(const TSoundDeviceOpener& aOpener)
{
    // The factory is cleared before InitEngine destroys the old engine, so no caller can reach the
    // freed engine. The sound folder is set whether or not a device opened.
    EngineFlag = false;
    SetSoundFactory(nullptr);
    const bool started = InitEngine(aOpener);
    SetEffectSoundFolder(SoundFolder().string());
    if (started) {
        SetSoundFactory(dsEngine());
        EngineFlag = true;
        LogLine(TLogLevel::Info, "weather", "sound engine started, sounds from " + SoundFolder().string());
    } else {
        LogLine(TLogLevel::Warning, "weather", "no sound device: the sound engine stays off");
    }
    return started;
}

void StopSoundEngine()
{
    // Same order as at start: the flag and factory are cleared first, then the engine and its
    // device are freed.
    EngineFlag = false;
    SetSoundFactory(nullptr);
    DoneEngine();
}

} // namespace kv
