/*
 * Edits the room-light settings. These cover the DMX interface and its address, which of the four
 * colours (white, red, green, blue) exist with their channels and start values, and eight curves:
 * one dawn and one dusk curve per colour. LoadParams copies the settings into the widgets while
 * isParamLoading_ is set. Widget signals then raise interfaceChanged_, presetFlag_ or
 * colorChanged_. Dragging a curve point previews its level on the live channel and keeps the
 * shared end points of dawn and dusk equal. OK stores, sends changed start values and only then
 * runs the plausibility check; Abbrechen only checks, and Escape neither stores nor checks.
 */
#include "ui/roomlight/RaumlichtForm.h"

#include "engine/ClockInterfaces.h"
#include "hardware/zelnet/ZelnetMessages.h"
#include "platform/UserPrompt.h"
#include "roomlight/RaumOut.h"
#include "runcontrol/Hardware.h"
#include "runcontrol/RunControl.h"
#include "runcontrol/WeatherHost.h"
#include "settings/ProgramSettings.h"
#include "storage/DataModule.h"
#include "storage/SettingsStore.h"
#include "storage/StartValues.h"
#include "ui/common/SerialPortCombo.h"
#include "ui/roomlight/MatrixKurveWidget.h"
#include "weather/WetterThread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <map>
#include <set>

