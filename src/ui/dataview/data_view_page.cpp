/*
 * Loads the log selected on the Data page and shows it as a summary grid above either a record
 * table or a trend graph. Loading goes cmdDetail_Click → ShowDataView → loadSelectedLog, which
 * picks the family object through kTypeRules, loads it, and enables the Table and Graph options by
 * the rule's Offer before running the fills. Every handler that loads or fills runs inside
 * guarded(), which restores the pointers and the frame after an exception and opens an error box.
 * m_browseFilled is shared by the loads and the option handler, so each view is filled at most
 * once per load. A press on a reacting graph mark or table cell searches the database for an alarm
 * trend near that event and opens it through a hook.
 */
#include "ui/dataview/data_view_page.h"

#include "catalog/trend_search.h"
#include "catalog/valid_samples.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "graph/uclVtmGraph.h"
#include "link/told_failure.h"
#include "logs/trend/log_header.h"
#include "print/frmPrint.h"
#include "ui/common/fore_color.h"
#include "ui/common/small_icons.h"
#include "ui/dataview/trend_file_notice.h"
#include "widgets/dialogs.h"
#include "widgets/flex_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <cmath>

namespace tq {

namespace {

// The mouse pointers of the graph and the table.
constexpr int kDefaultPointer = 0;
// setTablePointer turns 11 into the wait cursor and 99 into AlarmTrendPointer(); any other value
// unsets the table's cursor, while the graph takes the number as it is.
constexpr int kHourglass = 11;
constexpr int kCustomPointer = 99;

// A trend that offers the graph from this many valid samples on.
constexpr qint32 kGraphOfferedFrom = 5;

// The graph marks and the first four letters of the table cells that open an alarm trend;
// case counts.
const QStringList &reactingMarks() {
    // A graph flag reacts only when it equals one of these entries in full, so "WARNING" matches
    // but "WARN" does not.
    static const QStringList marks{QStringLiteral("WARNING"), QStringLiteral("ALARM"),
                                   QStringLiteral("OVER")};
    return marks;
}
// Only the first four characters of a cell's text are compared: a cell reading "ALARM HIGH"
// matches through "ALAR".
const QStringList &reactingCells() {
    static const QStringList cells{QStringLiteral("WARN"), QStringLiteral("ALAR"),
                                   QStringLiteral("OVER")};
    return cells;
}

// These overloads give the header and gas-list accessors the plain qint32 index they take.
qint32 item(LogHeaderItem i) {
    return static_cast<qint32>(i);
}
qint32 item(GasInfoItem i) {
    return static_cast<qint32>(i);
}

// How View Data loads and offers each listed log type.
enum class Offer {
    Trend,   // the graph from five valid samples on, the choice kept
    BarHole, // neither view
    Table,   // the table only
};

// One row per listed LogType. caption is a message id passed to LoadMessage, and load fills that
// type's family object in DataViewLogs.
struct TypeRule {
    LogType type;
    int caption; // the type caption of the frame
    Offer offer;
    // A plain function pointer: the lambdas in kTypeRules capture nothing and convert to it, which
    // keeps the table constexpr.
    void (*load)(DataViewLogs &logs, qint64 seqNo);
};

// Each load reads the store the program works in now.
template <typename Log> void reload(Log &log) {
    // The context is set before each ReLoad, so the load reads the store that is current at that
    // moment.
    log.setContext(ProgramStoreContext());
    log.ReLoad();
}
// An interval trend's reload hands back the condensed view that its size requires.
void reload(clsInterval &log) {
    log.setContext(ProgramStoreContext());
    // The condensed setting is handed over from the global state, so it must be set before the
    // load runs.
    log.ReLoad(Globals().CondensedView);
}

// The log is cleared, then given its SeqNo, then reloaded. Interval and bar-hole trends share
// ViewInterval, and calibration history and bump tests share ViewHistory, so the clear drops the
// previous log of the other type.
template <typename Log> void clearAndLoad(Log &log, qint64 seqNo) {
    log.ClearDatas();
    log.setSeqNo(seqNo);
    reload(log);
}
// Event logs keep their last content until the reload replaces the head.
template <typename Log> void loadOnly(Log &log, qint64 seqNo) {
    log.setSeqNo(seqNo);
    reload(log);
}

// Ten rows. Their order does not matter, because ruleOf searches them linearly by type.
constexpr std::array<TypeRule, 10> kTypeRules{{
    {LogType::IntervalTrend, 5624, Offer::Trend,
     [](DataViewLogs &l, qint64 s) { clearAndLoad(l.ViewInterval, s); }},
    {LogType::BarHoleTrend, 5677, Offer::BarHole,
     [](DataViewLogs &l, qint64 s) { clearAndLoad(l.ViewInterval, s); }},
    {LogType::AlarmTrend, 5625, Offer::Trend,
     [](DataViewLogs &l, qint64 s) { clearAndLoad(l.ViewAlarm, s); }},
    {LogType::CalibrationHistory, 5673, Offer::Table,
     [](DataViewLogs &l, qint64 s) { clearAndLoad(l.ViewHistory, s); }},
    {LogType::BumpTest, 5678, Offer::Table,
     [](DataViewLogs &l, qint64 s) { clearAndLoad(l.ViewHistory, s); }},
    {LogType::AlarmEvents, 5627, Offer::Table,
     [](DataViewLogs &l, qint64 s) { loadOnly(l.ViewAlarmEvent, s); }},
    {LogType::TroubleEvents, 5628, Offer::Table,
     [](DataViewLogs &l, qint64 s) { loadOnly(l.ViewTroubleEvent, s); }},
    {LogType::PowerEvents, 5629, Offer::Table,
     [](DataViewLogs &l, qint64 s) { loadOnly(l.ViewPowerEvent, s); }},
    {LogType::Snapshot, 5679, Offer::Table,
     [](DataViewLogs &l, qint64 s) { clearAndLoad(l.ViewSnapShot, s); }},
    // A sensor-change log has no object: its table reads the database.
    {LogType::SensorChange, 5630, Offer::Table, [](DataViewLogs &, qint64) {}},
}};
// Every kind has its rule.
static_assert(std::ranges::all_of(kLogTypes, [](LogType type) {
    // Checked at compile time: a LogType added to kLogTypes without a row here fails the build, so
    // ruleOf never dereferences end() for a listed type.
    return std::ranges::find(kTypeRules, type, &TypeRule::type) != kTypeRules.end();
}));

const TypeRule &ruleOf(LogType type) {
    // The type must be one listed in kLogTypes; the static_assert above guarantees a row for
    // those.
    return *std::ranges::find(kTypeRules, type, &TypeRule::type);
}

void tellNothingSelected() {
    OpenMessage({5301, LoadMessage(5301), LoadMessage(5302), BoxIcon::Information, BoxButtons::Ok});
}

} // namespace

// The free fill functions. A test passes its own Fills to the constructor instead.
DataViewPage::Fills DataViewPage::ProductionFills() {
    return {ShowBrowseData, ShowTrendGraph};
}

// The export command's callbacks act on this page. started marks the write and sets the busy
// cursor before showing progress; ended clears the flag and hides progress before restoring the
// cursor.
DataViewPage::DataViewPage(QGroupBox *frame, const LogSelection &selection, WindowHooks hooks,
                           Fills fills)
    : QWidget(frame), m_frame(frame), m_selection(selection), m_hooks(std::move(hooks)),
      m_fills(std::move(fills)),
      m_export(
          {.started =
               [this] {
                   // Set first, so exportWriting() already reads true while the progress window is
                   // up.
                   m_exportWriting = true;
                   setWindowBusy(true);
                   if (m_hooks.showExportProgress)
                       m_hooks.showExportProgress(true);
               },
           .ended =
               [this] {
                   m_exportWriting = false;
                   if (m_hooks.showExportProgress)
                       m_hooks.showExportProgress(false);
                   setWindowBusy(false);
               },
           .stopRequested =
               [this] { return m_hooks.exportStopRequested && m_hooks.exportStopRequested(); }}) {
    setObjectName(QStringLiteral("DataViewPage"));
    buildControls();
    // connectControls dereferences the control pointers, so it must follow buildControls.
    connectControls();
}

void DataViewPage::connectControls() {
    // Clicks of the person only: the page sets its boxes and options itself where the
    // handlers would fill again what it has just filled.
    for (BrowseView view : AllIndices<BrowseView>())
        connect(optBrowse[view], &QRadioButton::clicked, this,
                [this, view] { optBrowse_Click(view); });
    for (GraphBox box : AllIndices<GraphBox>())
        connect(chkBrowse[box], &QCheckBox::clicked, this, [this, box] { chkBrowse_Click(box); });
    connect(chkEvent, &QCheckBox::clicked, this, &DataViewPage::chkEvent_Click);
    connect(chkOutline, &QCheckBox::clicked, this, &DataViewPage::chkOutline_Click);
    // activated fires only on a choice by the user, so the clear and refill of the list in
    // showTrendGraph does not change the zoom.
    connect(cmbBrowse, &QComboBox::activated, this, &DataViewPage::cmbBrowse_Click);
    for (BrowseCommand command : AllIndices<BrowseCommand>())
        connect(cmdBrowse[command], &QPushButton::clicked, this,
                [this, command] { cmdBrowse_Click(command); });
    // Directly connected: the graph acts on the press after its handlers.
    connect(vtmGraph, &uclVtmGraph::MouseDown, this,
            [this](qint16 &button, qint16 &shift, float &x, float &y) {
                vtmGraph_MouseDown(button, shift, x, y);
            });
    connect(vtmGraph, &uclVtmGraph::MouseMove, this,
            [this](qint16 &button, qint16 &shift, float &x, float &y) {
                vtmGraph_MouseMove(button, shift, x, y);
            });
    connect(vfgBrowse, &FlexGrid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos) {
                vfgBrowse_MouseDown(button, pos);
            });
    connect(vfgBrowse, &FlexGrid::MouseMove, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint &pos) {
                vfgBrowse_MouseMove(pos);
            });
}

