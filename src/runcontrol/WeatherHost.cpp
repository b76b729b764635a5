#include "runcontrol/WeatherHost.h"

#include "engine/QueuedCall.h"
#include "lights/Licht.h"
#include "roomlight/RaumOut.h"
#include "weather/DirectSound3D.h"
#include "weather/Feuerwerk.h"
#include "weather/StormEffects.h"
#include "weather/StormOutput.h"
#include "weather/WetterThread.h"

namespace kv {

// The effects' way out: every call comes from an effect thread and is posted to the host's thread.
class TWeatherHost::TOutlet : public IStormOutput {
public:
    explicit TOutlet(TWeatherHost& aHost) : host_(aHost) {}

    void PostKorvell(std::uint32_t aParam1, std::uint32_t aParam2) noexcept override
    {
        PostQueued(&host_, [h = &host_, aParam1, aParam2] {
            if (h->links_.Korvell)
                h->links_.Korvell(aParam1, aParam2);
        });
    }
    void PostRaumForm() noexcept override
    {
        PostQueued(&host_, [h = &host_] { emit h->raumFormMessage(); });
    }
    void PostKVMenu(int aNummer) noexcept override
    {
        PostQueued(&host_, [h = &host_, aNummer] { emit h->weatherStatus(aNummer); });
    }
    // The effects keep the storm program's flag themselves; nothing to mirror here.
    void SyncSetFlag(std::uint64_t) noexcept override {}
    void SyncResetFlag(std::uint64_t) noexcept override {}
    // The room light may be replaced on the main thread at any time: the write happens there.
    void SetRaumKanal(int aKanal, int aWert) noexcept override
    {
        PostQueued(&host_, [h = &host_, aKanal, aWert] {
            if (TRaumOut* dmx = h->links_.RoomLight ? h->links_.RoomLight() : nullptr)
                dmx->SetKanal(aKanal, aWert);
        });
    }

private:
    TWeatherHost& host_;
};

TWeatherHost::TWeatherHost(TWeatherHostLinks aLinks, QObject* aParent)
    : QObject(aParent), links_(std::move(aLinks)), outlet_(std::make_unique<TOutlet>(*this)),
      storm_(std::make_unique<TStormEffects>(*outlet_, dsEngine()))
{}

TWeatherHost::~TWeatherHost()
{
    WetterStop();
    feuerwerk_.reset();
    storm_.reset(); // joins every effect thread; posts still queued are dropped with this object
}

void TWeatherHost::WetterStart()
{
    WetterStop();
    TWeatherLinks links;
    links.DMX = links_.RoomLight ? links_.RoomLight() : nullptr;
    links.Storm = storm_.get();
    links.PostStatus = [this](int aCode) { PostQueued(this, [this, aCode] { emit weatherStatus(aCode); }); };
    links.AktuellePhase = links_.Phase;
    wetter_ = std::make_unique<TWetterThread>(std::move(links));
    wetter_->Start();
}

void TWeatherHost::WetterStop()
{
    if (wetter_) {
        wetter_->Stop();
        wetter_.reset();
    }
}

void TWeatherHost::StartFireworks()
{
    if (!EngineFlag)
        return;
    if (!feuerwerk_) {
        feuerwerk_ = std::make_unique<TFeuerwerk>(dsEngine());
        feuerwerk_->Start();
    }
    feuerwerk_->StartEffekt();
}

} // namespace kv
