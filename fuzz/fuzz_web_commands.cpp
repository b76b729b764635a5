// A browser's WebSocket messages to the web panel: whatever arrives, a command is handed on only
// when it is no longer than the cap, names a known command and carries fields of the right types
// within their ranges; a refusal always gives a short reason.

#include "FuzzCheck.h"

#include "webpanel/WebProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kv::web;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString why;
    const std::optional<TWebCommand> c = ParseCommand(text, why);
    if (!c) {
        KV_FUZZ_CHECK(!why.isEmpty() && why.size() <= 120);
        return 0;
    }
    KV_FUZZ_CHECK(text.size() <= kMaxMessageBytes);
    KV_FUZZ_CHECK(c->Code.size() <= 64);
    switch (c->Kind) {
    case TCommandKind::Phase: KV_FUZZ_CHECK(c->Phase >= 1 && c->Phase <= 4); break;
    case TCommandKind::Group: KV_FUZZ_CHECK(c->Group >= 1); break;
    case TCommandKind::Light:
        KV_FUZZ_CHECK(c->Key.System >= kv::lsVIZ && c->Key.System <= kv::lsSound && c->Key.X >= 0 && c->Key.Y >= 0);
        break;
    default: break;
    }
    return 0;
}
