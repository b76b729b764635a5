/*
 * Maps the DMX command set onto an OLA streaming client and is compiled in two forms, chosen by
 * KORVELL_HAS_OLA. With OLA, OPEN sets up a connection, DMXOUT sends the block to the chosen
 * universe, and CLOSE stops it. Without OLA, Load and OPEN only record why nothing can work. One
 * mutex guards the connection, the universe and the problem text.
 */
#include "roomlight/OlaDasHard.h"

#include "roomlight/RoomLightTypes.h"
#include "settings/ProgramSettings.h"

#include <algorithm>

#if KORVELL_HAS_OLA
#include <ola/DmxBuffer.h>
#include <ola/client/StreamingClient.h>
#endif

namespace kv {

#if KORVELL_HAS_OLA

struct OlaDasHard::Verbindung {
    explicit Verbindung(const ola::client::StreamingClient::Options& aOptions) : Client(aOptions) {}
    ola::client::StreamingClient Client;
};

bool OlaDasHard::Available() { return true; }

#else

// Empty so that the unique_ptr to it can still be declared and destroyed in a build without OLA.
struct OlaDasHard::Verbindung {};

bool OlaDasHard::Available() { return false; }

#endif

OlaDasHard::OlaDasHard() : OlaDasHard(Options{}) {}

OlaDasHard::OlaDasHard(Options aOptions) : options_(aOptions) {}

// Release closes any open connection before the object goes away.
OlaDasHard::~OlaDasHard() { Release(); }

bool OlaDasHard::Load()
{
    std::lock_guard lock(mutex_);
    if (!Available()) {
        problem_ = "DMX: Korvell wurde ohne OLA gebaut (libola-dev fehlt)";
        return false;
    }
    return true;
}

int OlaDasHard::DasHardCommand(int aCommand, int aParam, unsigned char* aBloc)
{
    switch (aCommand) {
    case DHC_OPEN: return Oeffnen();
    case DHC_CLOSE: Schliessen(); return 0;
    case DHC_DMXOUT: return Senden(aParam, aBloc);
    // Unknown command numbers also answer 0.
    default: return 0; // DHC_INIT, DHC_DMXOUTOFF, DHC_PORTREAD: olad needs none of them
    }
}

void OlaDasHard::Release() { Schliessen(); }

std::string OlaDasHard::Problem() const
{
    std::lock_guard lock(mutex_);
    return problem_;
}

#if KORVELL_HAS_OLA

int OlaDasHard::Oeffnen()
{
    std::lock_guard lock(mutex_);
    // A second OPEN answers 1 with the existing connection and does not read the universe setting
    // again.
    if (verbindung_)
        return 1;
    ola::client::StreamingClient::Options options;
    options.auto_start = false; // olad is the user's service: never started from here
    options.server_port = options_.RpcPort;
    auto verbindung = std::make_unique<Verbindung>(options);
    // On failure the new client is dropped here and any earlier connection state is unchanged.
    if (!verbindung->Client.Setup()) {
        problem_ = "DMX: olad läuft nicht (RPC-Port " + std::to_string(options_.RpcPort) + ")";
        return 0;
    }
    verbindung_ = std::move(verbindung);
    // A negative setting gives universe 0.
    universum_ = static_cast<unsigned>(std::max(0, pmRaumDMXUniverse.Load()));
    // A successful open clears the problem text left by an earlier failure.
    problem_.clear();
    return 1;
}

void OlaDasHard::Schliessen()
{
    // The connection is taken out under the lock but stopped after the lock is released. A second
    // call finds nothing and does nothing.
    std::unique_ptr<Verbindung> verbindung;
    {
        std::lock_guard lock(mutex_);
        verbindung = std::move(verbindung_);
    }
    if (verbindung)
        verbindung->Client.Stop();
}

int OlaDasHard::Senden(int aAnzahl, const unsigned char* aBloc)
{
    std::lock_guard lock(mutex_);
    // These cases answer 0 without changing the problem text.
    if (!verbindung_ || aBloc == nullptr || aAnzahl <= 0)
        return 0;
    ola::DmxBuffer daten;
    // A longer block is cut to kDmxKanaele channels.
    daten.Set(aBloc, static_cast<unsigned>(std::min(aAnzahl, kDmxKanaele)));
    if (!verbindung_->Client.SendDmx(universum_, daten)) {
        // The connection is kept after a failed send, so the next DMXOUT tries again with the same
        // client.
        problem_ = "DMX: Verbindung zu olad verloren";
        return 0;
    }
    return 1;
}

#else

int OlaDasHard::Oeffnen()
{
    std::lock_guard lock(mutex_);
    problem_ = "DMX: Korvell wurde ohne OLA gebaut (libola-dev fehlt)";
    return 0;
}

void OlaDasHard::Schliessen() {}

int OlaDasHard::Senden(int, const unsigned char*) { return 0; }

#endif

} // namespace kv
