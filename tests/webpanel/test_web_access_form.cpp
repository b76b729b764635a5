// "Web-Zugang": the pairing code is shown once and stored only as its salted hash; Cancel stores
// nothing; switching network access on without a code makes one at once.
#include "ui/web/WebAccessForm.h"

#include "settings/ProgramSettings.h"
#include "support/QtApp.h"
#include "webpanel/WebAccess.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace kv;

namespace {

class WebAccessFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WidgetsApp();
        Reset();
    }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        pmWebEnabled = false;
        pmWebPort = pmWebPort.Default();
        pmWebNetworkAccess = false;
        pmWebCodeHash.Set("");
    }
    static QString Address(int aPort, bool aNetwork)
    {
        return QStringLiteral("http://%1:%2/").arg(aNetwork ? "192.168.1.20" : "127.0.0.1").arg(aPort);
    }
};

} // namespace

TEST_F(WebAccessFormTest, OkStoresTheSettingsAndOnlyTheHashOfTheCodeShownOnce)
{
    TWebAccessForm form(&Address);
    form.EnabledBox()->setChecked(true);
    form.PortBox()->setValue(9123);
    form.MakeCode();
    const QString code = form.NewCode();
    ASSERT_EQ(code.size(), 8);
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("codeLabel"))->text(), code);
    form.accept();
    EXPECT_TRUE(pmWebEnabled);
    EXPECT_EQ(pmWebPort, 9123);
    EXPECT_FALSE(pmWebNetworkAccess);
    const QString stored = QString::fromStdString(pmWebCodeHash.Get());
    EXPECT_FALSE(stored.contains(code));
    EXPECT_TRUE(web::CheckPairingCode(stored, code));

    // Opened again: the code is set but no longer shown; a new one replaces it only with OK.
    TWebAccessForm again(&Address);
    EXPECT_NE(again.findChild<QLabel*>(QStringLiteral("codeLabel"))->text(), code);
    again.MakeCode();
    again.reject();
    EXPECT_EQ(QString::fromStdString(pmWebCodeHash.Get()), stored) << "Cancel keeps the old code";
    EXPECT_TRUE(pmWebEnabled);
}

TEST_F(WebAccessFormTest, NetworkAccessWithoutACodeMakesOneAtOnce)
{
    TWebAccessForm form(&Address);
    EXPECT_TRUE(form.NewCode().isEmpty());
    form.NetworkBox()->setChecked(true);
    ASSERT_FALSE(form.NewCode().isEmpty());
    form.accept();
    EXPECT_TRUE(pmWebNetworkAccess);
    EXPECT_TRUE(web::CheckPairingCode(QString::fromStdString(pmWebCodeHash.Get()), form.NewCode()));
}
