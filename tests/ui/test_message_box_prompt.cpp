// The program's user prompt as real message boxes, offscreen: the kind's icon, the requested
// buttons with the default one, and the button pressed as the answer.
#include "ui/common/MessageBoxPrompt.h"

#include "support/MessageBoxWait.h"
#include "support/QtApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

using test::WhenShown;

TEST(MessageBoxPrompt, ShowsTheKindAndButtonsAndAnswersTheButtonPressed)
{
    test::WidgetsApp();
    TMessageBoxPrompt prompt;
    const IUserPrompt* before = InstallUserPrompt(&prompt);

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultText;
    int buttons = 0;
    WhenShown([&](QMessageBox& box) {
        icon = box.icon();
        buttons = static_cast<int>(box.buttons().size());
        defaultText = box.defaultButton() ? box.defaultButton()->text() : QString();
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(AskUser({"Löschen?", TMsgDlgType::mtConfirmation, mbYes | mbNo, mbYes}), mbNo);
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(defaultText, QMessageBox(QMessageBox::NoIcon, "", "", QMessageBox::Yes).button(QMessageBox::Yes)->text());

    WhenShown([&](QMessageBox& box) {
        icon = box.icon();
        box.reject(); // closed without a button
    });
    EXPECT_EQ(AskUser({"Kein Gerät", TMsgDlgType::mtError, mbOK, mbOK}), mbOK);
    EXPECT_EQ(icon, QMessageBox::Critical);

    WhenShown([&](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(ConfirmByUser("Programmieren?"));
    InstallUserPrompt(const_cast<IUserPrompt*>(before));
}

} // namespace
} // namespace kv