// --- State helpers --------------------------------------------------------------------------

void DataViewPage::setWindowBusy(bool busy) {
    // The cursor is set on the whole window, not on the page alone.
    if (busy)
        window()->setCursor(Qt::WaitCursor);
    else
        window()->unsetCursor();
}

void DataViewPage::setTablePointer(int pointer) {
    if (pointer == kHourglass)
        vfgBrowse->setCursor(Qt::WaitCursor);
    else if (pointer == kCustomPointer)
        vfgBrowse->setCursor(QCursor(AlarmTrendPointer()));
    else
        vfgBrowse->unsetCursor();
}

void DataViewPage::selectView(View view) {
    // Neither selected needs the pair's exclusiveness off for a moment.
    for (QRadioButton *option : optBrowse)
        option->setAutoExclusive(false);
    // With View::None both options end up unchecked, which is how a bar-hole trend is shown.
    optBrowse[BrowseView::Table]->setChecked(view == View::Table);
    optBrowse[BrowseView::Graph]->setChecked(view == View::Graph);
    for (QRadioButton *option : optBrowse)
        option->setAutoExclusive(true);
}

// Returns None when neither option is checked, for example after a bar-hole trend was loaded.
DataViewPage::View DataViewPage::selectedView() const {
    if (optBrowse[BrowseView::Table]->isChecked())
        return View::Table;
    return optBrowse[BrowseView::Graph]->isChecked() ? View::Graph : View::None;
}

