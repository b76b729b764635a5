// The switch-on values dialog offscreen on a fresh embedded layout database: every change is
// stored at once, "Programmieren" sends the page shown (the Q-bus page sends nothing), and what
// the controller cannot receive is said on the page.

#include "hardware/zelnet/ZelnetMessages.h"
#include "storage/DataModule.h"
#include "storage/StartValues.h"
#include "support/QtApp.h"
#include "support/StorageTestEnvironment.h"
#include "ui/zelnet/EinschaltForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <vector>

namespace kv::test {
namespace {

const bool kWidgetsApp = (WidgetsApp(), true);

using Message = std::vector<std::uint8_t>;

class StartValuesDialog : public LayoutDatabaseTest {
protected:
    std::unique_ptr<TEinschaltForm> Open()
    {
        auto form = std::make_unique<TEinschaltForm>(*dm_, [this](std::span<const std::uint8_t> m) {
            sent_.emplace_back(m.begin(), m.end());
            return true;
        });
        form->show();
        return form;
    }
    int Stored(char typ, int nr)
    {
        for (const TStartValueRow& r : TStartValues(*dm_).Rows(typ))
            if (r.Nr == nr)
                return typ == 'S' ? PackStartBits(r.Bits) : r.Wert;
        return -1;
    }
    // Types a value into a cell's editor without leaving the cell.
    static void Type(TEinschaltForm& form, int row, int value)
    {
        QTableView* table = form.Table();
        const QModelIndex index = form.Model()->index(row, 1);
        table->setCurrentIndex(index);
        table->edit(index);
        auto* spin = qobject_cast<QSpinBox*>(table->indexWidget(index));
        ASSERT_NE(spin, nullptr);
        spin->setValue(value);
    }

    std::vector<Message> sent_;
};

TEST_F(StartValuesDialog, ProgramSendsThePageShownAndStoresEveryChange)
{
    auto form = Open();
    ASSERT_EQ(form->Filter(), 'S');
    ASSERT_EQ(form->Model()->rowCount(), 40);
    EXPECT_TRUE(form->Note()->text().contains(QLatin1String("5")));
    // Outputs 1, 3 and 8 of row 1 and output 1 of row 6 (which the controller cannot receive).
    TStartValueModel& model = *form->Model();
    for (int column : {1, 3, 8})
        ASSERT_TRUE(model.setData(model.index(0, column), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(model.setData(model.index(5, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.index(0, 9).data().toInt(), 133);
    EXPECT_EQ(Stored('S', 1), 133);
    EXPECT_EQ(Stored('S', 6), 1);

    form->Programmieren();
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], (Message{0x04, 0, 0, 0, 50, 0, 133, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(form->Progress()->isHidden());

    // DMX: channel 4 typed and sent without leaving the cell.
    form->ShowPage(2);
    ASSERT_EQ(form->Filter(), 'D');
    ASSERT_EQ(form->Model()->rowCount(), 12);
    Type(*form, 3, 200);
    form->Programmieren();
    ASSERT_EQ(sent_.size(), 2u);
    Message dmx(13, 0);
    dmx[0] = 0x22;
    dmx[4] = 200;
    EXPECT_EQ(sent_[1], dmx);
    EXPECT_EQ(Stored('D', 4), 200);

    // The Q-bus values are stored but have no message.
    form->ShowPage(1);
    ASSERT_EQ(form->Model()->rowCount(), 80);
    Type(*form, 0, 20);
    form->Programmieren();
    EXPECT_EQ(sent_.size(), 2u);
    EXPECT_EQ(Stored('Q', 1), 20);
    EXPECT_FALSE(form->Note()->text().isEmpty());
    form->Beenden();

    // Opened again: the standard bus first, with what was stored.
    auto again = Open();
    EXPECT_EQ(again->Filter(), 'S');
    EXPECT_EQ(again->Model()->index(0, 9).data().toInt(), 133);
    again->ShowPage(2);
    EXPECT_EQ(again->Model()->index(3, 1).data().toInt(), 200);
}

TEST_F(StartValuesDialog, EscapeDropsOnlyTheCellBeingTypedAndValuesKeepToTheirLimit)
{
    auto form = Open();
    form->ShowPage(2);
    Type(*form, 0, 120);
    form->Beenden(); // stores the cell being typed
    EXPECT_EQ(Stored('D', 1), 120);

    form = Open();
    form->ShowPage(2);
    Type(*form, 0, 7);
    form->reject();
    EXPECT_EQ(Stored('D', 1), 120);

    // The Q-bus takes 0..32, or 0..255 when the first Q-bus module is an 8-output dimmer.
    struct Case {
        int ports;
        int maximum;
    };
    for (const Case c : {Case{16, 32}, Case{8, 255}}) {
        SCOPED_TRACE(c.ports);
        dm_->LichtModuleQ.Delete({});
        ASSERT_TRUE(dm_->LichtModuleQ.Insert({{"Name", "Anlage"}, {"Nummer", 1}, {"Typ", "Dimmer"}, {"Ports", c.ports}}));
        form = Open();
        form->ShowPage(1);
        TStartValueModel& model = *form->Model();
        ASSERT_TRUE(model.setData(model.index(1, 1), 300, Qt::EditRole));
        EXPECT_EQ(Stored('Q', 2), c.maximum);
        form->reject();
    }
}

} // namespace
} // namespace kv::test
