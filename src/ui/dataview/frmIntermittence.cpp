/*
 * A modal dialog that shows one stored alarm or interval trend log as a record table or as a
 * graph, with an optional summary grid. Show runs Form_Load, which copies the opening settings
 * into the controls, reads the log by SeqNo into m_alarm, fills the table and, for logs of at
 * least five samples, the graph, and then switches to the chosen view; only after that does exec
 * start. The options, graph boxes and zoom list are wired to the *_Click handlers, which act on
 * m_alarm and vtmGraph, and every resize lays the window out again through Form_Resize.
 */
#include "ui/dataview/frmIntermittence.h"

#include "core/errors.h"
#include "core/log_schema.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "core/program_title.h"
#include "graph/uclVtmGraph.h"
#include "link/told_failure.h"
#include "logs/trend/log_header.h"
#include "ui/common/control_names.h"
#include "ui/common/frame_caption.h"
#include "ui/common/hourglass.h"
#include "ui/dataview/data_view_window_layout.h"
#include "ui/dataview/trend_file_notice.h"
#include "ui/dataview/trend_graph_fill.h"
#include "ui/dataview/trend_tables.h"
#include "widgets/dialogs.h"
#include "widgets/display_font.h"
#include "widgets/flex_grid.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace tq {

namespace {

// Below this many samples the log has no graph.
constexpr qint16 kGraphFrom = 5;

// Turns an auto-exclusive option on or off; off runs nothing.
void setOption(QRadioButton &option, bool on) {
    // Turning an option on, or turning off one that is already off, needs only setChecked.
    if (on || !option.isChecked()) {
        option.setChecked(on);
        return;
    }
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity is
    // lifted for the moment of the change.
    option.setAutoExclusive(false);
    option.setChecked(false);
    option.setAutoExclusive(true);
}

} // namespace

// Controls are built before their signals are connected, so setting them up runs no handlers.
frmIntermittence::frmIntermittence() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmIntermittence"));
    setModal(true);
    buildControls();
    connectControls();
}

frmIntermittence::~frmIntermittence() = default;

void frmIntermittence::buildControls() {
    fraMenu = MakeNamed<QGroupBox>(this, QStringLiteral("fraMenu"));
    SetFrameCaptionStyle(*fraMenu);
    for (BrowseView view : AllIndices<BrowseView>())
        optBrowse[view] = MakeSized<QRadioButton>(fraMenu, IndexedName("optBrowse", int(view)),
                                                  kDataViewOptionWidths[view], kDataViewRowHeight);
    chkEvent = MakeSized<QCheckBox>(fraMenu, QStringLiteral("chkEvent"), 1575, kDataViewRowHeight);
    vfgSummary = MakeNamed<FlexGrid>(fraMenu, QStringLiteral("vfgSummary"));
    vfgBrowse = MakeNamed<FlexGrid>(fraMenu, QStringLiteral("vfgBrowse"));
    // A summary too wide for the window's room breaks onto more lines rather than being cut.
    vfgSummary->SetWordWrap(true);
    vtmGraph = MakeNamed<uclVtmGraph>(fraMenu, QStringLiteral("vtmGraph"));
    const ControlArray<double, GraphBox> boxWidths{1815, 1875, 1995, 2415, 2415, 855, 1035};
    for (GraphBox box : AllIndices<GraphBox>())
        chkBrowse[box] = MakeSized<QCheckBox>(fraMenu, IndexedName("chkBrowse", int(box)),
                                              boxWidths[box], kDataViewRowHeight);
    lblTitle1 =
        MakeSized<QLabel>(fraMenu, IndexedName("lblTitle", 1), kDataViewZoomLabelWidth, 204);
    cmbBrowse = MakeSized<QComboBox>(fraMenu, QStringLiteral("cmbBrowse"), 1452, 345);
    for (BrowseCommand command : AllIndices<BrowseCommand>())
        cmdBrowse[command] =
            MakeNamed<QPushButton>(fraMenu, IndexedName("cmdBrowse", int(command)));
    // Never shown: To clipboard, the fifth gas box and Event Only (an alarm trend has no
    // events to list alone). Gas boxes 1 to 3 show only for a gas the log has.
    cmdBrowse[BrowseCommand::Clipboard]->setVisible(false);
    chkEvent->setVisible(false);
    for (GraphBox box : {GraphBox::Gas1, GraphBox::Gas2, GraphBox::Gas3, GraphBox::Gas4})
        chkBrowse[box]->setVisible(false);
    // The last column takes what the columns before it leave.
    vfgSummary->horizontalHeader()->setStretchLastSection(true);
    vfgBrowse->horizontalHeader()->setStretchLastSection(true);
}

