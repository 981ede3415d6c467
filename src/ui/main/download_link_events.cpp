// The reactions to what the link control reports: lamps, commands, log lines, the
// automatic mode.
#include "core/messages.h"
#include "core/program_state.h"
#include "link/uclPvif.h"
#include "ui/main/download_commands.h"
#include "widgets/dialogs.h"

#include <utility>

namespace tq {

namespace {

inline const QColor kLinkTextBlue{0, 0, 192};

// The infrared socket errors that mean the port cannot be used (time-out, address in use).
bool IsPortUnusable(qint16 errorNumber) {
    return errorNumber == 10060 || errorNumber == 10048;
}

} // namespace

void DownloadCommands::connectLinkEvents() {
    uclPvif *link = &m_link;
    connect(link, &uclPvif::OnConnect, this, &DownloadCommands::uclPV7130_OnConnect);
    connect(link, &uclPvif::Disconnected, this, &DownloadCommands::uclPV7130_Disconnected);
    connect(link, &uclPvif::WatchLost, this, &DownloadCommands::uclPV7130_WatchLost);
    connect(link, &uclPvif::WatchedDetectorAnswered, this,
            &DownloadCommands::uclPV7130_WatchedDetectorAnswered);
    connect(link, &uclPvif::AnotherDetectorAnswered, this,
            &DownloadCommands::uclPV7130_AnotherDetectorAnswered);
    connect(link, &uclPvif::ConnectRetry, this, &DownloadCommands::uclPV7130_ConnectRetry);
    for (auto signal : {&uclPvif::InstMessage, &uclPvif::InterMessage})
        connect(link, signal, this, &DownloadCommands::uclPV7130_Message);
    connect(link, &uclPvif::AlarmMessage, this, &DownloadCommands::uclPV7130_AlarmMessage);
    connect(link, &uclPvif::DumpMessage, this, &DownloadCommands::uclPV7130_DumpMessage);
    connect(link, &uclPvif::IrDAError, this, &DownloadCommands::uclPV7130_IrDAError);
    connect(link, &uclPvif::ConverterRemoved, this, &DownloadCommands::uclPV7130_ConverterRemoved);
    connect(link, &uclPvif::ConverterFound, this, &DownloadCommands::uclPV7130_ConverterFound);
}

void DownloadCommands::progressCancel() {
    m_link.setCancel(true);
    m_link.AddLog(QStringLiteral("= User Cancel ="));
}

void DownloadCommands::uclPV7130_OnConnect() {
    if (!m_link.Connected())
        return;
    // The link raises the event again while a nested wait of a running command or of the
    // automatic mode yields: that connection is already being served, unless it ended
    // meanwhile, and then the new one is served when the run has ended.
    if (Running()) {
        m_connectionWaiting = m_connectionEndedDuringRun;
        return;
    }
    // Whatever answers now may be another detector, or the same one changed meanwhile: it
    // offers the first commands, and the Set page's commands wait until it has been read.
    // The automatic mode offers none: it ends by switching the detector off.
    const bool automatic = Globals().AutoLoadMode;
    const bool answersAfterPowerOff = std::exchange(m_switchedOff, false);
    m_offer = automatic ? Offer::Nothing : Offer::FirstCommands;
    forgetDetectorValues();
    addLine(LoadMessage(5432), kLogBlue);
    m_hooks.setLamp(Lamp::SerialPort, kLampOnColors);
    m_hooks.setLamp(Lamp::Connect, kLampOnColors);
    if (!automatic) {
        if (std::exchange(m_readAnotherDetector, false) && !m_hooks.workHoldsWindow())
            readDetectorPutInPlace();
        return;
    }
    // The detector served last that answers again without having gone silent is still on:
    // it is sent nothing it could take for a command, and the link watches it until it
    // leaves or another serial number answers. What it is is told once the watch read it.
    if (m_servedStillOn) {
        m_stillOnUntold = answersAfterPowerOff ? 30370 : 30328;
        return;
    }
    serveDocking();
}

// Power Off stays offered for it.
void DownloadCommands::uclPV7130_WatchedDetectorAnswered() {
    if (!m_stillOnUntold || Running())
        return;
    addLine(LoadMessage(*std::exchange(m_stillOnUntold, std::nullopt)), kLogRed);
    m_offer = Offer::PowerOffOnly;
    showStatus();
}

// What ran for the detector served stops with its connection; the one in its place connects
// anew and is served as the new detector it is.
void DownloadCommands::uclPV7130_AnotherDetectorAnswered(const QString &servedSerialNo,
                                                         const QString &answeringSerialNo) {
    // Without the automatic mode, the new one is read and shown once it has connected, so that
    // the pages show the detector that the next command is meant for.
    m_readAnotherDetector = !Globals().AutoLoadMode;
    const QString told =
        LoadMessage(m_readAnotherDetector ? 30382 : 30380, {servedSerialNo, answeringSerialNo});
    addLine(told, kLogRed);
    m_link.AddLog(told);
}

// Work that holds the window keeps it: the automatic mode waits until it has ended (Tick
// looks again), and says so once. A box opened without a loop of its own holds nothing.
void DownloadCommands::serveDocking() {
    if (m_hooks.workHoldsWindow()) {
        if (!std::exchange(m_dockingWaiting, true))
            addLine(LoadMessage(30398), kLogBlue);
        return;
    }
    m_dockingWaiting = false;
    RunAutoMode();
}

void DownloadCommands::serveWaitingDocking() {
    if (!m_dockingWaiting || m_hooks.workHoldsWindow())
        return;
    m_dockingWaiting = false;
    // Outside the tick: the run waits in loops of its own.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_link.Connected() && Globals().AutoLoadMode && !Running())
                serveDocking();
        },
        Qt::QueuedConnection);
}

