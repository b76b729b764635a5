#pragma once
// TRunControl: the one root object of the running program. It lives on the main thread and owns
// the model clock, the output threads of the three output systems, the statistics, the room
// light, the weather (the weather thread and the storm, rain and firework effects) and the
// hardware start and stop (THardware), which hands it the output threads and the room light. Windows, the
// session-bus interface and the UDP remote control reach the engine only through its slots, and
// learn what happens through its signals (queued when they come from a worker thread) and the
// item models fed by them. Nothing outside it holds a pointer into the engine.
//
// Light repaint requests come from the output threads as light keys in a locked set; a timer
// on the main thread takes them at most about 30 times a second and hands them on as one signal.
//
// The messages of other programs (and of the program's own effect threads) arrive here too:
// wmKorvell (SetLichtVonWindow), wmKorvellDemo (SetDemoLicht), wmDMX and wmUpdateIni. While it
// lives, the run control is the receiver of the light points' PostKorvell: such a request is
// queued to the main thread and handled like wmKorvell.

#include "engine/OutputThread.h"
#include "lights/LightCanvas.h"
#include "runcontrol/LayoutSource.h"
#include "runcontrol/PushButtonInput.h"
#include "runcontrol/RepaintRequests.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

class TZeitgeber;
class TStatisticsReporter;
class TStatistikThread;
class TRaumOut;
class TLicht;
class TWeatherHost;
class THardware;

class TRunControl : public QObject {
    Q_OBJECT
public:
    // How often the repaint requests are taken (about 30 times a second).
    static constexpr int kRepaintIntervalMs = 33;

    // aLayout outlives the run control. It installs itself as the lights' repaint queue.
    explicit TRunControl(ILayoutSource& aLayout, QObject* aParent = nullptr);
    // Stops running and joins every thread it owns, then stops receiving the light points'
    // requests. Threads it does not own that post such requests (the weather's effects) must
    // have ended before.
    ~TRunControl() override;
    TRunControl(const TRunControl&) = delete;
    TRunControl& operator=(const TRunControl&) = delete;

    // The output thread of one output system (shift bus, Devo, DCC); replaces an earlier one of
    // that system, which is stopped first. The hardware start hands them over, tests hand over
    // output threads that talk to simulators.
    void SetOutputThread(std::unique_ptr<IOutputThread> aThread);
    IOutputThread* OutputThread(TLichtSystem aSystem) const;
    // The state of every output system that has an output thread.
    QList<TOutputState> OutputStates() const;

    // The room-light output (the started DMX driver); replaces an earlier one, which is stopped
    // first. Its monitor updates arrive as roomLightChannels, at most one waiting at a time.
    void SetRoomLight(std::unique_ptr<TRaumOut> aDmx);
    TRaumOut* RoomLight() const { return roomLight_.get(); }
    // Stops the room light and everything that writes into it (its colour runs; the weather
    // when it runs) in that order, and forgets it.
    void StopRoomLight();

    // The weather thread: started on the room light as it is (a new room light restarts a
    // running weather thread on it), and ended with everything it started. The clock's day
    // phases drive it while running.
    void WetterStart();
    void WetterStop();
    TWeatherHost& Weather() const { return *weather_; }
    // The devices and their start and stop: the output threads it makes and the room light it
    // starts come here (SetOutputThread, SetRoomLight).
    THardware& Hardware() const { return *hardware_; }

    // The demonstration lights: four slots, each empty (nullptr) or holding a light that lives in
    // RunListeHigh or RunListeLow.
    static constexpr int kDemoSlots = 4;
    // Real time between switching the demonstration lights off and removing them, so that the
    // output threads send them dark first.
    static constexpr int kDemoOffMs = 100;
    // Demonstration requests that wait while one is being carried out; more are dropped.
    static constexpr std::size_t kDemoQueueMax = 16;
    std::array<TLicht*, kDemoSlots> DemoLichter() const;

    // Runs aContinue after aMs of real time without blocking the main thread: by default a
    // single-shot timer of this object. Tests continue when they choose.
    using TDelay = std::function<void(int aMs, std::function<void()> aContinue)>;
    void SetDelay(TDelay aDelay);
    // Where wmKorvell command 7 starts the fireworks sound (asked only while the sound engine
    // runs, EngineFlag). Until it is set, the command does nothing.
    void SetStartFireworks(std::function<void()> aStartFireworks);

