#pragma once
// The archive file ".kvArc": a PC's whole configuration (the connection file, the layout database
// and the configuration database) in one zlib stream, to be read back on this or another PC.
//
// The stream is a sequence of entries, each a header and the raw bytes of one file, ended by a
// header whose size is 0. Version 4 (written and read) has 207-byte headers; version 3 (read
// only) 76-byte ones. All integers are little-endian; names are short strings (a length byte and
// the characters, Latin-1).
//
// Reading never trusts the archive: an entry name is only a plain file name (no folder, no "..");
// sizes that run past the end, a stream without its closing header, data that is not zlib, or an
// entry larger than any database Korvell writes make the whole read fail, and a failed read
// leaves nothing behind. What was read lands in a staging folder; the caller decides what
// replaces what.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kv {

inline constexpr const char* kArchiveExtension = ".kvArc";

struct THeader4 {
    static constexpr std::size_t kSize = 207;
    static constexpr std::int32_t kVersion = 400;
    std::int32_t Version = kVersion;
    QByteArray Name; // at most 64 bytes
    std::int64_t Size = 0;
    QByteArray OrgApp;  // the exporting PC's name, only in the configuration database's entry
    QByteArray OrgHead; // the exporting PC's host name, likewise

    std::array<std::uint8_t, kSize> Encode() const;
    static THeader4 Decode(std::span<const std::uint8_t, kSize> aBytes);
};

struct THeader3 {
    static constexpr std::size_t kSize = 76;
    static constexpr std::int32_t kVersion = 300;
    std::int32_t Version = kVersion;
    QByteArray Name; // at most 63 bytes
    std::int32_t Dummy = 0;
    std::int32_t Size = 0;

    std::array<std::uint8_t, kSize> Encode() const;
    static THeader3 Decode(std::span<const std::uint8_t, kSize> aBytes);
};

// 0 (no archive: not zlib, empty, or an unknown first version), 2, 3 or 4.
int GetArchivVersion(const QString& aFileName);

// Writes the archive: every file of aFiles that exists, in that order, then the closing header.
// The entry of a file whose name contains "INI.FDB" (any case) carries aOrgApp and aOrgHead. An
// existing archive of that name is replaced only when the new one is complete. False with the
// reason in aError when a file cannot be read or the archive cannot be written.
bool WriteArchive(const QString& aArchive, const QStringList& aFiles, const QString& aOrgApp, const QString& aOrgHead,
                  QString* aError = nullptr);

// One file read from an archive into the staging folder.
struct TStagedFile {
    QString Name; // the entry's name as stored
    QString Path; // where its bytes are now
};

struct TArchiveContent {
    int Version = 0;
    QList<TStagedFile> Files;
    QStringList Skipped; // entries left out, each "name: reason"
    QString OrgApp, OrgHead;

    // The staged file of an entry name (compared without case); nullopt when there is none.
    std::optional<QString> Staged(const QString& aName) const;
};

// The longest entry read: no database of a model railway comes near it, and a lying size in a
// small archive cannot fill the disk.
inline constexpr std::int64_t kMaxArchiveEntry = std::int64_t{4} << 30;

// Whether an entry of a version-3 or -4 archive is read at all: copies ("KOPIE VON", "COPY"),
// names beginning with a digit and, in version 3, the old settings, window and lock files are not.
bool ArchiveEntryWanted(const QString& aName, int aVersion);
// A plain file name: not empty, no folder separators, not "." or "..", no control characters.
bool ArchiveEntryNameSafe(const QString& aName);

// Reads a version-3 or version-4 archive into aStaging (an existing, empty folder). False with the
// reason in aError when the file is no readable archive of those versions; nothing then remains in
// aStaging.
bool ReadArchive(const QString& aArchive, const QString& aStaging, TArchiveContent& aContent, QString* aError = nullptr);

} // namespace kv
