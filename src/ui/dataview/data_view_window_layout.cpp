/*
 * Computes where every control of the data view window goes from the window's inner size and the
 * sizes the controls keep, without touching any widget. Lengths are in twips: the frame is placed
 * in the window, every other position is inside the frame. Rows stack from the top: the option
 * row, the summary when shown, then the record table and the graph (which share a top), two rows
 * of graph boxes under the graph, and the buttons right-aligned on the option row.
 */
#include "ui/dataview/data_view_window_layout.h"

#include <algorithm>

namespace tq {

namespace {

constexpr double kGap = 120;
constexpr double kOptionTop = 240;
// The graph ends this far above the frame's bottom edge, the record table 120 above it.
constexpr double kGraphBottomMargin = 920;
constexpr double kTableBottomMargin = 240;

} // namespace

DataViewGeometry LayOutDataViewWindow(const DataViewLayoutInput &in) {
    DataViewGeometry g;
    const double sw = in.clientWidth;
    const double sh = in.clientHeight;
    // For a 12000 × 9000 client area the frame is 10320 wide (12000 − 1440 − 240) and 8820 high,
    // starting 120 down.
    g.fraMenu = QRectF(0, 120, sw - 0.12 * sw - 240, sh - 180);
    const double fw = g.fraMenu.width();
    const double fh = g.fraMenu.height();

    const double optionTop = kOptionTop + in.captionOverhang;
    QPointF &table = g.optBrowse[BrowseView::Table];
    QPointF &graph = g.optBrowse[BrowseView::Graph];
    table = QPointF(kGap, optionTop);
    // With the design widths the Graph option sits at 120 + 1092 + 120 = 1332, and Event Only at
    // 1332 + 972 + 120 = 2424.
    graph = QPointF(kGap + in.optionWidths[BrowseView::Table] + kGap, optionTop);
    g.chkEvent = QPointF(graph.x() + in.optionWidths[BrowseView::Graph] + kGap, optionTop);

    const double optionBottom = optionTop + in.optionHeight;
    const double top = optionBottom + kGap;
    // In both branches the table's bottom lands 120 above the frame's bottom edge, because its top
    // is above + 120 and its height is fh − above − 240.
    const double above = in.summaryVisible ? top + 0.3 * fh : optionBottom;
    if (in.summaryVisible) {
        g.vfgSummary = QRectF(kGap, top, fw - 240, 0.3 * fh);
        g.vfgBrowse = QRectF(kGap, above + kGap, fw - 240, fh - above - kTableBottomMargin);
    } else {
        g.vfgBrowse = QRectF(kGap, top, fw - 240, fh - above - kTableBottomMargin);
    }
    // With fh 8820, no summary and no overhang, the graph runs from 612 and is 8820 − 492 − 920 =
    // 7408 high.
    g.vtmGraph =
        QRectF(kGap, g.vfgBrowse.top(), g.vfgBrowse.width(), fh - above - kGraphBottomMargin);

    const std::array<double, 4> columns{kGap, fw / 4, fw / 2, 3 * fw / 4};
    const double firstRow = g.vtmGraph.bottom() + kGap;
    const double secondRow = firstRow + in.boxHeight;
    for (std::size_t i = 0; i < kFirstBoxRow.size(); ++i)
        g.chkBrowse[kFirstBoxRow[i]] = QPointF(columns[i], firstRow);
    g.lblTitle1 = QPointF(kGap, secondRow);
    g.cmbBrowse = QPointF(kGap + in.zoomLabelWidth + 240, secondRow);
    // The zoom list takes the first column.
    for (std::size_t i = 0; i < kSecondBoxRow.size(); ++i)
        g.chkBrowse[kSecondBoxRow[i]] = QPointF(columns[i + 1], secondRow);

    // With a table 10080 wide, each button is 1209.6 wide unless a caption needs more.
    const double w = std::max(0.12 * g.vfgBrowse.width(), in.buttonCaptionWidth);
    const auto button = [&](double left) { return QRectF(left, optionTop, w, in.buttonHeight); };
    QRectF &back = g.cmdBrowse[BrowseCommand::Return];
    QRectF &summary = g.cmdBrowse[BrowseCommand::Summary];
    QRectF &exporting = g.cmdBrowse[BrowseCommand::Export];
    // The buttons chain leftward from the table's right edge: Return, a 240 gap, Summary, then
    // Export and Print separated by kCommandGap.
    back = button(g.vfgBrowse.right() - w);
    summary = button(back.left() - w - 240);
    exporting = button(summary.left() - kCommandGap - w);
    g.cmdBrowse[BrowseCommand::Print] = button(exporting.left() - kCommandGap - w);
    return g;
}

} // namespace tq