void DownloadCommands::autoLoadModeChanged() {
    m_link.setKeepPolling(Globals().AutoLoadMode);
    if (!Globals().AutoLoadMode)
        m_dockingWaiting = false;
    if (Globals().AutoLoadMode || Running() || !m_link.Connected() ||
        m_offer >= Offer::FirstCommands)
        return;
    m_offer = Offer::FirstCommands;
    showStatus();
}

void DownloadCommands::uclPV7130_Disconnected() {
    m_servedStillOn.reset();
    uclPV7130_WatchLost();
}

void DownloadCommands::uclPV7130_WatchLost() {
    m_stillOnUntold.reset();
    m_dockingWaiting = false;
    m_switchedOff = false;
    showConnectionEnded();
}

// The lost connection offers nothing any more; only the next one offers commands again.
// The values read belong to the connection that ended, so the Set page's commands that
// write go off too.
void DownloadCommands::showConnectionEnded() {
    if (Running())
        m_connectionEndedDuringRun = true;
    m_hooks.setLamp(Lamp::SerialPort, m_link.ConverterPresent() ? kLampOnColors : kLampOffColors);
    m_hooks.setLamp(Lamp::Connect, kLampOffColors);
    m_offer = Offer::Nothing;
    forgetDetectorValues();
}

void DownloadCommands::uclPV7130_ConverterRemoved() {
    m_servedStillOn.reset();
    m_readAnotherDetector = false;
    m_switchedOff = false;
    addLine(LoadMessage(30325), kLogRed);
    m_hooks.setLamp(Lamp::SerialPort, kLampOffColors);
}

void DownloadCommands::uclPV7130_ConverterFound() {
    m_switchedOff = false;
    m_hooks.setLamp(Lamp::SerialPort, kLampOnColors);
}

void DownloadCommands::uclPV7130_ConnectRetry(qint16 retryCount) {
    addLine(LoadMessage(5412, {QString::number(retryCount)}), kLogGreen);
}

void DownloadCommands::uclPV7130_Message(const QString &messageString) {
    addLine(messageString, kLinkTextBlue);
}

void DownloadCommands::uclPV7130_AlarmMessage(const QString &messageString) {
    m_servedStillOn.reset();
    m_readAnotherDetector = false;
    // The detector just switched off is not expected to answer: the log's last line says it
    // was switched off.
    if (!std::exchange(m_switchedOff, false))
        uclPV7130_Message(messageString);
    showStatus();
}

void DownloadCommands::uclPV7130_DumpMessage(const QString &messageString) {
    // Progress is shown only while a progress window is open; none is made for it.
    m_hooks.setProgressText(messageString);
}

void DownloadCommands::uclPV7130_IrDAError(qint16 errorNumber) {
    if (!IsPortUnusable(errorNumber))
        return;
    addLine(LoadMessage(5371), kLogRed);
    m_hooks.setLamp(Lamp::SerialPort, kLampErrorColors);
    m_hooks.setLamp(Lamp::Connect, kLampOffColors);
    // A burst of socket errors shows one box: the next is shown only after it was closed.
    // Opened, not waited for: a run that holds the link ends on the error meanwhile.
    m_portError.Open({5371, LoadMessage(5371), LoadMessage(5372), BoxIcon::None, BoxButtons::Ok});
}

} // namespace tq
