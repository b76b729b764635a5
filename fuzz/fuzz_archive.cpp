// Archives from anywhere (a download, a stick, a mail): any bytes give a readable archive or a
// clear refusal; a refusal leaves nothing in the staging folder, and nothing is ever written
// outside it. The first byte chooses whether the rest is the file itself or the stream inside it
// (compressed here, so that the headers are explored, not zlib).

#include "FuzzCheck.h"

#include "storage/Archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kv;
    static QTemporaryDir dir;
    if (size == 0 || !dir.isValid())
        return 0;
    QByteArray file(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if ((data[0] & 1) != 0) {
        uLongf packed = compressBound(static_cast<uLong>(file.size()));
        QByteArray out(static_cast<qsizetype>(packed), '\0');
        if (compress(reinterpret_cast<Bytef*>(out.data()), &packed, reinterpret_cast<const Bytef*>(file.constData()),
                     static_cast<uLong>(file.size())) != Z_OK)
            return 0;
        out.resize(static_cast<qsizetype>(packed));
        file = out;
    }
    const QString archive = dir.filePath(QStringLiteral("input.kvArc"));
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(file);
    }
    const QString staging = dir.filePath(QStringLiteral("staging"));
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);

    const int version = GetArchivVersion(archive);
    KV_FUZZ_CHECK(version == 0 || version == 2 || version == 3 || version == 4);
    TArchiveContent content;
    const bool ok = ReadArchive(archive, staging, content);
    const QStringList staged = QDir(staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (!ok) {
        KV_FUZZ_CHECK(staged.isEmpty());
        KV_FUZZ_CHECK(content.Files.isEmpty());
    } else {
        KV_FUZZ_CHECK(content.Version == version);
        KV_FUZZ_CHECK(staged.size() == content.Files.size());
        for (const TStagedFile& f : content.Files) {
            KV_FUZZ_CHECK(ArchiveEntryNameSafe(f.Name));
            KV_FUZZ_CHECK(QFileInfo(f.Path).absolutePath() == QDir(staging).absolutePath());
        }
    }
    // Nothing beside the input and the staging folder.
    KV_FUZZ_CHECK(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() <= 2);
    return 0;
}
