// The archive format: byte-exact headers, a round trip, the versions, the entries that are left
// out, and hostile archives, which are refused whole and leave nothing behind.

#include "storage/Archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <optional>
#include <vector>

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One entry of a hand-built stream.
struct Entry {
    // The optional size lets a test write a header that disagrees with the bytes after it. The
    // hostile cases use it for sizes past the end of the stream, negative sizes and sizes above
    // kMaxArchiveEntry.
    Entry(QByteArray aName, QByteArray aData, std::optional<std::int64_t> aSize = std::nullopt)
        : name(std::move(aName)), data(std::move(aData)), size(aSize)
    {}
    QByteArray name;
    QByteArray data;
    std::optional<std::int64_t> size; // a lying size; none: the data's size
};

// Fills a THeader4 and copies its encoded bytes into a plain vector, so tests can check single
// bytes and splice headers into raw streams. The layout test expects 207 bytes.
Bytes Header4(const QByteArray& name, std::int64_t size, const QByteArray& app = {}, const QByteArray& head = {})
{
    THeader4 h;
    h.Name = name;
    h.Size = size;
    h.OrgApp = app;
    h.OrgHead = head;
    const auto b = h.Encode();
    return {b.begin(), b.end()};
}

// Same as Header4 but for the version-3 header, which carries only a name and a 32-bit size (76
// bytes per the layout test).
Bytes Header3(const QByteArray& name, std::int32_t size)
{
    THeader3 h;
    h.Name = name;
    h.Size = size;
    const auto b = h.Encode();
    return {b.begin(), b.end()};
}

// Lays each entry out as header then data, uncompressed, and ends with an empty-name, zero-size
// header unless closing is false. One entry "KV.fdb" with "data" gives 207 + 4 + 207 = 418 bytes.
Bytes Stream4(const std::vector<Entry>& entries, bool closing = true)
{
    Bytes s;
    for (const Entry& e : entries) {
        const Bytes h = Header4(e.name, e.size.value_or(e.data.size()));
        s.insert(s.end(), h.begin(), h.end());
        s.insert(s.end(), e.data.begin(), e.data.end());
    }
    if (closing) {
        const Bytes h = Header4({}, 0);
        s.insert(s.end(), h.begin(), h.end());
    }
    return s;
}

// Compresses into a compressBound-sized buffer, then shrinks it to the length zlib reports.
// EXPECT_EQ records a failed compress without stopping the calling test.
QByteArray Zlib(const Bytes& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    out.resize(static_cast<qsizetype>(size));
    return out;
}

class ArchiveFormat : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& content)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Each call makes a new empty folder (staging-1, staging-2, ...), so every ReadArchive in a
    // loop starts clean and the emptiness check after a refusal sees only that read's leftovers.
    QString Staging()
    {
        const QString path = dir_.filePath(QStringLiteral("staging-%1").arg(++stagings_));
        QDir().mkpath(path);
        return path;
    }
    // A file that cannot be opened reads as an empty array, so a missing file compares unequal to
    // any non-empty expected content.
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    int stagings_ = 0;
};

