/*
 * Reads an ini file into a list of sections, each holding its lines in file order, and writes them
 * back line for line. Two hashed indexes serve lookups: byName_ maps a case-folded section name to
 * every section of that name, and each section's Keys maps a folded key to its first line. Parse
 * builds both from text, WriteString and DeleteKey keep them in step with the lines, and ToText
 * rebuilds the file from the lines, reusing each untouched line's Raw text.
 */
#include "storage/IniFile.h"

#include "storage/ValueText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace kv {

namespace {

// Inserts only when the key is absent, so the earliest line index wins.
void KeepFirst(QHash<QString, qsizetype>& index, const QString& key, qsizetype line)
{
    if (!index.contains(key))
        index.insert(key, line);
}

} // namespace

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) { Load(); }

bool TIniFile::Load()
{
    // Parse is skipped for a missing or unnamed file, so the lists are emptied here first.
    sections_.clear();
    modified_ = false;
    if (fileName_.isEmpty())
        return true;
    QFile file(fileName_);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Parse(QString::fromUtf8(file.readAll()));
    // Parse marks the ini changed; text just read from disk matches the file.
    modified_ = false;
    return true;
}

void TIniFile::AddSection(const QString& name, const QString& header)
{
    sections_.append(Section{name, header, {}, {}});
    // The new section is the last one, so its index is size() - 1.
    byName_[Fold(name)].append(sections_.size() - 1);
}

void TIniFile::IndexKeys(Section& section)
{
    // Called after lines were inserted or removed, because every later line index has shifted.
    section.Keys.clear();
    for (qsizetype i = 0; i < section.Lines.size(); ++i)
        if (!section.Lines[i].Key.isEmpty())
            KeepFirst(section.Keys, Fold(section.Lines[i].Key), i); // the first line of a key counts
}

void TIniFile::Parse(const QString& input)
{
    sections_.clear();
    byName_.clear();
    // Section 0 has an empty name and no header and collects the lines before the first header.
    AddSection(QString(), QString());
    QString text = input;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1); // a byte-order mark written by some editors
    // LF or CR LF ends a line; a file without any LF uses CR alone.
    const QChar end = text.contains(QLatin1Char('\n')) ? QLatin1Char('\n') : QLatin1Char('\r');
    // "a=1\r\nb=2\r\n" splits at LF into "a=1\r", "b=2\r" and "", and the loop below chops the
    // CRs.
    const QStringList lines = text.split(end);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        while (raw.endsWith(QLatin1Char('\r'))) // the CR of CR LF, and stray ones before it
            raw.chop(1);
        const QString line = raw.trimmed();
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the line end that ends the last line
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // "[]" passes (close is 1) and becomes a section with an empty name, listed in byName_
            // beside section 0; "[x" without "]" is read as an ordinary line.
            if (close > 0) {
                AddSection(line.mid(1, close - 1).trimmed(), raw);
                continue;
            }
        }
        Section& target = sections_.last();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line starting with "=" has no key and is kept only as raw text, like comments and
        // blank lines.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) || eq <= 0) {
            target.Lines.append(Line{QString(), QString(), raw});
            continue;
        }
        const QString key = line.left(eq).trimmed();
        target.Lines.append(Line{key, line.mid(eq + 1).trimmed(), raw});
        // A key named twice keeps its first value, as the ini readers of the platform do.
        KeepFirst(target.Keys, Fold(key), target.Lines.size() - 1);
    }
    // Parsed text has not been saved yet; Load clears this flag again.
    modified_ = true;
}

QString TIniFile::ToText() const
{
    QString text;
    for (const Section& section : sections_) {
        if (!section.Header.isEmpty())
            text += section.Header + QLatin1Char('\n');
        for (const Line& line : section.Lines)
            text += (line.Raw.isNull() ? line.Key + QLatin1Char('=') + line.Value : line.Raw) + QLatin1Char('\n');
    }
    return text;
}

