#include "roomlight/RaumDMX.h"

#include <array>

namespace kv {

namespace {

constexpr int kSendePause = 4000; // ms between two passes of an enabled driver
constexpr int kLeerlauf = 1000;   // ms per idle step of a disabled driver

} // namespace

TRaumDMX::TRaumDMX(std::unique_ptr<IDasHard> aDasHard, OhneOeffnen) : DasCommand(std::move(aDasHard)) {}

TRaumDMX::TRaumDMX(std::unique_ptr<IDasHard> aDasHard) : TRaumDMX(std::move(aDasHard), OhneOeffnen{})
{
    int r = 0;
    if (Laden()) {
        // One guarded sequence: an exception ends it where it happened. A failing CLOSE leaves r
        // at 0 (OPEN is not sent); a failing OPEN leaves r at what CLOSE answered.
        try {
            r = Command(DHC_CLOSE, 0, nullptr);
            r = Command(DHC_OPEN, 0, nullptr);
            if (r >= 1)
                Command(DHC_DMXOUTOFF, 0, nullptr);
        } catch (...) {
        }
    }
    Geoeffnet(r);
    if (!geoeffnet_ && eintrag_) {
        try {
            Command(DHC_CLOSE, 0, nullptr);
        } catch (...) {
        }
        Freigeben();
    }
}

TRaumDMX::~TRaumDMX()
{
    Stop();
    if (geoeffnet_) {
        try {
            Command(DHC_CLOSE, 0, nullptr);
        } catch (...) {
        }
    }
    Freigeben();
}

bool TRaumDMX::Laden()
{
    try {
        eintrag_ = DasCommand && DasCommand->Load();
    } catch (...) {
        eintrag_ = false;
    }
    return eintrag_;
}

int TRaumDMX::Command(int aCommand, int aParam, unsigned char* aBloc)
{
    return DasCommand->DasHardCommand(aCommand, aParam, aBloc);
}

void TRaumDMX::Geoeffnet(int aErgebnis)
{
    geoeffnet_ = aErgebnis > 0;
    Enabled = geoeffnet_;
    if (geoeffnet_)
        return;
    std::string problem = DasCommand ? DasCommand->Problem() : std::string();
    if (problem.empty())
        problem = "DMX: kein Interface gefunden";
    SetStatus(std::move(problem));
}

void TRaumDMX::Freigeben()
{
    if (freigegeben_ || !DasCommand)
        return;
    freigegeben_ = true;
    try {
        DasCommand->Release();
    } catch (...) {
    }
}

void TRaumDMX::Senden()
{
    std::array<unsigned char, kDmxKanaele> block;
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = Buffer[i + 1].load(std::memory_order_relaxed);
    try {
        Command(DHC_DMXOUT, kDmxKanaele, block.data());
    } catch (...) {
        // A failed transmission is not repeated; the next change sends everything again.
    }
}

void TRaumDMX::Execute(OwnedThread& aThread)
{
    while (Enabled && !aThread.StopRequested()) {
        if (Changed) {
            Changed = false;
            Senden();
        }
        NachDemSenden();
        // A change made during the pause is sent on the next pass.
        SleepMs(aThread, kSendePause);
        try {
            Command(DHC_PORTREAD, 0, nullptr);
        } catch (...) {
        }
    }
    while (!aThread.StopRequested())
        SleepMs(aThread, kLeerlauf);
}

TRaumDMXsunlite::TRaumDMXsunlite(std::unique_ptr<IDasHard> aDasHard) : TRaumDMX(std::move(aDasHard), OhneOeffnen{})
{
    FlagStatusMonitor = false;
    int r = 0;
    if (Laden()) {
        try {
            Command(DHC_INIT, 0, nullptr);
            r = Command(DHC_OPEN, 0, nullptr);
        } catch (...) {
        }
    }
    Geoeffnet(r);
}

// The thread reads virtual NachDemSenden: it ends before this object stops being a sunlite driver.
// TRaumDMX's destructor then closes and releases, once each.
TRaumDMXsunlite::~TRaumDMXsunlite() { Stop(); }

void TRaumDMXsunlite::NachDemSenden()
{
    if (FlagStatusMonitor) {
        SyncMonitor();
        FlagStatusMonitor = false;
    }
}

} // namespace kv
