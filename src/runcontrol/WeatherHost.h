#pragma once
// TWeatherHost: the weather of the running program. It owns the storm, rain and firework effects
// and the weather thread, and is the effects' way out: what they post from their threads (a
// lightning for the lights, a room-light channel, a status for the status bar, the message for
// the other program's room form) is carried to the main thread and handed to its owner there.
//
// Lives on the main thread; its destructor ends the weather thread and every effect thread and
// joins them, so nothing it owns posts after it is gone.

#include "engine/ModelTime.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace kv {

class TRaumOut;
class TStormEffects;
class TWetterThread;
class TFeuerwerk;
class IStormOutput;

struct TWeatherHostLinks {
    // wmKorvell from a lightning, on the main thread.
    std::function<void(std::uint32_t aParam1, std::uint32_t aParam2)> Korvell;
    // The room light now, on the main thread (nullptr: none).
    std::function<TRaumOut*()> RoomLight;
    // The model clock's day phase now (any thread).
    std::function<TTagesphase()> Phase;
};

class TWeatherHost : public QObject {
    Q_OBJECT
public:
    explicit TWeatherHost(TWeatherHostLinks aLinks, QObject* aParent = nullptr);
    ~TWeatherHost() override;
    TWeatherHost(const TWeatherHost&) = delete;
    TWeatherHost& operator=(const TWeatherHost&) = delete;

    // Creates the weather thread on the room light as it is now and starts its loop; one that runs
    // is ended first. WetterStop ends it (clouds, rain and thunderstorm stop with it).
    void WetterStart();
    void WetterStop();
    TWetterThread* Wetter() const { return wetter_.get(); }
    TStormEffects& Storm() const { return *storm_; }

    // One fireworks bang with its crackle; the effect is made once, with the sound engine in use.
    void StartFireworks();

signals:
    // A weather status code for the status bar (the codes of TWetterStatus).
    void weatherStatus(int aCode);
    // The message for the other program's room form (a storm light went on).
    void raumFormMessage();

private:
    class TOutlet;
    TWeatherHostLinks links_;
    std::unique_ptr<TOutlet> outlet_;
    std::unique_ptr<TStormEffects> storm_;
    std::unique_ptr<TWetterThread> wetter_;
    std::unique_ptr<TFeuerwerk> feuerwerk_;
};

} // namespace kv
