// Pictures of the settings dialogs and the small windows for a human look. Skipped unless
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
#include "ui/hardware/GeneratorOptionForm.h"
#include "ui/hardware/SchnittstelleForm.h"
#include "ui/main/BackupListForm.h"
#include "ui/main/WizzardForm.h"
#include "ui/tools/InfoForm.h"
#include "ui/tools/WiderstandForm.h"
#include "ui/zelnet/EinschaltForm.h"
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QTranslator>

#include <cstdlib>

namespace kv::test {
namespace {

// Makes the widgets application while the program starts, before any test can make a core
// application, which could not become a widgets one later.
const bool kWidgetsApp = (WidgetsApp(), true);

// A layout source with no lights and no switching groups; it is enough for the run control that
// the room light dialog needs.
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
        // The skip comes before LayoutDatabaseTest::SetUp, so a skipped run makes no temporary
        // folders or databases; TearDown checks out_ for the same reason.
        if (!dir || !*dir)
            GTEST_SKIP() << "KORVELL_DIALOG_SHOTS is not set";
        out_ = QString::fromLocal8Bit(dir);
        const char* lang = std::getenv("KORVELL_SHOT_LANG");
        // Without KORVELL_SHOT_LANG the language part of every file name is "de".
        lang_ = lang && *lang ? QString::fromLatin1(lang) : QStringLiteral("de");
        const char* qm = std::getenv("KORVELL_SHOT_QM");
        // The translator is installed only when the file loads; otherwise the dialogs show the
        // texts written in the code.
        if (qm && *qm && translator_.load(QString::fromLocal8Bit(qm)))
            QCoreApplication::installTranslator(&translator_);
        LayoutDatabaseTest::SetUp();
    }
    void TearDown() override
    {
        // removeTranslator only reports failure for a translator that was never installed, so this
        // line also runs after a skip or a failed load.
        QCoreApplication::removeTranslator(&translator_);
        // out_ is empty only when SetUp skipped before the database setup ran, so there is nothing
        // to tear down.
        if (!out_.isEmpty())
            LayoutDatabaseTest::TearDown();
    }
    void Shoot(QWidget& aWidget, const char* aName)
    {
        aWidget.show();
        // Showing, processing events and a short wait let the window lay itself out and paint
        // before it is grabbed.
        QApplication::processEvents();
        QTest::qWait(200);
        QDir().mkpath(out_);
        // For example, aName "wetter" with lang_ "en" gives out_/wetter-en.png.
        const QString file = QStringLiteral("%1/%2-%3.png").arg(out_, QString::fromLatin1(aName), lang_);
        // grab renders the widget into a pixmap; if the save fails, the test fails and names the
        // file.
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
        // Selects the row of group 3 so that the picture shows a chosen group.
        f.GeheZuGruppe(f.Gruppen()->RowOf(3));
        Shoot(f, "schaltzeiten");
    }
    {
        pmZeitTyp = 1;
        TZeitsteuerungForm f(*dm_);
        f.TypField()->setCurrentIndex(1);
        Shoot(f, "zeitsteuerung");
        // reject closes the dialog without accepting its values before it goes out of scope.
        f.reject();
    }
    {
        NoLayout layout;
        // The room light dialog works on a run control, and a run control needs a layout source.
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
    {
        TEinschaltForm f(*dm_, {});
        // Ticks the second column of the first row so that the picture shows a checked value.
        f.Model()->setData(f.Model()->index(0, 1), Qt::Checked, Qt::CheckStateRole);
        Shoot(f, "einschaltwerte");
        f.reject();
    }
    {
        pmHardware.ZelnetAktiv = true;
        pmHardware.Zelnet.IP.Set("192.168.1.77");
        TSchnittstelleForm f(nullptr, nullptr, TInterfaceChecks{});
        f.SetModuleTables(dm_.get());
        Shoot(f, "schnittstellen");
        f.reject();
        // pmHardware is program-wide, so the address is cleared again before the next form and the
        // next test.
        pmHardware.Zelnet.IP.Set("");
    }
    {
        TGeneratorOptionForm f;
        Shoot(f, "generator");
        f.reject();
    }
    {
        TWiderstandForm f;
        f.Supply()->setValue(16);
        f.Current()->setValue(20);
        Shoot(f, "widerstand");
        f.reject();
    }
    {
        // Records two wizard steps as saved before the window is made.
        TWizzardForm::SaveOk(wrSchnittstelle);
        TWizzardForm::SaveOk(wrTageszeit);
        TWizzardForm f;
        Shoot(f, "wizzard");
        f.reject();
    }
    {
        TBackupListForm f({QStringLiteral("2026-12-12-2210"), QStringLiteral("2026-12-13-2305"),
                           QStringLiteral("2026-12-14-0530")},
                          {});
        Shoot(f, "sicherungen");
        f.reject();
    }
    {
        TInfoForm f;
        Shoot(f, "information");
    }
}

} // namespace
} // namespace kv::test
