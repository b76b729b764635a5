/*
 * Makes, stores and checks the web panel's pairing code and limits each browser's message rate.
 * HashPairingCode builds the stored form from Digest over the salt and then the code.
 * CheckPairingCode splits that form at '$', recomputes Digest with the stored salt and compares
 * the result through ConstantTimeEqual. TRateLimit is a token bucket that the caller feeds with
 * its own millisecond clock.
 */
#include "webpanel/WebAccess.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>

namespace kv::web {
namespace {

constexpr char kAlphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr int kCodeLength = 8;
constexpr int kSaltBytes = 16;

QByteArray Digest(const QString& aCode, const QByteArray& aSalt)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(aSalt);
    hash.addData(aCode.toUtf8());
    return hash.result();
}

} // namespace

QString NewPairingCode()
{
    QString code;
    // sizeof counts the closing NUL, so one less gives the 31 letters, and bounded(size) picks an
    // index from 0 to 30.
    constexpr auto size = static_cast<quint32>(sizeof(kAlphabet) - 1);
    for (int i = 0; i < kCodeLength; ++i)
        code += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(size)]);
    return code;
}

QString HashPairingCode(const QString& aCode)
{
    QByteArray salt(kSaltBytes, '\0');
    for (char& b : salt)
        b = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return HashPairingCode(aCode, salt);
}

QString HashPairingCode(const QString& aCode, const QByteArray& aSalt)
{
    return QString::fromLatin1(aSalt.toHex()) + QLatin1Char('$') + QString::fromLatin1(Digest(aCode, aSalt).toHex());
}

bool CheckPairingCode(const QString& aStored, const QString& aCode)
{
    const qsizetype split = aStored.indexOf(QLatin1Char('$'));
    // A split of 0 means an empty salt part and -1 means there is no '$' at all; both count as
    // malformed, as does an empty code.
    if (split <= 0 || aCode.isEmpty())
        return false;
    const QByteArray salt = QByteArray::fromHex(aStored.left(split).toLatin1());
    const QByteArray stored = QByteArray::fromHex(aStored.mid(split + 1).toLatin1());
    // A SHA-256 digest is 32 bytes, so a hash part of any other length is refused before any
    // comparing.
    if (salt.isEmpty() || stored.size() != 32)
        return false;
    return ConstantTimeEqual(Digest(aCode, salt), stored);
}

bool ConstantTimeEqual(const QByteArray& aLeft, const QByteArray& aRight)
{
    if (aLeft.size() != aRight.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < aLeft.size(); ++i)
        diff |= static_cast<unsigned char>(aLeft[i] ^ aRight[i]);
    return diff == 0;
}

bool TRateLimit::Take(std::int64_t aNowMs)
{
    constexpr std::int64_t kOne = 1000;
    // The refill is the elapsed ms times kPerSecond thousandths: 500 ms gives 5000, five messages,
    // and the total is capped at 20000. A clock that goes back adds nothing, and last_ keeps the
    // later value.
    if (last_ >= 0 && aNowMs > last_)
        tokens_ = std::min(std::int64_t{kBurst} * kOne, tokens_ + std::min<std::int64_t>(aNowMs - last_, 100'000) * kPerSecond);
    last_ = std::max(last_, aNowMs);
    if (tokens_ < kOne)
        return false;
    tokens_ -= kOne;
    return true;
}

} // namespace kv::web
