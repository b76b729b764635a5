// A port choice filled with the serial ports, offscreen.
#include "ui/common/SerialPortCombo.h"

#include "support/QtApp.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(SerialPortCombo, FillsNoPortAndThePortsAndRefillsWithoutDuplicates)
{
    test::WidgetsApp();
    QComboBox box;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        InterMakeDevEntriesDx(box, {"/dev/ttyS10", "/dev/ttyS2"});
        ASSERT_EQ(box.count(), 3);
        EXPECT_EQ(box.itemText(0), "<Kein>");
        EXPECT_EQ(box.itemText(1), "/dev/ttyS2");
        EXPECT_EQ(box.itemText(2), "/dev/ttyS10");
    }
    InterMakeDevEntriesDx(box); // this machine's ports: at least the "no port" entry
    ASSERT_GE(box.count(), 1);
    EXPECT_EQ(box.itemText(0), "<Kein>");
}

} // namespace
} // namespace kv
