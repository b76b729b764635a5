/*
 * Loads and saves the layout's lights and sound points through TLoadSave and reads the switching
 * groups through the group loader. Every database error and every loader note leaves as a note
 * signal instead of escaping to the caller.
 */
#include "runcontrol/StorageLayoutSource.h"

#include "storage/DataModule.h"
#include "storage/LoadSave.h"
#include "storage/SwitchingGroupLoader.h"

namespace kv {

TStorageLayoutSource::TStorageLayoutSource(TDM& aDM, QObject* aParent) : QObject(aParent), dm_(aDM) {}

void TStorageLayoutSource::LoadLights(bool aRunMode)
{
    TLoadSave::ClearLichterSounds();
    TLoadSave loader(dm_);
    try {
        loader.LoadLichter(aRunMode);
        loader.LoadSounds(aRunMode);
    } catch (const TDatabaseError& e) {
        emit note(QString::fromStdString(e.what()));
    }
    // The loader's notes go out even after an error, so whatever it noted before the failure still
    // reaches the user.
    for (const QString& text : loader.Notes)
        emit note(text);
}

bool TStorageLayoutSource::SaveLights()
{
    TLoadSave saver(dm_);
    try {
        // Short-circuit: when the lights fail to save, the sounds are not written at all and the
        // answer is false.
        return saver.SaveLichter() && saver.SaveSounds();
    } catch (const TDatabaseError& e) {
        emit note(QString::fromStdString(e.what()));
        return false;
    }
}

std::vector<TGroupRow> TStorageLayoutSource::SwitchingGroups()
{
    std::vector<TGroupRow> groups;
    QSqlDatabase db = dm_.Database();
    QString error;
    if (!LoadGroupRows(db, groups, &error))
        emit note(error);
    return groups;
}

} // namespace kv
