// The data view window's summary, record table, graph and layout.
#include "core/messages.h"
#include "core/program_state.h"
#include "graph/uclVtmGraph.h"
#include "ui/common/box_row.h"
#include "ui/common/column_widths.h"
#include "ui/common/control_names.h"
#include "ui/common/fore_color.h"
#include "ui/common/frame_caption.h"
#include "ui/common/hourglass.h"
#include "ui/dataview/data_view_window_layout.h"
#include "ui/dataview/frmIntermittence.h"
#include "ui/dataview/trend_graph_fill.h"
#include "ui/dataview/trend_tables.h"
#include "ui/dataview/view_summary.h"
#include "widgets/flex_grid.h"
#include "widgets/layout_geometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <algorithm>

namespace tq {

namespace {

// Moves a control whose size the layout leaves as it is.
void placeAt(QWidget *control, const QPointF &at) {
    place(control, at.x(), at.y());
}

void placeIn(QWidget *control, const QRectF &rect) {
    place(control, rect.x(), rect.y(), rect.width(), rect.height());
}

} // namespace

// Refills both grids from the loaded log. The scroll to the alarm row needs the table on screen,
// so while the window is hidden it is deferred to showEvent through m_scrollWhenShown.
void frmIntermittence::ShowTable() {
    const Hourglass busy(*this);
    FillAlarmSummary(*vfgSummary, m_alarm, AlarmSummaryLevels::FollowEnable);
    FillAlarmTable(*vfgBrowse, m_alarm);
    // The table knows the rows it shows only once it is laid out on screen.
    if (isVisible())
        ScrollAlarmRowToMiddle(*vfgBrowse);
    else
        m_scrollWhenShown = true;
    vfgBrowse->Refresh();
}

// Fills the graph with the Event and Cursor boxes' states, then updates gas box 0 and the zoom
// list from what the fill reports.
void frmIntermittence::SetGraphData() {
    const TrendGraphBoxes boxes = ShowAlarmTrendGraph(
        *vtmGraph, m_alarm,
        {chkBrowse[GraphBox::Event]->isChecked(), chkBrowse[GraphBox::Cursor]->isChecked()});
    QCheckBox &gasBox = *chkBrowse[GraphBox::Gas0];
    gasBox.setText(boxes.gasTitle);
    SetForeColor(gasBox, boxes.gasColor);
    // Its reaction shows or hides the curve as the fill already did.
    gasBox.setChecked(boxes.gasEnabled);
    // The gas box shows only while the fill reports that gas as enabled.
    gasBox.setVisible(boxes.gasEnabled);
    // Form_Resize hides every box in Table view, so the Event and Cursor boxes are shown again
    // here only for Graph view.
    if (optBrowse[BrowseView::Graph]->isChecked()) {
        chkBrowse[GraphBox::Event]->setVisible(true);
        chkBrowse[GraphBox::Cursor]->setVisible(true);
    }
    {
        // Signals are blocked so that clearing and refilling the list does not run cmbBrowse_Click
        // for each change; the single explicit call below applies the final selection.
        const QSignalBlocker filling(cmbBrowse);
        cmbBrowse->clear();
        cmbBrowse->addItems(boxes.zoomEntries);
        cmbBrowse->setCurrentIndex(0);
    }
    // The first entry selected: zoom 1, the graph redrawn and focused when shown.
    cmbBrowse_Click();
}

// Lays the window out from the current option and summary state. It clamps the window to its
// smallest size, measures the controls, and places them from LayOutDataViewWindow's result.
void frmIntermittence::Form_Resize() {
    // m_laying stops the re-entry caused by the resize below. A minimized window has no room to
    // lay out.
    if (m_laying || isMinimized())
        return;
    // Springing back to the smallest size resizes the window, which lays it out again.
    const QScopedValueRollback laying(m_laying, true);
    if (W(this) < kDataViewMinWidth || H(this) < kDataViewMinHeight)
        resize(TwipsToPixelsX(std::max(W(this), kDataViewMinWidth)),
               TwipsToPixelsY(std::max(H(this), kDataViewMinHeight)));
    const bool graph = optBrowse[BrowseView::Graph]->isChecked();
    const bool summary = !vfgSummary->isHidden();
    // In Table view every graph box is hidden; in Graph view the visibility set by buildControls
    // and SetGraphData is kept.
    if (!graph)
        for (QCheckBox *box : chkBrowse)
            box->setVisible(false);
    lblTitle1->setVisible(graph);
    cmbBrowse->setVisible(graph);

    // The layout is fed the controls' fitted sizes under the current font, not their design sizes.
    DataViewLayoutInput input;
    input.clientWidth = W(this);
    input.clientHeight = H(this);
    input.graphView = graph;
    input.summaryVisible = summary;
    for (BrowseView view : AllIndices<BrowseView>())
        input.optionWidths[view] = FittedWidth(optBrowse[view]);
    input.optionHeight = H(optBrowse[BrowseView::Table]);
    input.zoomLabelWidth = FittedWidth(lblTitle1);
    input.buttonHeight = H(chkEvent);
    // Clipboard is left out because it is never shown, so its caption cannot widen the buttons.
    for (BrowseCommand command : AllIndices<BrowseCommand>())
        if (command != BrowseCommand::Clipboard)
            input.buttonCaptionWidth =
                std::max(input.buttonCaptionWidth, CaptionWidth(cmdBrowse[command]));
    input.boxHeight = H(chkBrowse[GraphBox::Gas0]);
    // 240 matches the option row's design top in the layout.
    input.captionOverhang = CaptionOverhang(*fraMenu, 240);
    const DataViewGeometry g = LayOutDataViewWindow(input);

    placeIn(fraMenu, g.fraMenu);
    // Options get their fitted width here; the layout supplies only their position.
    for (BrowseView view : AllIndices<BrowseView>())
        place(optBrowse[view], g.optBrowse[view].x(), g.optBrowse[view].y(),
              input.optionWidths[view]);
    placeAt(chkEvent, g.chkEvent);
    if (summary)
        placeIn(vfgSummary, g.vfgSummary);
    placeIn(vfgBrowse, g.vfgBrowse);
    placeIn(vtmGraph, g.vtmGraph);
    // Each box as wide as its caption (a gas name with its range), up to the next shown box.
    const auto boxRow = [&](const auto &row) {
        std::vector<QWidget *> boxes;
        std::vector<double> lefts;
        for (GraphBox box : row) {
            boxes.push_back(chkBrowse[box]);
            lefts.push_back(g.chkBrowse[box].x());
        }
        PlaceBoxRow(boxes, lefts, g.chkBrowse[row.front()].y(), g.fraMenu.width(), 120);
    };
    boxRow(kFirstBoxRow);
    boxRow(kSecondBoxRow);
    place(lblTitle1, g.lblTitle1.x(), g.lblTitle1.y(), input.zoomLabelWidth,
          FittedHeight(lblTitle1));
    placeAt(cmbBrowse, g.cmbBrowse);
    for (BrowseCommand command : AllIndices<BrowseCommand>())
        if (command != BrowseCommand::Clipboard)
            placeIn(cmdBrowse[command], g.cmdBrowse[command]);
    // Column widths are looked up per language, keyed by the text of message 101.
    const QString language = LoadMessage(101);
    ApplyColumnWidths(*vfgBrowse, LayoutGrid::DataViewBrowse, language);
    // The summary's widths are applied only while it is shown, because it is placed only then.
    if (summary)
        ApplyColumnWidths(*vfgSummary, LayoutGrid::DataViewSummary, language);
}

} // namespace tq
