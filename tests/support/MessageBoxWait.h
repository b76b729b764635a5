#pragma once
// Acting on a modal message box from a test: the box blocks the test's thread in its own event
// loop, so the action is queued before the box is shown and runs once it is up.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace kv::test {

// Runs aAct on the message box as soon as it is shown.
inline void WhenShown(std::function<void(QMessageBox&)> aAct)
{
    QTimer::singleShot(0, [aAct = std::move(aAct)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        aAct(*box);
    });
}

} // namespace kv::test