TEST_F(ArchiveFormat, HeadersHaveTheirFixedLayout)
{
    // The checks pin the layout. The version is 400 little-endian in bytes 0-3, byte 4 is the name
    // length with the name from byte 5, the 64-bit size is little-endian at 69, the app length is
    // at 77 and the head length at 142.
    const Bytes h = Header4("KV.fdb", 0x0102030405060708LL, "Anlage", "pc1");
    ASSERT_EQ(h.size(), 207u);
    EXPECT_EQ((Bytes{h.begin(), h.begin() + 4}), (Bytes{0x90, 0x01, 0, 0})); // 400
    EXPECT_EQ(h[4], 6);
    EXPECT_EQ(std::memcmp(h.data() + 5, "KV.fdb", 6), 0);
    EXPECT_EQ((Bytes{h.begin() + 69, h.begin() + 77}), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(h[77], 6);
    EXPECT_EQ(std::memcmp(h.data() + 78, "Anlage", 6), 0);
    EXPECT_EQ(h[142], 3);
    const THeader4 back = THeader4::Decode(std::span<const std::uint8_t, 207>(h.data(), 207));
    EXPECT_EQ(back.Name, "KV.fdb");
    EXPECT_EQ(back.Size, 0x0102030405060708LL);
    EXPECT_EQ(back.OrgHead, "pc1");

    const Bytes h3 = Header3("LichtPunkte.dat", 1000);
    ASSERT_EQ(h3.size(), 76u);
    // Version 300 in the first four bytes and the size in the last four: 1000 = 0x03E8 is stored
    // as E8 03 00 00.
    EXPECT_EQ((Bytes{h3.begin(), h3.begin() + 4}), (Bytes{0x2C, 0x01, 0, 0})); // 300
    EXPECT_EQ((Bytes{h3.begin() + 72, h3.end()}), (Bytes{0xE8, 0x03, 0, 0}));
    // A name longer than its field is cut, never written past it.
    EXPECT_EQ(Header4(QByteArray(100, 'x'), 1)[4], 64);
}

TEST_F(ArchiveFormat, WrittenArchivesReadBackAndCarryThePCNames)
{
    const QString ini = Write("db.ini", "[Database]\nDataName=Anlage\n");
    const QString kv = Write("KV.fdb", QByteArray(200000, 'k') + "end");
    const QString cfg = Write("INI.fdb", "settings");
    const QString archive = dir_.filePath("a.kvArc");
    // Both rounds write to the same path, so the second round also checks that an existing archive
    // is replaced.
    for (int round = 1; round <= 2; ++round) { // the second write replaces the first
        SCOPED_TRACE(round);
        QString error;
        // KV.sql is listed but never created; the three-file expectation below requires
        // WriteArchive to leave it out rather than fail.
        ASSERT_TRUE(WriteArchive(archive, {ini, kv, cfg, dir_.filePath("KV.sql")}, "Anlage", "pc1", &error)) << error.toStdString();
        EXPECT_EQ(GetArchivVersion(archive), 4);
        TArchiveContent content;
        ASSERT_TRUE(ReadArchive(archive, Staging(), content, &error)) << error.toStdString();
        ASSERT_EQ(content.Files.size(), 3);
        EXPECT_EQ(content.Files[1].Name, "KV.fdb");
        // The entry is stored as "KV.fdb", so this lookup expects Staged to match names without
        // regard to case.
        EXPECT_EQ(Read(*content.Staged("kv.FDB")), Read(kv));
        EXPECT_EQ(Read(*content.Staged("db.ini")), Read(ini));
        EXPECT_EQ(content.OrgApp, "Anlage");
        EXPECT_EQ(content.OrgHead, "pc1");
        EXPECT_TRUE(content.Skipped.isEmpty());
    }
}

TEST_F(ArchiveFormat, CopiesAndNamesWithADigitAreLeftOutAndTheRestIsRead)
{
    // The first three names are refused: one starts with "Copy of", one with "kopie von", one with
    // a digit. Only the last entry is read, and all three refusals are reported in Skipped.
    const QString archive = Write("b.kvArc", Zlib(Stream4({{"Copy of KV.fdb", "old"},
                                                           {"kopie von INI.fdb", "old"},
                                                           {"2KV.fdb", "old"},
                                                           {"KV.fdb", "new"}})));
    TArchiveContent content;
    ASSERT_TRUE(ReadArchive(archive, Staging(), content));
    ASSERT_EQ(content.Files.size(), 1);
    EXPECT_EQ(Read(content.Files[0].Path), "new");
    EXPECT_EQ(content.Skipped.size(), 3);

    // Version 3 also leaves out the old settings, window and lock files.
    EXPECT_FALSE(ArchiveEntryWanted("Tamsel.ini", 3));
    EXPECT_FALSE(ArchiveEntryWanted("FormSave.ini", 3));
    EXPECT_FALSE(ArchiveEntryWanted("dbisam.lck", 3));
    EXPECT_TRUE(ArchiveEntryWanted("Tamsel.ini", 4));
    EXPECT_TRUE(ArchiveEntryWanted("LichtPunkte.dat", 3));
}

TEST_F(ArchiveFormat, AVersion3ArchiveIsRead)
{
    // A hand-built version-3 stream. Tamsel.ini is unwanted under version 3, so only two of the
    // three entries are expected to be staged.
    Bytes s;
    for (const auto& [name, data] : {std::pair<QByteArray, QByteArray>{"LichtPunkte.dat", "points"},
                                     {"Tamsel.ini", "settings"},
                                     {"LichtGruppen.dat", "groups"}}) {
        const Bytes h = Header3(name, static_cast<std::int32_t>(data.size()));
        s.insert(s.end(), h.begin(), h.end());
        s.insert(s.end(), data.begin(), data.end());
    }
    const Bytes end = Header3({}, 0);
    s.insert(s.end(), end.begin(), end.end());
    const QString archive = Write("c.kvArc", Zlib(s));
    EXPECT_EQ(GetArchivVersion(archive), 3);
    TArchiveContent content;
    ASSERT_TRUE(ReadArchive(archive, Staging(), content));
    EXPECT_EQ(content.Version, 3);
    ASSERT_EQ(content.Files.size(), 2);
    EXPECT_EQ(Read(*content.Staged("LichtGruppen.dat")), "groups");
}

TEST_F(ArchiveFormat, HostileArchivesAreRefusedWholeAndLeaveNothing)
{
    const Bytes good = Stream4({{"KV.fdb", "data"}});
    Bytes cut = good;
    // 418 - 100 = 318 bytes leaves 107 of the closing header's 207 bytes, which starts at offset
    // 211.
    cut.resize(good.size() - 100); // inside the closing header
    Bytes lying = Stream4({{"KV.fdb", "data", 1'000'000}});
    Bytes badVersion = good;
    // Offset 211 is the first byte of the closing header, so its version word becomes 0x0155 =
    // 341.
    badVersion[207 + 4] = 0x55; // the closing header claims another version and a size
    // Offset 211 + 69 is the low byte of the closing header's size field, making the size 9.
    badVersion[207 + 4 + 69] = 9;
    const QByteArray zlibGood = Zlib(good);
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"not zlib", "PK\x03\x04 this is a zip file"},
        {"empty", ""},
        {"zlib cut short", zlibGood.left(zlibGood.size() / 2)},
        {"stream without its closing header", Zlib(Stream4({{"KV.fdb", "data"}}, false))},
        {"closing header cut off", Zlib(cut)},
        {"size past the end", Zlib(lying)},
        {"negative size", Zlib(Stream4({{"KV.fdb", "data", -5}}))},
        {"impossible size", Zlib(Stream4({{"KV.fdb", "", kMaxArchiveEntry + 1}}))},
        {"damaged header", Zlib(badVersion)},
        {"unknown version", Zlib(Bytes{0x01, 0x02, 0x03, 0x04, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = Write("hostile.kvArc", c.content);
        const QString staging = Staging();
        TArchiveContent content;
        QString error;
        EXPECT_FALSE(ReadArchive(archive, staging, content, &error));
        EXPECT_FALSE(error.isEmpty());
        // A refusal must also remove any entry already staged before the fault was found, not just
        // stop reading.
        EXPECT_TRUE(QDir(staging).isEmpty()) << "nothing of a refused archive stays";
        EXPECT_TRUE(content.Files.isEmpty());
    }
    // The stream is only six bytes yet reports version 2 from its leading word 0xC9 = 201, so the
    // version is judged from the first four bytes alone. Uncompressed text reports 0.
    EXPECT_EQ(GetArchivVersion(Write("v2.kvArc", Zlib(Bytes{0xC9, 0, 0, 0, 1, 2}))), 2);
    EXPECT_EQ(GetArchivVersion(Write("nz.kvArc", "plain text")), 0);
}

TEST_F(ArchiveFormat, NamesThatAreNoPlainFileNameAreSkippedAndReported)
{
    // Six names that are not plain file names: parent-folder steps with both slash kinds, an
    // absolute path, a drive prefix, a bare "..", and an embedded newline. All six must be skipped
    // and reported while the good entry is still read.
    const QString archive = Write("d.kvArc", Zlib(Stream4({{"../../.bashrc", "evil"},
                                                           {"/etc/passwd", "evil"},
                                                           {"..\\KV.fdb", "evil"},
                                                           {"C:KV.fdb", "evil"},
                                                           {"..", "evil"},
                                                           {"KV\nfdb", "evil"},
                                                           {"KV.fdb", "good"}})));
    const QString staging = Staging();
    TArchiveContent content;
    ASSERT_TRUE(ReadArchive(archive, staging, content));
    ASSERT_EQ(content.Files.size(), 1);
    EXPECT_EQ(Read(content.Files[0].Path), "good");
    EXPECT_EQ(content.Skipped.size(), 6);
    EXPECT_EQ(QDir(staging).entryList(QDir::Files).size(), 1) << "only the staged entry, under its own name";
    // Confirms the traversal name wrote nothing outside the staging folder.
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(".bashrc")));
}

} // namespace
} // namespace kv
