/*
 * Shows the four day phases as rows of start time, speed list and the real duration of the phase,
 * and keeps each duration label current as its own or the next phase's start or its speed changes.
 * LoadValues fills the controls from the settings on construction and again on every show, so
 * edits left by Cancel are gone next time. OK first asks SindEingabenPlausibel for strictly rising
 * start times, then StoreInput copies times as day fractions and speed indices into the settings
 * and writes them.
 */
#include "ui/times/TageszeitenForm.h"

#include "engine/ModelTime.h"
#include "platform/Rounding.h"
#include "settings/ProgramSettings.h"
#include "storage/SettingsStore.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kv {

namespace {

// The speed factors of the speed indices "1x" … "600x", "Test".
constexpr std::array<int, kMaxFaktor + 1> kFaktoren{1, 3, 6, 20, 40, 60, 100, 200, 300, 400, 500, 600, 3600};

constexpr std::array<const char*, 4> kPhaseNames{
    QT_TRANSLATE_NOOP("kv::TTageszeitenForm", "Morgendämmerung"),
    QT_TRANSLATE_NOOP("kv::TTageszeitenForm", "Tag"),
    QT_TRANSLATE_NOOP("kv::TTageszeitenForm", "Abenddämmerung"),
    QT_TRANSLATE_NOOP("kv::TTageszeitenForm", "Nacht"),
};

QTime FractionToTime(double aFraction)
{
    return QTime::fromMSecsSinceStartOfDay(DateTimeToqbTime(aFraction));
}

double TimeToFraction(const QTime& aTime)
{
    // Whole milliseconds of the model day.
    return qbTimeToDateTime(aTime.msecsSinceStartOfDay());
}

} // namespace

// A factor index outside the list counts as factor 1. Example: index 2 (factor 6) for a phase from
// 0.25 to 0.5 gives 0.25 * 86400 / 6 = 3600 seconds.
int TTageszeitenForm::Sekunden(int aFaktor, double aBis, double aVon)
{
    const int f = aFaktor >= 0 && aFaktor <= kMaxFaktor ? kFaktoren[static_cast<std::size_t>(aFaktor)] : 1;
    return static_cast<int>(Round((aBis - aVon) * 86400.0 / f));
}

void TTageszeitenForm::BerechneSekunden(QLabel* aEdit, int aFaktor, double aBis, double aVon)
{
    if (aEdit)
        aEdit->setText(QString::number(Sekunden(aFaktor, aBis, aVon)));
}

