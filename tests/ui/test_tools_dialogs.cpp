// The series-resistor calculator (its arithmetic, the E12 rounding, the form's reactions and what
// it keeps) and the information window, offscreen.

#include "storage/FBIniFile.h"
#include "support/QtApp.h"
#include "support/StorageTestEnvironment.h"
#include "ui/tools/InfoForm.h"
#include "ui/tools/ResistorCalc.h"
#include "ui/tools/WiderstandForm.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

namespace kv::test {
namespace {

const bool kWidgetsApp = (WidgetsApp(), true);

TEST(ResistorCalc, VoltagesCurrentsAndTheSeries)
{
    EXPECT_DOUBLE_EQ(OutputVoltage(16, mtLightDisplayAC), 22.4);
    EXPECT_DOUBLE_EQ(OutputVoltage(16, mtLightDisplayDC), 14.6);
    EXPECT_DOUBLE_EQ(OutputVoltage(12, mtPowerDisplayDC), 11.7);
    EXPECT_DOUBLE_EQ(OutputVoltage(12, mtVantorDC), 12.2);
    EXPECT_DOUBLE_EQ(OutputVoltage(10, -1), 15.4);
    EXPECT_DOUBLE_EQ(LedVoltage(0, 1), 1.9);
    EXPECT_DOUBLE_EQ(LedVoltage(4, 3), 8.7);
    EXPECT_DOUBLE_EQ(LedVoltage(-1, 2), 3.8);
    EXPECT_EQ(BerechneR(22.4, 1.9, 20), 1025);
    EXPECT_EQ(BerechneI(22.4, 1.9, 1000), 20);
    EXPECT_EQ(BerechneI(22.4, 1.9, 470), 44);
    EXPECT_EQ(BerechneI(22.4, 1.9, 0), 0);
    EXPECT_EQ(BerechneR(22.4, 1.9, 0), 0);
    EXPECT_LT(BerechneR(3.0, 3.8, 20), 0) << "the output cannot drive the LEDs";

    const std::pair<int, int> cases[] = {{1025, 1000}, {430, 390}, {431, 470}, {5, 0},        {10, 10},
                                         {85000, 100000}, {100000, 100000}, {250000, 100000}, {0, 0}, {12, 10}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ConvertE12(in), out) << in;
}

using WiderstandFormTest = LayoutDatabaseTest;

TEST_F(WiderstandFormTest, TheFormComputesEveryChangeKeepsItsEntriesAndWarnsWhenNothingCanWork)
{
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        TWiderstandForm form;
        form.show();
        if (opening == 2) {
            // What the first opening left.
            EXPECT_DOUBLE_EQ(form.Supply()->value(), 16.0);
            EXPECT_EQ(form.ModuleKind()->currentIndex(), mtLightDisplayAC);
            EXPECT_EQ(form.Current()->value(), 30);
            form.reject();
            continue;
        }
        form.ModuleKind()->setCurrentIndex(mtLightDisplayAC);
        form.LedKind()->setCurrentIndex(0);
        form.LedCount()->setValue(1);
        form.Supply()->setValue(16.0);
        form.Current()->setValue(20);
        EXPECT_EQ(form.VOut()->text(), QLocale().toString(22.4, 'f', 2) + " V=");
        EXPECT_EQ(form.Resistor()->value(), 1000);
        EXPECT_TRUE(form.Supply()->suffix().contains("V~"));
        // The user's changes follow each other quickly: each one counts.
        form.Current()->setValue(25);
        form.Current()->setValue(30);
        EXPECT_EQ(form.Resistor()->value(), ConvertE12(BerechneR(22.4, 1.9, 30)));
        // A resistor typed by the user gives the current; setting that current starts nothing.
        form.Resistor()->setValue(820);
        EXPECT_EQ(form.Current()->value(), BerechneI(22.4, 1.9, 820));
        EXPECT_EQ(form.Resistor()->value(), 820);
        form.Current()->setValue(30);

        // Five white LEDs on a 3 V supply: no resistor can give a current.
        form.ModuleKind()->setCurrentIndex(mtPowerDisplayDC);
        EXPECT_TRUE(form.Supply()->suffix().contains("V="));
        form.Supply()->setValue(3.0);
        form.LedKind()->setCurrentIndex(3);
        form.LedCount()->setValue(5);
        EXPECT_EQ(form.Resistor()->value(), TWiderstandForm::kNoResistor);
        EXPECT_EQ(form.Resistor()->text(), QStringLiteral("—"));
        EXPECT_FALSE(form.Warning()->isHidden());
        // Back to a working set-up: the warning goes.
        form.LedCount()->setValue(1);
        form.LedKind()->setCurrentIndex(0);
        form.Supply()->setValue(16.0);
        form.ModuleKind()->setCurrentIndex(mtLightDisplayAC);
        form.Current()->setValue(31);
        form.Current()->setValue(30);
        EXPECT_TRUE(form.Warning()->isHidden());
        EXPECT_GT(form.Resistor()->value(), 0);
        form.accept();
    }
}

TEST(InfoForm, ShowsTheVersionAndTheBuildOfThisCheckout)
{
    // The build number comes from the history at configure time: a checkout has one.
    EXPECT_GT(TInfoForm::BuildNumber(), 0);
    TInfoForm form;
    EXPECT_TRUE(form.VersionLabel()->text().contains(QStringLiteral("4.1")));
    EXPECT_TRUE(form.VersionLabel()->text().contains(QString::number(TInfoForm::BuildNumber())));
}

} // namespace
} // namespace kv::test