void DataViewPage::emptyView() {
    // Cutting each grid to its fixed rows keeps the header rows before Clear empties the cells.
    for (FlexGrid *grid : {vfgSummary, vfgBrowse}) {
        grid->SetRows(grid->FixedRows());
        grid->Clear();
    }
    vtmGraph->Clear();
    vtmGraph->Refresh();
}

bool DataViewPage::guarded(int errorId, const std::function<void()> &work, Failure failure) {
    // Read before the work runs, because ShowDataView hides the frame during the load; on an
    // exception the frame gets this visibility back.
    const bool frameVisible = !m_frame->isHidden();
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        setWindowBusy(false);
        setTablePointer(kDefaultPointer);
        vtmGraph->setMousePointer(kDefaultPointer);
        // Table redrawing is turned back on in case the failed fill left it off.
        vfgBrowse->SetRedraw(true);
        m_frame->setVisible(frameVisible);
        // With EmptiesView both grids and the graph are emptied and the flag is cleared, so the
        // next option click fills again.
        if (failure == Failure::EmptiesView) {
            m_browseFilled = false;
            emptyView();
        }
        // Opened, not waited for: the page is used while a run holds the link.
        OpenMessage({errorId, LoadMessage(errorId, {ToldFailure(e, 30029, Globals().AppFolder)}),
                     LoadMessage(5151), BoxIcon::Critical, BoxButtons::Ok});
        // Callers may ignore the result; it only reports whether the work finished.
        return false;
    }
}

