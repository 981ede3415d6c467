#include "ui/main/window/close_after_run.h"

#include "import/termination_signals.h"

#include <QApplication>
#include <QWidget>

namespace tq {

CloseAfterRun::CloseAfterRun(Hooks hooks) : m_hooks(std::move(hooks)) {
    m_wait.setInterval(50);
    QObject::connect(&m_wait, &QTimer::timeout, [this] { closeWhenIdle(); });
}

namespace {

// Every box and chooser still open is closed unanswered (its No, its Cancel). A bounded
// number of tries: a dialog that refuses to close is left to the window's end.
void dismissOpenDialogs() {
    for (int tries = 0; tries < 8; ++tries) {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        dialog->close();
    }
}

} // namespace

void CloseAfterRun::Request() {
    if (!m_requested && m_hooks.workHoldsWindow())
        m_hooks.tellEnd();
    m_requested = true;
    m_wait.start();
    closeWhenIdle();
}

void CloseAfterRun::RequestOnSignal() {
    m_endProgram = true;
    Request();
}

bool CloseAfterRun::BeginAsking() {
    if (m_requested || m_asking)
        return false;
    m_asking = true;
    return true;
}

void CloseAfterRun::Answered(bool yes) {
    m_asking = false;
    // Whatever began or ended while the question was open is judged now.
    if (yes)
        Request();
}

bool CloseAfterRun::Closing() const {
    return m_requested || TerminationSignals::Requested();
}

void CloseAfterRun::closeWhenIdle() {
    // A command waits in an event loop of its own: stop it and let it return first. A new
    // exchange clears the link's Cancel, so it is set again on every look.
    dismissOpenDialogs();
    if (m_hooks.workHoldsWindow()) {
        m_hooks.cancel();
        return;
    }
    m_wait.stop();
    m_hooks.closeNow();
    // A signal ends the program whatever windows are left; the user's close ends it as Exit
    // does, with the last window.
    if (m_endProgram)
        QCoreApplication::exit(0);
}

} // namespace tq
