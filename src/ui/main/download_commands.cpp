// The Download page's commands: the instrument download, the complete download, the
// logger download, the data clear and the power-off, each a run that holds the link.
#include "ui/main/download_commands.h"

#include "core/errors.h"
#include "core/instrument/clsInstrument.h"
#include "core/log_schema.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "core/storage_fault.h"
#include "link/serial_log.h"
#include "link/uclPvif.h"
#include "ui/instrument/detector_values.h"
#include "ui/main/download_support.h"
#include "widgets/dialogs.h"

#include <utility>

namespace tq {

DownloadCommands::DownloadCommands(uclPvif &link, clsInstrument &linkInstrument, Hooks hooks,
                                   QObject *parent)
    : QObject(parent), m_link(link), m_linkInstrument(linkInstrument), m_hooks(std::move(hooks)) {
    // Every line reaches the page through these hooks, the imports' too: an automatic run
    // notes its red lines on the way.
    m_showLine =
        std::exchange(m_hooks.addCommLogLine, [this](const QString &text, const QColor &color) {
            if (m_automatic && color == kLogRed)
                m_runFailures << text;
            m_showLine(text, color);
        });
    connectLinkEvents();
}

DownloadCommands::Status DownloadCommands::status() const {
    return {.state = m_state,
            .automatic = m_automatic,
            .connected = m_link.Connected(),
            .offer = m_offer,
            .clearHeld = m_clearHeld,
            .valuesCurrent = DetectorValuesCurrent(m_link, m_linkInstrument)};
}

void DownloadCommands::showStatus() {
    m_link.setKeepPolling(Globals().AutoLoadMode);
    m_link.setWatchedSerialNo(Running() ? std::nullopt : m_servedStillOn);
    m_hooks.showStatus(status());
}

void DownloadCommands::setState(State state) {
    m_state = state;
    showStatus();
}

bool DownloadCommands::begin(State state, bool automatic) {
    // A nested wait of a running command or of the automatic mode can deliver a click
    // before the commands' enables caught up: the user is told why nothing happens. The
    // automatic mode is refused only for the connection it is already serving.
    if (automatic ? Running() : refusedWhileRunning())
        return false;
    m_automatic = automatic;
    m_connectionEndedDuringRun = false;
    m_connectionWaiting = false;
    setState(state);
    return true;
}

bool DownloadCommands::refusedWhileRunning() {
    if (!Running())
        return false;
    // Straight to the page: a command refused is none of an automatic run's failures.
    m_showLine(LoadMessage(30330), kLogRed);
    return true;
}

void DownloadCommands::finish(State state) {
    m_automatic = false;
    // The person's Cancel belongs to the run it was pressed in: nothing after it is canceled.
    m_link.setCancel(false);
    if (m_forgetWhenIdle) {
        m_forgetWhenIdle = false;
        m_linkInstrument.ClearDatas();
    }
    setState(state);
    // A detector that came back while the run still held the link is served now, as any
    // connection is.
    if (m_connectionWaiting) {
        m_connectionWaiting = false;
        QMetaObject::invokeMethod(this, &DownloadCommands::uclPV7130_OnConnect,
                                  Qt::QueuedConnection);
    }
}

DownloadCommands::State DownloadCommands::outcome(bool ok) const {
    if (ok)
        return State::Idle;
    // Only the person's Cancel is told as a cancel, never the link's own stop of a download.
    return m_hooks.progressCanceled() ? State::Canceled : State::Failed;
}

bool DownloadCommands::downloadAndStore() {
    const bool downloaded = DownloadLogData();
    m_clearHeld = !m_lastDownloadImportedAll;
    return downloaded;
}

void DownloadCommands::forgetDetectorValues() {
    m_clearHeld = false;
    m_linkInstrument.setCommFlags(false);
    // The imports of a running download take the identity read at its start.
    if (Running())
        m_forgetWhenIdle = true;
    else
        m_linkInstrument.ClearDatas();
    m_hooks.showValuesNotCurrent();
    showStatus();
}

void DownloadCommands::showDownloadProgress(BusyState busy) {
    m_hooks.showProgress(busy, LoadMessage(6056));
}

void DownloadCommands::checkClock() {
    if (ClockWarningDue(m_linkInstrument.SysDateOffset()))
        addLine(LoadMessage(5591), kLogRed);
}

// The detector was switched off: the window is set up again, nothing read from it is
// current any more and it offers no command until it connects again. A settings file that
// cannot be written is told in the log and does not end the program.
void DownloadCommands::afterPowerOff() {
    m_offer = Offer::Nothing;
    m_servedStillOn.reset();
    try {
        m_hooks.resetAfterPowerOff();
    } catch (const TqError &e) {
        addLine(e.message(), kLogRed);
    }
    forgetDetectorValues();
}

void DownloadCommands::showSwitchedOff() {
    addLine(LoadMessage(5407), kLogGreen);
    m_switchedOff = true;
}

// The detector may still be on: the log says so, and it is served again as a new
// connection once it answers the link's polls.
void DownloadCommands::powerOffRefused() {
    addLine(LoadMessage(5408), kLogRed);
    addLine(LoadMessage(m_link.PowerOffSent() ? 30327 : 30377), kLogRed);
    showConnectionEnded();
}

void DownloadCommands::cmdDown_Click(DownCommand command) {
    State first = State::Idle;
    switch (command) {
    case DownCommand::CompleteDownload:
    case DownCommand::InstrumentInformation:
        first = State::SettingsExchange;
        break;
    case DownCommand::DownloadLoggerData:
        first = State::Dumping;
        break;
    case DownCommand::ClearLoggerData:
    case DownCommand::PowerOff:
        first = State::Asking;
        break;
    default: // the hidden command runs nothing
        checkClock();
        return;
    }
    if (!begin(first))
        return;
    bool asked = true;
    State end = State::Idle;
    switch (command) {
    case DownCommand::CompleteDownload:
        end = completeDownload();
        break;
    case DownCommand::InstrumentInformation:
        end = instrumentInformation();
        break;
    case DownCommand::DownloadLoggerData:
        end = loggerDownload();
        break;
    case DownCommand::ClearLoggerData:
        end = clearLoggerData(asked);
        break;
    default:
        end = powerOff(asked);
        break;
    }
    // Before the run ends, when the values of a connection lost meanwhile go, and the clock
    // offset read with them.
    if (asked)
        checkClock();
    finish(end);
}

DownloadCommands::State DownloadCommands::completeDownload() {
    showDownloadProgress(BusyState::CompleteDownload);
    m_link.AddLog(DatedLogLine(5554, Now()));
    bool ok = DownloadInstrument();
    bool canceled = m_hooks.progressCanceled();
    if (canceled) {
        AbortCompleteDownload();
        ok = false;
    } else if (ok) {
        ok = downloadAndStore();
        canceled = m_hooks.progressCanceled();
        if (canceled) {
            AbortCompleteDownload();
            ok = false;
        }
    }
    if (ok) {
        m_offer = Offer::EveryCommand;
        m_link.AddLog(DatedLogLine(5555, Now()));
        m_hooks.markLogTreeStale();
    }
    const State end = canceled ? State::Canceled : outcome(ok && m_lastDownloadImportedAll);
    m_hooks.closeProgress();
    return end;
}

DownloadCommands::State DownloadCommands::instrumentInformation() {
    showDownloadProgress(BusyState::Idle);
    const bool ok = DownloadInstrument();
    if (ok)
        m_offer = Offer::EveryCommand;
    const State end = outcome(ok);
    m_hooks.closeProgress();
    return end;
}

void DownloadCommands::readDetectorPutInPlace() {
    if (!begin(State::SettingsExchange))
        return;
    const bool ok = DownloadInstrument();
    if (ok)
        m_offer = Offer::EveryCommand;
    checkClock();
    finish(ok ? State::Idle : State::Failed);
}

DownloadCommands::State DownloadCommands::loggerDownload() {
    showDownloadProgress(BusyState::LoggerDownload);
    const bool ok = downloadAndStore() && m_lastDownloadImportedAll;
    const State end = outcome(ok);
    m_hooks.closeProgress();
    return end;
}

DownloadCommands::State DownloadCommands::clearLoggerData(bool &asked) {
    asked = AskYesNo(5343);
    if (!asked)
        return State::Idle;
    setState(State::Clearing);
    bool ok = false;
    if (m_link.Connected()) {
        addLine(LoadMessage(5433), kLogGreen);
        const auto hourglass = m_hooks.hourglass();
        ok = clearDetector(5559);
    } else {
        addLine(LoadMessage(5436), kLogRed);
        m_link.AddLog(LoadMessage(5559));
    }
    return ok ? State::Idle : State::Failed;
}

bool DownloadCommands::clearDetector(int failedLog) {
    if (m_link.BodyDataClear()) {
        addLine(LoadMessage(5434), kLogGreen);
        return true;
    }
    const ClearEnd end = m_link.LastClearEnd();
    if (end == ClearEnd::Failed) {
        addLine(LoadMessage(5435), kLogRed);
        m_link.AddLog(LoadMessage(failedLog));
        return false;
    }
    // Refused, or its answer was lost or came too late, or the line ended, the Cancel came or
    // the confirm limit passed after it took the command: what the detector holds now is to
    // be downloaded before it is cleared.
    static constexpr std::pair<ClearEnd, int> kWords[] = {
        {ClearEnd::Refused, 30373},         {ClearEnd::Unanswered, 30371},
        {ClearEnd::ConnectionEnded, 30375}, {ClearEnd::Canceled, 30361},
        {ClearEnd::NotConfirmed, 30363},
    };
    for (const auto &[known, message] : kWords)
        if (known == end)
            addLine(LoadMessage(message), kLogRed);
    m_clearHeld = true;
    showStatus();
    return false;
}

DownloadCommands::State DownloadCommands::powerOff(bool &asked) {
    asked = AskYesNo(5347);
    if (!asked)
        return State::Idle;
    if (!m_link.Connected()) {
        addLine(LoadMessage(5409), kLogRed);
        return State::Failed;
    }
    setState(State::PoweringOff);
    addLine(LoadMessage(5406), kLogGreen);
    const bool ok = m_link.BodyPowerOff();
    if (ok) {
        afterPowerOff();
        showSwitchedOff();
    } else if (m_connectionEndedDuringRun) {
        // It left the line meanwhile (its converter pulled out), or no read proved the line in
        // order before the command could leave: nothing was refused.
        addLine(LoadMessage(5408), kLogRed);
        if (!m_link.PowerOffSent())
            addLine(LoadMessage(30377), kLogRed);
    } else {
        powerOffRefused();
    }
    return ok ? State::Idle : State::Failed;
}

bool DownloadCommands::DownloadInstrument() {
    setState(State::SettingsExchange);
    const auto hourglass = m_hooks.hourglass();
    if (!m_link.Connected()) {
        addLine(LoadMessage(5417), kLogRed);
        m_link.AddLog(DatedLogLine(5522, Now()));
        return false;
    }
    addLine(LoadMessage(5414), kLogGreen);
    const Date start = Now();
    m_link.AddLog(DatedLogLine(5517, start));
    if (!m_link.GetInstrument(&m_linkInstrument)) {
        // The read began by emptying the instrument: what the pages showed is gone.
        m_hooks.showValuesNotCurrent();
        showStatus();
        if (m_link.Cancel()) {
            addLine(LoadMessage(5462), kLogRed);
            m_link.AddLog(DatedLogLine(5589, Now()));
            return false;
        }
        addLine(LoadMessage(5416), kLogRed);
        m_link.AddLog(LoadMessage(5520));
        if (m_linkInstrument.FailLine() == QLatin1String("HC,R"))
            addLine(LoadMessage(5590), kLogRed);
        m_link.AddLog(TimedLogLine(5521, start, Now()));
        return false;
    }
    m_linkInstrument.setCommFlags(true);
    if (m_link.GetLatestHistory(&m_linkInstrument)) {
        const QString &database = Globals().DatabasePath;
        try {
            m_linkInstrument.HistoryUpdate(database);
        } catch (const std::exception &e) {
            // The settings were read; only the stored latest calibration is missing. The
            // screen says why in words, as the opening did for a database that cannot be
            // used; the serial log also keeps what the database said.
            const QString why = dynamic_cast<const UnusableDatabaseError *>(&e)
                                    ? UnusableDatabaseWords(database, e)
                                    : LoadMessage(30045, {StorageFailureReason(e, 30046)});
            addLine(why, kLogRed);
            m_link.AddLog(why);
            m_link.AddLog(FailureDetail(e));
        }
    }
    // After the latest calibration, so the pages show the values just read.
    m_hooks.refreshInstrumentPages();
    showStatus();
    addLine(LoadMessage(5415), kLogGreen);
    m_link.AddLog(TimedLogLine(5519, start, Now()));
    return true;
}

void DownloadCommands::AbortCompleteDownload() {
    m_link.AddLog(DatedLogLine(5555, Now()));
    m_hooks.markLogTreeStale();
    m_hooks.closeProgress();
}

bool DownloadCommands::runOnLink(const std::function<void()> &operation) {
    if (!begin(State::SettingsExchange))
        return false;
    operation();
    finish(State::Idle);
    return true;
}

} // namespace tq
