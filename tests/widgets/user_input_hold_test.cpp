#include "widgets/user_input_hold.h"

#include <gtest/gtest.h>

#include <QDialog>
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

// Work run from a modal window (the data view window's export) drops that window's clicks too,
// but a box the work opens meanwhile (a port error) takes its clicks, or it could never be
// closed and the work would wait on it for ever.
TEST(UserInputHoldTest, ABoxOpenedDuringTheWorkIsAnswered) {
    QDialog opener;
    QPushButton openerButton(&opener);
    opener.setModal(true);
    opener.show();
    int openerClicks = 0;
    QObject::connect(&openerButton, &QPushButton::clicked, [&openerClicks] { ++openerClicks; });

    UserInputHold hold;
    QTest::mouseClick(&openerButton, Qt::LeftButton);
    EXPECT_EQ(openerClicks, 0);

    QDialog box;
    QPushButton ok(&box);
    box.setModal(true);
    int okClicks = 0;
    QObject::connect(&ok, &QPushButton::clicked, [&okClicks] { ++okClicks; });
    box.show();
    QTest::mouseClick(&ok, Qt::LeftButton);
    EXPECT_EQ(okClicks, 1);

    box.hide();
    QTest::mouseClick(&openerButton, Qt::LeftButton);
    EXPECT_EQ(openerClicks, 0);
}

} // namespace
} // namespace tq