    bool Running() const { return running_; }
    // The colours of RoomLightColour.
    enum : int { kWeiss = 0, kRot = 1, kGruen = 2, kBlau = 3 };

    // The check for shift-bus outputs driven by more than one light, over the loaded lists: every
    // light of RunListeHigh and RunListeLow is switched off at once; every output that an active
    // light drives, its own and each extra output of a multi-output effect, is taken by its shift
    // position (as the output thread writes it, so the module chain of the settings counts).
    // Two lights on one position fail the check: both are marked (SetAlarm). True when none.
    bool TestDoppelteAdressen();
    // The clock while running: model time in ms of the day, speed index; -1 when not running.
    int ModelTime() const;
    int Speed() const;
    // The model clock while running, else nullptr (for reading its state).
    const TZeitgeber* Clock() const { return clock_.get(); }
    // Whether the switching group aNummer is on (by the clock or by hand); false while not running.
    bool GroupOn(int aNummer) const;

public slots:
    // Starts running: loads the active lights and checks that no two of them drive one shift-bus
    // output (TestDoppelteAdressen), has the hardware make the output threads of the systems that
    // are switched on, starts every output thread, then the model clock at aStart (a day fraction)
    // with speed index aFaktor, and the weather phase of aStart when the weather thread exists.
    // Doubly used outputs start nothing: the layout is loaded again for editing, the lights
    // involved are marked (SetAlarm) and duplicateOutputsFound is emitted; the answer is false.
    // The lists it checks are always the ones it has just loaded: a window with unsaved edits
    // saves them first (ILayoutSource::SaveLights). Nothing happens while running (answer true).
    bool Start(double aStart, int aFaktor);
    // Stops running: the clock stops, every light is switched off, every output thread stops
    // (each sends its outputs off on its way out) and is joined; the layout is loaded again for
    // editing. Harmless when not running.
    void Stop();
    // Runs the layout at a time of day "hh:mm" (exactly five characters); "Dauer" instead shows
    // permanent light on the shift bus. Stopped, it starts the run first (at that time, or at
    // pmStartZeit for "Dauer", at the speed pmFaktor); running, the clock is set to the time at
    // its speed. Any other text changes nothing.
    void RunAtTime(const QString& aZeit);
    // Jumps to the start of a day phase (tpMorgen..tpNacht; others are ignored): runs at the
    // phase's start time (pmMorgen, pmTag, pmAbend, pmNacht to the minute), loads the active
    // lights again (switched as their groups stand), sets the phase's speed (pmMorgenDauer, ...),
    // starts the phase's weather program and announces the run and the speed to following PCs.
    void JumpToPhase(int aPhase);

    // The weather menu. Clouds, rain and a thunderstorm start only when the weather thread exists
    // and the sound engine runs (EngineFlag); each is announced to following PCs either way ('W',
    // 'R', 'U' with 1). Weather off stops clouds, rain, the rumble and the thunderstorm in this
    // order (a step that fails ends the sequence), clears the weather field (weatherStatus 0) and
    // announces '0' with 1.
    void DoWolken();
    void DoRegen();
    void DoGewitter();
    void DoWetterAus();
    // The weather menu's own phase items (tpMorgen..tpNacht): the weather thread is created when
    // it does not exist and starts that phase's room-light program (initialise the light, extras).
    // The clock is not touched.
    void StartWeatherPhase(int aPhase);

