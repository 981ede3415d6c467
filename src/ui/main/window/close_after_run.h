#pragma once

#include <QTimer>

#include <functional>

namespace tq {

// The window's close asked while a command runs: a run that holds the link or stores logs is
// never cut off, because the lock and the settings would go while its nested wait or its batch
// is still open. Its wait is canceled on every look until it has returned, open dialogs are
// dismissed, and only then does the window close; a termination signal ends the program then.
class CloseAfterRun {
public:
    // What the window does for it.
    struct Hooks {
        std::function<bool()> running;  // a command runs
        std::function<void()> tellEnd;  // the run is ended: said in the logs
        std::function<void()> cancel;   // the link's Cancel and the progress window's set
        std::function<void()> closeNow; // the window unloaded and closed
    };

    explicit CloseAfterRun(Hooks hooks);

    // End ? answered Yes: the run, if one runs, is ended as a termination signal ends it
    // (told once in the logs), and the window closes once it has returned; at once when none
    // runs.
    void Request();
    // A termination signal: as Request, and the program ends once the window has closed,
    // whatever windows are left.
    void RequestOnSignal();
    // True once a close was asked: the window closes when the run has returned, and End ?
    // is not asked again.
    bool Requested() const { return m_requested; }
    // True once the window is to close when the run has returned, or a termination signal
    // arrived that the event loop has not handed on yet: commands start no further step, and
    // no detector command (clear, power-off) follows.
    bool Closing() const;

private:
    // Closes the window once no command runs and no nested wait is open any more.
    void closeWhenIdle();

    Hooks m_hooks;
    QTimer m_wait; // looks again while a command still runs
    bool m_requested = false;
    bool m_endProgram = false;
};

} // namespace tq
