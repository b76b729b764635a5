#pragma once
// The one-time import of the previous program generation's data: its table files (one data file
// and one index file per table, in a proprietary engine's format) and its plain settings file
// "Tamsel.ini".
//
// The table files are read through IOldTableReader. No reader for that format exists on this
// platform, so the reader the program uses answers "unavailable": when such files are present
// the import reports failure, keeps every file and is tried again at the next start. The settings
// file is imported for real.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kv {

class TDM;

// One row of an old table: field name -> value.
using TOldRow = QVariantMap;

class IOldTableReader {
public:
    virtual ~IOldTableReader() = default;
    // Reads every row of the table whose data file is `dataFile`. Answers false with a reason
    // when the file cannot be read.
    virtual bool ReadTable(const QString& dataFile, QList<TOldRow>& rows, QString& error) = 0;
};

class TUnavailableOldTableReader : public IOldTableReader {
public:
    bool ReadTable(const QString& dataFile, QList<TOldRow>& rows, QString& error) override;
};

struct TImportResult {
    bool Success = true;
    QStringList ImportedFiles; // files whose content is now in the databases (safe to delete)
    QStringList Notes;         // one line per table that could not be imported
};

// The old table names in import order.
const QStringList& OldTableNames();

// Finds "<name>.dat" in a folder whatever the case of its letters; empty when absent.
QString FindOldFile(const QString& folder, const QString& fileName);

// Imports every old table present in `folder` into the data module's tables under the PC name
// `head`, then the settings file. Each table is written in a transaction of its own and only
// after its old file was read completely, so a table that cannot be read changes nothing.
TImportResult ImportOldData(TDM& dm, IOldTableReader& reader, const QString& folder, const QString& head);

// Writes the entries of an old "Tamsel.ini" into the settings and derives the keys the current
// version uses. Answers false when the file cannot be read.
bool ImportOldSettings(const QString& file);

} // namespace kv