    // The room-light menu; each needs a room-light interface (pmRaumTyp not 0) and a room light,
    // and handles a colour only when its channel setting (pmRaumWeiss, pmRaumRot, pmRaumGruen,
    // pmRaumBlau) is above 0. All on: every colour to its maximum (pmWeissMax, ...). All off: every
    // colour 0 and the weather's AllesStop, done twice. One colour (kWeiss..kBlau) on: to its
    // maximum, only when the room light has that colour (pmRaumHatWs, ...); off: 0.
    void RoomLightAllOn();
    void RoomLightAllOff();
    void RoomLightColour(int aColour, bool aOn);
    // Switches the light at an output (shift position 1..800, Devo address 1..240 or DCC address)
    // and wakes that system's output thread so the change goes out at once. False when no light
    // of the loaded layout sits at that output.
    bool SwitchLight(TLichtSystem aSystem, int aAddress, bool aOn);
    // ---- The layout view ----
    // Running: switches the point at aKey by hand (lit: off, else on) and wakes its output
    // thread. False when no point is there.
    bool SwitchByHand(const TLightKey& aKey);
    // Editing: the point at aKey blinks on its shift-bus output (points of the other systems have
    // none) and is shown dark; the output threads start so the blink reaches the layout.
    void StartBlinkTest(const TLightKey& aKey);
    // Ends a blink test: no output blinks, and the output threads of aSystem (of every system
    // for lsUnbekannt) stop. Nothing happens while running or when no test runs.
    void StopBlinkTest(TLichtSystem aSystem);
    bool BlinkTestRunning() const;
    // Editing: the point at aFrom moves to (aX, aY). False when no point is there.
    bool MoveLight(const TLightKey& aFrom, int aX, int aY);
    // The clock's time (a day fraction) and speed index, while running.
    void SetModelTime(double aTime);
    void SetSpeed(int aFaktor);
    // Switches a switching group by hand (true: on), while running.
    void SwitchGroup(int aGroup, bool aOn);
    // The clock's time (a day fraction) and speed index together, while running.
    void SetClock(double aTime, int aFaktor);
    // The light point at a shift-bus module (1..10) and port (1..40), as the network names it:
    // the first one of RunListeHigh, else of RunListeLow, on when off or off when on; also while
    // stopped. Other addresses do nothing.
    void SchalteLicht(int aModul, int aPort, bool aOn);
    // Every light of a group that exists (aGruppe > 0) in all four run lists on or off; with
    // aImClock the running clock takes the group's state too.
    void SchalteGruppe(int aGruppe, bool aOn, bool aImClock);
    // Writes one room-light channel (1..512; others are ignored) when a room light exists.
    void SetRoomLightChannel(int aKanal, int aWert);
    // Asks the room light to refresh its monitor.
    void RefreshRoomLightMonitor();

    // wmKorvell: the high word of aParam1 is the command. 2/3: the shift-bus light at module
    // (aParam2 bits 24-28) 1..10 and port (bits 16-21) 1..40 on (low word 1) or off; 3 starts a
    // storm light by sound (it flickers until switched off). 4: with low word 1 every storm light
    // flashes (while running). 5: the room light flashes (pmUnwetterBlitzExtraBlitz > 0). 6: the
    // group in the high word of aParam2, when it exists, on (low word 1) or off in every run list
    // and in the clock. 7: the fireworks sound. Anything else is ignored.
    void SetLichtVonWindow(quint32 aParam1, quint32 aParam2);
    // wmKorvellDemo: the low word of aParam2 is a type code, its high word 1 shows that type's
    // demonstration lights on module 1 (any other value only removes the current ones); type 99
    // adds a plain light at the port in the high word of aParam1. Starts the run when it is off.
    // The lights are removed kDemoOffMs after they were switched off; requests arriving meanwhile
    // wait their turn.
    void SetDemoLicht(quint32 aParam1, quint32 aParam2);
    // wmMelder: a push-button input changed (aOn 1 pressed, 0 released; module in the high word of
    // aInput, input in the low word). While running it switches the point the push-button map
    // gives for that input. The HSI-88 reader's reports arrive here.
    void Melder(int aOn, quint32 aInput);
    // wmDMX: room-light channel aParam1 := aParam2, when pmRaumTyp is 1..5 and a room light exists.
    void SetDmxVonWindow(quint32 aParam1, quint32 aParam2);
    // wmUpdateIni: reads the connection file and then the settings again.
    void UpdateIni();
    // Passes a text on to the status bar (for the parts that reach the user through this object).
    // Panel 9 holds the notes and errors of the hardware and the layout; they go to the log too.
    void ShowStatus(int aPanel, const QString& aText);

signals:
    void runningChanged(bool aRunning);
    // The clock: model time (ms of the day), day phase (TTagesphase), speed index.
    void timeChanged(int aNowTime);
    void phaseChanged(int aPhase);
    void speedChanged(int aFaktor);
    // An output system started or stopped.
    void outputStateChanged(const kv::TOutputState& aState);
    // A text for the status bar, by panel.
    void statusText(int aPanel, const QString& aText);
    // The consumption of the lit lights ("0.57 Amp.").
    void powerTextChanged(const QString& aText);
    // The places to draw again; aAll: more than could be listed, draw everything.
    void lightsToRepaint(const QList<kv::TLightKey>& aKeys, bool aAll);
    // The room light's channels 1..512 (channel n at index n-1), for the DMX monitor.
    void roomLightChannels(const QByteArray& aChannels);
    // The room light was set or stopped: whether its driver found its device, and what it said.
    void roomLightStateChanged(bool aEnabled, const QString& aStatus);
    // A weather status code for the weather field of the status bar (TWetterStatus).
    void weatherStatus(int aCode);
    // The message for the other program's room form (a storm light went on).
    void raumFormMessage();
    // A start was refused: outputs are used by more than one light (they are marked red).
    void duplicateOutputsFound();
    // For the PCs that follow this clock (and the window-message clients): 'g' the run started,
    // 's' it stopped (value 0); 'W', 'R', 'U' clouds, rain, thunderstorm started and '0' weather
    // off (value 1).
    void peerCommand(char aCommand, int aValue);
    // A phase jump's speed index, for the same followers.
    void phaseSpeedAnnounced(int aFaktor);
    // The clock switched a group by command (also when nothing changed): its name and state, for
    // the companion app.
    void groupSwitched(const QString& aName, bool aAktiv);

private:
    class TPostReceiver;
    struct TDemoRequest {
        quint32 Param1 = 0;
        quint32 Param2 = 0;
    };