bool TIniFile::Save(QString* error, QFileDevice::Permissions permissions)
{
    if (fileName_.isEmpty()) {
        if (error)
            *error = QStringLiteral("no file name");
        return false;
    }
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The permissions are set before writing, and commit replaces the target only after every byte
    // was written.
    file.setPermissions(permissions);
    file.write(ToText().toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    modified_ = false;
    return true;
}

const TIniFile::Line* TIniFile::FindLine(const QString& section, const QString& key) const
{
    const auto sections = byName_.constFind(Fold(section));
    if (sections == byName_.cend())
        return nullptr;
    const QString folded = Fold(key);
    // Sections of one name are searched in file order, so a key in the first of them shadows the
    // same key in later ones.
    for (const qsizetype index : *sections) {
        const Section& s = sections_[index];
        const auto line = s.Keys.constFind(folded);
        if (line != s.Keys.cend())
            return &s.Lines[*line];
    }
    return nullptr;
}

TIniFile::Line* TIniFile::FindLine(const QString& section, const QString& key)
{
    // The pointer stays valid only until the section's line list is changed.
    return const_cast<Line*>(std::as_const(*this).FindLine(section, key));
}

bool TIniFile::SectionExists(const QString& section) const
{
    return !section.isEmpty() && byName_.contains(Fold(section));
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return FindLine(section, key) != nullptr;
}

QStringList TIniFile::Sections() const
{
    QStringList names;
    for (const Section& section : sections_)
        if (!section.Name.isEmpty() && byName_.value(Fold(section.Name)).first() == &section - sections_.constData())
            names.append(section.Name);
    return names;
}

QList<QPair<QString, QString>> TIniFile::Entries(const QString& section) const
{
    QList<QPair<QString, QString>> entries;
    QSet<QString> seen;
    // Duplicate sections are merged; the first line of each folded key wins.
    for (const qsizetype index : byName_.value(Fold(section)))
        for (const Line& line : sections_[index].Lines)
            if (!line.Key.isEmpty() && !seen.contains(Fold(line.Key))) {
                seen.insert(Fold(line.Key));
                entries.append({line.Key, line.Value});
            }
    return entries;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& aDefault) const
{
    const Line* line = FindLine(section, key);
    return line ? line->Value : aDefault;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int aDefault) const
{
    bool ok = false;
    const int value = ParseIntegerText(ReadString(section, key, QString()), &ok);
    return ok ? value : aDefault;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool aDefault) const
{
    bool ok = false;
    const int value = ParseIntegerText(ReadString(section, key, QString()), &ok);
    return ok ? value != 0 : aDefault;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString name = section.trimmed();
    const QString k = key.trimmed();
    auto breaks = [](const QString& t) { return t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')); };
    if (k.isEmpty() || k.contains(QLatin1Char('=')) || breaks(k) || k.startsWith(QLatin1Char('[')) ||
        k.startsWith(QLatin1Char(';')) || k.startsWith(QLatin1Char('#')) || name.contains(QLatin1Char(']')) ||
        breaks(name))
        return false;
    // An entry is one line; a CR on its own inside the value is kept (lines end in LF when written).
    QString clean = value;
    // "a\r\nb\nc" becomes "a b c"; CR LF is replaced first, so it does not leave a CR before the
    // blank.
    clean.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean = clean.trimmed();
    if (Line* line = FindLine(name, k)) {
        // An unchanged value keeps its raw line and leaves the modified flag alone.
        if (line->Value != clean) {
            line->Value = clean;
            // A null Raw makes ToText rebuild the line from key and value.
            line->Raw = QString();
            modified_ = true;
        }
        return true;
    }
    if (!byName_.contains(Fold(name)))
        AddSection(name, QLatin1Char('[') + name + QLatin1Char(']'));
    // A new key always goes into the first section of that name.
    Section& s = sections_[byName_.value(Fold(name)).first()];
    // A new key goes after the last entry, ahead of trailing blank lines.
    qsizetype at = s.Lines.size();
    // With the lines "a=1", "", "" the new key lands at 1, ahead of both blanks; a comment line
    // stops the scan because its Raw text is not blank.
    while (at > 0 && s.Lines[at - 1].Key.isEmpty() && s.Lines[at - 1].Raw.trimmed().isEmpty())
        --at;
    s.Lines.insert(at, Line{k, clean, QString()});
    IndexKeys(s);
    modified_ = true;
    return true;
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    const QString folded = Fold(key);
    for (const qsizetype index : byName_.value(Fold(section))) {
        Section& s = sections_[index];
        // Sections without the key are left untouched and do not set the modified flag.
        if (!s.Keys.contains(folded))
            continue;
        // Removes every line of the key in this section, not only the first one.
        s.Lines.removeIf([&](const Line& line) { return !line.Key.isEmpty() && Fold(line.Key) == folded; });
        IndexKeys(s);
        modified_ = true;
    }
}

} // namespace kv
