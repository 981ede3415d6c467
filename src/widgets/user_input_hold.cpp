/*
 * Installs an application-wide event filter for the object's lifetime, from construction to
 * destruction. The filter swallows listed input events unless a modal window other than the one
 * active at construction has become active; other events take the default path.
 */
#include "widgets/user_input_hold.h"

#include <QApplication>
#include <QEvent>

namespace tq {

namespace {

// Only these types are filtered; paints, timers and other non-input events always pass through.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

UserInputHold::UserInputHold() : m_modalAtStart(QApplication::activeModalWidget()) {
    QCoreApplication::instance()->installEventFilter(this);
}

UserInputHold::~UserInputHold() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool UserInputHold::eventFilter(QObject *watched, QEvent *event) {
    if (!IsUserInput(event->type()))
        return QObject::eventFilter(watched, event);
    // A box the work itself opened is answered as usual.
    const QWidget *modal = QApplication::activeModalWidget();
    // True drops the event. Input is swallowed when no modal window is active or the active one is
    // the starting modal; only a different modal window receives it.
    return !modal || modal == m_modalAtStart;
}

} // namespace tq
