/*
 * Keeps the set-up wizard's progress in the settings file and shows it as a dialog with six step
 * rows and an import row. Each step's done flag is a boolean key "Ok<n>" in section "Wizzard",
 * read by Ok and written by WriteOk; both open the settings file again on every call. The dialog
 * only records a choice and accepts. RunWizzard shows it through the caller's Show callback and
 * opens the chosen step's dialog through Open. It writes that step's flag through SaveOk only when
 * the dialog was accepted, and it repeats until MustShowWizzard finds all six keys set.
 */
#include "ui/main/WizzardForm.h"

#include "storage/FBIniFile.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString kSection = QStringLiteral("Wizzard");

// Step numbers 1..6 equal the values wrSchnittstelle..wrNormal, so step 4 (wrWetter) uses the key
// "Ok4".
QString Key(int aStep) { return QStringLiteral("Ok%1").arg(aStep); }

struct TStep {
    const char* Caption;
    const char* Button;
    const char* Hint;
    TWizzardResult Result;
};

// Index i is step i+1, and each entry's Result is what its button passes to Choose. The texts are
// only marked for translation here; tr translates them in the constructor.
const std::array<TStep, 6> kSteps{{
    {QT_TRANSLATE_NOOP("kv::TWizzardForm", "1. Schnittstellen und Module einrichten"),
     QT_TRANSLATE_NOOP("kv::TWizzardForm", "Einrichten"),
     QT_TRANSLATE_NOOP("kv::TWizzardForm", "Wählen Sie die Steuerungen, die dieser PC bedient, und tragen Sie die Module ein."),
     wrSchnittstelle},
    {QT_TRANSLATE_NOOP("kv::TWizzardForm", "2. Tageszeiten einrichten"), QT_TRANSLATE_NOOP("kv::TWizzardForm", "Einrichten"),
     QT_TRANSLATE_NOOP("kv::TWizzardForm",
                       "Stellen Sie Beginn der wichtigen Tageszeiten wie Morgen, Tag, Abend und Nacht ein."),
     wrTageszeit},
    {QT_TRANSLATE_NOOP("kv::TWizzardForm", "3. Raumlicht einstellen"), QT_TRANSLATE_NOOP("kv::TWizzardForm", "Einrichten"),
     QT_TRANSLATE_NOOP("kv::TWizzardForm", "Stellen Sie ein, wie das Raumlicht angeschlossen ist und wie es dämmert."),
     wrRaumlicht},
    {QT_TRANSLATE_NOOP("kv::TWizzardForm", "4. Wettersimulation einstellen"),
     QT_TRANSLATE_NOOP("kv::TWizzardForm", "Einrichten"),
     QT_TRANSLATE_NOOP("kv::TWizzardForm", "Stellen Sie ein, wie oft Wolken, Regen und Gewitter kommen."), wrWetter},
    {QT_TRANSLATE_NOOP("kv::TWizzardForm", "5. Schaltgruppen erstellen"), QT_TRANSLATE_NOOP("kv::TWizzardForm", "Einrichten"),
     QT_TRANSLATE_NOOP("kv::TWizzardForm", "Legen Sie fest, welche Lichter wann ein- und ausgeschaltet werden."),
     wrSchaltgruppe},
    {QT_TRANSLATE_NOOP("kv::TWizzardForm", "6. Jetzt Lichter und Effekte bearbeiten"),
     QT_TRANSLATE_NOOP("kv::TWizzardForm", "Weiter"),
     QT_TRANSLATE_NOOP("kv::TWizzardForm", "Setzen Sie die Lichtpunkte auf das Bild der Anlage und geben Sie ihnen Effekte."),
     wrNormal},
}};

bool Ok(int aStep)
{
    TFBIniFile ini(SettingsIniFile());
    return ini.ReadBool(kSection, Key(aStep), false);
}

void WriteOk(int aStep)
{
    TFBIniFile ini(SettingsIniFile());
    ini.WriteBool(kSection, Key(aStep), true);
}

} // namespace

// Reads all six stored keys, Ok6 included, which only choosing step 6 or an import writes. A
// missing key reads as false, so a fresh settings file shows the wizard.
bool MustShowWizzard()
{
    for (int step = 1; step <= 6; ++step)
        if (!Ok(step))
            return true;
    return false;
}

