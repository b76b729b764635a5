#include "storage/IniFile.h"

#include "storage/ValueText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kv {

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) { Load(); }

bool TIniFile::Load()
{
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
    modified_ = false;
    return true;
}

void TIniFile::Parse(const QString& text)
{
    sections_.clear();
    sections_.append(Section{});
    qsizetype current = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString line = raw.trimmed();
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the newline that ends the last line
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close > 0) {
                // A section named twice continues the first one.
                const QString name = line.mid(1, close - 1).trimmed();
                current = -1;
                for (qsizetype k = 0; k < sections_.size(); ++k)
                    if (!sections_[k].Name.isEmpty() && sections_[k].Name.compare(name, Qt::CaseInsensitive) == 0)
                        current = k;
                if (current < 0) {
                    sections_.append(Section{name, {}});
                    current = sections_.size() - 1;
                }
                continue;
            }
        }
        Section& target = sections_[current];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) || eq <= 0) {
            target.Lines.append(Line{QString(), raw});
            continue;
        }
        // A key named twice keeps its first value, as the ini readers of the platform do.
        const QString key = line.left(eq).trimmed();
        if (!FindLine(target, key))
            target.Lines.append(Line{key, line.mid(eq + 1).trimmed()});
    }
    modified_ = true;
}

QString TIniFile::ToText() const
{
    QString text;
    for (const Section& section : sections_) {
        if (!section.Name.isEmpty())
            text += QLatin1Char('[') + section.Name + QStringLiteral("]\n");
        for (const Line& line : section.Lines)
            text += line.Key.isEmpty() ? line.Value + QLatin1Char('\n')
                                       : line.Key + QLatin1Char('=') + line.Value + QLatin1Char('\n');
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

const TIniFile::Section* TIniFile::FindSection(const QString& name) const
{
    for (const Section& section : sections_)
        if (section.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    return nullptr;
}

TIniFile::Section* TIniFile::FindSection(const QString& name)
{
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const TIniFile::Line* TIniFile::FindLine(const Section& section, const QString& key)
{
    for (const Line& line : section.Lines)
        if (!line.Key.isEmpty() && line.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &line;
    return nullptr;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return !section.isEmpty() && FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    const Section* s = FindSection(section);
    return s && FindLine(*s, key);
}

QStringList TIniFile::Sections() const
{
    QStringList names;
    for (const Section& section : sections_)
        if (!section.Name.isEmpty())
            names.append(section.Name);
    return names;
}

QList<QPair<QString, QString>> TIniFile::Entries(const QString& section) const
{
    QList<QPair<QString, QString>> entries;
    if (const Section* s = FindSection(section))
        for (const Line& line : s->Lines)
            if (!line.Key.isEmpty())
                entries.append({line.Key, line.Value});
    return entries;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& aDefault) const
{
    const Section* s = FindSection(section);
    const Line* line = s ? FindLine(*s, key) : nullptr;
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

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (key.trimmed().isEmpty())
        return;
    // Line breaks would split the entry into lines of their own when the file is read again.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean = clean.trimmed();
    Section* s = FindSection(section);
    if (!s) {
        if (sections_.isEmpty())
            sections_.append(Section{});
        sections_.append(Section{section, {}});
        s = &sections_.last();
    }
    for (Line& line : s->Lines)
        if (!line.Key.isEmpty() && line.Key.compare(key, Qt::CaseInsensitive) == 0) {
            if (line.Value != clean) {
                line.Value = clean;
                modified_ = true;
            }
            return;
        }
    // A new key goes after the last entry, ahead of trailing blank lines.
    int at = s->Lines.size();
    while (at > 0 && s->Lines[at - 1].Key.isEmpty() && s->Lines[at - 1].Value.trimmed().isEmpty())
        --at;
    s->Lines.insert(at, Line{key.trimmed(), clean});
    modified_ = true;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    if (Section* s = FindSection(section))
        for (qsizetype i = 0; i < s->Lines.size(); ++i)
            if (!s->Lines[i].Key.isEmpty() && s->Lines[i].Key.compare(key, Qt::CaseInsensitive) == 0) {
                s->Lines.removeAt(i);
                modified_ = true;
                return;
            }
}

} // namespace kv
