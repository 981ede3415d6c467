#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tq {

// While it lives, the application drops the user's clicks, keys and wheel turns, so long
// work that lets the event loop run (paints, timers, link bytes) cannot be re-entered by a
// button of the window. Dropped, not held back: Qt's ExcludeUserInputEvents only postpones
// them, and a click postponed over a busy run would land on whatever that run enabled last.
// A modal box that opens while the work runs (a port error) takes its input as usual: the
// work waits for it, and Qt's modality keeps every other window out meanwhile.
class UserInputHold final : public QObject {
public:
    UserInputHold();
    ~UserInputHold() override;
    UserInputHold(const UserInputHold &) = delete;
    UserInputHold &operator=(const UserInputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The modal window open when the work began (the one the work runs from), if any.
    QPointer<QWidget> m_modalAtStart;
};

} // namespace tq
