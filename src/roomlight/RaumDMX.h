#pragma once
// The USB DMX interfaces of the room light (room-light kinds 2 "DMX USB" and 3 "DMX Sunlite"):
// both speak the DMX library's command set through an IDasHard backend.
//
// The device is opened once in the constructor and Enabled tells whether it answered; it is never
// tested again. An enabled driver sends all 512 channels whenever something changed, then sleeps
// 4 s and reads the port, so the lamps follow at most every 4 s. A disabled driver only idles
// until it is stopped; its channel values are still kept. The owner starts the thread after
// construction (Start) as for every room-light output.

#include "roomlight/DasHard.h"
#include "roomlight/RaumOut.h"

#include <memory>

namespace kv {

// Kind 2: the "DMX USB" interface.
class TRaumDMX : public TRaumOut {
public:
    // Opens the interface: CLOSE, then OPEN, and DMXOUTOFF when OPEN answered >= 1. When it did
    // not, CLOSE once more and release the library.
    explicit TRaumDMX(std::unique_ptr<IDasHard> aDasHard);
    // Stops the thread, then CLOSE when the interface was opened, and releases the library.
    ~TRaumDMX() override;

protected:
    // For TRaumDMXsunlite, which opens the interface its own way: only keeps the backend.
    struct OhneOeffnen {};
    TRaumDMX(std::unique_ptr<IDasHard> aDasHard, OhneOeffnen);

    void Execute(OwnedThread& aThread) override;
    // Called on every pass of an enabled driver, after the channels were sent.
    virtual void NachDemSenden() {}

    // Loads the library and its command entry (once); false when either is missing.
    bool Laden();
    int Command(int aCommand, int aParam, unsigned char* aBloc);
    // Decides Enabled from the answer of OPEN and reports a problem in the status.
    void Geoeffnet(int aErgebnis);
    void Freigeben();

private:
    void Senden();

    std::unique_ptr<IDasHard> DasCommand;
    bool eintrag_ = false;   // the command entry was found
    bool geoeffnet_ = false; // Enabled as decided on opening (Stop clears Enabled)
    bool freigegeben_ = false;
};

// Kind 3: the "DMX Sunlite" interface. Opens with INIT then OPEN, and also refreshes the DMX
// monitor when it asks for it.
class TRaumDMXsunlite : public TRaumDMX {
public:
    explicit TRaumDMXsunlite(std::unique_ptr<IDasHard> aDasHard);
    ~TRaumDMXsunlite() override;

protected:
    void NachDemSenden() override;
};

} // namespace kv