namespace kv {

namespace {

SharedText* MatrixSetting(int aPhase, int aFarbe)
{
    static const std::array<SharedText*, 8> s{&pmWeissMatrixMorgen, &pmRotMatrixMorgen, &pmGruenMatrixMorgen,
                                               &pmBlauMatrixMorgen, &pmWeissMatrixAbend, &pmRotMatrixAbend,
                                               &pmGruenMatrixAbend, &pmBlauMatrixAbend};
    return s[static_cast<std::size_t>(aPhase) * 4 + static_cast<std::size_t>(aFarbe)];
}

// Same phase*4 + colour layout as MatrixSetting, holding the level steps stored beside each
// curve's text.
TColourSteps* StufenSetting(int aPhase, int aFarbe)
{
    static const std::array<TColourSteps*, 8> s{&pmWeissStufenMorgen, &pmRotStufenMorgen, &pmGruenStufenMorgen,
                                                 &pmBlauStufenMorgen, &pmWeissStufenAbend, &pmRotStufenAbend,
                                                 &pmGruenStufenAbend, &pmBlauStufenAbend};
    return s[static_cast<std::size_t>(aPhase) * 4 + static_cast<std::size_t>(aFarbe)];
}

// Per-colour settings in the colour order white, red, green, blue. The farbe_, kanal_, preset_
// arrays and the curve index all use this order.
const std::array<Setting<int>*, 4> kKanal{&pmRaumWeiss, &pmRaumRot, &pmRaumGruen, &pmRaumBlau};
const std::array<Setting<bool>*, 4> kHat{&pmRaumHatWs, &pmRaumHatRt, &pmRaumHatGn, &pmRaumHatBl};
// There is no stored start value for green; its field is not shown.
const std::array<Setting<int>*, 4> kPreset{&pmWeissPreset, &pmRotPreset, nullptr, &pmBlauPreset};

// Drawing colour of each colour's curves. A locked curve is drawn grey instead.
const std::array<QColor, 4> kFarben{QColor(240, 240, 240), QColor(230, 60, 60), QColor(60, 200, 60),
                                    QColor(80, 120, 255)};

// Yes/No question that defaults to No, so pressing Enter on it keeps the current settings. Returns
// true only for Yes.
bool Ask(const QString& aText)
{
    TUserMessage m;
    m.Text = aText.toStdString();
    m.Type = TMsgDlgType::mtConfirmation;
    m.Buttons = mbYes | mbNo;
    m.DefaultButton = mbNo;
    return AskUser(m) == mbYes;
}

} // namespace

// Every handler that marks a change tests isParamLoading_ first. This keeps values set by
// LoadParams from counting as user edits. The constructor ends with Retranslate for the texts and
// LoadParams for the values.
TRaumlichtForm::TRaumlichtForm(TRunControl& aControl, QWidget* aParent) : QDialog(aParent), control_(aControl)
{
    setObjectName(QStringLiteral("RaumlichtForm"));
    for (auto*& l : labels_)
        l = new QLabel(this);
    typ_ = new QComboBox(this);
    // Six empty entries, one per interface type 0..5. Retranslate gives them texts, and the index
    // is what pmRaumTyp stores.
    typ_->addItems(QStringList(6, QString()));
    port_ = new QComboBox(this);
    InterMakeDevEntriesDx(*port_);
    hub_ = new QSpinBox(this);
    hub_->setRange(0, 255);
    modul_ = new QSpinBox(this);
    modul_->setRange(0, 255);
    rgb_ = new QCheckBox(this);
    noWs_ = new QCheckBox(this);
    wolken_ = new QSpinBox(this);
    wolken_->setRange(0, 255);

    auto* setup = new QGridLayout;
    setup->addWidget(labels_[0], 0, 0);
    setup->addWidget(typ_, 0, 1, 1, 3);
    setup->addWidget(labels_[1], 1, 0);
    setup->addWidget(port_, 1, 1, 1, 3);
    setup->addWidget(labels_[2], 2, 0);
    setup->addWidget(hub_, 2, 1);
    setup->addWidget(labels_[3], 2, 2);
    setup->addWidget(modul_, 2, 3);
    setup->addWidget(labels_[4], 3, 1);
    setup->addWidget(labels_[5], 3, 2);
    for (int f = 0; f < 4; ++f) {
        const auto i = static_cast<std::size_t>(f);
        farbe_[i] = new QCheckBox(this);
        kanal_[i] = new QSpinBox(this);
        // Channel 0 means no channel. StoreParams stores 0 for a colour that is off, Plausi
        // rejects 0 for a colour that is on, and Preview and Stopp skip it.
        kanal_[i]->setRange(0, 512);
        preset_[i] = new QSpinBox(this);
        preset_[i]->setRange(0, 255);
        // Green has no start value setting, so its box exists but is hidden and always loads as 0.
        preset_[i]->setVisible(kPreset[i] != nullptr);
        setup->addWidget(farbe_[i], 4 + f, 0);
        setup->addWidget(kanal_[i], 4 + f, 1);
        setup->addWidget(preset_[i], 4 + f, 2);
        // Toggling a colour counts as an interface change. It also enables or locks that colour's
        // channel, start value and both curves.
        connect(farbe_[i], &QCheckBox::toggled, this, [this] {
            if (!isParamLoading_)
                interfaceChanged_ = true;
            UpdateEnabled();
        });
        connect(kanal_[i], &QSpinBox::valueChanged, this, [this] {
            if (!isParamLoading_)
                interfaceChanged_ = true;
        });
        // Start value edits set only presetFlag_. That flag gates StoreStartValues, so the
        // controller is told only after a start value changed.
        connect(preset_[i], &QSpinBox::valueChanged, this, [this] {
            if (!isParamLoading_)
                presetFlag_ = true;
        });
    }
    setup->addWidget(rgb_, 8, 0, 1, 2);
    setup->addWidget(noWs_, 8, 2, 1, 2);
    setup->addWidget(labels_[6], 9, 0);
    setup->addWidget(wolken_, 9, 1);
    connect(wolken_, &QSpinBox::valueChanged, this, [this] {
        if (!isParamLoading_)
            presetFlag_ = true;
    });
    connect(typ_, &QComboBox::currentIndexChanged, this, [this] {
        if (!isParamLoading_)
            interfaceChanged_ = true;
        UpdateEnabled();
    });
    // Turning RGB on forces green on, and UpdateEnabled then disables green's box. Turning RGB off
    // clears "no white". These forced toggles run even while loading.
    connect(rgb_, &QCheckBox::toggled, this, [this](bool aOn) {
        if (!aOn)
            noWs_->setChecked(false);
        else
            farbe_[2]->setChecked(true);
        if (!isParamLoading_)
            interfaceChanged_ = true;
        UpdateEnabled();
    });
    // Checking "no white" unchecks white, and unchecking it checks white again. While loading, the
    // stored white flag is left as it is.
    connect(noWs_, &QCheckBox::toggled, this, [this](bool aOn) {
        if (!isParamLoading_)
            farbe_[0]->setChecked(!aOn);
    });

    auto* curves = new QGridLayout;
    curves->addWidget(labels_[7], 0, 1);
    curves->addWidget(labels_[8], 0, 2);
    for (int f = 0; f < 4; ++f) {
        // std::min(f, 2) gives rows 1..4 the labels 9, 10, 11, 11.
        curves->addWidget(labels_[9 + static_cast<std::size_t>(std::min(f, 2))], f + 1, 0);
        for (int ph = 0; ph < 2; ++ph) {
            auto* k = new TdhMatrix3(kFarben[static_cast<std::size_t>(f)], this);
            k->setObjectName(QStringLiteral("kurve%1%2").arg(ph).arg(f));
            kurven_[Index(ph, f)] = k;
            curves->addWidget(k, f + 1, ph + 1);
            // The signal's level argument is dropped. PunktGezogen reads the level from the curve
            // itself.
            connect(k, &TdhMatrix3::punktGezogen, this,
                    [this, ph, f](int aIndex, int) { PunktGezogen(ph, f, aIndex); });
            // Only a user drag emits geaendert. SetPunktY from the other phase does not, so
            // syncing an end point does not by itself set colorChanged_.
            connect(k, &TdhMatrix3::geaendert, this, [this] { colorChanged_ = true; });
        }
    }
    labels_[11]->setText(QString()); // the fourth colour's label comes from farbe_

    ok_ = new QPushButton(this);
    abbrechen_ = new QPushButton(this);
    stopp_ = new QPushButton(this);
    standardAdressen_ = new QPushButton(this);
    for (int ph = 0; ph < 2; ++ph) {
        test_[static_cast<std::size_t>(ph)] = new QPushButton(this);
        standard_[static_cast<std::size_t>(ph)] = new QPushButton(this);
        connect(test_[static_cast<std::size_t>(ph)], &QPushButton::clicked, this, [this, ph] { TestPhase(ph); });
        connect(standard_[static_cast<std::size_t>(ph)], &QPushButton::clicked, this,
                [this, ph] { StandardKurven(ph); });
    }
    connect(ok_, &QPushButton::clicked, this, &TRaumlichtForm::accept);
    connect(abbrechen_, &QPushButton::clicked, this, &TRaumlichtForm::Abbrechen);
    connect(stopp_, &QPushButton::clicked, this, &TRaumlichtForm::Stopp);
    connect(standardAdressen_, &QPushButton::clicked, this, &TRaumlichtForm::StandardAdressen);
    // As the default button, OK is what Return presses in the dialog, so Return stores the
    // settings.
    ok_->setDefault(true);

    auto* commands = new QVBoxLayout;
    for (QPushButton* b : {test_[0], test_[1], stopp_, standard_[0], standard_[1], standardAdressen_})
        commands->addWidget(b);
    commands->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(setup);
    top->addLayout(commands);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok_);
    bottom->addWidget(abbrechen_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(curves, 1);
    layout->addLayout(bottom);
    resize(760, 820);
    Retranslate();
    // Settings are loaded here and again on every show, so a reopened dialog shows the stored
    // values, not edits that were dropped.
    LoadParams();
}

TRaumlichtForm::~TRaumlichtForm() = default;

// Sets every visible text. It runs at construction and on each language change, so widgets are
// created without text and get it only here.
void TRaumlichtForm::Retranslate()
{
    setWindowTitle(tr("Raumlichtsteuerung"));
    const std::array<QString, 6> typen{tr("Kein Raumlicht"),         tr("DMX4ALL (serielle Schnittstelle)"),
                                       tr("USB DMX Interface"),      tr("USB DMX Interface (2006)"),
                                       tr("DMX-Ausgang des Zelnet"), tr("DMX-Ausgang im zweiten Netzwerk")};
    for (int i = 0; i < 6; ++i)
        typ_->setItemText(i, typen[static_cast<std::size_t>(i)]);
    labels_[0]->setText(tr("Schnittstelle"));
    labels_[1]->setText(tr("Anschluss"));
    labels_[2]->setText(tr("Hub"));
    labels_[3]->setText(tr("Modul"));
    labels_[4]->setText(tr("Kanal"));
    labels_[5]->setText(tr("Startwert"));
    labels_[6]->setText(tr("Weiss bei Wolken"));
    labels_[7]->setText(tr("Morgendämmerung"));
    labels_[8]->setText(tr("Abenddämmerung"));
    farbe_[0]->setText(tr("Weiss"));
    farbe_[1]->setText(tr("Rot"));
    farbe_[2]->setText(tr("Grün"));
    farbe_[3]->setText(tr("Blau"));
    // The colour-row labels stay empty; the colour check boxes carry the colour names.
    for (int f = 0; f < 3; ++f)
        labels_[9 + static_cast<std::size_t>(f)]->setText(QString());
    rgb_->setText(tr("RGB Licht"));
    noWs_->setText(tr("Kein Weiss vorhanden"));
    ok_->setText(tr("OK"));
    abbrechen_->setText(tr("Abbrechen"));
    stopp_->setText(tr("Stopp"));
    test_[0]->setText(tr("Morgendämmerung testen"));
    test_[1]->setText(tr("Abenddämmerung testen"));
    standard_[0]->setText(tr("Standardwerte für Morgendämmerung setzen"));
    standard_[1]->setText(tr("Standardwerte für Abenddämmerung setzen"));
    standardAdressen_->setText(tr("Standardwerte für Adressen setzen"));
}

void TRaumlichtForm::changeEvent(QEvent* aEvent)
{
    if (aEvent->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(aEvent);
}

void TRaumlichtForm::showEvent(QShowEvent* aEvent)
{
    LoadParams();
    QDialog::showEvent(aEvent);
}

void TRaumlichtForm::LoadParams()
{
    isParamLoading_ = true;
    // The stored type is clamped into the six combo entries 0..5.
    typ_->setCurrentIndex(std::clamp(pmRaumTyp.Load(), 0, 5));
    const QString comName = QString::fromStdString(pmRaumComName.Get());
    // The port is found by its stored name first, so the same port is selected even if the list
    // order changed. Without a match, the stored index is used, clamped into the list. Example:
    // index 7 with 4 entries gives 3.
    const int port = comName.isEmpty() ? -1 : port_->findText(comName);
    port_->setCurrentIndex(port >= 0 ? port : std::clamp(pmRaumCom.Load(), 0, std::max(0, port_->count() - 1)));
    hub_->setValue(pmRaumDMXHub);
    modul_->setValue(pmRaumDMXModul);
    for (std::size_t f = 0; f < 4; ++f) {
        farbe_[f]->setChecked(*kHat[f]);
        kanal_[f]->setValue(*kKanal[f]);
        preset_[f]->setValue(kPreset[f] ? kPreset[f]->Load() : 0);
    }
    rgb_->setChecked(pmRaumRGB);
    noWs_->setChecked(pmRaumRGBNoWs);
    wolken_->setValue(pmWeissWolkenMin);
    for (int ph = 0; ph < 2; ++ph)
        for (int f = 0; f < 4; ++f)
            kurven_[Index(ph, f)]->SetText(MatrixSetting(ph, f)->Get());
    // interfaceChanged_ is cleared after loading, so an interface edit dropped before this showing
    // does not count at the next OK.
    isParamLoading_ = false;
    interfaceChanged_ = false;
    UpdateEnabled();
}

void TRaumlichtForm::UpdateEnabled()
{
    const int typ = typ_->currentIndex();
    // The port is enabled only for types 1..3, and hub and module only for type 5. Types 0 and 4
    // enable neither.
    port_->setEnabled(typ >= 1 && typ <= 3);
    labels_[1]->setEnabled(port_->isEnabled());
    hub_->setEnabled(typ == 5);
    modul_->setEnabled(typ == 5);
    noWs_->setEnabled(rgb_->isChecked());
    // With RGB on, green stays checked and cannot be unchecked.
    farbe_[2]->setEnabled(!rgb_->isChecked());
    for (int f = 0; f < 4; ++f) {
        const bool an = farbe_[static_cast<std::size_t>(f)]->isChecked();
        kanal_[static_cast<std::size_t>(f)]->setEnabled(an);
        preset_[static_cast<std::size_t>(f)]->setEnabled(an);
        for (int ph = 0; ph < 2; ++ph)
            kurven_[Index(ph, f)]->SetLocked(!an);
    }
}

void TRaumlichtForm::Preview(int aFarbe, int aLevel)
{
    const int kanal = kanal_[static_cast<std::size_t>(aFarbe)]->value();
    if (kanal <= 0 || aLevel < 1 || aLevel > 254)
        return;
    if (!control_.RoomLight() && pmRaumTyp.Load() > 0)
        control_.Hardware().DMXStart();
    control_.SetRoomLightChannel(kanal, aLevel);
}

void TRaumlichtForm::PunktGezogen(int aPhase, int aFarbe, int aIndex)
{
    TdhMatrix3* k = kurven_[Index(aPhase, aFarbe)];
    // The dragged point's level goes to the channel first. Then points 0 and 4 are copied to the
    // other phase's 4 and 0: moving dawn's point 4 sets dusk's point 0 to the same Y.
    Preview(aFarbe, k->Kurve().Level(aIndex));
    // Night and day levels are shared: the first point of one phase is the last of the other.
    if (aIndex == 0 || aIndex == 4)
        kurven_[Index(1 - aPhase, aFarbe)]->SetPunktY(4 - aIndex, k->Kurve().Punkt(aIndex).Y);
}

// Copies the widgets into the settings in four steps. Returns false only when a changed interface
// could not start DMX output. Serial type 1 without a port index above 0 is stored as type 0. Type
// 0 resets the port and leaves the stored channels and RGB flags untouched. The curves, start
// values, cloud value, hub and module are stored for every type.
bool TRaumlichtForm::StoreParams()
{
    // 1. The interface and the colours.
    int typ = typ_->currentIndex();
    if (typ == 1) {
        if (port_->currentIndex() <= 0) {
            typ = 0; // no port chosen: no room light
        } else {
            pmRaumCom = port_->currentIndex();
            pmRaumComName = port_->currentText().toStdString();
        }
    }
    pmRaumTyp = typ;
    if (typ == 0) {
        pmRaumCom = 0;
    } else {
        for (std::size_t f = 0; f < 4; ++f)
            *kKanal[f] = farbe_[f]->isChecked() ? kanal_[f]->value() : 0;
        pmRaumRGB = rgb_->isChecked();
        pmRaumRGBNoWs = noWs_->isChecked();
    }
    // 2. The curves and their levels.
    for (int ph = 0; ph < 2; ++ph)
        for (int f = 0; f < 4; ++f) {
            // Each curve is stored twice: its text, which LoadParams reads back, and its levels as
            // steps.
            const TMatrixKurve& k = kurven_[Index(ph, f)]->Kurve();
            *MatrixSetting(ph, f) = k.Text();
            StufenSetting(ph, f)->Set(k.Levels());
        }
    // 3. Start values, clouds, the hub and which colours there are.
    for (std::size_t f = 0; f < 4; ++f) {
        // Green has no start value setting. Its start value is skipped, but whether green exists
        // is still stored.
        if (kPreset[f])
            *kPreset[f] = preset_[f]->value();
        *kHat[f] = farbe_[f]->isChecked();
    }
    pmWeissWolkenMin = wolken_->value();
    pmRaumDMXHub = hub_->value();
    pmRaumDMXModul = modul_->value();
    // 4. A changed interface starts the room-light output again.
    bool result = true;
    // Only a changed interface restarts output: first stop, then start unless the stored type is
    // 0. A failed start returns false, and accept then skips the start values. The flag is cleared
    // before the attempt, so a failure is not retried on the next store.
    if (interfaceChanged_) {
        interfaceChanged_ = false;
        control_.Hardware().DMXStop();
        result = pmRaumTyp.Load() == 0 || control_.Hardware().DMXStart();
    }
    return result;
}

// Returns the first problem found, or empty when the type is 0 or all checks pass. The checks run
// in this order: no colour on; a colour on with channel 0; cloud white not below day white; no
// matching interface. Day white is dawn white's point 4. Example: with white on, a day level of
// 120 and a cloud value of 150, the third check fails; a cloud value of 0 skips that check.
QString TRaumlichtForm::Plausi() const
{
    const int typ = typ_->currentIndex();
    if (typ == 0)
        return {};
    bool eine = false, ohneKanal = false;
    for (std::size_t f = 0; f < 4; ++f) {
        eine = eine || farbe_[f]->isChecked();
        ohneKanal = ohneKanal || (farbe_[f]->isChecked() && kanal_[f]->value() == 0);
    }
    if (!eine)
        return tr("Das Raumlicht ist aktiviert. Aber alle Lichtfarben sind ausgeschaltet.\r\n");
    if (ohneKanal)
        return tr("Das Raumlicht ist aktiviert. Aber nicht für alle Lichtfarben wurde eine Adresse eingestellt.\r\n");
    const int tagWeiss = kurven_[Index(0, 0)]->Kurve().Level(4);
    if (farbe_[0]->isChecked() && wolken_->value() > 0 && wolken_->value() >= tagWeiss)
        return tr("Die weisse Licht bei Wolken ist nicht dunkler als das Tageslicht. Das Licht wird sich bei Regen "
                  "nicht verdunkeln.\r\n");
    const bool ohnePort = typ >= 1 && typ <= 3 && port_->currentIndex() <= 0;
    // Types 4 and 5 need the matching network interface to be enabled with a non-empty IP in the
    // hardware settings. These are read from stored settings, not from this dialog.
    const bool ohneZelnet = typ == 4 && !(pmHardware.ZelnetAktiv && !pmHardware.Zelnet.IP.Get().empty());
    const bool ohneZweites = typ == 5 && !(pmHardware.VantorAktiv && !pmHardware.Vantor.IP.Get().empty());
    if (ohnePort || ohneZelnet || ohneZweites)
        return tr("Für den angegebenen Raumlichttyp wurde im Dialog \"Schnittstellen\" keine passende Schnittstelle "
                  "gewählt. Das Raumlicht wird nicht funktionieren.\r\n");
    return {};
}

// Stops a running test, then returns true when Plausi finds nothing or the user picks Ignore.
// Retry is the default and returns false, which keeps the dialog open.
bool TRaumlichtForm::CloseChecked()
{
    if (testRunning_)
        Stopp();
    const QString text = Plausi();
    if (text.isEmpty())
        return true;
    TUserMessage m;
    m.Text = (text + tr("Das wird beim Start zu unerwünschten Ergebnissen führen!\r\n\nBitte korrigieren Sie dies!"))
                 .toStdString();
    m.Type = TMsgDlgType::mtInformation;
    m.Buttons = mbRetry | mbIgnore;
    m.DefaultButton = mbRetry;
    return AskUser(m) != mbRetry;
}

// Drives the stored channels of all four colours to 0 when output runs, then stops everything in
// the weather thread. It uses the stored channels, not the spin boxes, so channels edited but not
// yet stored are not zeroed.
void TRaumlichtForm::Stopp()
{
    if (control_.RoomLight())
        for (std::size_t f = 0; f < 4; ++f)
            if (*kKanal[f] > 0)
                control_.SetRoomLightChannel(*kKanal[f], 0);
    if (TWetterThread* w = control_.Weather().Wetter())
        w->AllesStop();
    testRunning_ = false;
}

void TRaumlichtForm::TestPhase(int aPhase)
{
    // Storing first makes the test run with what is on screen, including a changed interface,
    // which is restarted here.
    StoreParams();
    control_.RefreshRoomLightMonitor();
    if (testRunning_)
        Stopp();
    // No room-light output after storing means nothing is tested.
    if (!control_.RoomLight())
        return;
    // The test is one program of the weather thread; its loop goes on as before.
    if (!control_.Weather().Wetter() || !control_.Weather().Wetter()->Running())
        control_.WetterStart();
    TWetterThread* w = control_.Weather().Wetter();
    if (!w)
        return;
    const TRaumStartOptionen opt = rsoIgnoreLastPhase | rsoInitLicht | rsoTestMode;
    if (aPhase == 0)
        w->MorgenStart(opt);
    else
        w->AbendStart(opt);
    // testRunning_ makes CloseChecked and reject stop the test before the dialog closes.
    testRunning_ = true;
}

// After a Yes, replaces the four curves of one phase with defaults chosen by the RGB box and marks
// the colours changed. Returns false on No and changes nothing.
bool TRaumlichtForm::StandardKurven(int aPhase)
{
    const QString frage =
        aPhase == 0 ? tr("Sollen die bisherigen Einstellungen für den Farbverlauf der Morgendämmerung ersetzt werden?")
                    : tr("Sollen die bisherigen Einstellungen für den Farbverlauf der Abenddämmerung ersetzt werden?");
    if (!Ask(frage))
        return false;
    for (int f = 0; f < 4; ++f)
        kurven_[Index(aPhase, f)]->SetKurve(TMatrixKurve(StandardKurve(aPhase, f, rgb_->isChecked())));
    colorChanged_ = true;
    return true;
}

// After a Yes, sets default addresses: RGB and "no white" off; white, red and blue on at channels
// 1, 2 and 3; green off at 0; start values 0; cloud white 150. It stores them at once. The widget
// handlers raise interfaceChanged_ and presetFlag_ for values that differ, so StoreParams may
// restart output here.
bool TRaumlichtForm::StandardAdressen()
{
    if (!Ask(tr("Sollen die bisherigen Einstellungen der Adressen und Farben ersetzt werden?")))
        return false;
    rgb_->setChecked(false);
    noWs_->setChecked(false);
    const std::array<bool, 4> an{true, true, false, true};
    const std::array<int, 4> kanal{1, 2, 0, 3};
    for (std::size_t f = 0; f < 4; ++f) {
        farbe_[f]->setChecked(an[f]);
        kanal_[f]->setValue(kanal[f]);
        preset_[f]->setValue(0);
    }
    wolken_->setValue(150);
    StoreParams();
    return true;
}

// Writes changed start values to the start-value store and, when it matters, sends all DMX start
// values to the controller. A database exception is caught and ends the method without sending.
void TRaumlichtForm::StoreStartValues()
{
    // Only a changed start value matters, and only a controller that runs the shift bus keeps
    // switch-on values.
    if (!presetFlag_ || pmHardwareTyp != 2 || DM == nullptr)
        return;
    try {
        TStartValues store(*DM);
        // Only colours with a start value setting and a channel in 1..kStartDmxChannels are
        // written. If two colours share a channel, the later colour's value wins in the map.
        std::map<int, int> wanted; // DMX channel → start value
        for (std::size_t f = 0; f < 4; ++f)
            if (kPreset[f] && *kKanal[f] >= 1 && *kKanal[f] <= kStartDmxChannels)
                wanted[*kKanal[f]] = *kPreset[f];
        bool ok = false;
        // ok false means the write did not succeed, and nothing is sent. The returned map is what
        // the blue check below compares with pmBlauPreset.
        const std::map<int, int> before = store.SetDmxValues(wanted, &ok);
        if (!ok)
            return;
        // White, red or green have a switch-on row, or blue's value changed: tell the controller.
        std::set<int> rows;
        std::array<std::uint8_t, kStartDmxChannels> channels{};
        // Each 'D' row counts as present for the send decision. Rows numbered 1..kStartDmxChannels
        // also fill the channel array that is sent; other entries stay 0.
        for (const TStartValueRow& row : store.Rows('D')) {
            rows.insert(row.Nr);
            if (row.Nr >= 1 && row.Nr <= kStartDmxChannels)
                channels[static_cast<std::size_t>(row.Nr - 1)] = static_cast<std::uint8_t>(row.Wert);
        }
        bool send = false;
        // White, red and green trigger a send when their channel has a row. Blue triggers one only
        // when its entry in the returned map differs from the stored blue preset.
        for (std::size_t f = 0; f < 3; ++f)
            send = send || (*kKanal[f] > 0 && rows.contains(*kKanal[f]));
        if (const int blau = pmRaumBlau; blau > 0 && before.contains(blau) && before.at(blau) != pmBlauPreset)
            send = true;
        TZelnetLink& link = control_.Hardware().ZelnetLink();
        // Nothing is sent unless a send is wanted and ControllerAnswers(1000) succeeds.
        if (!send || !link.ControllerAnswers(1000))
            return;
        const auto message = BuildStartDmxMessage(channels);
        link.SendUnderGate(message);
    } catch (...) {
        // a database error leaves the switch-on values as they were; the settings are stored
    }
}

void TRaumlichtForm::accept()
{
    Stopp();
    // changed_ is taken before StoreParams, because StoreParams clears interfaceChanged_.
    changed_ = presetFlag_ || interfaceChanged_ || colorChanged_;
    if (StoreParams())
        StoreStartValues();
    // Storing and writing come before the check, so the settings are saved even if the user then
    // picks Retry and stays in the dialog.
    WriteToIni();
    if (!CloseChecked())
        return;
    QDialog::accept();
}

// Cancel button: runs the plausibility check on the widgets but stores nothing. Retry keeps the
// dialog open, and CloseChecked has already stopped any test.
void TRaumlichtForm::Abbrechen()
{
    if (!CloseChecked())
        return;
    QDialog::reject();
}

void TRaumlichtForm::reject()
{
    // Esc: closes without storing and without the checks; a running test ends.
    if (testRunning_)
        Stopp();
    QDialog::reject();
}

} // namespace kv
