// Pictures of the times, room-light and weather dialogs for a human look. Skipped unless
// KORVELL_DIALOG_SHOTS names a folder; scripts/dialog_screenshots.sh runs it on a virtual screen
// (Xvfb) once per language, with KORVELL_SHOT_LANG ("de", "en", "nl") and, where the language has
// one, KORVELL_SHOT_QM naming its compiled translation.

#include "runcontrol/LayoutSource.h"
#include "runcontrol/RunControl.h"
#include "support/QtApp.h"
#include "support/StorageTestEnvironment.h"
#include "ui/roomlight/RaumlichtForm.h"
#include "ui/times/SchaltzeitenForm.h"
#include "ui/times/TageszeitenForm.h"
#include "ui/times/ZeitsteuerungForm.h"
#include "ui/weather/EditListSoundForm.h"
#include "ui/weather/WetterForm.h"

#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QTranslator>

#include <cstdlib>

namespace kv::test {
namespace {

const bool kWidgetsApp = (WidgetsApp(), true);

class NoLayout : public ILayoutSource {
public:
    void LoadLights(bool) override {}
    std::vector<TGroupRow> SwitchingGroups() override { return {}; }
};

class DialogShots : public LayoutDatabaseTest {
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("KORVELL_DIALOG_SHOTS");
        if (!dir || !*dir)
            GTEST_SKIP() << "KORVELL_DIALOG_SHOTS is not set";
        out_ = QString::fromLocal8Bit(dir);
        const char* lang = std::getenv("KORVELL_SHOT_LANG");
        lang_ = lang && *lang ? QString::fromLatin1(lang) : QStringLiteral("de");
        const char* qm = std::getenv("KORVELL_SHOT_QM");
        if (qm && *qm && translator_.load(QString::fromLocal8Bit(qm)))
            QCoreApplication::installTranslator(&translator_);
        LayoutDatabaseTest::SetUp();
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&translator_);
        if (!out_.isEmpty())
            LayoutDatabaseTest::TearDown();
    }
    void Shoot(QWidget& aWidget, const char* aName)
    {
        aWidget.show();
        QApplication::processEvents();
        QTest::qWait(200);
        QDir().mkpath(out_);
        const QString file = QStringLiteral("%1/%2-%3.png").arg(out_, QString::fromLatin1(aName), lang_);
        EXPECT_TRUE(aWidget.grab().save(file)) << file.toStdString();
        aWidget.hide();
    }

    QString out_;
    QString lang_;
    QTranslator translator_;
};

TEST_F(DialogShots, AllDialogs)
{
    {
        TTageszeitenForm f;
        Shoot(f, "tageszeiten");
    }
    {
        TSchaltzeitenForm f(*dm_);
        f.GeheZuGruppe(f.Gruppen()->RowOf(3));
        Shoot(f, "schaltzeiten");
    }
    {
        pmZeitTyp = 1;
        TZeitsteuerungForm f(*dm_);
        f.TypField()->setCurrentIndex(1);
        Shoot(f, "zeitsteuerung");
        f.reject();
    }
    {
        NoLayout layout;
        TRunControl control(layout);
        pmRaumTyp = 1;
        pmRaumHatWs = true;
        pmRaumHatRt = true;
        pmRaumHatBl = true;
        pmRaumWeiss = 1;
        pmRaumRot = 2;
        pmRaumBlau = 3;
        TRaumlichtForm f(control);
        Shoot(f, "raumlicht");
        f.reject();
    }
    {
        pmWolken = true;
        pmUnwetter = true;
        TWetterForm f;
        Shoot(f, "wetter");
    }
    {
        TEditListSoundForm f(*dm_, nullptr);
        f.Add1Record(3);
        f.resize(760, 260);
        Shoot(f, "soundliste");
        f.CloseEditor();
    }
}

} // namespace
} // namespace kv::test
