// Ini files as they come from disk: reading, writing back and reading again must agree, and an
// entry that was written is read back as written.

#include "FuzzCheck.h"

#include "storage/IniFile.h"

#include <QStringList>

namespace {

QStringList Seen(const kv::TIniFile& ini)
{
    QStringList seen;
    QStringList sections = ini.Sections();
    sections.prepend(QString()); // the lines before any header and those under "[]"
    for (const QString& section : sections)
        for (const auto& [key, value] : ini.Entries(section))
            seen.append(section + QChar(0x1F) + key + QChar(0x1F) + value);
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = kv::fuzz::Text(data, size);
    kv::TIniFile first{QString()};
    first.Parse(text);
    const QString written = first.ToText();
    kv::TIniFile second{QString()};
    second.Parse(written);
    KV_FUZZ_CHECK(Seen(second) == Seen(first));
    KV_FUZZ_CHECK(second.ToText() == written);

    // The first two lines as a key and a value: written, then read back from the text.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString key = lines.value(0).left(32).trimmed();
    const QString value = lines.value(1);
    if (second.WriteString(QStringLiteral("Fuzz"), key, value)) {
        QString expected = value;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        kv::TIniFile third{QString()};
        third.Parse(second.ToText());
        KV_FUZZ_CHECK(third.ReadString(QStringLiteral("Fuzz"), key, QStringLiteral("<missing>")) == expected.trimmed());
    }
    return 0;
}
