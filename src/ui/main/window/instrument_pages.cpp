// The window's side of the instrument pages: it makes them in its page frames and keeps
// the routines other parts call on the window.
#include "core/messages.h"
#include "core/program_state.h"
#include "ui/main/window/frmMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace tq {

// Each hook is a lambda on this, read when the page calls it: the LatestCal page sees
// m_firstActivate as it is at that moment, and runOnLink passes on whatever the command runner
// returns.
void frmMain::createInstrumentPages() {
    const MainWindowControls &c = m_controls;
    m_instrumentPage =
        new InstrumentInfoPage(c.fraMenu[Page::InstrumentInformation], m_linkInstrument);
    m_latestCalPage = new LatestCalPage(
        c.fraMenu[Page::LastCalibration],
        LatestCalPage::WindowHooks{
            .firstActivate = [this] { return m_firstActivate; },
            .layOutWindow = [this] { Form_Resize(); },
            .refusedWhileLinkHeld = [this] { return m_commands->refusedWhileRunning(); }});
    m_setPage = std::make_unique<SetPage>(
        c.fraMenu[Page::Set], m_linkInstrument, *m_link,
        SetPage::WindowHooks{
            .addCommLogLine = [this](const QString &text,
                                     const QColor &color) { AddCommLogLine(text, color); },
            .runOnLink =
                [this](const std::function<void()> &operation) {
                    return m_commands->runOnLink(operation);
                },
            .linkHeld = [this] { return m_commands->Running(); },
            .showProgress = [this](bool show) { showUploadProgress(show); },
            .trendColorChosen = [this](int slot, qint32 color) { SetTrendColor(slot, color); }});
}

void frmMain::RefreshInstrumentPages() {
    QGroupBox *visible = nullptr;
    // The loop keeps the last frame that is not hidden, so with several shown it repaints the last
    // of them.
    for (QGroupBox *frame : m_controls.fraMenu)
        if (!frame->isHidden())
            visible = frame;
    // Gas 0 is switched back on when it is locked, before the pages show the settings, so they
    // show it enabled.
    if (!m_linkInstrument.GasEnabled(0) && Globals().GasLocked[0])
        m_linkInstrument.setGasEnabled(0, true);
    ShowLinkStatus();
    m_instrumentPage->ShowLinkInstrument(m_link->Status());
    m_setPage->ShowSettings();
    if (visible)
        visible->update();
}

void frmMain::showValuesNotCurrent() {
    ShowLinkStatus();
    // A page showing a stored record keeps it; only a page showing link values is refreshed.
    if (m_instrumentPage->ShownSource() != InstrumentInfoPage::Source::StoredData)
        m_instrumentPage->ShowLinkInstrument(m_link->Status());
    m_setPage->ShowSettings();
}

bool frmMain::showStoredInstrument(qint64 seqNo) {
    // When the record can't be shown, the page stays as it is and nothing is laid out again.
    if (!m_instrumentPage->ShowStoredInstrument(seqNo))
        return false;
    showPage(Page::InstrumentInformation);
    Form_Resize();
    return true;
}

void frmMain::showUploadProgress(bool show) {
    if (!show) {
        m_upload.Unload();
        return;
    }
    // The text is set before Show, so it is in place when the window appears; a window already
    // open keeps its look but takes this text and title.
    m_upload.Load(BusyState::Idle)->lblUpload()->setText(LoadMessage(6001));
    m_upload.Show(BusyState::Idle, LoadMessage(6057));
}

} // namespace tq
