// The automatic mode: a detector that connects is read, downloaded, optionally cleared and
// switched off without the operator.
#include "core/messages.h"
#include "core/program_state.h"
#include "link/serial_log.h"
#include "link/uclPvif.h"
#include "ui/main/busy_state.h"
#include "ui/main/download_commands.h"
#include "widgets/dialogs.h"

#include <QEventLoop>
#include <QTimer>

namespace tq {

namespace {

// Twenty ticks of the 100 ms display timer.
constexpr qint32 kTwoSecondTicks = 20;
// A wait whose timer was stopped (the window closing meanwhile) still ends.
constexpr int kLongestWaitMs = 5000;

} // namespace

void DownloadCommands::Tick() {
    ++m_tickCount;
    serveWaitingDocking();
    emit ticked();
}

void DownloadCommands::WaitTwoSeconds() {
    m_tickCount = 0;
    QEventLoop wait;
    // Each tick is counted before it is tested.
    connect(this, &DownloadCommands::ticked, &wait, [this, &wait] {
        if (m_tickCount >= kTwoSecondTicks)
            wait.quit();
    });
    QTimer::singleShot(kLongestWaitMs, &wait, &QEventLoop::quit);
    wait.exec();
}

void DownloadCommands::RunAutoMode() {
    // A connection reported again while this run waits is the one being served.
    if (!begin(State::SettingsExchange, true))
        return;
    m_servedStillOn.reset();
    m_stillOnUntold.reset();
    ProgramState &g = Globals();
    uclPvif &link = m_link;
    m_runFailures.clear();
    m_hooks.showProgress(BusyState::AutomaticMode, QString());
    addLine(LoadMessage(5401), kLogAutoStart);
    link.AddLog(DatedLogLine(5501, Now()));

    bool ok = DownloadInstrument() && !m_hooks.progressCanceled();
    // The detector holds the only copy of its logs: they are cleared only when the image
    // and every import of it arrived whole.
    if (ok)
        ok = downloadAndStore() && m_lastDownloadImportedAll && !m_hooks.progressCanceled();
    if (ok && g.AutoRemoveData) {
        setState(State::Clearing);
        WaitTwoSeconds();
        // A program closing on a termination signal sends the detector nothing more.
        if (m_hooks.windowClosing()) {
            ok = false;
        } else if (clearDetector(5558)) {
            link.AddLog(LoadMessage(5557));
        } else {
            ok = false;
        }
    }
    const bool canceled = m_hooks.progressCanceled();
    if (canceled) {
        ok = false;
        // The user's stop is one of the run's reasons; a download stopped says nothing of its
        // own, so it is told here unless a step told it.
        if (!m_runFailures.contains(LoadMessage(5462)))
            addLine(LoadMessage(5462), kLogRed);
    }
    // Switched off in every case, also after a cancel, unless the program is closing or the
    // detector left the line meanwhile (its converter pulled out, its lines off): one that
    // comes back is a new connection, served anew.
    setState(State::PoweringOff);
    WaitTwoSeconds();
    const QString serialNo = m_linkInstrument.SerialNo();
    bool switchedOff = false;
    bool stillOn = false;
    if (m_hooks.windowClosing()) {
        ok = false;
    } else if (!m_connectionEndedDuringRun && link.Connected()) {
        switchedOff = link.BodyPowerOff();
        if (switchedOff) {
            // The reset empties the log: a failed run keeps its failures and their reasons
            // on it, until the next detector's run ends.
            const QStringList failures = m_runFailures;
            afterPowerOff();
            if (!ok)
                for (const QString &failure : failures)
                    m_showLine(failure, kLogRed);
            // One that answers again before it has gone silent took the command but stays
            // on (a cradle that keeps it awake): it is watched, not served again.
            if (!m_connectionEndedDuringRun)
                m_servedStillOn = serialNo;
        } else if (!m_connectionEndedDuringRun) {
            // Not removed while the power-off was sent: it did not take it.
            powerOffRefused();
            m_servedStillOn = serialNo;
            stillOn = true;
        } else if (!link.PowerOffSent()) {
            // No read proved the line in order before the command could leave: the page says
            // so, as the serial log does.
            addLine(LoadMessage(30377), kLogRed);
        }
    }
    // The download's own failure only when the download failed; a detector left on after
    // a download that stored everything is told as such.
    if (ok && stillOn)
        addLine(LoadMessage(30350), kLogAutoEnd);
    else
        addLine(LoadMessage(ok ? 5410 : 5411), ok ? kLogAutoEnd : kLogRed);
    link.AddLog(DatedLogLine(ok && !stillOn ? 5510 : 5511, Now()));
    if (switchedOff)
        showSwitchedOff();
    m_hooks.markLogTreeStale();
    m_hooks.closeProgress();
    finish(ok && !stillOn ? State::Idle : canceled ? State::Canceled : State::Failed);
}

} // namespace tq
