/*
 * Packs files into one zlib stream and unpacks them again. In the stream, each entry is a
 * fixed-size header (version word, short-string name, byte size, and in version 4 two more short
 * strings) followed by exactly that many file bytes, and reading stops at a header of size 0.
 * WriteArchive writes version-4 headers through TDeflater into a QSaveFile. ReadArchive inflates
 * through TInflater, takes version 3 or 4 from the first version word and stages each wanted entry
 * as a numbered file, deleting every staged file on any failure.
 */
#include "storage/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kv {

namespace {

// One buffer size, 65536 bytes, serves the inflater input, the deflater output and the copy loops.
constexpr std::size_t kChunk = std::size_t{64} * 1024;
// More wanted entries than this is no archive Korvell wrote (it writes five at most).
constexpr int kMaxStagedFiles = 64;

// ---- Little-endian fields and short strings ----

template <typename T>
void Put(std::uint8_t* at, T value)
{
    using U = std::make_unsigned_t<T>;
    // Fields are little-endian whatever the host's byte order: Put<std::int32_t>(-1) writes FF FF
    // FF FF. Get reads those bytes back as -1 through the unsigned type, so no signed value is
    // ever shifted.
    auto u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

template <typename T>
T Get(const std::uint8_t* at)
{
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u = static_cast<U>(u | (static_cast<U>(at[i]) << (8 * i)));
    return static_cast<T>(u);
}

// A short string of aWidth bytes: the length byte and up to aWidth - 1 characters.
void PutShortString(std::uint8_t* at, std::size_t aWidth, const QByteArray& text)
{
    // The length is clamped to aWidth - 1, so with a width of 65 a 70-byte name keeps its first 64
    // bytes. The bytes after the text stay as the caller zeroed them.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.size()), aWidth - 1);
    at[0] = static_cast<std::uint8_t>(n);
    std::memcpy(at + 1, text.constData(), n);
}

QByteArray GetShortString(const std::uint8_t* at, std::size_t aWidth)
{
    // Clamping the stored length byte, which can be up to 255 in a damaged header, keeps the read
    // inside the field: at most aWidth - 1 bytes are taken.
    const std::size_t n = std::min<std::size_t>(at[0], aWidth - 1);
    return QByteArray(reinterpret_cast<const char*>(at + 1), static_cast<qsizetype>(n));
}

QString Text(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

// ---- zlib streams over files ----

class TInflater {
public:
    // ok_ records whether zlib initialised. Read checks it on every pass, so after a failed init
    // every read fails.
    explicit TInflater(QFile& aFile) : file_(aFile) { ok_ = inflateInit(&z_) == Z_OK; }
    ~TInflater() { inflateEnd(&z_); }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    // Fills aOut completely; false when the stream ends first or is damaged.
    bool Read(std::uint8_t* aOut, std::size_t aCount)
    {
        z_.next_out = aOut;
        z_.avail_out = static_cast<uInt>(aCount);
        // Loops until the caller's buffer is full, refilling the input from the file one chunk at
        // a time. Z_BUF_ERROR only means no progress was possible and is not treated as damage.
        while (z_.avail_out > 0) {
            // Once the stream has ended, no more bytes can come. A Read that fills its buffer
            // exactly at the end still returns true; the next one returns false.
            if (!ok_ || ended_)
                return false;
            if (z_.avail_in == 0) {
                const qint64 got = file_.read(reinterpret_cast<char*>(in_.data()), static_cast<qint64>(in_.size()));
                if (got <= 0) {
                    ok_ = false; // the file ends inside the stream
                    return false;
                }
                z_.next_in = in_.data();
                z_.avail_in = static_cast<uInt>(got);
            }
            const int r = inflate(&z_, Z_NO_FLUSH);
            if (r == Z_STREAM_END)
                ended_ = true;
            else if (r != Z_OK && r != Z_BUF_ERROR)
                ok_ = false;
        }
        return true;
    }

private:
    QFile& file_;
    z_stream z_{};
    std::array<std::uint8_t, kChunk> in_{};
    bool ok_ = false;
    bool ended_ = false;
};

class TDeflater {
public:
    explicit TDeflater(QSaveFile& aFile) : file_(aFile) { ok_ = deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~TDeflater() { deflateEnd(&z_); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    bool Write(const std::uint8_t* aData, std::size_t aCount) { return Run(aData, aCount, Z_NO_FLUSH); }
    bool Finish() { return Run(nullptr, 0, Z_FINISH); }

private:
    // Writes each block deflate produces and repeats while the output buffer came back full, since
    // more may be pending. When finishing, it also repeats until Z_STREAM_END, so Finish drains
    // everything still buffered. A failure sticks in ok_.
    bool Run(const std::uint8_t* aData, std::size_t aCount, int aFlush)
    {
        if (!ok_)
            return false;
        z_.next_in = const_cast<Bytef*>(aData);
        z_.avail_in = static_cast<uInt>(aCount);
        int r = Z_OK;
        do {
            z_.next_out = out_.data();
            z_.avail_out = static_cast<uInt>(out_.size());
            r = deflate(&z_, aFlush);
            if (r == Z_STREAM_ERROR) {
                ok_ = false;
                return false;
            }
            const auto have = static_cast<qint64>(out_.size() - z_.avail_out);
            if (have > 0 && file_.write(reinterpret_cast<const char*>(out_.data()), have) != have) {
                ok_ = false;
                return false;
            }
        } while (z_.avail_out == 0 || (aFlush == Z_FINISH && r != Z_STREAM_END));
        return true;
    }

    QSaveFile& file_;
    z_stream z_{};
    std::array<std::uint8_t, kChunk> out_{};
    bool ok_ = false;
};

// Copies aSize bytes of the stream into aTarget (nullptr: thrown away).
bool CopyOut(TInflater& in, std::int64_t aSize, QFile* aTarget)
{
    // Copies in steps of at most kChunk: 150000 bytes go as 65536, 65536 and 18928. With a null
    // target the bytes are still inflated, which is how an unwanted entry is passed over to reach
    // the next header.
    std::vector<std::uint8_t> buffer(kChunk);
    while (aSize > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(aSize, static_cast<std::int64_t>(kChunk)));
        if (!in.Read(buffer.data(), n))
            return false;
        if (aTarget && aTarget->write(reinterpret_cast<const char*>(buffer.data()), static_cast<qint64>(n)) !=
                           static_cast<qint64>(n))
            return false;
        aSize -= static_cast<std::int64_t>(n);
    }
    return true;
}

void SetError(QString* aError, const QString& aText)
{
    if (aError)
        *aError = aText;
}

} // namespace

// ---- Headers ----

std::array<std::uint8_t, THeader4::kSize> THeader4::Encode() const
{
    // Layout by offset: version at 0, a 65-byte name at 4, the 64-bit size at 69, then two 65-byte
    // strings at 77 and 142. The array starts zeroed, so unused string bytes are 0.
    std::array<std::uint8_t, kSize> b{};
    Put<std::int32_t>(b.data(), Version);
    PutShortString(b.data() + 4, 65, Name);
    Put<std::int64_t>(b.data() + 69, Size);
    PutShortString(b.data() + 77, 65, OrgApp);
    PutShortString(b.data() + 142, 65, OrgHead);
    return b;
}

THeader4 THeader4::Decode(std::span<const std::uint8_t, kSize> aBytes)
{
    THeader4 h;
    h.Version = Get<std::int32_t>(aBytes.data());
    h.Name = GetShortString(aBytes.data() + 4, 65);
    h.Size = Get<std::int64_t>(aBytes.data() + 69);
    h.OrgApp = GetShortString(aBytes.data() + 77, 65);
    h.OrgHead = GetShortString(aBytes.data() + 142, 65);
    return h;
}

std::array<std::uint8_t, THeader3::kSize> THeader3::Encode() const
{
    std::array<std::uint8_t, kSize> b{};
    Put<std::int32_t>(b.data(), Version);
    PutShortString(b.data() + 4, 64, Name);
    Put<std::int32_t>(b.data() + 68, Dummy);
    Put<std::int32_t>(b.data() + 72, Size);
    return b;
}

THeader3 THeader3::Decode(std::span<const std::uint8_t, kSize> aBytes)
{
    THeader3 h;
    h.Version = Get<std::int32_t>(aBytes.data());
    h.Name = GetShortString(aBytes.data() + 4, 64);
    h.Dummy = Get<std::int32_t>(aBytes.data() + 68);
    h.Size = Get<std::int32_t>(aBytes.data() + 72);
    return h;
}

std::optional<QString> TArchiveContent::Staged(const QString& aName) const
{
    for (const TStagedFile& f : Files)
        if (f.Name.compare(aName, Qt::CaseInsensitive) == 0)
            return f.Path;
    return std::nullopt;
}

// ---- Version ----

int GetArchivVersion(const QString& aFileName)
{
    // Returns 0 when the file cannot be opened, when it inflates to fewer than four bytes or when
    // it starts with an unknown version word; otherwise it maps the word to 2, 3 or 4.
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    TInflater in(file);
    std::array<std::uint8_t, 4> version{};
    if (!in.Read(version.data(), version.size()))
        return 0;
    switch (Get<std::int32_t>(version.data())) {
    case 201: return 2;
    case THeader3::kVersion: return 3;
    case THeader4::kVersion: return 4;
    default: return 0;
    }
}

// ---- Writing ----

bool WriteArchive(const QString& aArchive, const QStringList& aFiles, const QString& aOrgApp, const QString& aOrgHead,
                  QString* aError)
{
    // QSaveFile writes to a temporary file, so returning early without commit leaves any existing
    // archive at aArchive unchanged.
    QSaveFile out(aArchive);
    if (!out.open(QIODevice::WriteOnly)) {
        SetError(aError, out.errorString());
        return false;
    }
    TDeflater z(out);
    std::vector<std::uint8_t> buffer(kChunk);
    for (const QString& path : aFiles) {
        QFile file(path);
        // A listed file that does not exist is skipped silently, but one that exists and cannot be
        // opened aborts the whole archive.
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            SetError(aError, path + QStringLiteral(": ") + file.errorString());
            return false;
        }
        THeader4 h;
        // Only the file name is stored, as Latin-1. The origin strings go only into an entry whose
        // name contains "INI.FDB", which is where ReadArchive looks for them.
        h.Name = QFileInfo(path).fileName().toLatin1();
        h.Size = file.size();
        if (h.Name.toUpper().contains("INI.FDB")) {
            h.OrgApp = aOrgApp.toLatin1();
            h.OrgHead = aOrgHead.toLatin1();
        }
        const auto header = h.Encode();
        if (!z.Write(header.data(), header.size())) {
            SetError(aError, out.errorString());
            return false;
        }
        // Exactly h.Size bytes, the size at opening, follow the header. If the file yields fewer,
        // read returns 0 and the whole archive fails.
        std::int64_t left = h.Size;
        while (left > 0) {
            const qint64 got = file.read(reinterpret_cast<char*>(buffer.data()),
                                         std::min<qint64>(left, static_cast<qint64>(buffer.size())));
            if (got <= 0 || !z.Write(buffer.data(), static_cast<std::size_t>(got))) {
                SetError(aError, path + QStringLiteral(": ") + file.errorString());
                return false;
            }
            left -= got;
        }
    }
    // A default-constructed header is written last. Finish flushes zlib's remaining output, and
    // commit replaces the target only if all of that succeeded.
    const auto closing = THeader4{}.Encode();
    if (!z.Write(closing.data(), closing.size()) || !z.Finish() || !out.commit()) {
        SetError(aError, out.errorString());
        return false;
    }
    return true;
}

// ---- Reading ----

bool ArchiveEntryWanted(const QString& aName, int aVersion)
{
    // Rejects names containing "KOPIE VON" or "COPY" in any case, and names starting with a digit,
    // such as "Copy of Layout.fdb" or "2Layout.fdb". Version-3 archives also drop TAMSEL .INI
    // files and names containing FORMSAVE or .LCK.
    const QString upper = aName.toUpper();
    if (upper.contains(QLatin1String("KOPIE VON")) || upper.contains(QLatin1String("COPY")))
        return false;
    if (!aName.isEmpty() && aName.front().isDigit())
        return false;
    if (aVersion == 3) {
        if ((upper.contains(QLatin1String(".INI")) && upper.contains(QLatin1String("TAMSEL"))) ||
            upper.contains(QLatin1String("FORMSAVE")) || upper.contains(QLatin1String(".LCK")))
            return false;
    }
    return true;
}

bool ArchiveEntryNameSafe(const QString& aName)
{
    // A name must be a single path component: no ".", "..", slash, backslash, colon or control
    // character below 0x20.
    if (aName.isEmpty() || aName == QLatin1String(".") || aName == QLatin1String(".."))
        return false;
    return std::none_of(aName.begin(), aName.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20;
    });
}

bool ReadArchive(const QString& aArchive, const QString& aStaging, TArchiveContent& aContent, QString* aError)
{
    // The result is reset first. fail deletes every file staged so far and empties the list, so
    // after false the caller holds no staged files.
    aContent = {};
    const auto fail = [&](const QString& aWhy) {
        for (const TStagedFile& f : aContent.Files)
            QFile::remove(f.Path);
        aContent.Files.clear();
        SetError(aError, aWhy);
        return false;
    };
    QFile file(aArchive);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    TInflater in(file);
    std::array<std::uint8_t, THeader4::kSize> raw{};
    // These four bytes are the first header's version word; they set the version and the header
    // size for the whole archive.
    if (!in.Read(raw.data(), 4))
        return fail(QStringLiteral("not a zlib stream"));
    const std::int32_t first = Get<std::int32_t>(raw.data());
    if (first != THeader4::kVersion && first != THeader3::kVersion)
        return fail(QStringLiteral("unknown archive version %1").arg(first));
    aContent.Version = first == THeader4::kVersion ? 4 : 3;
    const std::size_t headerSize = aContent.Version == 4 ? THeader4::kSize : THeader3::kSize;
    const QDir staging(aStaging);

    for (bool firstHeader = true;; firstHeader = false) {
        // The first pass reads only the rest of the first header. raw is sized for a version-4
        // header; a version-3 header uses only its first THeader3::kSize bytes.
        const std::size_t from = firstHeader ? 4 : 0;
        if (!in.Read(raw.data() + from, headerSize - from))
            return fail(QStringLiteral("the archive ends without its closing entry"));
        QString name;
        std::int64_t size = 0;
        std::int32_t version = 0;
        if (aContent.Version == 4) {
            const THeader4 h = THeader4::Decode(std::span<const std::uint8_t, THeader4::kSize>(raw));
            version = h.Version;
            name = Text(h.Name);
            size = h.Size;
            if (h.Name.toUpper().contains("INI.FDB")) {
                aContent.OrgApp = Text(h.OrgApp);
                aContent.OrgHead = Text(h.OrgHead);
            }
        } else {
            const THeader3 h =
                THeader3::Decode(std::span<const std::uint8_t, THeader3::kSize>(raw.data(), THeader3::kSize));
            version = h.Version;
            name = Text(h.Name);
            size = h.Size;
        }
        // A size of 0 ends reading before the version check, so the closing header's version is
        // never examined and any bytes after it are ignored.
        if (size == 0)
            break; // the closing entry
        if (version != (aContent.Version == 4 ? THeader4::kVersion : THeader3::kVersion))
            return fail(QStringLiteral("a damaged entry header"));
        if (size < 0 || size > kMaxArchiveEntry)
            return fail(QStringLiteral("entry \"%1\" has an impossible size").arg(name));

        // An unsafe or unwanted name is recorded in Skipped and its bytes are passed over. The
        // kMaxStagedFiles limit fails the whole read only for an entry that would be staged.
        QString reason;
        if (!ArchiveEntryNameSafe(name))
            reason = QStringLiteral("not a plain file name");
        else if (!ArchiveEntryWanted(name, aContent.Version))
            reason = QStringLiteral("a copy or a file that is not restored");
        else if (aContent.Files.size() >= kMaxStagedFiles)
            return fail(QStringLiteral("too many entries"));
        if (!reason.isEmpty()) {
            aContent.Skipped.append(name + QStringLiteral(": ") + reason);
            if (!CopyOut(in, size, nullptr))
                return fail(QStringLiteral("entry \"%1\" runs past the end of the archive").arg(name));
            continue;
        }
        // The staging path is "entry-N", where N is the number already staged (entry-0, entry-1,
        // …), so the archive's name never chooses the path. Callers find an entry by name through
        // Staged.
        TStagedFile staged{name, staging.filePath(QStringLiteral("entry-%1").arg(aContent.Files.size()))};
        QFile target(staged.Path);
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(target.errorString());
        // The entry is appended before copying so that fail also removes a partly written file.
        aContent.Files.append(staged);
        if (!CopyOut(in, size, &target))
            return fail(QStringLiteral("entry \"%1\" runs past the end of the archive").arg(name));
        if (!target.flush())
            return fail(target.errorString());
    }
    return true;
}

} // namespace kv
