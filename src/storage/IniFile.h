#pragma once
// A small ini file: [sections] of key=value lines, sections and keys compared without regard to
// case, each line split at its first "=". Values are kept as they stand apart from surrounding
// blanks: no lists, no quoting, no escapes. Lines end in LF, CR LF or CR alone.
//
// Reading and writing back never moves, merges or drops anything: every line keeps its place and
// its text unless it was changed, a section named twice stays two sections (lookups see the first
// of a key in either), a key named twice keeps both lines (lookups see the first) and a "[]"
// header stays a header. Lookups use hashed indexes, so reading is linear in the file's size.

#include <QFileDevice>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kv {

class TIniFile {
public:
    // Reads the file when it exists; a missing file is an empty ini.
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return fileName_; }

    // Reads the file again; answers false when it exists but cannot be read.
    bool Load();
    // Writes the file through a temporary file, so a crash never leaves half a file. Creates the
    // folder when needed. `permissions` applies to the new file (0600 keeps secrets private).
    bool Save(QString* error = nullptr,
              QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList Sections() const;
    // Keys and values of a section in file order.
    QList<QPair<QString, QString>> Entries(const QString& section) const;

    QString ReadString(const QString& section, const QString& key, const QString& aDefault) const;
    // Decimal (or "$"/"0x" hexadecimal) integer; the default when missing or not a number.
    int ReadInteger(const QString& section, const QString& key, int aDefault) const;
    // "0" is false, any other number true; the default when missing or not a number.
    bool ReadBool(const QString& section, const QString& key, bool aDefault) const;

    // A line break inside the value becomes a blank (an entry is one line). Answers false and
    // changes nothing for a section or key that could not be read back as written: a key that is
    // empty, holds "=" or a line break or starts like a section or comment, a section name with
    // "]" or a line break.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    // Removes every line of the key in every section of that name.
    void DeleteKey(const QString& section, const QString& key);

    bool Modified() const { return modified_; }

    // Parses ini text (used by Load and by tests).
    void Parse(const QString& text);
    QString ToText() const;

private:
    struct Line {
        QString Key;   // empty for a comment or blank line
        QString Value; // the value of a key line
        QString Raw;   // the line as read; null once the entry was changed
    };
    struct Section {
        QString Name;
        QString Header; // the header line as read or made; empty for the lines before any header
        QList<Line> Lines;
        QHash<QString, qsizetype> Keys; // folded key -> its first line
    };

    static QString Fold(const QString& text) { return text.toCaseFolded(); }
    void AddSection(const QString& name, const QString& header);
    static void IndexKeys(Section& section);
    // The first line of the key in the sections of that name; nullptr when there is none.
    const Line* FindLine(const QString& section, const QString& key) const;
    Line* FindLine(const QString& section, const QString& key);

    QString fileName_;
    // The first one, with an empty name and no header, holds the lines before any section.
    QList<Section> sections_;
    QHash<QString, QList<qsizetype>> byName_; // folded name -> its sections in file order
    bool modified_ = false;
};

} // namespace kv
