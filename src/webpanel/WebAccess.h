#pragma once
// Who may use the web panel: the pairing code and the message rate.
//
// The pairing code is a random text shown once in the main window; the settings keep only a
// salted hash of it ("<salt hex>$<SHA-256 hex>"), and a code is checked by hashing it with that
// salt and comparing the two hashes in constant time, so neither the code nor its length leaks
// through the settings, the log or the time an answer takes.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kv::web {

// Eight characters of an alphabet without look-alikes (no 0/O, 1/I/L), from the system's random
// source: about 40 bits.
QString NewPairingCode();
// The stored form of aCode with a new random salt.
QString HashPairingCode(const QString& aCode);
// The stored form of aCode with a given salt (tests).
QString HashPairingCode(const QString& aCode, const QByteArray& aSalt);
// Whether aCode is the code behind aStored; false for an empty or malformed aStored.
bool CheckPairingCode(const QString& aStored, const QString& aCode);
// Equal lengths and bytes, taking the same time wherever they differ.
bool ConstantTimeEqual(const QByteArray& aLeft, const QByteArray& aRight);

// At most kBurst messages at once and kPerSecond on average; the clock is the caller's (ms).
class TRateLimit {
public:
    static constexpr int kBurst = 20;
    static constexpr int kPerSecond = 10;
    // Whether one more message may pass at aNowMs.
    bool Take(std::int64_t aNowMs);

private:
    // In thousandths of a message, so that refilling is exact.
    std::int64_t tokens_ = std::int64_t{kBurst} * 1000;
    std::int64_t last_ = -1;
};

} // namespace kv::web