void frmIntermittence::connectControls() {
    for (BrowseView view : AllIndices<BrowseView>())
        connect(optBrowse[view], &QRadioButton::toggled, this, [this, view](bool on) {
            if (on)
                optBrowse_Click(view);
        });
    for (GraphBox box : AllIndices<GraphBox>())
        connect(chkBrowse[box], &QCheckBox::toggled, this, [this, box] { chkBrowse_Click(box); });
    connect(chkEvent, &QCheckBox::toggled, this, [this] { chkEvent_Click(); });
    connect(cmbBrowse, &QComboBox::currentIndexChanged, this, [this] { cmbBrowse_Click(); });
    for (BrowseCommand command : AllIndices<BrowseCommand>())
        connect(cmdBrowse[command], &QPushButton::clicked, this,
                [this, command] { cmdBrowse_Click(command); });
}

// If loading fails, the error is shown and Rejected is returned without opening the window;
// otherwise the result of exec is returned.
int frmIntermittence::Show(const DataViewRequest &request, const DataViewOpening &opening) {
    try {
        Form_Load(request, opening);
    } catch (const std::exception &e) {
        ShowMessage({30021, LoadMessage(30021, {ToldFailure(e, 30029, Globals().AppFolder)}),
                     LoadMessage(5151), BoxIcon::Critical, BoxButtons::Ok});
        return Rejected;
    }
    return exec();
}

// setCaptions runs before LoadLogData, which replaces the frame title with one that carries the
// sampling kind. copyOptions runs before it too, so a short log can still force Table. The last
// call lays out whichever view ends up checked.
void frmIntermittence::Form_Load(const DataViewRequest &request, const DataViewOpening &opening) {
    m_request = request;
    m_opening = opening;
    ApplyDisplayFont(*this, Globals().DisplayFont);
    // The bold font is taken from the frame after the display font is applied, so it keeps that
    // face and size.
    QFont bold = fraMenu->font();
    bold.setBold(true);
    fraMenu->setFont(bold);
    setWindowTitle(ProgramWindowTitle());
    // The opening size is given in twips; Form_Resize raises it to the smallest size if needed.
    resize(TwipsToPixelsX(opening.width), TwipsToPixelsY(opening.height));
    vfgSummary->setVisible(opening.summaryVisible);
    CenterOnScreen(*this);
    setCaptions();
    vfgBrowse->setVisible(opening.options[BrowseView::Table]);
    for (QWidget *graphView : std::initializer_list<QWidget *>{vtmGraph, lblTitle1, cmbBrowse})
        graphView->setVisible(opening.options[BrowseView::Graph]);
    // LoadLogData copies the gas-slot boxes again each time it runs.
    copyBoxes(AllIndices<GraphBox>());
    copyOptions();
    LoadLogData();
    optBrowse_Click(BrowseView::Table);
}

void frmIntermittence::setCaptions() {
    fraMenu->setTitle(LoadMessage(5151));
    optBrowse[BrowseView::Table]->setText(LoadMessage(5152));
    optBrowse[BrowseView::Graph]->setText(LoadMessage(5153));
    // The default settings name gas slot 0 only; the graph fill names the log's gas.
    for (GraphBox box : kSlotGasBoxes)
        chkBrowse[box]->setText(Globals().DefaultSettings.GasName(qint16(GasSlotOf(box))));
    chkBrowse[GraphBox::Event]->setText(LoadMessage(5154));
    chkBrowse[GraphBox::Cursor]->setText(LoadMessage(5155));
    chkEvent->setText(LoadMessage(5160));
    lblTitle1->setText(LoadMessage(5156));
    // Captions are listed in BrowseCommand order, one per command.
    const ControlArray<int, BrowseCommand> captions{5161, 5157, 5158, 5159, 9101};
    for (BrowseCommand command : AllIndices<BrowseCommand>())
        cmdBrowse[command]->setText(LoadMessage(captions[command]));
}

