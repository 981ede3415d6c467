#pragma once

#include <QTimer>

#include <functional>

namespace tq {

// The window's close asked while work holds it: a run that holds the link or stores logs, or
// an export that writes, is never cut off, because the lock and the settings would go while
// its nested wait, its batch or its file is still open. The work is stopped on every look
// until it has returned, open dialogs are dismissed, and only then does the window close; a
// termination signal ends the program then.
class CloseAfterRun {
public:
    // What the window does for it.
    struct Hooks {
        // Work holds the window: a command runs, an export writes, a nested wait is open.
        std::function<bool()> workHoldsWindow;
        std::function<void()> tellEnd;  // the work is stopped: said in the logs
        std::function<void()> cancel;   // the link's Cancel and the progress window's set
        std::function<void()> closeNow; // the window unloaded and closed
    };

    explicit CloseAfterRun(Hooks hooks);

    // End ? answered Yes: work that holds the window is stopped as a termination signal stops
    // it (told once in the logs), and the window closes once it has returned; at once when
    // none holds it.
    void Request();
    // A termination signal: as Request, and the program ends once the window has closed,
    // whatever windows are left.
    void RequestOnSignal();
    // True once a close was asked (by the user's Yes or a signal): the window closes when the
    // work has returned, and End ? is not asked again.
    bool Requested() const { return m_requested; }
    // The close asked: true when End ? is to be opened, and it counts as open until
    // Answered. False while it is open or a close was already asked: that question stands.
    bool BeginAsking();
    // End ? answered: Yes requests the close; either way a later close asks again, unless
    // the close was requested.
    void Answered(bool yes);
    // True once the window is to close when the work has returned, or a termination signal
    // arrived that the event loop has not handed on yet: commands start no further step, no
    // detector command (clear, power-off) follows and an export stops writing.
    bool Closing() const;

private:
    // Closes the window once no work holds it any more.
    void closeWhenIdle();

    Hooks m_hooks;
    QTimer m_wait; // looks again while a command still runs
    bool m_requested = false;
    bool m_asking = false; // End ? is open
    bool m_endProgram = false;
};

} // namespace tq
