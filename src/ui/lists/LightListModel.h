#pragma once
// The light list editor's rows in memory and their table model. Opening a list copies this PC's
// rows of one output system into TLightRow values; every edit changes only these; saving writes
// them back to the rows of this PC (LightListStore). Nothing is written before "Anwenden", and
// no other PC's rows are ever read or touched.
//
// The shift bus list hides the outputs that a multi-output effect on an earlier port of the
// same module covers (FilterListe); the proxy model does the hiding and the header sorting.

#include "lights/LightTypes.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace kv {

struct TLightRow {
    int ID = 0; // "Nummer" of the stored row
    int PosX = 0, PosY = 0;
    int TypTyp = 0;
    int Typ = 0;
    int Gruppe = 1;
    int Modul = 0;
    int Port = 0;
    QString Kommentar;
    int Lichter = 0;
    bool Sound = false;
    int Speed = 0;
    int PortBis = 0;
    bool Aktiv = false;
    int InModul = 0, InPort = 0;
    int Dauer = 0, Pause = 0;
    int DCCAddr = 0, DCCTyp = 0, DCCAusgang = 0;
    int Helligkeit = 0;
    double Hue = 0.0, Saturation = 0.0;
};

// The editor's own clipboard: the sixteen values "Kopieren" takes from a row.
struct TZwischenablage {
    bool Aktiv = false; // holds data
    int Lichteffekt = 0, Schaltgruppe = 0, Geschwindigkeit = 0;
    QString Kommentar;
    int Verbrauch = 0;
    bool Sound = false;
    int InModul = 0, InPort = 0, Dauer = 0, Pause = 0, DCCAddr = 0, DCCTyp = 0, DCCAusgang = 0, Helligkeit = 0;
    double Farbton = 0.0, Saettigung = 0.0;
};

// Which part of the Devo colour panel an effect needs.
enum class TRGBEdit { ergbNichts, ergbAlles, ergbHelligkeit, ergbFarbe };
TRGBEdit GetRGBEdit(int aTyp);

// Module 1..20 by port 1..80: set where a multi-output effect on an earlier port of the same
// module covers the port.
class TFilterListe {
public:
    void Clear() { marks_ = {}; }
    bool Covered(int aModul, int aPort) const;
    void Mark(int aModul, int aFrom, int aTo, bool aOn);

private:
    std::array<std::array<bool, 81>, 21> marks_{};
};

// Hsi: push-button module in the high byte, input in the low byte.
inline int HsiModul(int aHsi) { return aHsi / 256; }
inline int HsiPort(int aHsi) { return aHsi % 256; }
inline int HsiCode(int aModul, int aPort) { return aModul * 256 + (aPort & 255); }

// The consumption classes of the "Verbrauch" column: value and German name.
struct TVerbrauch {
    int Wert;
    const char* Name;
};
extern const std::array<TVerbrauch, 7> kVerbrauchsKlassen;

class TLightListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        colAktiv, colTypTyp, colTyp, colGruppe, colSpeed, colModul, colPort, colPortBis, colDCCAddr, colDCCTyp,
        colDCCAusgang, colKommentar, colLichter, colSound, colPosX, colPosY, colInModul, colInPort, colDauer,
        colPause, colHelligkeit, colCount
    };
    static constexpr int kMaxKommentar = 80;

    explicit TLightListModel(TLichtSystem aSystem, QObject* aParent = nullptr);

    TLichtSystem System() const { return system_; }
    // Replaces the rows; covered outputs are marked from their effects (shift bus).
    void SetRows(std::vector<TLightRow> aRows);
    const std::vector<TLightRow>& Rows() const { return rows_; }
    const TLightRow& Row(int aRow) const { return rows_.at(static_cast<std::size_t>(aRow)); }
    const TFilterListe& Filter() const { return filter_; }
    // A shift-bus row whose output an earlier effect covers: hidden in the list, saved inactive.
    bool IsCovered(int aRow) const;

    // The switching groups' descriptions by number, for the "Schaltgruppe" column.
    void SetGroups(QHash<int, QString> aGroups) { groups_ = std::move(aGroups); }
    const QHash<int, QString>& Groups() const { return groups_; }
    // Answers whether the stored comment column can hold a text (its character set).
    void SetCommentCheck(std::function<bool(const QString&)> aCheck) { commentCheck_ = std::move(aCheck); }

    // Gives the row another effect: "PortBis" follows, and the outputs the old effect covered
    // are shown again before the new effect's outputs are hidden.
    void ChangeEffect(int aRow, int aTyp);
    // Sets "Aktiv"; a row switched on with consumption 0 gets 20.
    void SetAktiv(int aRow, bool aOn);
    // False (and commentRefused) when the text is too long or has characters the stored column
    // cannot hold; the row keeps its comment.
    bool SetKommentar(int aRow, const QString& aText);

    void Copy(int aRow);
    bool Paste(int aRow);
    const TZwischenablage& Zwischenablage() const { return clip_; }

    // Appends a row / removes one (DCC list).
    int AppendRow(const TLightRow& aRow);
    void RemoveRow(int aRow);
    // Writes a Devo row's colour (the panel's sliders).
    void SetColour(int aRow, double aHue, double aSaturation, int aHelligkeit);

    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole = Qt::EditRole) override;

    // Whether a column is shown for this system, and its one-line description.
    bool ColumnShown(int aColumn) const;
    static QString ColumnHint(int aColumn);
    bool Editable(int aRow, int aColumn) const;
    // The German display name of a speed / DCC decoder kind / consumption value ("" when none).
    static QString SpeedName(int aSpeed);
    static QString DCCTypName(int aDCCTyp);
    static QString VerbrauchName(int aWert);

signals:
    // Rows were hidden or shown by an effect change.
    void coverChanged();
    // An edit was refused; the text says why.
    void commentRefused(const QString& aMessage);

private:
    void MarkSpan(const TLightRow& aRow, int aSpan, bool aOn);
    void RowChanged(int aRow);

    TLichtSystem system_;
    std::vector<TLightRow> rows_;
    TFilterListe filter_;
    QHash<int, QString> groups_;
    std::function<bool(const QString&)> commentCheck_;
    TZwischenablage clip_;
};

// Hides the covered outputs of the shift-bus list and sorts by the headers that sort: each click
// toggles ascending and descending; "Aktiv" cycles ascending, descending, then back to ID order.
class TLightListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum class SortState { Keine, Auf, Ab };
    explicit TLightListProxy(TLightListModel& aModel, QObject* aParent = nullptr);

    bool Sortable(int aColumn) const;
    // A click on a header: false when that column does not sort.
    bool HeaderClicked(int aColumn);
    SortState State(int aColumn) const;
    // The sort column (-1 for ID order or the loaded order).
    int SortKey() const { return key_; }

protected:
    bool filterAcceptsRow(int aSourceRow, const QModelIndex& aSourceParent) const override;
    bool lessThan(const QModelIndex& aLeft, const QModelIndex& aRight) const override;

private:
    TLightListModel& model_;
    std::array<SortState, TLightListModel::colCount> states_{};
    int key_ = -1;
    bool byId_ = false;
};

} // namespace kv
