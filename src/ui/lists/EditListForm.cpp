/*
 * Edits the list of one light system. The table shows the model through a sorting proxy; the
 * delegate gives each column a combo, spin or line editor that stores codes rather than texts. The
 * list store loads rows into the model in LoadData and writes them back in SaveData. For Easy
 * rows, a panel with hue, saturation and brightness sliders and three colour profiles edits the
 * colour. The sliders change the current row only when the row changes or the list is saved, while
 * fgHSVChanged_ is set. Activate starts the hardware blink tester; after that the tester follows
 * the current row and the sliders. current_ holds a source row, not a proxy row.
 */
#include "ui/lists/EditListForm.h"

#include "lights/LightPorts.h"
#include "platform/UserPrompt.h"
#include "runcontrol/Hardware.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <set>

namespace kv {

namespace {

constexpr const char* kCtx = "kv::TEditListForm";
// Translates within the form's own context, so texts match the form's translation entries.
QString Tr(const char* aText) { return QCoreApplication::translate(kCtx, aText); }

QColor HsvColour(double aHue, double aSaturation, int aHelligkeit)
{
    // Hue is clamped to 0..360, brightness to 0..100, and saturation is rounded to an integer
    // before conversion.
    const TRGB c = HSVtoRGB(std::clamp(aHue, 0.0, 360.0), static_cast<int>(std::lround(aSaturation)),
                            std::clamp(aHelligkeit, 0, 100), 255);
    return QColor(c.R, c.G, c.B);
}

} // namespace

// ---- Delegate ----

TLightListDelegate::TLightListDelegate(TLightListModel& aModel, QObject* aParent)
    : QStyledItemDelegate(aParent), model_(aModel), effects_(EffectList(aModel.System()))
{
}

QList<QPair<QString, int>> TLightListDelegate::EffectList(TLichtSystem aSystem)
{
    std::vector<int> codes;
    // Easy has its own effect codes. Every other system offers the four shared lists, in order.
    if (aSystem == lsEasy)
        codes.assign(LichterEasy.begin(), LichterEasy.end());
    else
        for (const auto& list : {LichterBasis, LichterKirmes, LichterReklame, LichterNetz})
            codes.insert(codes.end(), list.begin(), list.end());
    QList<QPair<QString, int>> result;
    std::set<QString> seen;
    for (const int code : codes) {
        const QString name = QString::fromStdString(TypToText(code));
        // Codes without a name are left out. Of codes that share a name, only the first one met is
        // offered.
        if (name.isEmpty() || !seen.insert(name).second)
            continue;
        result.append({name, code});
    }
    // Sorted by name in the user's locale, so the combo is alphabetical whatever the code order.
    std::sort(result.begin(), result.end(),
              [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    return result;
}

QWidget* TLightListDelegate::createEditor(QWidget* aParent, const QStyleOptionViewItem& aOption,
                                          const QModelIndex& aIndex) const
{
    auto combo = [aParent](const QList<QPair<QString, int>>& aItems) {
        auto* c = new QComboBox(aParent);
        // Each item carries its code as data; setEditorData and setModelData work on that code,
        // not on the text.
        for (const auto& [text, value] : aItems)
            c->addItem(text, value);
        return c;
    };
    auto spin = [aParent](int aLow, int aHigh, const QString& aSuffix = {}) {
        auto* s = new QSpinBox(aParent);
        s->setRange(aLow, aHigh);
        s->setSuffix(aSuffix);
        return s;
    };
    switch (aIndex.column()) {
    case TLightListModel::colTyp: {
        QComboBox* c = combo(effects_);
        // Easy's effect list gets a shorter drop-down than the combined list of the other systems.
        c->setMaxVisibleItems(model_.System() == lsEasy ? 19 : 78);
        return c;
    }
    case TLightListModel::colGruppe: {
        QList<QPair<QString, int>> items;
        QList<int> keys = model_.Groups().keys();
        // Groups are listed by their key, not by their name.
        std::sort(keys.begin(), keys.end());
        for (const int k : keys)
            items.append({model_.Groups().value(k), k});
        QComboBox* c = combo(items);
        c->setMaxVisibleItems(15);
        return c;
    }
    case TLightListModel::colSpeed: {
        QList<QPair<QString, int>> items;
        for (int s = 0; s < 5; ++s)
            items.append({TLightListModel::SpeedName(s), s});
        return combo(items);
    }
    case TLightListModel::colDCCTyp: {
        QList<QPair<QString, int>> items;
        for (int t = 0; t < 3; ++t)
            items.append({TLightListModel::DCCTypName(t), t});
        return combo(items);
    }
    case TLightListModel::colLichter: {
        QList<QPair<QString, int>> items;
        for (const TVerbrauch& v : kVerbrauchsKlassen)
            items.append({TLightListModel::VerbrauchName(v.Wert), v.Wert});
        return combo(items);
    }
    case TLightListModel::colDCCAddr: return spin(1, 10900);
    case TLightListModel::colDCCAusgang: return spin(0, 32);
    case TLightListModel::colInModul: return spin(0, 1000);
    case TLightListModel::colInPort: return spin(0, 255);
    case TLightListModel::colDauer:
    case TLightListModel::colPause: return spin(0, 60, Tr(" Sek"));
    case TLightListModel::colKommentar: {
        auto* e = new QLineEdit(aParent);
        e->setMaxLength(TLightListModel::kMaxKommentar);
        return e;
    }
    default:
        return QStyledItemDelegate::createEditor(aParent, aOption, aIndex);
    }
}

void TLightListDelegate::setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const
{
    const QVariant value = aIndex.data(Qt::EditRole);
    if (auto* c = qobject_cast<QComboBox*>(aEditor)) {
        // A value not in the list gives index -1, so the combo shows no item.
        const int at = c->findData(value.toInt());
        // With no item selected, setModelData below leaves the cell unchanged.
        c->setCurrentIndex(at);
    } else if (auto* s = qobject_cast<QSpinBox*>(aEditor))
        s->setValue(value.toInt());
    else if (auto* e = qobject_cast<QLineEdit*>(aEditor))
        e->setText(value.toString());
    else
        QStyledItemDelegate::setEditorData(aEditor, aIndex);
}

void TLightListDelegate::setModelData(QWidget* aEditor, QAbstractItemModel* aModel, const QModelIndex& aIndex) const
{
    if (auto* c = qobject_cast<QComboBox*>(aEditor)) {
        // An empty combo selection writes nothing, so the cell keeps its value.
        if (c->currentIndex() >= 0)
            aModel->setData(aIndex, c->currentData(), Qt::EditRole);
    } else if (auto* s = qobject_cast<QSpinBox*>(aEditor)) {
        // Takes text typed but not yet applied, so a value entered without Enter is still stored.
        s->interpretText();
        aModel->setData(aIndex, s->value(), Qt::EditRole);
    } else if (auto* e = qobject_cast<QLineEdit*>(aEditor))
        aModel->setData(aIndex, e->text(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(aEditor, aModel, aIndex);
}

// ---- Form ----

TEditListForm::TEditListForm(TDM& aDM, TLichtSystem aSystem, THardware* aHardware, int* aLetzterPunkt,
                             QWidget* aParent)
    : QWidget(aParent), dm_(aDM), system_(aSystem), hardware_(aHardware), letzterPunkt_(aLetzterPunkt),
      store_(aDM, aSystem, pmSQL.DataName), model_(std::make_unique<TLightListModel>(aSystem)),
      proxy_(std::make_unique<TLightListProxy>(*model_))
{
    setObjectName(QStringLiteral("EditListForm"));
    setWindowFlags(Qt::Widget); // inside the panel, without border
    profiles_.Load();

    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("tblListe"));
    table_->setModel(proxy_.get());
    // The delegate's parent is the table, which deletes it.
    table_->setItemDelegate(new TLightListDelegate(*model_, table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->horizontalHeader()->setSectionsMovable(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(TLightListModel::colKommentar, QHeaderView::Stretch);
    table_->horizontalHeader()->setSortIndicatorShown(false);
    table_->horizontalHeader()->setSectionsClickable(true);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(22);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    table_->setMouseTracking(true);
    // Both the viewport and the table are filtered: the wheel is handled for either, and leaving
    // the viewport clears the hint.
    table_->viewport()->installEventFilter(this);
    table_->installEventFilter(this);
    connect(table_, &QTableView::entered, this,
            [this](const QModelIndex& aIndex) { Hint(TLightListModel::ColumnHint(aIndex.column())); });
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int aColumn) {
        // The current row is kept as a source row, so it can be found again after the proxy
        // reorders.
        const int keep = CurrentRow();
        // HeaderClicked returns whether the order changed; only then is the same row made current
        // again.
        if (proxy_->HeaderClicked(aColumn))
            SetCurrentRow(keep);
    });
    connect(model_.get(), &TLightListModel::commentRefused, this,
            [](const QString& aMessage) { InformUser(aMessage.toStdString(), TMsgDlgType::mtWarning); });
    connect(model_.get(), &TLightListModel::dataChanged, this, [this](const QModelIndex& aFrom) {
        UpdateButtons();
        // A new effect may need another part of the colour panel.
        if (aFrom.row() == current_ && current_ >= 0 && istSichtbar_)
            SetRGBEdit(GetRGBEdit(model_->Row(current_).Typ));
    });

    kopieren_ = new QPushButton(Tr("Kopieren"));
    kopieren_->setObjectName(QStringLiteral("btnKopieren"));
    einfuegen_ = new QPushButton(Tr("Einfügen"));
    einfuegen_->setObjectName(QStringLiteral("btnEinfuegen"));
    connect(kopieren_, &QPushButton::clicked, this, &TEditListForm::Kopieren);
    connect(einfuegen_, &QPushButton::clicked, this, &TEditListForm::Einfuegen);

    BuildColourPanel();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(kopieren_);
    buttons->addWidget(einfuegen_);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(table_);
    left->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addLayout(left, 1);
    main->addSpacing(15);
    main->addWidget(colourPanel_);

    // "<Keine Lichtpunkte>" in place of an empty list.
    auto* empty = new QLabel(Tr("<Keine Lichtpunkte>"), table_->viewport());
    empty->setObjectName(QStringLiteral("lblLeer"));
    empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    empty->move(12, 12);
    const auto showEmpty = [this, empty] {
        empty->adjustSize();
        // The label shows only when the proxy has no rows. It sits on the viewport at 12, 12 and
        // lets clicks through.
        empty->setVisible(proxy_->rowCount() == 0);
    };
    // Connected to each way the proxy's row count can change.
    connect(proxy_.get(), &QAbstractItemModel::modelReset, empty, showEmpty);
    connect(proxy_.get(), &QAbstractItemModel::layoutChanged, empty, showEmpty);
    connect(proxy_.get(), &QAbstractItemModel::rowsInserted, empty, showEmpty);
    connect(proxy_.get(), &QAbstractItemModel::rowsRemoved, empty, showEmpty);

    CustomizeGrid();
    LoadData();
    showEmpty();
    // Connected after LoadData, so selecting the first row during loading does not call
    // CurrentChanged. Activate reads that row instead.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& aNow, const QModelIndex& aBefore) {
                CurrentChanged(aBefore.isValid() ? proxy_->mapToSource(aBefore).row() : -1,
                               aNow.isValid() ? proxy_->mapToSource(aNow).row() : -1);
            });
}

TEditListForm::~TEditListForm()
{
    // The blink tester is stopped only if Activate started it.
    if (hardware_ != nullptr && testerStarted_)
        hardware_->BlinkConfigAus(system_);
    // Profiles stored with StoreProfile are written here.
    profiles_.Save();
    istSichtbar_ = false;
}

void TEditListForm::BuildColourPanel()
{
    colourPanel_ = new QGroupBox;
    colourPanel_->setObjectName(QStringLiteral("pnlFarbe"));
    auto* grid = new QVBoxLayout(colourPanel_);
    auto slider = [this](const char* aName, int aLow, int aHigh) {
        auto* s = new QSlider(Qt::Horizontal);
        s->setObjectName(QString::fromLatin1(aName));
        s->setRange(aLow, aHigh);
        // Every value change, by the user or by SetSliders, goes to SliderMoved; settingSliders_
        // tells the two apart.
        connect(s, &QSlider::valueChanged, this, [this] { SliderMoved(); });
        return s;
    };
    swatch_ = new QLabel;
    swatch_->setObjectName(QStringLiteral("imFarbe"));
    swatch_->setFixedSize(120, 40);
    swatch_->setAutoFillBackground(true);
    grid->addWidget(swatch_);
    hueLabel_ = new QLabel(Tr("Farbton:"));
    hue_ = slider("tbFarbton", 0, 360);
    saturationLabel_ = new QLabel(Tr("Intensität:"));
    // Saturation and brightness start at 1, so setting 0 shows as 1.
    saturation_ = slider("tbIntensitaet", 1, 100);
    valueLabel_ = new QLabel(Tr("Helligkeit:"));
    value_ = slider("tbHelligkeit", 1, 100);
    valueStrip_ = new QLabel;
    valueStrip_->setObjectName(QStringLiteral("imValue"));
    valueStrip_->setFixedSize(120, 12);
    for (QWidget* w : std::initializer_list<QWidget*>{hueLabel_, hue_, saturationLabel_, saturation_, valueLabel_,
                                                      value_, valueStrip_})
        grid->addWidget(w);
    profileBox_ = new QGroupBox(Tr("Profile"));
    auto* profiles = new QHBoxLayout(profileBox_);
    for (int i = 0; i < 3; ++i) {
        auto* column = new QVBoxLayout;
        auto* swatch = new QPushButton;
        swatch->setObjectName(QStringLiteral("imProfil%1").arg(i + 1));
        swatch->setFixedSize(32, 24);
        swatch->setToolTip(Tr("Übernimmt die Farbe dieses Profils."));
        connect(swatch, &QPushButton::clicked, this, [this, i] { ApplyProfile(i); });
        auto* store = new QPushButton(Tr("speichern"));
        store->setObjectName(QStringLiteral("btnProfil%1").arg(i + 1));
        connect(store, &QPushButton::clicked, this, [this, i] { StoreProfile(i); });
        column->addWidget(swatch);
        column->addWidget(store);
        profiles->addLayout(column);
        profileSwatches_[static_cast<std::size_t>(i)] = swatch;
        // Each profile's button shows its stored colour from the start.
        const TRGBProfil& p = profiles_.Profil[static_cast<std::size_t>(i)];
        swatch->setStyleSheet(QStringLiteral("background-color: %1")
                                  .arg(HsvColour(std::round(p.Hue), std::round(p.Saturation), p.Helligkeit).name()));
    }
    grid->addWidget(profileBox_);
    grid->addStretch();
}

void TEditListForm::CustomizeGrid()
{
    for (int c = 0; c < TLightListModel::colCount; ++c)
        table_->setColumnHidden(c, !model_->ColumnShown(c));
    // Hidden until SetRGBEdit shows it for Easy rows whose effect needs it.
    colourPanel_->setVisible(false); // SetRGBEdit shows it for Devo rows that need it
}

void TEditListForm::LoadData()
{
    // Updates are off while the model is refilled, so the table repaints once.
    table_->setUpdatesEnabled(false);
    model_->SetGroups(store_.Groups());
    model_->SetCommentCheck(store_.CommentCheck());
    std::vector<TLightRow> rows;
    // On a read error the user is told. The rows read so far, possibly none, are still shown.
    if (!store_.Load(rows, profiles_.Profil[0], &loadError_))
        InformUser((Tr("Die Liste konnte nicht gelesen werden: ") + loadError_).toStdString(),
                   TMsgDlgType::mtError);
    model_->SetRows(std::move(rows));
    table_->setUpdatesEnabled(true);
    if (proxy_->rowCount() > 0)
        table_->setCurrentIndex(proxy_->index(0, TLightListModel::colAktiv));
}

int TEditListForm::CurrentRow() const
{
    const QModelIndex at = table_->currentIndex();
    return at.isValid() ? proxy_->mapToSource(at).row() : -1;
}

void TEditListForm::SetCurrentRow(int aSourceRow)
{
    // A source row with no proxy row gives an invalid index; the current row then stays as it was.
    const QModelIndex at = proxy_->mapFromSource(model_->index(aSourceRow, TLightListModel::colAktiv));
    if (at.isValid())
        table_->setCurrentIndex(at);
}

void TEditListForm::Activate()
{
    // Repeated calls while already active do nothing, so the tester is started only once.
    if (istSichtbar_)
        return;
    UpdateButtons();
    current_ = CurrentRow();
    if (current_ >= 0) {
        const TLightRow& r = model_->Row(current_);
        SetSliders(static_cast<int>(std::lround(r.Hue)), static_cast<int>(std::lround(r.Saturation)), r.Helligkeit);
    }
    fgHSVChanged_ = false;
    // Vantor gets no blink tester.
    if (hardware_ != nullptr && system_ != lsVantor) {
        hardware_->BlinkConfigStart(system_, 0, 0, 0);
        testerStarted_ = true;
    }
    // istSichtbar_ is set before the tester is aimed and the panel shown, because SliderMoved acts
    // on the tester only while it is set.
    istSichtbar_ = true;
    AimTester(current_, false);
    SetRGBEdit(current_ >= 0 ? GetRGBEdit(model_->Row(current_).Typ) : TRGBEdit::ergbNichts);
    table_->setFocus();
}

void TEditListForm::CurrentChanged(int aOldSourceRow, int aNewSourceRow)
{
    // Slider changes on the row being left go into that row before the sliders take the new row's
    // colour. The bounds check skips a row that no longer exists.
    if (fgHSVChanged_ && aOldSourceRow >= 0 && aOldSourceRow < model_->rowCount())
        model_->SetColour(aOldSourceRow, hue_->value(), saturation_->value(), value_->value());
    fgHSVChanged_ = false;
    current_ = aNewSourceRow;
    UpdateButtons();
    if (aNewSourceRow < 0)
        return;
    const TLightRow& r = model_->Row(aNewSourceRow);
    SetSliders(static_cast<int>(std::lround(r.Hue)), static_cast<int>(std::lround(r.Saturation)), r.Helligkeit);
    fgHSVChanged_ = false;
    if (istSichtbar_)
        AimTester(aNewSourceRow, false);
    SetRGBEdit(GetRGBEdit(r.Typ));
}

void TEditListForm::AimTester(int aSourceRow, bool aFromSliders)
{
    // Nothing is sent before Activate started the tester, without hardware, or for a row outside
    // the model.
    if (hardware_ == nullptr || !testerStarted_ || aSourceRow < 0 || aSourceRow >= model_->rowCount())
        return;
    const TLightRow& r = model_->Row(aSourceRow);
    switch (system_) {
    case lsVIZ:
        // VIZ blinks the row's module and port.
        hardware_->BlinkConfigChange(lsVIZ, r.Modul, r.Port);
        break;
    case lsEasy:
        // Easy sends the port, then hue, brightness and saturation: from the sliders while they
        // move, else from the row.
        if (aFromSliders)
            hardware_->BlinkConfigChange(lsEasy, r.Port, hue_->value(), value_->value(), saturation_->value());
        else
            hardware_->BlinkConfigChange(lsEasy, r.Port, static_cast<int>(std::lround(r.Hue)), r.Helligkeit,
                                         static_cast<int>(std::lround(r.Saturation)));
        break;
    case lsDCC:
        // DCC blinks by decoder type and address.
        hardware_->BlinkConfigChange(lsDCC, r.DCCTyp, r.DCCAddr);
        break;
    default:
        break;
    }
}

void TEditListForm::SetRGBEdit(TRGBEdit aKind)
{
    rgbEdit_ = aKind;
    // Only Easy uses the colour panel; for other systems it always stays hidden.
    if (system_ != lsEasy) {
        colourPanel_->setVisible(false);
        return;
    }
    const bool colour = aKind == TRGBEdit::ergbAlles || aKind == TRGBEdit::ergbFarbe;
    const bool brightness = aKind == TRGBEdit::ergbAlles || aKind == TRGBEdit::ergbHelligkeit;
    // ergbNichts hides the whole panel. Otherwise hue, saturation and profiles show for colour
    // effects, and brightness for brightness effects; ergbAlles shows both.
    colourPanel_->setVisible(aKind != TRGBEdit::ergbNichts);
    for (QWidget* w : std::initializer_list<QWidget*>{swatch_, hue_, hueLabel_, saturation_, saturationLabel_,
                                                      profileBox_})
        w->setVisible(colour);
    value_->setVisible(brightness);
    valueLabel_->setVisible(brightness);
    valueStrip_->setVisible(brightness);
    // Redraws the brightness strip, whose end colour depends on whether the hue slider is visible.
    SliderMoved();
}

// Checks against the form, so the answer holds even while the form itself is not shown.
bool TEditListForm::ColourPanelVisible() const { return colourPanel_->isVisibleTo(const_cast<TEditListForm*>(this)); }

void TEditListForm::SetSliders(int aHue, int aSaturation, int aHelligkeit)
{
    // settingSliders_ stops SliderMoved from aiming the tester and marking a change while values
    // are set in code.
    settingSliders_ = true;
    hue_->setValue(aHue);
    saturation_->setValue(aSaturation);
    value_->setValue(aHelligkeit);
    settingSliders_ = false;
    // The swatch uses the sliders' values after clamping to their ranges, not the values passed
    // in.
    PaintSwatch(swatch_, hue_->value(), saturation_->value(), value_->value());
}

void TEditListForm::PaintSwatch(QLabel* aLabel, double aHue, double aSaturation, int aHelligkeit)
{
    QPalette palette = aLabel->palette();
    palette.setColor(QPalette::Window, HsvColour(aHue, aSaturation, aHelligkeit));
    aLabel->setPalette(palette);
}

void TEditListForm::SliderMoved()
{
    PaintSwatch(swatch_, hue_->value(), saturation_->value(), value_->value());
    // The brightness strip: black to the colour (white for a brightness-only effect).
    QPixmap strip(valueStrip_->size());
    QPainter painter(&strip);
    QLinearGradient gradient(0, 0, strip.width(), 0);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, hue_->isVisibleTo(this) ? HsvColour(hue_->value(), saturation_->value(), 100)
                                                   : HsvColour(100, 0, 100));
    painter.fillRect(strip.rect(), gradient);
    painter.end();
    valueStrip_->setPixmap(strip);
    // Programmatic slider changes stop here: the swatch and strip are redrawn, but the tester and
    // the change flag are left alone.
    if (settingSliders_)
        return;
    // After Activate, a slider change blinks the new colour and marks it for storing into the
    // current row.
    if (istSichtbar_) {
        AimTester(current_, true);
        fgHSVChanged_ = true;
    }
}

void TEditListForm::ApplyProfile(int aIndex)
{
    // The index is clamped to the three profiles.
    const TRGBProfil& p = profiles_.Profil[static_cast<std::size_t>(std::clamp(aIndex, 0, 2))];
    SetSliders(static_cast<int>(std::lround(p.Hue)), static_cast<int>(std::lround(p.Saturation)), p.Helligkeit);
    if (istSichtbar_) {
        // A profile counts as a user change: it is stored into the row when the row changes or the
        // list is saved.
        fgHSVChanged_ = true;
        AimTester(current_, true);
    }
}

void TEditListForm::StoreProfile(int aIndex)
{
    // The profile changes only after the user confirms.
    if (!ConfirmByUser(Tr("Sollen der angezeigte Farbton und Helligkeit in dieses Profil gespeichert werden?")
                           .toStdString()))
        return;
    const auto i = static_cast<std::size_t>(std::clamp(aIndex, 0, 2));
    profiles_.Profil[i] = {static_cast<double>(hue_->value()), static_cast<double>(saturation_->value()),
                           value_->value()};
    profileSwatches_[i]->setStyleSheet(
        QStringLiteral("background-color: %1").arg(HsvColour(hue_->value(), saturation_->value(), value_->value()).name()));
}

void TEditListForm::UpdateButtons()
{
    const int row = CurrentRow();
    // Copy is enabled only for an active row, Paste only when the copied row is active.
    kopieren_->setEnabled(row >= 0 && model_->Row(row).Aktiv);
    einfuegen_->setEnabled(row >= 0 && model_->Zwischenablage().Aktiv);
}

void TEditListForm::Kopieren()
{
    model_->Copy(CurrentRow());
    UpdateButtons();
    table_->setFocus();
}

void TEditListForm::Einfuegen()
{
    const int row = CurrentRow();
    model_->Paste(row);
    UpdateButtons();
    table_->viewport()->update();
    table_->setFocus();
}

bool TEditListForm::SaveData()
{
    // A cell still being edited is taken first: its editor hands its value over when it loses
    // the focus.
    table_->setFocus();
    // Slider changes not yet in the current row are taken before saving.
    if (fgHSVChanged_ && current_ >= 0 && current_ < model_->rowCount()) {
        model_->SetColour(current_, hue_->value(), saturation_->value(), value_->value());
        fgHSVChanged_ = false;
    }
    QString error;
    // On failure the user is told and false is returned, so the caller can keep the form open.
    if (!store_.Save(*model_, &error)) {
        InformUser((Tr("Die Liste konnte nicht gespeichert werden: ") + error).toStdString(), TMsgDlgType::mtError);
        return false;
    }
    return true;
}

void TEditListForm::AddRecords(int aCount)
{
    // Only DCC lists get new rows this way.
    if (system_ != lsDCC)
        return;
    table_->setUpdatesEnabled(false);
    for (int n = 0; n < aCount; ++n) {
        TLightRow r;
        // The ID and position are computed from the rows including those appended earlier in this
        // loop, so each new row gets its own.
        r.ID = TLightListStore::NextID(model_->Rows());
        TLightListStore::NextDCCPosition(model_->Rows(), r.PosX, r.PosY);
        // Raises the caller's last point to the lowest new Y, when the caller passed one.
        if (letzterPunkt_ != nullptr && r.PosY > *letzterPunkt_)
            *letzterPunkt_ = r.PosY;
        r.Gruppe = 1;
        r.Lichter = 20;
        r.Aktiv = true;
        model_->AppendRow(r);
    }
    table_->setUpdatesEnabled(true);
}

void TEditListForm::DeleteRecordDCC()
{
    const int row = CurrentRow();
    if (system_ != lsDCC || row < 0)
        return;
    QString error;
    // The row is removed from the model only after the store has deleted it.
    if (!store_.DeleteDCC(model_->Row(row), &error)) {
        InformUser((Tr("Der Lichtpunkt konnte nicht gelöscht werden: ") + error).toStdString(), TMsgDlgType::mtError);
        return;
    }
    model_->RemoveRow(row);
}

void TEditListForm::Hint(const QString& aText)
{
    // Without a hint callback, hints are dropped.
    if (hint_)
        hint_(aText);
}

bool TEditListForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::Wheel && (aWatched == table_ || aWatched == table_->viewport())) {
        // The wheel moves to the next or previous row and nothing else.
        const auto* wheel = static_cast<QWheelEvent*>(aEvent);
        const QModelIndex at = table_->currentIndex();
        // Wheel down moves to the next row, wheel up to the previous one.
        const int step = wheel->angleDelta().y() < 0 ? 1 : -1;
        // The step is clamped to the table: at row 0, wheel up stays at 0; with no current row,
        // wheel down goes to row 0. The current column is kept, or column 0 is used.
        const int next = std::clamp((at.isValid() ? at.row() : -1) + step, 0, proxy_->rowCount() - 1);
        if (proxy_->rowCount() > 0)
            table_->setCurrentIndex(proxy_->index(next, at.isValid() ? at.column() : 0));
        // The wheel event is consumed, so the table never scrolls by itself.
        return true;
    }
    // Leaving the cells clears the hint that entered showed.
    if (aEvent->type() == QEvent::Leave && aWatched == table_->viewport())
        Hint(QString());
    return QWidget::eventFilter(aWatched, aEvent);
}

} // namespace kv
