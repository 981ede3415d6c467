// The Download page's commands: the instrument download, the complete download, the
// logger download, the data clear and the power-off, with the locking of the commands
// around them.
#include "ui/main/download_commands.h"

#include "core/errors.h"
#include "core/instrument/clsInstrument.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "link/serial_log.h"
#include "link/uclPvif.h"
#include "ui/instrument/detector_values.h"
#include "ui/main/window/download_support.h"
#include "widgets/dialogs.h"

namespace tq {

namespace {

using Button = DownloadCommands::Button;

// The buttons that LockCommands saves and UnlockCommands puts back.
constexpr std::array<Button, 7> kLockedButtons{Button::CompleteDownload,
                                               Button::InstrumentInformation,
                                               Button::DownloadLoggerData,
                                               Button::ClearLoggerData,
                                               Button::PowerOff,
                                               Button::InstrumentGetAndSave,
                                               Button::SetMenu};

} // namespace

DownloadCommands::DownloadCommands(uclPvif &link, clsInstrument &linkInstrument, Hooks hooks,
                                   QObject *parent)
    : QObject(parent), m_link(link), m_linkInstrument(linkInstrument), m_hooks(std::move(hooks)) {
    connectLinkEvents();
}

bool DownloadCommands::Running() const {
    return m_state != State::Idle && m_state != State::Failed && m_state != State::Canceled;
}

bool DownloadCommands::begin(State state) {
    // A nested wait of a running command or of the automatic mode can deliver a click.
    if (Running())
        return false;
    m_state = state;
    m_lineLostDuringRun = false;
    m_connectionWaiting = false;
    return true;
}

void DownloadCommands::finish(State state) {
    m_state = state;
    if (m_forgetWhenIdle) {
        m_forgetWhenIdle = false;
        m_linkInstrument.ClearDatas();
    }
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
    // The link's own Cancel also stands after a block time-out: only the progress window
    // tells a stop by the user.
    return m_hooks.progressCanceled() ? State::Canceled : State::Failed;
}

void DownloadCommands::LockCommands() {
    for (std::size_t i = 0; i < kLockedButtons.size(); ++i) {
        m_saved[i] = m_hooks.buttonEnabled(kLockedButtons[i]);
        m_hooks.setButtonEnabled(kLockedButtons[i], false);
    }
    m_hooks.setAutoLoadBoxesEnabled(false);
}

// A line lost during the command leaves the download commands off: the line-lost handler
// disabled them and only the next connection enables them again.
void DownloadCommands::UnlockCommands() {
    const bool connected = m_link.Connected();
    for (std::size_t i = 0; i < kLockedButtons.size(); ++i) {
        const bool download = kLockedButtons[i] != Button::SetMenu;
        m_hooks.setButtonEnabled(kLockedButtons[i], m_saved[i] && (connected || !download));
    }
    holdClearUnlessStored();
    m_hooks.setAutoLoadBoxesEnabled(true);
}

void DownloadCommands::enableAllCommands() {
    m_hooks.setButtonEnabled(Button::SetMenu, true);
    const bool connected = m_link.Connected();
    for (Button button : kDownloadButtons)
        m_hooks.setButtonEnabled(button, connected);
    holdClearUnlessStored();
    m_hooks.setAutoLoadBoxesEnabled(true);
}

// Clear Logger Data comes and goes with Download Logger Data, unless a download on this
// connection left logs unstored.
void DownloadCommands::holdClearUnlessStored() {
    m_hooks.setButtonEnabled(Button::ClearLoggerData,
                             m_hooks.buttonEnabled(Button::DownloadLoggerData) && !m_clearHeld);
}

bool DownloadCommands::downloadAndStore() {
    const bool downloaded = DownloadLogData();
    m_clearHeld = !m_lastDownloadImportedAll;
    return downloaded;
}

void DownloadCommands::enableSetCommands() {
    const bool current = DetectorValuesCurrent(m_link, m_linkInstrument);
    for (Button button : {Button::Update, Button::DateTimeSet, Button::Calibration})
        m_hooks.setButtonEnabled(button, current);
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
    enableSetCommands();
}

void DownloadCommands::showDownloadProgress(BusyState busy) {
    m_hooks.showProgress(busy, LoadMessage(6056));
}

void DownloadCommands::checkClock() {
    if (ClockWarningDue(m_linkInstrument.SysDateOffset()))
        addLine(LoadMessage(5591), kLogRed);
}

// The detector was switched off: the window is set up again, and nothing read from it is
// current any more. A settings file that cannot be written is told in the log and does not
// end the program.
void DownloadCommands::afterPowerOff() {
    try {
        m_hooks.resetAfterPowerOff();
    } catch (const TqError &e) {
        addLine(e.message(), kLogRed);
    }
    forgetDetectorValues();
}

void DownloadCommands::cmdDown_Click(DownCommand command) {
    State first = State::Idle;
    switch (command) {
    case DownCommand::CompleteDownload:
    case DownCommand::InstrumentInformation:
        first = State::Reading;
        break;
    case DownCommand::DownloadLoggerData:
        first = State::Dumping;
        break;
    case DownCommand::ClearLoggerData:
        first = State::Clearing;
        break;
    case DownCommand::PowerOff:
        first = State::PoweringOff;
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
    LockCommands();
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
        enableAllCommands();
        m_link.AddLog(DatedLogLine(5555, Now()));
        m_hooks.markLogTreeStale();
    } else {
        UnlockCommands();
    }
    const State end = canceled ? State::Canceled : outcome(ok && m_lastDownloadImportedAll);
    m_hooks.closeProgress();
    return end;
}

DownloadCommands::State DownloadCommands::instrumentInformation() {
    LockCommands();
    showDownloadProgress(BusyState::Idle);
    const bool ok = DownloadInstrument();
    if (ok)
        enableAllCommands();
    else
        UnlockCommands();
    const State end = outcome(ok);
    m_hooks.closeProgress();
    return end;
}

DownloadCommands::State DownloadCommands::loggerDownload() {
    LockCommands();
    showDownloadProgress(BusyState::LoggerDownload);
    const bool ok = downloadAndStore() && m_lastDownloadImportedAll;
    UnlockCommands();
    const State end = outcome(ok);
    m_hooks.closeProgress();
    return end;
}

bool DownloadCommands::lockAndAsk(int question) {
    LockCommands();
    if (AskYesNo(question))
        return true;
    UnlockCommands();
    return false;
}

DownloadCommands::State DownloadCommands::clearLoggerData(bool &asked) {
    asked = lockAndAsk(5343);
    if (!asked)
        return State::Idle;
    bool ok = false;
    if (m_link.Connected()) {
        addLine(LoadMessage(5433), kLogGreen);
        const auto hourglass = m_hooks.hourglass();
        ok = m_link.BodyDataClear();
        if (ok) {
            addLine(LoadMessage(5434), kLogGreen);
        } else {
            addLine(LoadMessage(5435), kLogRed);
            m_link.AddLog(LoadMessage(5559));
        }
    } else {
        addLine(LoadMessage(5436), kLogRed);
        m_link.AddLog(LoadMessage(5559));
    }
    UnlockCommands();
    return ok ? State::Idle : State::Failed;
}

DownloadCommands::State DownloadCommands::powerOff(bool &asked) {
    asked = lockAndAsk(5347);
    if (!asked)
        return State::Idle;
    if (!m_link.Connected()) {
        addLine(LoadMessage(5409), kLogRed);
        UnlockCommands();
        return State::Failed;
    }
    m_hooks.setButtonEnabled(Button::ExitMenu, false);
    addLine(LoadMessage(5406), kLogGreen);
    const bool ok = m_link.BodyPowerOff();
    if (ok) {
        afterPowerOff();
    } else {
        addLine(LoadMessage(5408), kLogRed);
        UnlockCommands();
    }
    m_hooks.setButtonEnabled(Button::SetMenu, m_saved.back());
    m_hooks.setButtonEnabled(Button::ExitMenu, true);
    return ok ? State::Idle : State::Failed;
}

bool DownloadCommands::DownloadInstrument() {
    m_state = State::Reading;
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
        enableSetCommands();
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
        try {
            m_linkInstrument.HistoryUpdate(Globals().DatabasePath);
        } catch (const TqError &e) {
            // The settings were read; only the stored latest calibration is missing.
            addLine(e.message(), kLogRed);
            m_link.AddLog(e.message());
        }
    }
    // After the latest calibration, so the pages show the values just read.
    m_hooks.refreshInstrumentPages();
    enableSetCommands();
    addLine(LoadMessage(5415), kLogGreen);
    m_link.AddLog(TimedLogLine(5519, start, Now()));
    return true;
}

void DownloadCommands::AbortCompleteDownload() {
    m_link.AddLog(DatedLogLine(5555, Now()));
    m_hooks.markLogTreeStale();
    m_hooks.closeProgress();
    UnlockCommands();
}

bool DownloadCommands::runOnLink(const std::function<void()> &operation) {
    if (!begin(State::Reading))
        return false;
    LockCommands();
    operation();
    UnlockCommands();
    finish(State::Idle);
    return true;
}

} // namespace tq