    // The shift-bus module and port of a light.
    using TModulPort = std::pair<std::uint16_t, std::uint16_t>;

    void TakeRepaints();
    void SwitchAllOff();
    // The places of the lights involved in a double use of an output (empty: none).
    std::vector<TModulPort> FindDoublyUsedOutputs();
    // Marks the active shift-bus lights at these places of the loaded lists.
    static void MarkAlarm(const std::vector<TModulPort>& aPlaces);
    // Loads the active lights again while running and switches them as their groups stand.
    void ReloadRunning();
    void ReapplyGroups();
    bool RoomLightReady() const;
    // Starts the outputs and the clock on the lists as they are.
    void StartProcess(double aStart, int aFaktor);
    void WakeOutputs();
    void SwitchModulPort(int aModul, int aPort, bool aOn, bool aBySound);
    void SwitchGroupLights(int aGruppe, bool aOn, bool aImClock = true);
    void BlitzeEin();
    void NextDemo();
    void FinishDemo(TDemoRequest aRequest);
    // Forgets the demonstration lights when someone else has destroyed lights since they were
    // placed (a reload destroys them with everything else).
    void ForgetStaleDemo();
    void RemoveDemo(int aSlot);
    void NoteDemoLists();

    ILayoutSource& layout_;
    std::array<std::unique_ptr<IOutputThread>, 4> outputs_; // by TLichtSystem lsVIZ..lsDCC
    std::unique_ptr<TZeitgeber> clock_;
    QUdpSocket statisticsSocket_;
    std::unique_ptr<TStatisticsReporter> statisticsReporter_;
    std::unique_ptr<TStatistikThread> statisticsThread_;
    TRepaintRequests repaints_;
    std::vector<TLightKey> drained_;
    QTimer repaintTimer_;
    bool running_ = false;
    std::unique_ptr<TRaumOut> roomLight_;
    std::atomic<bool> monitorPending_{false};
    std::optional<std::pair<double, int>> lastStart_; // start time and speed of the last start

    std::array<TLicht*, kDemoSlots> demo_{};
    std::uint64_t demoGeneration_ = 0; // RunListGeneration() when the demonstration was placed
    std::deque<TDemoRequest> demoQueue_;
    bool demoBusy_ = false;
    TDelay delay_;
    std::function<void()> startFireworks_;
    std::unique_ptr<TPostReceiver> post_;
    std::atomic<int> phase_{0}; // the clock's day phase (TTagesphase), for the weather thread
    std::unique_ptr<TWeatherHost> weather_;
    std::unique_ptr<THardware> hardware_;
    TPushButtonInput pushButtons_;
};

} // namespace kv

Q_DECLARE_METATYPE(kv::TOutputState)
Q_DECLARE_METATYPE(kv::TLightKey)
