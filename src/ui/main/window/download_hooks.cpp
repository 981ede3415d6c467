// The window's side of the download commands: the page's buttons and boxes, the progress
// window and the window's own routines that the commands reach through their hooks.
#include "ui/browser/data_page.h"
#include "ui/common/hourglass.h"
#include "ui/dataview/data_view_page.h"
#include "ui/main/window/frmMain.h"

#include <QLabel>
#include <QPushButton>

namespace tq {

// Every control takes its enable from one EnablesOf result. A status pushed by the download flow
// and a change of the window's holds therefore give the same enables, and nothing here keeps state
// of its own.
void frmMain::showCommandStatus(const DownloadCommands::Status &status) {
    // m_holds is read at call time, so a hold changed without a call to showHolds shows only with
    // the next status.
    const CommandEnables enables = EnablesOf(status, m_holds);
    for (DownCommand command : AllIndices<DownCommand>())
        m_downloadPage->cmdDown[command]->setEnabled(enables.download[command]);
    for (MenuButton button : AllIndices<MenuButton>())
        m_controls.cmdInst[button]->setEnabled(enables.menu[button]);
    // Only these three Set page commands write to the detector; the page's other cmdOption buttons
    // keep their own enables.
    for (SetCommand command :
         {SetCommand::Update, SetCommand::DateTimeSet, SetCommand::Calibration})
        m_setPage->cmdOption[command]->setEnabled(enables.writing);
    m_downloadPage->setAutoLoadBoxesEnabled(enables.autoLoadBoxes);
    for (QPushButton *button : m_setPage->cmdOptionDisp)
        button->setEnabled(enables.waitedBoxes);
    m_latestCalPage->setBoxCommandsEnabled(enables.waitedBoxes);
    m_dataPage->mnuDelete->setEnabled(enables.waitedBoxes);
    m_dataViewPage->setPrintEnabled(enables.waitedBoxes);
}

void frmMain::showHolds() {
    showCommandStatus(m_commands->status());
}

DownloadCommands::Hooks frmMain::downloadHooks() {
    return {
        .addCommLogLine = [this](const QString &text,
                                 const QColor &color) { AddCommLogLine(text, color); },
        .setLamp = [this](Lamp lamp,
                          const LampColors &colors) { m_downloadPage->SetLamp(lamp, colors); },
        .showStatus = [this](const DownloadCommands::Status &status) { showCommandStatus(status); },
        .showProgress = [this](BusyState busy,
                               const QString &title) { m_upload.Show(busy, title); },
        .setProgressText =
            [this](const QString &text) {
                // Form() is null while no progress window is loaded, so text sent before
                // showProgress or after closeProgress is dropped.
                if (frmUpload *form = m_upload.Form())
                    form->ShowProgress(text);
            },
        .showProgressStatus =
            [this](const QString &text) {
                if (frmUpload *form = m_upload.Form()) {
                    form->ShowStatus(text);
                    // repaint() paints the status at once, before control returns to the event
                    // loop.
                    form->repaint();
                }
            },
        .closeProgress = [this] { m_upload.Unload(); },
        .progressCanceled = [this] { return m_upload.Canceled(); },
        .hourglass = [this] { return std::make_shared<Hourglass>(*this); },
        .refreshInstrumentPages = [this] { RefreshInstrumentPages(); },
        .showValuesNotCurrent = [this] { showValuesNotCurrent(); },
        .resetAfterPowerOff = [this] { ResetAfterPowerOff(); },
        .markLogTreeStale = [this] { m_dataPage->setLogTreeStale(true); },
        .windowClosing = [this] { return m_closeAfterRun.Closing(); },
        .workHoldsWindow = [this] { return workHoldsWindow(); },
    };
}

// Called from the constructor after m_commands is made. Every connection here targets m_link or
// m_commands, so both must exist first.
void frmMain::connectLinkEvents() {
    // The standby line that Form_Activate emits reaches the link control's log through this
    // connection.
    connect(this, &frmMain::serialLogLine, m_link.get(), &uclPvif::AddLog);
    connect(m_downloadPage, &DownloadPage::autoLoadModeChanged, m_commands.get(),
            &DownloadCommands::autoLoadModeChanged);
    // Cancel in the progress window stops the exchange that is running.
    connect(&m_upload, &ProgressWindow::userCancel, m_commands.get(),
            &DownloadCommands::progressCancel);
}

} // namespace tq