// --- Fills ------------------------------------------------------------------------------------

void DataViewPage::showBrowseData() {
    // The request is built afresh from the current selection and box states on every fill.
    BrowseDataRequest request;
    request.logType = m_selection.SelectedLogType;
    request.seqNo = m_selection.SelectedSeqNo;
    request.tableSelected = optBrowse[BrowseView::Table]->isChecked();
    // For interval trends the fill gets the Event Only box, the debug mode and the condensed
    // setting.
    request.interval = {chkEvent->isChecked(), Globals().DebugMode, Globals().CondensedView};
    // A type without a summary hides the grid; the next listed type shows it again.
    vfgSummary->setVisible(m_fills.browseData(*vfgSummary, *vfgBrowse, m_logs, request));
}

void DataViewPage::showTrendGraph(LogType type) {
    // The fill receives the Event and Cursor box states and returns the first gas box's title,
    // colour and enabled state together with the zoom entries.
    const TrendGraphBoxes boxes = m_fills.trendGraph(
        *vtmGraph, type, m_logs,
        {chkBrowse[GraphBox::Event]->isChecked(), chkBrowse[GraphBox::Cursor]->isChecked()});
    {
        QCheckBox *gasBox = chkBrowse[GraphBox::Gas0];
        const QSignalBlocker blockBox(gasBox);
        gasBox->setText(boxes.gasTitle);
        SetForeColor(*gasBox, boxes.gasColor);
        gasBox->setChecked(boxes.gasEnabled);
        // The first gas box is shown only when its gas is enabled.
        gasBox->setVisible(boxes.gasEnabled);
    }
    {
        const QSignalBlocker blockList(cmbBrowse);
        cmbBrowse->clear();
        cmbBrowse->addItems(boxes.zoomEntries);
        // An index of -1 leaves no zoom entry current when the fill offers none.
        cmbBrowse->setCurrentIndex(boxes.zoomEntries.isEmpty() ? -1 : 0);
    }
    // The Event and Cursor boxes are shown here only while Graph is checked.
    if (optBrowse[BrowseView::Graph]->isChecked())
        showEventAndCursorBoxes();
}

void DataViewPage::showEventAndCursorBoxes() {
    chkBrowse[GraphBox::Event]->setVisible(true);
    chkBrowse[GraphBox::Cursor]->setVisible(true);
}

// Every type other than AlarmTrend reads ViewInterval, including non-trend types.
const HeadedLog &DataViewPage::trendLog() const {
    if (m_selection.SelectedLogType == LogType::AlarmTrend)
        return m_logs.ViewAlarm;
    return m_logs.ViewInterval;
}

void DataViewPage::alignGasBoxes() {
    const HeadedLog &log = trendLog();
    const bool marks = chkBrowse[GraphBox::Event]->isChecked();
    // Each slot box takes its Enable flag from the loaded trend's gas list.
    for (GraphBox gasBox : kSlotGasBoxes) {
        const int slot = GasSlotOf(gasBox);
        // A slot the log does not have reads as not enabled.
        const bool enabled = log.GasListInfo(slot, item(GasInfoItem::Enable)).toBool();
        QCheckBox *box = chkBrowse[gasBox];
        box->setChecked(enabled);
        box->setVisible(enabled);
        // Only slots the graph has series for are touched: with SampleDataCount 3, slots 3 and
        // above change only as boxes.
        if (slot < vtmGraph->SampleDataCount()) {
            vtmGraph->setSampleVisible(qint16(slot), enabled);
            // A slot's event marks show only when the slot is enabled and the Event box is on.
            vtmGraph->setEventVisible(qint16(slot), enabled && marks);
        }
    }
    showEventAndCursorBoxes();
}

// --- Loading ----------------------------------------------------------------------------------

