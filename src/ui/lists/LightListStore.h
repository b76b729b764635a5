#pragma once
// Reading one output system's rows of this PC into the list editor and writing them back.
// Every statement binds the PC name and the values; only rows whose "Name" is this PC's are read,
// changed, added or deleted, so PCs sharing one server database never touch each other's rows.

#include "lights/LightTypes.h"
#include "ui/lists/LightListModel.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace kv {

class TDM;

// One stored colour of the Devo colour panel.
struct TRGBProfil {
    double Hue = 0.0;        // degrees 0..360
    double Saturation = 0.0; // percent
    int Helligkeit = 0;      // percent
};
struct TRGBProfile {
    std::array<TRGBProfil, 3> Profil;
    // Section "RGBProfil", "H1".."H3", "S1".."S3", "V1".."V3"; a profile whose V is 0 or missing
    // takes its default.
    void Load();
    void Save() const;
    static TRGBProfil Default(int aIndex); // 0..2
};

class TLightListStore {
public:
    TLightListStore(TDM& aDM, TLichtSystem aSystem, QString aDataName);

    // This PC's rows of the system, in the list's order (empty for Vantor). Devo rows without a
    // hue get profile 1's colour. False with the reason when the table could not be read.
    bool Load(std::vector<TLightRow>& aRows, const TRGBProfil& aProfil1, QString* aError);
    // The switching groups' descriptions by number.
    QHash<int, QString> Groups();
    // Writes the rows back in one transaction: all or nothing. Covered shift-bus outputs are
    // written inactive, effect 0, without comment. DCC rows without a stored row are added.
    bool Save(const TLightListModel& aModel, QString* aError);
    // Removes a DCC row of this PC at once (the list's "Löschen"). False on a database error.
    bool DeleteDCC(const TLightRow& aRow, QString* aError);

    // Whether the stored comment column of the system's table can hold a text (its character set).
    std::function<bool(const QString&)> CommentCheck();
    // The character set of a column, as the database names it ("" when unknown).
    static QString ColumnCharset(TDM& aDM, const QString& aTable, const QString& aColumn);
    // Whether a text can be stored in a column of that character set.
    static bool CharsetCanHold(const QString& aCharset, const QString& aText);

    // The place of a new DCC row below and right of the others ((60, 540) in an empty list).
    static void NextDCCPosition(const std::vector<TLightRow>& aRows, int& aX, int& aY);
    // The ID above the highest one (1 in an empty list).
    static int NextID(const std::vector<TLightRow>& aRows);

private:
    QString TableName() const;
    bool SaveVIZ(const TLightListModel& aModel, QString* aError);
    bool SaveEasy(const TLightListModel& aModel, QString* aError);
    bool SaveDCC(const TLightListModel& aModel, QString* aError);

    TDM& dm_;
    TLichtSystem system_;
    QString dataName_;
};

} // namespace kv
