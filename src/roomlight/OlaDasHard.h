#pragma once
// The DMX library's command set on Linux: the room light's 512 channels go to a running OLA
// daemon (olad), which drives whatever DMX interface it is configured for.
//
// OPEN connects to olad's RPC port on this PC (olad is never started from here) and answers 1,
// or 0 when olad does not run; DMXOUT sends the channels to the universe of the setting
// pmRaumDMXUniverse, read on OPEN; CLOSE ends the connection. INIT, DMXOUTOFF and PORTREAD have
// nothing to do. Built without OLA, Load answers false and Problem says why.

#include "roomlight/DasHard.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace kv {

class OlaDasHard : public IDasHard {
public:
    struct Options {
        std::uint16_t RpcPort = 9010; // olad's default RPC port
    };

    OlaDasHard();
    explicit OlaDasHard(Options aOptions);
    ~OlaDasHard() override;
    OlaDasHard(const OlaDasHard&) = delete;
    OlaDasHard& operator=(const OlaDasHard&) = delete;

    // True when this program was built with OLA.
    static bool Available();

    bool Load() override;
    int DasHardCommand(int aCommand, int aParam, unsigned char* aBloc) override;
    void Release() override;
    std::string Problem() const override;

private:
    struct Verbindung;
    int Oeffnen();
    void Schliessen();
    int Senden(int aAnzahl, const unsigned char* aBloc);

    const Options options_;
    mutable std::mutex mutex_; // the connection and the problem text
    std::unique_ptr<Verbindung> verbindung_;
    unsigned universum_ = 1;
    std::string problem_;
};

} // namespace kv
