#pragma once

#include <QObject>

namespace tq {

// While it lives, the application drops the user's clicks, keys and wheel turns, so long
// work that lets the event loop run (paints, timers, link bytes) cannot be re-entered by a
// button of the window. Dropped, not held back: Qt's ExcludeUserInputEvents only postpones
// them, and a click postponed over a busy run would land on whatever that run enabled last.
class UserInputHold final : public QObject {
public:
    UserInputHold();
    ~UserInputHold() override;
    UserInputHold(const UserInputHold &) = delete;
    UserInputHold &operator=(const UserInputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tq
