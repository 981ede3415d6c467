/*
 * Writes the state of a shown data view window as key=value lines: the window and frame text,
 * whether the table or the graph is shown, the icon matched against the opener's images, every
 * summary cell, the record table's size, colored rows and visible range, the zoom list, then the
 * geometry, visibility, check state and caption of each control named in kControls.
 * DataViewDumpKeys builds the matching usage text and takes its control names from that same
 * array, so the dump and the text list the same controls.
 */
#include "data_view_dump.h"

#include "graph/uclVtmGraph.h"
#include "ui/common/small_icons.h"
#include "ui/dataview/frmIntermittence.h"
#include "widgets/flex_grid.h"
#include "widgets/layout_geometry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>

#include <array>

namespace tq::report {

namespace {

// The order of these names is the order of the per-control lines and of the name list in the usage
// text.
const std::array<const char *, 21> kControls{
    "fraMenu",     "optBrowse_0", "optBrowse_1", "chkEvent",    "vfgSummary",  "vfgBrowse",
    "vtmGraph",    "chkBrowse_0", "chkBrowse_1", "chkBrowse_2", "chkBrowse_3", "chkBrowse_4",
    "chkBrowse_5", "chkBrowse_6", "lblTitle_1",  "cmbBrowse",   "cmdBrowse_0", "cmdBrowse_1",
    "cmdBrowse_2", "cmdBrowse_3", "cmdBrowse_4"};

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Which of the opener's trend images the window took as its icon.
QString iconName(const QIcon &icon) {
    // A null icon reports none. Otherwise the window icon and each candidate are drawn at 16 by 16
    // and compared pixel by pixel; the first match names the icon, and an icon matching none
    // reports other.
    if (icon.isNull())
        return QStringLiteral("none");
    const QImage shown = icon.pixmap(16, 16).toImage();
    for (const char *key : {"Interval0", "IntervalG", "Alarm0", "AlarmG"})
        if (SmallIcon(QLatin1String(key)).pixmap(16, 16).toImage() == shown)
            return QLatin1String(key);
    return QStringLiteral("other");
}

// Rounds to the nearest whole twip: 1234.5 gives 1235, and 1234.4 gives 1234.
QString twips(double value) {
    return QString::number(qRound(value));
}

void writeControl(const QWidget &control, const QString &name, QTextStream &out) {
    out << "geometry." << name << '=' << twips(L(&control)) << ',' << twips(T(&control)) << ','
        << twips(W(&control)) << ',' << twips(H(&control)) << '\n';
    out << "visible." << name << '=' << flag(control.isVisible()) << '\n';
    // Only checkable buttons write a checked line. Labels give text only, and other widgets, such
    // as the grids, the graph and the combo box, give just geometry and visibility.
    if (const auto *button = qobject_cast<const QAbstractButton *>(&control)) {
        if (button->isCheckable())
            out << "checked." << name << '=' << flag(button->isChecked()) << '\n';
        out << "text." << name << '=' << button->text() << '\n';
    } else if (const auto *label = qobject_cast<const QLabel *>(&control)) {
        out << "text." << name << '=' << label->text() << '\n';
    }
}

// The rows with a cell of a color of its own.
QStringList coloredRows(const FlexGrid &grid) {
    QStringList rows;
    // Breaks at the first cell with a valid background color, so each row is listed once: colors
    // at (3, 0) and (3, 2) give just 3.
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c)
            if (grid.CellBackColor(r, c).isValid()) {
                rows << QString::number(r);
                break;
            }
    return rows;
}

} // namespace

QString DataViewDumpKeys() {
    QStringList names;
    for (const char *name : kControls)
        names << QLatin1String(name);
    return QStringLiteral(
               "dataview --dump writes one key=value a line:\n"
               "  title, caption     the window's title and the frame's caption\n"
               "  view               table or graph, the one shown\n"
               "  graphEnabled       1 when the Graph option is enabled, else 0\n"
               "  icon               the opener's image the window took: Interval0, IntervalG,\n"
               "                     Alarm0 or AlarmG; other or none\n"
               "  summary.ROW.COL    a cell of the summary grid\n"
               "  rows               the record table's rows, the heading row included\n"
               "  coloredRows       the table's rows with a cell of a color of its own, ROW,...\n"
               "  topRow, bottomRow  the first and the last table row in view\n"
               "  zoom               the zoom list's entries, ENTRY,...\n"
               "  geometry.NAME      left,top,width,height in twips (fraMenu in the window, the\n"
               "                     others in fraMenu)\n"
               "  visible.NAME       1 shown, 0 hidden\n"
               "  checked.NAME       options and boxes: 1 on, 0 off\n"
               "  text.NAME          options, boxes, buttons and the zoom label: the caption\n"
               "  NAME: ") +
           names.join(QLatin1Char(' '));
}

void WriteDataViewState(const frmIntermittence &window, QTextStream &out) {
    out << "title=" << window.windowTitle() << '\n';
    out << "caption=" << window.fraMenu->title() << '\n';
    // The view is judged by the graph widget's visibility, which Qt reports as false while the
    // window is hidden, so the window must be shown for graph to appear.
    out << "view="
        << (window.vtmGraph->isVisible() ? QStringLiteral("graph") : QStringLiteral("table"))
        << '\n';
    // Reports whether the Graph option can be chosen, not whether it is chosen.
    out << "graphEnabled=" << flag(window.optBrowse[BrowseView::Graph]->isEnabled()) << '\n';
    out << "icon=" << iconName(window.windowIcon()) << '\n';
    const FlexGrid &summary = *window.vfgSummary;
    for (int r = 0; r < summary.Rows(); ++r)
        for (int c = 0; c < summary.Cols(); ++c)
            out << "summary." << r << '.' << c << '=' << summary.TextMatrix(r, c) << '\n';
    const FlexGrid &table = *window.vfgBrowse;
    out << "rows=" << table.Rows() << '\n';
    out << "coloredRows=" << coloredRows(table).join(QLatin1Char(',')) << '\n';
    out << "topRow=" << table.TopRow() << '\n';
    out << "bottomRow=" << table.BottomRow() << '\n';
    QStringList zoom;
    for (int i = 0; i < window.cmbBrowse->count(); ++i)
        zoom << window.cmbBrowse->itemText(i);
    out << "zoom=" << zoom.join(QLatin1Char(',')) << '\n';
    for (const char *name : kControls)
        if (const auto *control = window.findChild<const QWidget *>(QLatin1String(name)))
            writeControl(*control, QLatin1String(name), out);
    out.flush();
}

} // namespace tq::report
