#include "weather/Feuerwerk.h"

#include "lights/EffectSupport.h"
#include "platform/Random.h"
#include "platform/Rounding.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <utility>

namespace kv {
namespace {

std::unique_ptr<ISound> LadeSound(ISoundFactory* aEngine, const char* aDatei)
{
    if (aEngine == nullptr)
        return nullptr;
    try {
        return aEngine->Load(EffectSoundPath(aDatei));
    } catch (...) {
        return nullptr; // the fireworks go on without this sound
    }
}

} // namespace

TFeuerwerk::TFeuerwerk(ISoundFactory* aEngine, EffectSleep aSleep)
    : TriggerTime(GetTickCount()), sleep_(std::move(aSleep))
{
    SaveVolume = pmVolumeFeuerwerk;
    FeuerLinks = LadeSound(aEngine, "kvfl.bpl");
    FeuerRechts = LadeSound(aEngine, "kvfr.bpl");
    SetKnistern(pmVolumeFeuerwerk - fwVol);
    Sounds[1] = LadeSound(aEngine, "kvf1.bpl");
    Sounds[2] = LadeSound(aEngine, "kvf3.bpl");
}

TFeuerwerk::~TFeuerwerk() { runner_.reset(); }

void TFeuerwerk::Start()
{
    if (!runner_)
        runner_ = std::make_unique<EffectRunner>(*this, sleep_, "kvFeuerwerk");
}

void TFeuerwerk::SetKnistern(int aVolume)
{
    // A volume below 0 would wrap to one the engine refuses, leaving the crackle as loud as it was.
    const int v = std::max(aVolume, 0);
    if (FeuerLinks)
        FeuerLinks->SetVolume(v);
    if (FeuerRechts)
        FeuerRechts->SetVolume(v);
}

void TFeuerwerk::StopKnistern()
{
    if (FeuerLinks)
        FeuerLinks->Stop();
    if (FeuerRechts)
        FeuerRechts->Stop();
}

void TFeuerwerk::StartEffekt()
{
    const int volume = pmVolumeFeuerwerk;
    if (volume != SaveVolume) {
        SetKnistern(volume - fwVol);
        for (int i = 1; i <= 2; ++i)
            if (Sounds[static_cast<std::size_t>(i)])
                Sounds[static_cast<std::size_t>(i)]->SetVolume(volume);
    }
    SaveVolume = volume;
    if (ISound* knall = Sounds[static_cast<std::size_t>(Effekt)].get())
        knall->Play(false);
    Effekt = Effekt == 1 ? 2 : 1;
    Trigger();
}

void TFeuerwerk::Trigger()
{
    TriggerTime = GetTickCount();
    knalle_.fetch_add(1, std::memory_order_acq_rel);
    if (runner_)
        runner_->Wake();
}

void TFeuerwerk::Execute(IEffectWait& aWait)
{
    while (!aWait.StopRequested()) {
        // The crackle starts on one side, the other follows up to 3 s later.
        ISound* erst = FeuerLinks.get();
        ISound* dann = FeuerRechts.get();
        if (Random(2) != 0)
            std::swap(erst, dann);
        if (erst)
            erst->Play(true);
        if (!aWait.Sleep(std::int64_t{Random(6)} * 600))
            break;
        if (dann)
            dann->Play(true);

        // It goes on until Laufzeit after the last bang, looked at every 10 s.
        bool weiter = true;
        do {
            weiter = aWait.Sleep(10000);
            if (weiter && pmVolumeFeuerwerk != SaveVolume)
                SetKnistern(pmVolumeFeuerwerk - fwVol);
        } while (weiter && GetTickCount() <= TriggerTime + static_cast<Tick>(Laufzeit));
        if (!weiter)
            break;
        // A bang from here on starts the crackle again once it has faded out.
        const std::uint64_t knalle = knalle_.load(std::memory_order_acquire);

        const int b = pmVolumeFeuerwerk - fwVol;
        if (b >= 20) {
            const std::int64_t schritt = RoundDiv(5000, b); // round(50 / b * 100)
            for (int v = b; v >= 20 && weiter; --v) {
                weiter = aWait.Sleep(schritt);
                if (weiter)
                    SetKnistern(v);
            }
            if (!weiter)
                break;
        }

        StopKnistern();
        Fertig_ = true;
        while (weiter && knalle_.load(std::memory_order_acquire) == knalle)
            weiter = aWait.WaitForWake();
        Fertig_ = false;
        if (!weiter)
            break;
        SetKnistern(pmVolumeFeuerwerk - fwVol);
    }
    StopKnistern();
}

} // namespace kv
