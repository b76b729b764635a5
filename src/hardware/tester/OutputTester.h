#pragma once
// The output testers of the light list editor: while the user edits a light point, its output
// blinks on the real hardware so that it can be found on the layout.
//
//   TTesterVIZ   one output of a light module on the shift bus (through the controller socket);
//   TTesterEasy  one RGB LED of the Devo, shown in the colour being edited;
//   TTesterDCC   one DCC decoder behind the USB DCC generator.
//
// Each tester is a thread owned by its object: it starts in the constructor, Beenden (and the
// destructor) asks it to end, wakes it and joins it. Once Beenden has returned the tester sends
// nothing more, so ending one tester and starting the next never leaves two of them sending.
// While a tester has no output (module, output, LED or address 0) it sleeps until ChangeLed
// gives it one.

#include "engine/ShiftBuffers.h"
#include "hardware/usb/EasyCommands.h"
#include "hardware/zelnet/ControllerSocket.h"
#include "hardware/zelnet/ShiftFrame.h"
#include "lights/LightTypes.h"
#include "platform/OwnedThread.h"
#include "platform/Relaxed.h"
#include "platform/SinglePass.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace kv {

class TUSBEasy;
class TUSBGenerator;

inline constexpr int coOnTime = 700;    // ms the output is on
inline constexpr int coOffTime = 300;   // ms the output is off
inline constexpr int coLongTime = 2500; // ms a changed colour is shown

// How a tester waits out one phase. The default sleeps on the tester's own thread, so ChangeLed
// cuts the pause short and Beenden ends it (Stopped). Tests put their own wait here so that no
// pause is really waited for.
using TTesterWait = std::function<Sleeper::Result(OwnedThread& aSelf, std::chrono::milliseconds aPause)>;

class TTesterBase {
public:
    virtual ~TTesterBase() = default;
    TTesterBase(const TTesterBase&) = delete;
    TTesterBase& operator=(const TTesterBase&) = delete;

    virtual TLichtSystem System() const = 0;

    // Devo: show aLed in the colour aHue (0..360), aValue and aSaturation (percent).
    virtual void ChangeLed(int aLed, int aHue, int aValue, int aSaturation);
    // Shift bus: module position aFirst, output aSecond of that module.
    // DCC: decoder type aFirst (0 accessory, 1 loco, 2 NMRA light), address aSecond.
    virtual void ChangeLed(int aFirst, int aSecond);

    // Asks the thread to end, wakes it and waits until it has ended (its closing commands are
    // sent by then). Any number of calls; the destructor makes the last one.
    void Beenden();
    bool Running() const { return thread_.Running(); }
    // The thread sleeps because it has no output to test.
    bool Suspended() const { return suspended_; }

protected:
    explicit TTesterBase(TTesterWait aWait);
    void StartThread(std::function<void(OwnedThread&)> aBody, const char* aName);
    // One phase's pause through the wait in use.
    Sleeper::Result Pause(OwnedThread& aSelf, int aMs);
    // Sleeps until ChangeLed wakes the thread (Woken) or Beenden ends it (Stopped).
    Sleeper::Result Suspend(OwnedThread& aSelf);
    void Wake() { thread_.Wake(); }

    mutable std::mutex mutex_; // the target fields of the subclass

private:
    TTesterWait wait_;
    Relaxed<bool> suspended_{false};
    OwnedThread thread_;
};

// Blinks one output of a light module: 700 ms on, 300 ms off, each time the whole pattern of
// the bus with only that output set (or none), sent on the controller socket under the gate.
// At the end all outputs are switched off with one frame.
class TTesterVIZ final : public TTesterBase {
public:
    TTesterVIZ(TControllerSocket& aSocket, TqbSinglePass& aGate, int aModul, int aAusgang, TTesterWait aWait = {});
    ~TTesterVIZ() override;

    using TTesterBase::ChangeLed;
    TLichtSystem System() const override { return lsVIZ; }
    void ChangeLed(int aModul, int aAusgang) override;

    int Modul() const;
    int Ausgang() const;
    bool AusOn() const { return AusOn_; }
    // Datagrams handed to the socket so far.
    std::uint64_t FramesSent() const { return framesSent_; }

    // The bus position of output aAusgang of module aModul (as the lights compute it), 0 when
    // there is no such output.
    static int BusPosition(int aModul, int aAusgang);

private:
    void Execute(OwnedThread& self);
    void SendFrame(int aOutputs, int aPosition);

    TControllerSocket& socket_;
    TqbSinglePass& gate_;
    int Modul_ = 0;   // under mutex_
    int Ausgang_ = 0; // under mutex_
    Relaxed<bool> AusOn_{true};
    Relaxed<std::uint64_t> framesSent_{0};
    std::array<bool, kMaxShiftPos + 1> outputs_{};              // by bus position, index 0 unused
    std::array<std::uint8_t, kUDPSendBufferSize> UDPSendBuffer{}; // the tester's own datagram
};

// Blinks one RGB LED of the Devo in the colour being edited: 700 ms lit, 300 ms dark. After a
// colour change the LED stays lit in that colour (2500 ms per pass) until the LED changes. At
// the end the Devo's buffers are cleared and taken over. Without a driver the thread ends at once.
class TTesterEasy final : public TTesterBase {
public:
    TTesterEasy(std::shared_ptr<TUSBEasy> aDriver, int aLed, TTesterWait aWait = {});
    ~TTesterEasy() override;

    using TTesterBase::ChangeLed;
    TLichtSystem System() const override { return lsEasy; }
    void ChangeLed(int aLed, int aHue, int aValue, int aSaturation) override;

    int Led() const;
    bool HSVChanged() const;
    bool LEDOn() const;

private:
    void Execute(OwnedThread& self);

    std::shared_ptr<TUSBEasy> driver_;
    // under mutex_
    int Led_ = 0;
    int Hue_ = 0, Saturation_ = 0, Value_ = 0;
    bool HSVChanged_ = false;
    bool LEDOn_ = true;
    std::uint64_t changes_ = 0; // ChangeLed calls that took effect
};

// Switches one DCC decoder on and off as the DCC output switches a light of its decoder type:
// on for 700 ms, off for 300 ms. Without a driver the thread ends at once.
class TTesterDCC final : public TTesterBase {
public:
    TTesterDCC(std::shared_ptr<TUSBGenerator> aDriver, int aDCCTyp, int aAddr, TTesterWait aWait = {});
    ~TTesterDCC() override;

    using TTesterBase::ChangeLed;
    TLichtSystem System() const override { return lsDCC; }
    void ChangeLed(int aDCCTyp, int aAddr) override;

    int DCCTyp() const;
    int DCCAddr() const;
    bool AusOn() const { return AusOn_; }

private:
    void Execute(OwnedThread& self);

    std::shared_ptr<TUSBGenerator> driver_;
    int DCCTyp_ = 0;  // under mutex_
    int DCCAddr_ = 0; // under mutex_
    Relaxed<bool> AusOn_{true};
};

} // namespace kv