void DataViewPage::cmdDetail_Click() {
    // The selection is an optional type; empty means nothing is selected.
    if (!m_selection.SelectedLogType) {
        tellNothingSelected();
        return;
    }
    // loadSelectedLog keeps the current choice for a trend with enough samples, so a None left by
    // a bar-hole trend would otherwise show neither view.
    if (selectedView() == View::None)
        selectView(View::Table);
    // The condensed setting is derived before the load, and loadSelectedLog mirrors it in the
    // Condensed box.
    Globals().CondensedView = !Globals().CompletelyView;
    ShowDataView();
    if (m_hooks.showPage)
        m_hooks.showPage();
    // For an alarm trend the table starts at row 1; unless the trend was sampled as an interval
    // trend, its alarm row is then scrolled to the middle.
    if (m_selection.SelectedLogType == LogType::AlarmTrend) {
        vfgBrowse->SetTopRow(1);
        if (!m_logs.ViewAlarm.header().SampledAsInterval())
            ScrollAlarmRowToMiddle(*vfgBrowse);
    }
}

void DataViewPage::ShowDataView() {
    const bool frameVisible = !m_frame->isHidden();
    // The frame is hidden while the log loads and gets back its earlier visibility on success;
    // guarded restores that visibility on failure.
    const bool loaded = guarded(30021, [&] {
        setWindowBusy(true);
        m_frame->setVisible(false);
        loadSelectedLog();
        m_frame->setVisible(frameVisible);
        // Cleared after the load even though loadSelectedLog already filled the table, so the next
        // Table or Graph click fills its view again.
        m_browseFilled = false;
        setWindowBusy(false);
    });
    // A trend is shown with what could be read; the box says when its trend file was not
    // whole.
    const std::optional<LogType> type = m_selection.SelectedLogType;
    // The trend file check is told only after a load that finished, for the object the selected
    // type loaded into.
    if (loaded && type && IsIntervalKind(*type))
        TellTrendFileFault(m_logs.ViewInterval.trendFileCheck());
    else if (loaded && type == LogType::AlarmTrend)
        TellTrendFileFault(m_logs.ViewAlarm.trendFileCheck());
}

void DataViewPage::loadSelectedLog() {
    QRadioButton *tableOption = optBrowse[BrowseView::Table];
    QRadioButton *graphOption = optBrowse[BrowseView::Graph];
    // Table is enabled again on every load, because a bar-hole load disables it.
    tableOption->setEnabled(true);
    // With nothing selected the frame shows the bare caption, the table view is chosen, the log
    // commands and boxes are disabled, and the box is opened.
    if (!m_selection.SelectedLogType) {
        m_frame->setTitle(LoadMessage(5151));
        selectView(View::Table);
        graphOption->setEnabled(false);
        for (BrowseCommand command : kLogCommands)
            cmdBrowse[command]->setEnabled(false);
        chkEvent->setEnabled(false);
        chkOutline->setEnabled(false);
        tellNothingSelected();
        return;
    }
    const LogType type = *m_selection.SelectedLogType;
    const TypeRule &rule = ruleOf(type);
    for (BrowseCommand command : kLogCommands)
        cmdBrowse[command]->setEnabled(true);
    // Print follows the flag set through setPrintEnabled; Summary stays off for bar-hole trends.
    cmdBrowse[BrowseCommand::Print]->setEnabled(m_printEnabled);
    cmdBrowse[BrowseCommand::Summary]->setEnabled(type != LogType::BarHoleTrend);
    const bool interval = type == LogType::IntervalTrend;
    // Event Only and Condensed apply only to interval trends.
    chkEvent->setEnabled(interval);
    chkOutline->setEnabled(interval);
    if (interval) {
        // Set before the load: a log above 54,000 samples turns condensing on as it loads.
        const QSignalBlocker block(chkOutline);
        chkOutline->setChecked(Globals().CondensedView);
    }
    rule.load(m_logs, m_selection.SelectedSeqNo);
    // An alarm trend sampled as an interval trend takes the interval trend caption, 5624.
    const int caption = type == LogType::AlarmTrend && m_logs.ViewAlarm.header().SampledAsInterval()
                            ? 5624
                            : rule.caption;
    // The title is message 5151 followed by the type caption in parentheses.
    m_frame->setTitle(LoadMessage(5151) + QLatin1Char('(') + LoadMessage(caption) +
                      QLatin1Char(')'));

    bool graph = false;
    switch (rule.offer) {
    case Offer::Trend: {
        // Interval trends count valid samples, while alarm trends count all data. With 4 the Graph
        // option is disabled and Table is forced; with 5 Graph is enabled and the current choice
        // is kept.
        const qint32 samples = interval ? CountValidSamples(m_logs.ViewInterval)
                                        : qint32(m_logs.ViewAlarm.DataCount());
        graph = samples >= kGraphOfferedFrom;
        graphOption->setEnabled(graph);
        if (!graph)
            selectView(View::Table);
        break;
    }
    case Offer::BarHole:
        // A bar-hole trend gets neither view, both options disabled, and the summary grid shown.
        selectView(View::None);
        tableOption->setEnabled(false);
        graphOption->setEnabled(false);
        vfgSummary->setVisible(true);
        break;
    case Offer::Table:
        selectView(View::Table);
        graphOption->setEnabled(false);
        break;
    }
    // When Graph is kept, the visibility of the table and graph is left as it was here.
    if (selectedView() == View::Table) {
        vfgBrowse->setVisible(true);
        vtmGraph->setVisible(false);
    }
    showBrowseData();
    // The graph is filled during the load only when it is offered.
    if (graph)
        showTrendGraph(type);
    if (interval) {
        // For interval trends the table's redrawing is switched on and the table refreshed after
        // the fill.
        vfgBrowse->SetRedraw(true);
        vfgBrowse->Refresh();
    }
}

