// The connection file "db.ini" and the command line: whatever they hold, the record read from
// them is in range, writes back and reads again the same; a "/CONFIG:" name is taken from just
// behind the option.

#include "FuzzCheck.h"

#include "storage/ConnectionSettings.h"
#include "storage/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kv;
    const QString text = fuzz::Text(data, size);

    TIniFile file{QString()};
    file.Parse(text);
    TSQLConnection read;
    ReadDatabaseFromIni(file, read);
    KV_FUZZ_CHECK(read.DataStandort >= dlEmbedded && read.DataStandort <= dlServerOnNetwork);
    KV_FUZZ_CHECK(read.IniStandort >= dlEmbedded && read.IniStandort <= dlServerOnNetwork);
    KV_FUZZ_CHECK(read.Port > 0 && read.Port <= 65535);
    KV_FUZZ_CHECK(!read.DataName.isEmpty() && read.DataName.size() <= kMaxDataNameLength);

    TIniFile written{QString()};
    TSQLConnection copy = read;
    WriteDatabaseToIni(written, copy);
    TIniFile reread{QString()};
    reread.Parse(written.ToText());
    TSQLConnection again;
    ReadDatabaseFromIni(reread, again);
    KV_FUZZ_CHECK(again.AppName == copy.AppName && again.PCName == copy.PCName);
    KV_FUZZ_CHECK(again.DataStandort == copy.DataStandort && again.IniStandort == copy.IniStandort);
    KV_FUZZ_CHECK(again.DataPfad == copy.DataPfad && again.IniPfad == copy.IniPfad);
    KV_FUZZ_CHECK(again.Port == copy.Port && again.User == copy.User && again.Password == copy.Password);
    KV_FUZZ_CHECK(again.DataDatabase == copy.DataDatabase && again.IniDatabase == copy.IniDatabase);
    KV_FUZZ_CHECK(again.Parameter == copy.Parameter);
    if (copy.DataStandort != dlServiceOnThisPC) // written as the local address on purpose
        KV_FUZZ_CHECK(again.Server == copy.Server);

    // The same bytes as a command line, arguments split at NUL.
    const QStringList arguments = text.split(QChar(0));
    pmdbIniIndividuell.clear();
    GetDatabaseIniFile(arguments);
    if (!pmdbIniIndividuell.isEmpty()) {
        // The name is what follows the option in the first argument that holds one.
        QString expected;
        for (const QString& argument : arguments) {
            for (qsizetype at = 0; at + 8 <= argument.size() && expected.isNull(); ++at)
                if (argument.mid(at, 8).compare(QLatin1String("/CONFIG:"), Qt::CaseInsensitive) == 0)
                    expected = argument.mid(at + 8, 255);
            if (!expected.isNull())
                break;
        }
        KV_FUZZ_CHECK(pmdbIniIndividuell == expected);
    }
    return 0;
}