void frmIntermittence::copyBoxes(std::span<const GraphBox> boxes) {
    for (GraphBox box : boxes)
        chkBrowse[box]->setChecked(m_opening.boxes[box]);
}

void frmIntermittence::copyOptions() {
    // The option turned on last runs its reaction; one turned off runs nothing.
    for (BrowseView view : AllIndices<BrowseView>())
        setOption(*optBrowse[view], m_opening.options[view]);
}

void frmIntermittence::LoadLogData() {
    // The frame stays hidden while the log is read and the controls refilled, and is shown again
    // at the end.
    fraMenu->setVisible(false);
    copyBoxes(kSlotGasBoxes);
    m_alarm.ClearDatas();
    for (BrowseCommand command : kLogCommands)
        cmdBrowse[command]->setEnabled(true);
    chkEvent->setEnabled(false);
    readLog();
    fraMenu->setTitle(LoadMessage(5151) + QLatin1Char('(') +
                      LoadMessage(m_alarm.header().SampledAsInterval() ? 5624 : 5625) +
                      QLatin1Char(')'));
    // A short log has no graph: Table comes on, Graph is disabled.
    const bool graph = m_alarm.DataCount() >= kGraphFrom;
    if (!graph)
        optBrowse[BrowseView::Table]->setChecked(true);
    optBrowse[BrowseView::Graph]->setEnabled(graph);
    ShowTable();
    if (graph)
        SetGraphData();
    fraMenu->setVisible(true);
}

void frmIntermittence::readLog() {
    // The number and store must be set before ReLoad reads the log.
    m_alarm.setSeqNo(m_request.seqNo);
    m_alarm.setContext(ProgramStoreContext());
    try {
        m_alarm.ReLoad();
        TellTrendFileFault(m_alarm.trendFileCheck());
    } catch (const std::exception &e) {
        // What was read before the failure goes: the window shows an empty alarm trend.
        m_alarm.ClearDatas();
        // SeqNo is set again after the clear, so Export still reads the requested log number from
        // m_alarm.
        m_alarm.setSeqNo(m_request.seqNo);
        ShowMessage({30201, LoadMessage(30201, {ToldFailure(e, 30029, Globals().AppFolder)}),
                     LoadMessage(5151), BoxIcon::Critical, BoxButtons::Ok});
    }
}

// The argument is ignored: the checked Table option picks the view. Graph view refills the graph
// on every switch, and both views end in a new layout.
void frmIntermittence::optBrowse_Click(BrowseView) {
    const Hourglass busy(*this);
    const bool interval = m_alarm.header().SampledAsInterval();
    if (optBrowse[BrowseView::Table]->isChecked()) {
        vtmGraph->setVisible(false);
        vfgBrowse->setVisible(true);
        setWindowIcon(interval ? m_opening.IntervalG : m_opening.AlarmG);
    } else {
        vfgBrowse->setVisible(false);
        vtmGraph->setVisible(true);
        SetGraphData();
        setWindowIcon(interval ? m_opening.Interval0 : m_opening.Alarm0);
    }
    Form_Resize();
}

// The Event box's state goes with every box change, whichever box was clicked.
void frmIntermittence::chkBrowse_Click(GraphBox box) {
    ApplyGraphBox(*vtmGraph, box, chkBrowse[box]->isChecked(),
                  chkBrowse[GraphBox::Event]->isChecked());
    vtmGraph->RedrawShown();
}

void frmIntermittence::chkEvent_Click() {
    ShowTable();
}

void frmIntermittence::cmbBrowse_Click() {
    // The zoom is the selected entry's text read as a number; text that is not a number gives 0.
    vtmGraph->setZoom(qint16(cmbBrowse->currentText().toInt()));
    vtmGraph->RedrawShown();
}

void frmIntermittence::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // Form_Resize's guard makes the resize it may cause return at once.
    Form_Resize();
}

void frmIntermittence::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The table knows the rows it shows once it is on screen; the graph takes the keys.
    if (m_scrollWhenShown) {
        m_scrollWhenShown = false;
        ScrollAlarmRowToMiddle(*vfgBrowse);
    }
    vtmGraph->RedrawShown();
}

} // namespace tq