// --- Options ----------------------------------------------------------------------------------

void DataViewPage::optBrowse_Click(BrowseView) {
    // The clicked option is not used; the handler reads which option is now checked.
    guarded(30021, [&] {
        setWindowBusy(true);
        if (optBrowse[BrowseView::Table]->isChecked()) {
            // One flag serves both views: once either view was filled after a load, Table shows
            // the grid as it is, and Graph only aligns the gas boxes with the loaded trend instead
            // of running the graph fill.
            if (!m_browseFilled) {
                showBrowseData();
                m_browseFilled = true;
            }
            vtmGraph->setVisible(false);
            vfgBrowse->setVisible(true);
        } else if (optBrowse[BrowseView::Graph]->isChecked()) {
            vtmGraph->setVisible(true);
            vfgBrowse->setVisible(false);
            const std::optional<LogType> type = m_selection.SelectedLogType;
            // The graph is filled or aligned only for types that have a trend graph.
            if (type && HasTrendGraph(*type)) {
                if (!m_browseFilled) {
                    showTrendGraph(*type);
                    m_browseFilled = true;
                } else {
                    alignGasBoxes();
                }
            }
            vtmGraph->setFocus();
        }
        if (m_hooks.layOutWindow)
            m_hooks.layOutWindow();
        setWindowBusy(false);
    });
}

void DataViewPage::chkBrowse_Click(GraphBox box) {
    // Runs without guarded; the Event box state decides how a gas box's event marks follow it.
    ApplyGraphBox(*vtmGraph, box, chkBrowse[box]->isChecked(),
                  chkBrowse[GraphBox::Event]->isChecked());
    vtmGraph->RedrawShown();
}

void DataViewPage::chkEvent_Click() {
    guarded(30021, [&] {
        setWindowBusy(true);
        showBrowseData();
        // Condensed is disabled while Event Only is on.
        chkOutline->setEnabled(!chkEvent->isChecked());
        setWindowBusy(false);
    });
}

void DataViewPage::chkOutline_Click() {
    // Changing Condensed reloads the whole log with the new setting and then lays the window out
    // again.
    Globals().CondensedView = chkOutline->isChecked();
    ShowDataView();
    if (m_hooks.layOutWindow)
        m_hooks.layOutWindow();
}

void DataViewPage::cmbBrowse_Click() {
    // QString::toInt gives 0 for text that is not a number.
    vtmGraph->setZoom(qint16(cmbBrowse->currentText().toInt()));
    vtmGraph->RedrawShown();
}

