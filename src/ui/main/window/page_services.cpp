// The window's side of the Data and Data View pages: it makes them with the callbacks they
// need and opens the data view window for them.
#include "ui/main/window/frmMain.h"

#include "ui/browser/data_page.h"
#include "ui/common/small_icons.h"
#include "ui/dataview/data_view_page.h"
#include "ui/dataview/frmIntermittence.h"
#include "ui/main/busy_state.h"
#include "widgets/flex_grid.h"
#include "widgets/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include <functional>
#include <memory>

namespace tq {

namespace {

// The progress window of a table export, which the hook owns: a window of its own, so that a
// download running meanwhile keeps the window's, its progress text and its Cancel.
std::function<void(bool writing)> ExportProgress() {
    auto progress = std::make_shared<ProgressWindow>();
    return [progress](bool writing) {
        if (writing)
            progress->Show(BusyState::WritingExport);
        else
            progress->Unload();
    };
}

} // namespace

void frmMain::createBrowserPages() {
    m_dataViewPage = new DataViewPage(
        m_controls.fraMenu[Page::DataView], m_selection,
        {.layOutWindow = [this] { Form_Resize(); },
         .showPage =
             [this] {
                 showPage(Page::DataView);
                 Form_Resize();
             },
         .showDataPage =
             [this] {
                 showPage(Page::Data);
                 Form_Resize();
             },
         .openDataViewWindow =
             [this](const DataViewRequest &request) { ShowDataViewWindow(request); },
         .showExportProgress = ExportProgress(),
         .exportStopRequested = [this] { return m_closeAfterRun.Closing(); },
         .refusedWhileLinkHeld = [this] { return m_commands->refusedWhileRunning(); }});
    m_dataPage = new DataPage(
        m_controls.fraMenu[Page::Data], m_selection,
        {.layOutWindow = [this] { Form_Resize(); },
         .enableMenuButtons =
             [this](bool enabled) {
                 m_holds.menu = !enabled;
                 showHolds();
             },
         .viewData = [this] { m_dataViewPage->cmdDetail_Click(); },
         .showStoredInstrument = [this](qint64 seqNo) { return showStoredInstrument(seqNo); },
         .refusedWhileLinkHeld = [this] { return m_commands->refusedWhileRunning(); }});
}

namespace {

// What the data view window takes from the window at each opening: its size, the Data View
// page's summary, options and boxes, and the trend images.
DataViewOpening DataViewOpeningOf(const QWidget &window, const DataViewPage &page) {
    DataViewOpening opening;
    opening.width = PixelsToTwipsX(window.width());
    opening.height = PixelsToTwipsY(window.height());
    opening.summaryVisible = !page.vfgSummary->isHidden();
    for (BrowseView view : AllIndices<BrowseView>())
        opening.options[view] = page.optBrowse[view]->isChecked();
    for (GraphBox box : AllIndices<GraphBox>())
        opening.boxes[box] = page.chkBrowse[box]->isChecked();
    opening.Interval0 = SmallIcon(QStringLiteral("Interval0"));
    opening.IntervalG = SmallIcon(QStringLiteral("IntervalG"));
    opening.Alarm0 = SmallIcon(QStringLiteral("Alarm0"));
    opening.AlarmG = SmallIcon(QStringLiteral("AlarmG"));
    return opening;
}

} // namespace

void frmMain::ShowDataViewWindow(const DataViewRequest &request) {
    if (!m_dataViewWindow)
        m_dataViewWindow = std::make_unique<frmIntermittence>();
    m_dataViewWindow->Show(request, DataViewOpeningOf(*this, *m_dataViewPage));
}

} // namespace tq
