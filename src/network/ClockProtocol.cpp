/*
 * Turns clock-link datagrams into commands and builds the datagrams sent the other way.
 * ScanClockLink walks a datagram byte by byte, reading a command after each start byte and keeping
 * only the kinds the given role accepts. The builders lay out the same byte forms: a start byte,
 * an opcode, then fixed arguments. PackZentraluhrZeit and UnpackZentraluhrZeit convert an "HH:MM"
 * text to and from one 32-bit value.
 */
#include "network/ClockProtocol.h"

#include "network/RemoteProtocol.h"

#include <algorithm>

namespace kv {
namespace {

// Indexes the datagram from 1 and answers 0 for any index outside it, so reads past the end never
// fail but yield zeros.
class TBytes {
public:
    explicit TBytes(std::span<const std::uint8_t> aData) : data_(aData) {}
    std::size_t Length() const { return data_.size(); }
    std::uint8_t At(std::size_t i) const { return i >= 1 && i <= data_.size() ? data_[i - 1] : 0; }

private:
    std::span<const std::uint8_t> data_;
};

bool IsWeatherLetter(std::uint8_t c) { return c == '0' || c == 'B' || c == 'G' || c == 'R' || c == 'U' || c == 'W'; }

} // namespace

// The result is empty when the datagram is empty or longer than kMaxCommandDatagram. Each pass
// reads one start byte at i, and advance counts the extra bytes the command used, so i moves on by
// advance + 1. The loop ends once i reaches len, so the last byte is never read as a start byte.
std::vector<TClockCommand> ScanClockLink(std::span<const std::uint8_t> aDatagram, TClockRole aRole)
{
    std::vector<TClockCommand> out;
    if (aDatagram.empty() || aDatagram.size() > kMaxCommandDatagram)
        return out;
    const TBytes b(aDatagram);
    const std::size_t len = b.Length();
    std::size_t i = 1;
    do {
        std::size_t advance = 0;
        const std::uint8_t start = b.At(i);
        if (start == kClockCommand) {
            const std::uint8_t op = b.At(i + 1);
            TClockCommand c;
            switch (op) {
            case zcAnmelden: {
                // Only the leader reads registrations; for any other role the scan skips the
                // opcode byte.
                if (!aRole.Leader) {
                    advance = 1;
                    break;
                }
                // The text up to ";"; without one the scan ends with the datagram.
                std::size_t j = i + 2;
                while (j <= len && b.At(j) != ';')
                    ++j;
                // With no ';' this makes i equal len + 1, which ends the loop.
                if (j > len) {
                    advance = len - i;
                    break;
                }
                const std::size_t n = j - (i + 2);
                // The text between the opcode and ';' must be 7 to 15 characters long; other
                // lengths are skipped silently. The scan still resumes after the ';'.
                if (n >= 7 && n <= 15) {
                    c.Kind = TClockCommand::ccRegister;
                    for (std::size_t k = i + 2; k < j; ++k)
                        c.Text.push_back(static_cast<char>(b.At(k)));
                    out.push_back(c);
                }
                // Sets i to the byte just after the ';'.
                advance = j - i;
                break;
            }
            case zcZeit:
                // A time needs at least five bytes after the start byte; a shorter rest ends the
                // whole scan.
                if (i + 5 > len)
                    return out;
                // A role that is not a follower leaves advance at 0, so the time's bytes are
                // scanned as possible start bytes.
                if (aRole.Follower) {
                    c.Kind = TClockCommand::ccTime;
                    for (std::size_t k = i + 2; k <= i + 6; ++k)
                        c.Text.push_back(static_cast<char>(b.At(k)));
                    out.push_back(c);
                    advance = 5;
                }
                break;
            case zcLauf:
                if (aRole.Follower && (b.At(i + 2) == 'g' || b.At(i + 2) == 's')) {
                    c.Kind = TClockCommand::ccRun;
                    c.Letter = static_cast<char>(b.At(i + 2));
                    out.push_back(c);
                }
                advance = 2;
                break;
            case zcFaktor: {
                if (i + 1 > len)
                    return out;
                // The factor is sent as '0' + n. For example, ':' decodes to 10, while any byte
                // below '0' gives a negative value and is dropped.
                const int faktor = static_cast<int>(b.At(i + 2)) - '0';
                if (aRole.Follower && faktor >= 0 && faktor <= 12) {
                    c.Kind = TClockCommand::ccSpeed;
                    c.Value = faktor;
                    out.push_back(c);
                }
                advance = 1;
                break;
            }
            case zcPhase: {
                if (i + 1 > len)
                    return out;
                const std::uint8_t letter = b.At(i + 2);
                if (aRole.Follower && (letter == 'A' || letter == 'M' || letter == 'N' || letter == 'T')) {
                    c.Kind = TClockCommand::ccPhase;
                    c.Letter = static_cast<char>(letter);
                    out.push_back(c);
                }
                advance = 1;
                break;
            }
            case zcKanal:
                if (i + 2 > len)
                    return out;
                if (aRole.Follower && b.At(i + 2) != 0) {
                    c.Kind = TClockCommand::ccChannel;
                    c.Kanal = b.At(i + 2);
                    c.Value = b.At(i + 3);
                    out.push_back(c);
                }
                advance = 2;
                break;
            case zcWetter: {
                if (i + 1 > len)
                    return out;
                const std::uint8_t letter = b.At(i + 2);
                // An unknown weather letter leaves advance at 0, so the scan goes on with the next
                // byte.
                if (IsWeatherLetter(letter)) {
                    if (aRole.Follower) {
                        c.Kind = TClockCommand::ccWeather;
                        c.Letter = static_cast<char>(letter);
                        c.Sign = static_cast<char>(b.At(i + 3));
                        out.push_back(c);
                    }
                    advance = 2;
                }
                break;
            }
            default: advance = 1; break;
            }
        } else if (start == kDisplayReply) {
            const std::uint8_t what = b.At(i + 1);
            TClockCommand c;
            // A reply to a search counts only when the byte after ruSuche is ruSucheAntwort.
            if (what == ruSuche && b.At(i + 2) == ruSucheAntwort) {
                c.Kind = TClockCommand::ccSearchReply;
                out.push_back(c);
            } else if (what == ruAdresse) {
                c.Kind = TClockCommand::ccAddressReply;
                // The six MAC bytes sit at offsets 8 to 13 after the start byte; bytes past the
                // end read as 0.
                for (std::size_t k = 0; k < 6; ++k)
                    c.Mac[k] = b.At(i + 8 + k);
                // Complete marks whether all six MAC bytes were inside the datagram.
                c.Complete = i + 13 <= len;
                out.push_back(c);
            }
            // The scan goes on with the next byte.
        }
        i += advance + 1;
    } while (i < len);
    return out;
}

namespace {
std::vector<std::uint8_t> Command(std::uint8_t aOp, std::initializer_list<std::uint8_t> aArgs)
{
    std::vector<std::uint8_t> d{kClockCommand, aOp};
    d.insert(d.end(), aArgs.begin(), aArgs.end());
    return d;
}
} // namespace

// Appends ';' after the address text, matching the terminator ScanClockLink looks for.
std::vector<std::uint8_t> ClockRegistration(std::string_view aMyIP)
{
    std::vector<std::uint8_t> d{kClockCommand, zcAnmelden};
    d.insert(d.end(), aMyIP.begin(), aMyIP.end());
    d.push_back(';');
    return d;
}

std::vector<std::uint8_t> ClockTime(std::string_view aHHMM)
{
    std::vector<std::uint8_t> d{kClockCommand, zcZeit};
    // Always sends exactly five characters. A shorter text is padded with zero bytes and a longer
    // one is cut off.
    for (std::size_t k = 0; k < 5; ++k)
        d.push_back(k < aHHMM.size() ? static_cast<std::uint8_t>(aHHMM[k]) : 0);
    return d;
}

std::vector<std::uint8_t> ClockRun(char aGS) { return Command(zcLauf, {static_cast<std::uint8_t>(aGS)}); }

std::vector<std::uint8_t> ClockSpeed(int aFaktor)
{
    // Clamps to 0–12 and encodes the value as a character, so 12 becomes '0' + 12, the same form
    // the scanner decodes.
    return Command(zcFaktor, {static_cast<std::uint8_t>('0' + std::clamp(aFaktor, 0, 12))});
}

std::vector<std::uint8_t> ClockWeather(char aLetter, bool aOn)
{
    return Command(zcWetter, {static_cast<std::uint8_t>(aLetter), static_cast<std::uint8_t>(aOn ? '+' : '-')});
}

std::uint32_t PackZentraluhrZeit(std::string_view aHHMM)
{
    const auto at = [&](std::size_t k) -> std::uint32_t {
        return k < aHHMM.size() ? static_cast<std::uint8_t>(aHHMM[k]) : 0u;
    };
    // Skips index 2, the separator, so "12:34" packs as '1','2','3','4' into 0x31323334. Missing
    // characters pack as 0.
    return at(0) << 24 | at(1) << 16 | at(3) << 8 | at(4);
}

std::string UnpackZentraluhrZeit(std::uint32_t aValue)
{
    std::string s;
    s.push_back(static_cast<char>((aValue >> 24) & 0xFF));
    s.push_back(static_cast<char>((aValue >> 16) & 0xFF));
    // Puts back the separator that packing dropped, so 0x31323334 gives "12:34" again.
    s.push_back(':');
    s.push_back(static_cast<char>((aValue >> 8) & 0xFF));
    s.push_back(static_cast<char>(aValue & 0xFF));
    return s;
}

std::vector<std::uint8_t> DisplayShort(std::uint8_t aWhat) { return Command(ruKurz, {aWhat}); }

std::vector<std::uint8_t> DisplayTime(const TDisplayTime& aTime)
{
    // The text is capped at 255 bytes so its length fits in the single length byte that follows
    // the twelve-byte header.
    const std::size_t n = std::min<std::size_t>(aTime.Text.size(), 255);
    std::vector<std::uint8_t> d{kClockCommand,
                                ruZeit,
                                static_cast<std::uint8_t>(aTime.Running ? 1 : 0),
                                static_cast<std::uint8_t>(aTime.Stunde),
                                static_cast<std::uint8_t>(aTime.Minute),
                                static_cast<std::uint8_t>(aTime.Sekunde),
                                0,
                                aTime.Rot,
                                aTime.Gruen,
                                aTime.Blau,
                                aTime.Hintergrund,
                                static_cast<std::uint8_t>(n)};
    d.insert(d.end(), aTime.Text.begin(), aTime.Text.begin() + static_cast<std::ptrdiff_t>(n));
    return d;
}

} // namespace kv