void DataViewPage::cmdBrowse_Click(BrowseCommand command) {
    switch (command) {
    case BrowseCommand::Print:
        // Print is skipped when the hook refuses while a run holds the link.
        if (!refused())
            printLog();
        break;
    case BrowseCommand::Export:
        exportLog();
        break;
    case BrowseCommand::Summary:
        toggleSummary();
        break;
    case BrowseCommand::Return:
        if (m_hooks.showDataPage)
            m_hooks.showDataPage();
        break;
    default: // Clipboard has no command
        break;
    }
}

void DataViewPage::setPrintEnabled(bool enabled) {
    // The button is enabled only when a log is also selected; loadSelectedLog reads the stored
    // flag on every load.
    m_printEnabled = enabled;
    cmdBrowse[BrowseCommand::Print]->setEnabled(enabled && m_selection.SelectedLogType);
}

bool DataViewPage::refused() const {
    // Without a hook nothing is refused.
    return m_hooks.refusedWhileLinkHeld && m_hooks.refusedWhileLinkHeld();
}

bool DataViewPage::tableMode() const {
    // A bar-hole trend counts as table mode although neither option is checked.
    return optBrowse[BrowseView::Table]->isChecked() ||
           m_selection.SelectedLogType == LogType::BarHoleTrend;
}

void DataViewPage::printLog() {
    PrintRequest request;
    // True asks for the graph printout and false for the tables.
    request.PrintType = !tableMode();
    request.EventMarks = chkBrowse[GraphBox::Event]->isChecked();
    if (const std::optional<LogType> type = m_selection.SelectedLogType) {
        request.DataType = *type;
        // Only trend and snapshot objects are handed to the print job; other types pass just their
        // type and SeqNo.
        if (IsIntervalKind(*type))
            request.IntervalData = &m_logs.ViewInterval;
        else if (type == LogType::AlarmTrend)
            request.AlarmData = &m_logs.ViewAlarm;
        else if (type == LogType::Snapshot)
            request.SnapData = &m_logs.ViewSnapShot;
    }
    request.SeqNo = m_selection.SelectedSeqNo;
    request.frmObj = vfgBrowse;
    setWindowBusy(true);
    // The job tells its own failures and puts the printer back.
    frmPrint(ProgramStoreContext(), ProgramPrintLook()).GoPrinter(request);
    setWindowBusy(false);
    // The graph is redrawn whether or not the job succeeded.
    vtmGraph->RedrawShown();
}

void DataViewPage::exportLog() {
    ExportSource source;
    source.logType = m_selection.SelectedLogType;
    source.seqNo = m_selection.SelectedSeqNo;
    source.store = ProgramStoreContext();
    // Only these four objects are handed over; the event logs are not.
    source.logs = {&m_logs.ViewInterval, &m_logs.ViewAlarm, &m_logs.ViewSnapShot,
                   &m_logs.ViewHistory};
    source.graphView = optBrowse[BrowseView::Graph]->isChecked();
    source.graph = vtmGraph;
    source.debugMode = Globals().DebugMode;
    // The command redraws and focuses a visible graph itself, after a "No" too.
    m_export.Run(source);
}

void DataViewPage::toggleSummary() {
    // Flips the summary grid between shown and hidden, then lays the window out and redraws the
    // graph.
    vfgSummary->setVisible(vfgSummary->isHidden());
    if (m_hooks.layOutWindow)
        m_hooks.layOutWindow();
    vtmGraph->RedrawShown();
}

// --- Trend search -----------------------------------------------------------------------------

