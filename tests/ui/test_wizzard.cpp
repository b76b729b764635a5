// The set-up wizard: its marks, its choices and the loop that opens the chosen dialogs until
// every step is done, with the dialogs scripted and the wizard's buttons pressed offscreen.

#include "storage/FBIniFile.h"
#include "support/QtApp.h"
#include "support/StorageTestEnvironment.h"
#include "ui/main/WizzardForm.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

namespace kv::test {
namespace {

const bool kWidgetsApp = (WidgetsApp(), true);

bool Ok(int aStep)
{
    TFBIniFile ini(SettingsIniFile());
    return ini.ReadBool("Wizzard", QStringLiteral("Ok%1").arg(aStep), false);
}

// One showing of the wizard: what the user does in it.
using TAction = std::function<void(TWizzardForm&)>;
TAction Press(int aStep)
{
    return [aStep](TWizzardForm& f) { f.Button(aStep)->click(); };
}

class WizzardTest : public LayoutDatabaseTest {
protected:
    // Runs the loop: the wizard is shown for real, each showing runs the next scripted action;
    // the dialogs answer from `accepted`.
    TWizzardOutcome Run(std::deque<TAction> aActions)
    {
        TWizzardForm form;
        TWizzardSteps steps;
        steps.Show = [&] {
            ++shown;
            if (aActions.empty())
                return wrCancel; // nothing scripted: the test would hang
            QTimer::singleShot(0, &form, [&form, action = aActions.front()] { action(form); });
            aActions.pop_front();
            form.exec();
            return form.Result();
        };
        steps.Open = [&](TWizzardResult aStep, bool& aNeedRestart) {
            opened.push_back(aStep);
            aNeedRestart = restartAfter.contains(aStep);
            return accepted;
        };
        steps.Import = [&] { importWithAllMarked = !MustShowWizzard(); };
        return RunWizzard(steps);
    }

    int shown = 0;
    bool accepted = true;
    std::vector<TWizzardResult> opened;
    QSet<int> restartAfter;
    bool importWithAllMarked = false;
};

TEST_F(WizzardTest, SixStepsAreMarkedOneByOneAndTheWizardEndsWhenAllAreDone)
{
    ASSERT_TRUE(MustShowWizzard());
    restartAfter = {wrRaumlicht};
    // Step 1 turned down first (not marked), then every step accepted; "Weiter" at the end.
    accepted = false;
    const TWizzardOutcome first = Run({Press(1), [](TWizzardForm& f) { f.reject(); }});
    EXPECT_FALSE(Ok(1));
    EXPECT_EQ(first.Last, wrCancel) << "Esc ends the wizard for now";

    accepted = true;
    shown = 0;
    opened.clear();
    const auto outcome = Run({Press(1), Press(2), Press(3), Press(4), Press(5), Press(6)});
    EXPECT_EQ(opened, (std::vector<TWizzardResult>{wrSchnittstelle, wrTageszeit, wrRaumlicht, wrWetter, wrSchaltgruppe}));
    for (int step = 1; step <= 6; ++step)
        EXPECT_TRUE(Ok(step)) << step;
    EXPECT_EQ(shown, 6);
    EXPECT_EQ(outcome.Last, wrNormal);
    EXPECT_TRUE(outcome.NeedRestart) << "the room-light dialog asked for a new start";
    EXPECT_FALSE(MustShowWizzard());
}

TEST_F(WizzardTest, WeiterWithAStepMissingShowsTheWizardAgainAndABackgroundClickChoosesNothing)
{
    for (int step : {1, 2, 4, 5})
        TWizzardForm::SaveOk(static_cast<TWizzardResult>(step));
    const auto outcome = Run({
        [](TWizzardForm& f) {
            EXPECT_TRUE(f.Done(2));
            EXPECT_FALSE(f.Done(3));
            EXPECT_FALSE(f.Done(6)) << "step 6 waits for the five";
            // A click on the background: the wizard stays and nothing is chosen.
            QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(3, 3));
            EXPECT_TRUE(f.isVisible());
            f.Button(6)->click();
        },
        [](TWizzardForm& f) {
            EXPECT_EQ(f.Result(), wrNone) << "each showing starts without a choice";
            f.reject();
        },
    });
    EXPECT_TRUE(Ok(6));
    EXPECT_EQ(shown, 2) << "shown again at once: step 3 is missing";
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(outcome.Last, wrCancel);
    EXPECT_FALSE(outcome.NeedRestart);
}

TEST_F(WizzardTest, AnArchiveOrFourDoubleClicksCompleteTheWizard)
{
    Run({[](TWizzardForm& f) { f.ImportButton()->click(); }});
    EXPECT_TRUE(importWithAllMarked) << "the steps are marked before the import runs";
    EXPECT_EQ(shown, 1);

    for (int step = 1; step <= 6; ++step) {
        TFBIniFile ini(SettingsIniFile());
        ini.WriteBool("Wizzard", QStringLiteral("Ok%1").arg(step), false);
    }
    shown = 0;
    Run({[](TWizzardForm& f) {
        for (int i = 0; i < 4; ++i)
            QTest::mouseDClick(f.Caption(6), Qt::LeftButton);
    }});
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(MustShowWizzard());
    EXPECT_TRUE(opened.empty()) << "no dialog";
}

} // namespace
} // namespace kv::test
