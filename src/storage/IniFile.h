#pragma once
// A small ini file: [sections] of key=value lines, sections and keys compared without regard to
// case, each line split at its first "=". Values are kept as they stand apart from surrounding
// blanks: no lists, no quoting, no escapes. Comment lines (";" or "#") and blank lines are kept
// when the file is saved again.

#include <QFileDevice>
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

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void DeleteKey(const QString& section, const QString& key);

    bool Modified() const { return modified_; }

    // Parses ini text (used by Load and by tests).
    void Parse(const QString& text);
    QString ToText() const;

private:
    struct Line {
        QString Key;   // empty for a comment or blank line
        QString Value; // the value, or the raw text of a comment line
    };
    struct Section {
        QString Name;
        QList<Line> Lines;
    };

    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    static const Line* FindLine(const Section& section, const QString& key);

    QString fileName_;
    QList<Section> sections_; // the first one, with an empty name, holds lines before any section
    bool modified_ = false;
};

} // namespace kv