TTageszeitenForm::TTageszeitenForm(QWidget* aParent) : TPlausiDialog(aParent)
{
    setObjectName(QStringLiteral("TageszeitenForm"));
    auto* grid = new QGridLayout;
    for (int c = 0; c < 3; ++c) {
        header_[c] = new QLabel(this);
        grid->addWidget(header_[c], 0, c + 1);
    }
    for (int p = 0; p < 4; ++p) {
        const auto i = static_cast<std::size_t>(p);
        names_[i] = new QLabel(this);
        zeit_[i] = new QTimeEdit(this);
        zeit_[i]->setDisplayFormat(QStringLiteral("HH:mm"));
        zeit_[i]->setObjectName(QStringLiteral("zeit%1").arg(p));
        speed_[i] = new QComboBox(this);
        speed_[i]->setObjectName(QStringLiteral("speed%1").arg(p));
        for (int f = 0; f <= kMaxFaktor; ++f)
            speed_[i]->addItem(GetFaktorText(f));
        dauer_[i] = new QLabel(this);
        dauer_[i]->setObjectName(QStringLiteral("dauer%1").arg(p));
        dauer_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dauer_[i]->setMinimumWidth(60);
        grid->addWidget(names_[i], p + 1, 0);
        grid->addWidget(zeit_[i], p + 1, 1);
        grid->addWidget(speed_[i], p + 1, 2);
        grid->addWidget(dauer_[i], p + 1, 3);
        // A start time moves the end of the phase before it too.
        connect(zeit_[i], &QTimeEdit::timeChanged, this, [this, p] {
            UpdateDauer(p);
            UpdateDauer((p + 3) % 4);
        });
        connect(speed_[i], &QComboBox::currentIndexChanged, this, [this, p] { UpdateDauer(p); });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TTageszeitenForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TTageszeitenForm::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Retranslate runs before LoadValues, and after the button box exists, so findChild finds it.
    Retranslate();
    LoadValues();
}

void TTageszeitenForm::Retranslate()
{
    if (auto* box = findChild<QDialogButtonBox*>()) {
        box->button(QDialogButtonBox::Ok)->setText(tr("OK"));
        box->button(QDialogButtonBox::Cancel)->setText(tr("Abbrechen"));
    }
    setWindowTitle(tr("Tageszeiten"));
    header_[0]->setText(tr("Beginn"));
    header_[1]->setText(tr("Geschwindigkeit"));
    header_[2]->setText(tr("Dauer (Sekunden)"));
    for (std::size_t i = 0; i < 4; ++i)
        names_[i]->setText(tr(kPhaseNames[i]));
}

void TTageszeitenForm::changeEvent(QEvent* aEvent)
{
    if (aEvent->type() == QEvent::LanguageChange)
        Retranslate();
    TPlausiDialog::changeEvent(aEvent);
}

void TTageszeitenForm::showEvent(QShowEvent* aEvent)
{
    LoadValues();
    TPlausiDialog::showEvent(aEvent);
}

// Stored speed indices are clamped into the list's range, so a hand-edited value cannot leave a
// list without a choice.
void TTageszeitenForm::LoadValues()
{
    const std::array<double, 4> zeiten{pmMorgen.Load(), pmTag.Load(), pmAbend.Load(), pmNacht.Load()};
    const std::array<int, 4> speeds{pmMorgenDauer.Load(), pmTagDauer.Load(), pmAbendDauer.Load(), pmNachtDauer.Load()};
    for (std::size_t i = 0; i < 4; ++i) {
        zeit_[i]->setTime(FractionToTime(zeiten[i]));
        speed_[i]->setCurrentIndex(std::clamp(speeds[i], 0, kMaxFaktor));
    }
    // Each duration is recomputed here because setTime and setCurrentIndex signal only when the
    // value actually changes, which would leave a label empty.
    for (int p = 0; p < 4; ++p)
        UpdateDauer(p);
}

double TTageszeitenForm::Fraction(int aPhase) const
{
    return TimeToFraction(zeit_[static_cast<std::size_t>(aPhase)]->time());
}

void TTageszeitenForm::UpdateDauer(int aPhase)
{
    const auto i = static_cast<std::size_t>(aPhase);
    const int faktor = speed_[i]->currentIndex();
    // Example: night from 22:00 (about 0.9167) to morning 06:00 (0.25) gives 1.25 - 0.9167 =
    // 0.3333 days, that is 28800 seconds at factor 1, or 480 at factor 60.
    if (aPhase == 3) // the night runs over midnight into the next morning
        BerechneSekunden(dauer_[i], faktor, 1.0 + Fraction(0), Fraction(3));
    else
        BerechneSekunden(dauer_[i], faktor, Fraction(aPhase + 1), Fraction(aPhase));
}

// Strictly rising: two phases starting at the same minute are refused. The night needs no upper
// bound, because it always ends at the next morning.
bool TTageszeitenForm::SindEingabenPlausibel()
{
    const double m = Fraction(0), t = Fraction(1), a = Fraction(2), n = Fraction(3);
    if (m < t && t < a && a < n)
        return true;
    plausiText_ = tr("Die Tageszeiten sind nicht aufsteigend eingestellt.\r\n");
    return false;
}

QString TTageszeitenForm::ClosingText() const
{
    return tr("Morgen, Tag, Abend und Nacht müssen in dieser zeitlichen Reihenfolge liegen!\r\n\nBitte korrigieren Sie dies!");
}

// The returned value does not depend on whether WriteToIni succeeds.
bool TTageszeitenForm::StoreInput()
{
    pmMorgen = Fraction(0);
    pmTag = Fraction(1);
    pmAbend = Fraction(2);
    pmNacht = Fraction(3);
    pmMorgenDauer = speed_[0]->currentIndex();
    pmTagDauer = speed_[1]->currentIndex();
    pmAbendDauer = speed_[2]->currentIndex();
    pmNachtDauer = speed_[3]->currentIndex();
    WriteToIni();
    return true;
}

} // namespace kv