TWizzardForm::TWizzardForm(QWidget* aParent) : QDialog(aParent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WizzardForm"));
    setWindowOpacity(240.0 / 255.0);
    auto* title = new QLabel(tr("Korvell - Erste Einstellungen"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    auto* subtitle = new QLabel(tr("Führen Sie wichtige Schritte durch"), this);
    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        const TStep& s = kSteps[i];
        marks_[i] = new QLabel(this);
        captions_[i] = new QLabel(tr(s.Caption), this);
        captions_[i]->setToolTip(tr(s.Hint));
        buttons_[i] = new QPushButton(tr(s.Button), this);
        buttons_[i]->setObjectName(QStringLiteral("btnSchritt%1").arg(i + 1));
        const int row = static_cast<int>(i);
        grid->addWidget(marks_[i], row, 0);
        grid->addWidget(captions_[i], row, 1);
        grid->addWidget(buttons_[i], row, 2);
        // The step's result is captured by value, so each button chooses its own row's result.
        connect(buttons_[i], &QPushButton::clicked, this, [this, r = s.Result] { Choose(r); });
    }
    // Only the last caption is watched, for the double-click completion in eventFilter.
    captions_[5]->installEventFilter(this);
    auto* importCaption = new QLabel(tr("Stattdessen ein Archiv einspielen"), this);
    import_ = new QPushButton(tr("Archiv einspielen"), this);
    import_->setObjectName(QStringLiteral("btnArchiv"));
    grid->addWidget(importCaption, 6, 1);
    grid->addWidget(import_, 6, 2);
    connect(import_, &QPushButton::clicked, this, [this] { Choose(wrImport); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(12);
    layout->addLayout(grid);
    // Runs after every marks_ label exists, because ShowMarks writes to all six.
    ShowMarks();
}

void TWizzardForm::SaveOk(TWizzardResult aTyp)
{
    // The five dialog steps rely on their enum values 1..5 being the key numbers. wrNone, wrOk and
    // wrCancel write nothing.
    if (aTyp >= wrSchnittstelle && aTyp <= wrSchaltgruppe)
        WriteOk(static_cast<int>(aTyp));
    else if (aTyp == wrNormal)
        WriteOk(6);
    else if (aTyp == wrImport)
        for (int step = 1; step <= 6; ++step)
            WriteOk(step);
}

void TWizzardForm::ShowMarks()
{
    // allFive collects steps 1..5 only, so the mark of step 6 never reads the stored Ok6 key.
    bool allFive = true;
    for (int step = 1; step <= 6; ++step) {
        const auto i = static_cast<std::size_t>(step - 1);
        done_[i] = step < 6 ? Ok(step) : allFive; // step 6 is done exactly when the five are
        if (step < 6)
            allFive = allFive && done_[i];
        marks_[i]->setText(done_[i] ? QStringLiteral("✔") : QStringLiteral("○"));
        marks_[i]->setToolTip(done_[i] ? tr("Wurde eingestellt. Funktionsprüfung erfolgt beim Start.")
                                       : tr("Wurde noch nicht eingerichtet"));
    }
}

bool TWizzardForm::Done(int aStep) const { return done_[static_cast<std::size_t>(aStep - 1)]; }

void TWizzardForm::showEvent(QShowEvent* aEvent)
{
    // Each showing starts from wrNone and reads the marks again, since a step's dialog may have
    // set flags while the wizard was hidden.
    result_ = wrNone;
    ShowMarks();
    QDialog::showEvent(aEvent);
}

bool TWizzardForm::eventFilter(QObject* aObject, QEvent* aEvent)
{
    // Four double-clicks on the last step's caption complete the wizard without any dialog.
    if (aObject == captions_[5] && aEvent->type() == QEvent::MouseButtonDblClick && ++dblClick_ >= 4) {
        // Writes all six keys, so MustShowWizzard turns false and RunWizzard ends after this
        // round. The event is consumed.
        SaveOk(wrImport);
        Choose(wrNone);
        return true;
    }
    return QDialog::eventFilter(aObject, aEvent);
}

void TWizzardForm::reject()
{
    // wrCancel is the one result that makes RunWizzard stop at once.
    result_ = wrCancel;
    QDialog::reject();
}

void TWizzardForm::Choose(TWizzardResult aResult)
{
    // Only these two results are saved here. A dialog step's flag waits until RunWizzard sees that
    // step's dialog accepted.
    if (aResult == wrNormal || aResult == wrImport)
        SaveOk(aResult);
    result_ = aResult;
    accept();
}

TWizzardOutcome RunWizzard(const TWizzardSteps& aSteps)
{
    TWizzardOutcome outcome;
    while (true) {
        // Without a Show callback the loop ends at once with Last = wrCancel.
        const TWizzardResult chosen = aSteps.Show ? aSteps.Show() : wrCancel;
        outcome.Last = chosen;
        if (chosen == wrCancel)
            break;
        if (chosen >= wrSchnittstelle && chosen <= wrSchaltgruppe && aSteps.Open) {
            bool needRestart = false;
            if (aSteps.Open(chosen, needRestart))
                TWizzardForm::SaveOk(chosen);
            // Only the interface and room-light dialogs can ask for a restart. Once set,
            // NeedRestart stays true through later rounds.
            if (chosen == wrSchnittstelle || chosen == wrRaumlicht)
                outcome.NeedRestart = outcome.NeedRestart || needRestart;
        } else if (chosen == wrImport && aSteps.Import) {
            // The import's six flags were already written by Choose before this call.
            aSteps.Import();
        }
        // A wrNone, a wrNormal or a declined dialog reaches only this test, so the wizard shows
        // again while any key is still missing.
        if (!MustShowWizzard() || (aSteps.Terminating && aSteps.Terminating()))
            break;
    }
    return outcome;
}

} // namespace kv
