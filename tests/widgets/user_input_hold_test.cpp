#include "widgets/user_input_hold.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

namespace tq {
namespace {

// A click and a key press while a hold lives are gone for good: the button is not clicked
// then, nor later when the hold has ended. Timers still run under the hold.
TEST(UserInputHoldTest, DropsClicksAndKeysButNotTimers) {
    QPushButton button;
    QLineEdit edit;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    bool timerRan = false;
    {
        UserInputHold hold;
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&edit, Qt::Key_A);
        QTimer::singleShot(0, [&timerRan] { timerRan = true; });
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_TRUE(timerRan);

    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit.text(), QStringLiteral("a"));
}

} // namespace
} // namespace tq