void DataViewPage::openAlarmTrendNear(const Date &eventTime,
                                      const std::function<void(int)> &setPointer) {
    // KeepsView: a failed search leaves the table or graph as it was.
    guarded(
        30022,
        [&] {
            // The caller's setter drives the graph's or the table's own pointer.
            setPointer(kHourglass);
            ProgramState &g = Globals();
            // The database is opened read-only for each search.
            Database db(g.DatabasePath, Database::Access::ReadOnly);
            // The serial number always comes from ViewInterval, whichever trend is on view.
            const QString serial =
                m_logs.ViewInterval.GasBaseInfo(item(LogHeaderItem::SerialNo)).toString();
            const qint64 found =
                FindAlarmTrendNear(db, m_selection.SelectedSeqNo, serial, eventTime,
                                   {g.TrendSearchBefore, g.TrendSearchAfter});
            // A negative result means no trend was found: the pointer is reset and an information
            // box is opened.
            if (found < 0) {
                setPointer(kDefaultPointer);
                OpenMessage({5162, LoadMessage(5162), LoadMessage(5163), BoxIcon::Information,
                             BoxButtons::Ok});
                return;
            }
            // The window opens only when a hook is set and nothing is refused; the pointer is
            // reset after the call returns.
            if (m_hooks.openDataViewWindow && !refused())
                m_hooks.openDataViewWindow({found, LogType::AlarmTrend, eventTime});
            setPointer(kDefaultPointer);
        },
        Failure::KeepsView);
}

namespace {

// The mark under a point of the graph's drawing area: its time and flag text.
struct MarkHit {
    double time = 0;
    QString flag;
};

MarkHit markAt(const uclVtmGraph &graph, float x, float y) {
    MarkHit hit;
    // X is converted to a data value by the graph and Y is rounded to an integer before
    // SearchEvent fills in the time and the flag.
    graph.SearchEvent(graph.xData(x), qint32(std::nearbyint(y)), hit.time, hit.flag);
    return hit;
}

} // namespace

void DataViewPage::vtmGraph_MouseDown(qint16, qint16, float x, float y) {
    // With the Event box off a press does nothing except clear the busy cursor.
    if (!chkBrowse[GraphBox::Event]->isChecked()) {
        setWindowBusy(false);
        return;
    }
    const MarkHit hit = markAt(*vtmGraph, x, y);
    // Flags that do not react are ignored without a search.
    if (!reactingMarks().contains(hit.flag))
        return;
    openAlarmTrendNear(Date(hit.time),
                       [this](int pointer) { vtmGraph->setMousePointer(qint16(pointer)); });
}

void DataViewPage::vtmGraph_MouseMove(qint16, qint16, float x, float y) {
    if (!chkBrowse[GraphBox::Event]->isChecked()) {
        vtmGraph->setMousePointer(kDefaultPointer);
        return;
    }
    if (reactingMarks().contains(markAt(*vtmGraph, x, y).flag)) {
        vtmGraph->setMouseIcon(AlarmTrendPointer());
        vtmGraph->setMousePointer(kCustomPointer);
    } else {
        vtmGraph->setMousePointer(kDefaultPointer);
    }
}

bool DataViewPage::tableCellReacts(int row, int col) const {
    // Only interval trend tables react, and row 0 and column 0 never react.
    if (m_selection.SelectedLogType != LogType::IntervalTrend || row < 1 || col < 1)
        return false;
    // Event cells carry the color of their status; sample cells have none of their own.
    const QColor back = vfgBrowse->CellBackColor(row, col);
    // The alpha is masked off, so an invalid colour or pure black counts as a sample cell.
    if (!back.isValid() || (back.rgb() & 0xFFFFFF) == 0)
        return false;
    // The event's own time is kept with its row; one stored without a time has none to
    // search near.
    if (!vfgBrowse->RowData(row).canConvert<Date>())
        return false;
    // For example, a cell reading "OVER RANGE" gives "OVER" and reacts.
    return reactingCells().contains(vfgBrowse->TextMatrix(row, col).left(4));
}

void DataViewPage::vfgBrowse_MouseDown(Qt::MouseButton button, const QPoint &) {
    // Right-button presses never search.
    if (button == Qt::RightButton)
        return;
    const int row = vfgBrowse->MouseRow();
    const int col = vfgBrowse->MouseCol();
    if (!tableCellReacts(row, col))
        return;
    // The event's own time, kept with its row: no date text is read back.
    openAlarmTrendNear(vfgBrowse->RowData(row).value<Date>(),
                       [this](int pointer) { setTablePointer(pointer); });
}

void DataViewPage::vfgBrowse_MouseMove(const QPoint &) {
    // The custom pointer marks cells that a press would act on.
    setTablePointer(tableCellReacts(vfgBrowse->MouseRow(), vfgBrowse->MouseCol())
                        ? kCustomPointer
                        : kDefaultPointer);
}

} // namespace tq
