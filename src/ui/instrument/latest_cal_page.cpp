/*
 * Shows the latest calibrations in the view chosen by the radio buttons, reading the entries
 * afresh from the database on each ShowLatestCalList. BuildLatestCalList turns the entries, view,
 * LimitDays and current time into cells and color marks. writeList copies these into the grid and
 * records in m_rowEntries which entry each row came from. mnuHistDel_Click depends on that record
 * to delete the right entry, then refills. Window decisions come through WindowHooks, and each
 * hook is checked for being set before it is called. A database failure opens a message without
 * waiting and leaves the list as it was.
 */
#include "ui/instrument/latest_cal_page.h"

#include "core/errors.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "print/frmPrint.h"
#include "ui/common/column_widths.h"
#include "ui/common/designed_controls.h"
#include "ui/common/frame_caption.h"
#include "ui/common/frmPassword.h"
#include "ui/instrument/page_colors.h"
#include "widgets/dialogs.h"
#include "widgets/flex_grid.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace tq {

namespace {

// The view options' design height, in twips.
constexpr double kOptionHeight = 252;

// Maps a cell mark to a background color; None gives an invalid QColor, which writeList skips, so
// that cell keeps its color.
QColor colorOf(ListMark mark) {
    switch (mark) {
    case ListMark::Red:
        return PageColors::Red;
    case ListMark::Orange:
        return PageColors::Orange;
    case ListMark::StaleDownload:
        return PageColors::StaleDownload;
    case ListMark::None:
        break;
    }
    return {};
}

} // namespace

LatestCalPage::LatestCalPage(QGroupBox *frame, WindowHooks hooks)
    : QWidget(frame), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("LatestCalPage"));
    buildControls();
    // The menu is parented to the grid and holds a single Delete action.
    m_menu = new QMenu(vfgHistory);
    m_mnuHistDel = m_menu->addAction(QStringLiteral("Delete"));
    m_menu->setObjectName(QStringLiteral("mnuHistDels"));
    m_mnuHistDel->setObjectName(QStringLiteral("mnuHistDel"));
    // Only the button turning on refreshes; the one turning off emits toggled(false), which is
    // ignored, so a view change fills the list once.
    for (LatestCalView view : AllIndices<LatestCalView>())
        connect(optHistory[view], &QRadioButton::toggled, this, [this, view](bool on) {
            if (on)
                optHistory_Click(view);
        });
    connect(vfgHistory, &FlexGrid::SelChange, this, &LatestCalPage::vfgHistory_SelChange);
    connect(vfgHistory, &FlexGrid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos) {
                vfgHistory_MouseDown(button, pos);
            });
    connect(m_mnuHistDel, &QAction::triggered, this, &LatestCalPage::mnuHistDel_Click);
    connect(cmdLastCal, &QPushButton::clicked, this, &LatestCalPage::cmdLastCal_Click);
}

void LatestCalPage::buildControls() {
    // One radio button per view, each at a design size of 1000 by 252 twips.
    MakeDesignedArray(optHistory, this, "optHistory", {1000, kOptionHeight});
    // One heading row until the list is first filled.
    vfgHistory = MakeDesigned<FlexGrid>(this, QStringLiteral("vfgHistory"));
    // ShowLatestCalList resets this to six or nine columns.
    vfgHistory->SetCols(6);
    // Under a large font the headings and dates take two lines, so that every column,
    // the last download's and the calibration due's included, stays in view.
    vfgHistory->SetWordWrap(true);
    cmdLastCal = MakeDesigned<CaptionButton>(this, QStringLiteral("cmdLastCal"));
}

void LatestCalPage::layOut(double pw, double framePh, const QString &languageCode) {
    const double ph = PlaceUnderCaption(*this, pw, framePh, 240);
    // The options share one size: a share of the page, or what the longest caption needs.
    double width = pw / (double(optHistory.size()) + 1);
    double height = kOptionHeight;
    for (const QRadioButton *option : optHistory) {
        width = std::max(width, double(PixelsToTwipsX(option->sizeHint().width())));
        height = std::max(height, double(PixelsToTwipsY(option->sizeHint().height())));
    }
    QRadioButton *first = optHistory[LatestCalView::NeedCalibration];
    // NeedCalibration is placed first; the others follow it, 120 twips apart.
    place(first, 60, 240, width, height);
    PlaceBesideFirst(optHistory, 120);
    place(vfgHistory, 60, B(first) + 60, pw - 120, ph - B(first) - 120);
    ApplyColumnWidths(*vfgHistory, LayoutGrid::History, languageCode);
    // At least 14.2% of the grid width or the button's size hint; it is right-aligned with the
    // grid, on the options' row and at their height.
    const double printWidth =
        std::max(W(vfgHistory) * 0.142, double(PixelsToTwipsX(cmdLastCal->sizeHint().width())));
    place(cmdLastCal, R(vfgHistory) - printWidth, 240, printWidth, H(first));
}

LatestCalView LatestCalPage::view() const {
    for (LatestCalView view : AllIndices<LatestCalView>())
        if (optHistory[view]->isChecked())
            return view;
    // Falls back to the first view when no button is checked.
    return LatestCalView::NeedCalibration;
}

// The page's boxes are opened, not waited for: the page is shown while a run holds the link.
void LatestCalPage::showDatabaseError() const {
    OpenMessage({301, LoadMessage(301, {Globals().DatabasePath}), LoadMessage(5001),
                 BoxIcon::Critical, BoxButtons::Ok});
}

void LatestCalPage::ShowLatestCalList() {
    QList<LatestCalibration> entries;
    try {
        // The entries are read into a local first, so a failed read leaves m_entries and the grid
        // unchanged.
        entries = ReadLatestCalibrations(Globals().DatabasePath);
    } catch (const TqError &) {
        showDatabaseError();
        return;
    }
    m_entries = entries;
    const LatestCalView shown = view();
    FlexGrid &grid = *vfgHistory;
    grid.SetRedraw(false);
    grid.Clear();
    const bool record = shown == LatestCalView::CalibrationRecord;
    // The record view has nine columns, free selection and no focus rectangle; the other views
    // have six columns and select whole rows.
    grid.SetCols(record ? 9 : 6);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetFocusRect(record ? FlexFocusRect::None : FlexFocusRect::Light);
    grid.SetSelectionMode(record ? FlexSelection::Free : FlexSelection::ByRow);
    // The readings line up whether they are numbers or dashes.
    grid.SetColAlignment(-1, FlexAlign::General);
    // In the record view, columns 5 through 7 are centered.
    if (record)
        for (int col = 5; col <= 7; ++col)
            grid.SetColAlignment(col, FlexAlign::CenterCenter);
    writeList(BuildLatestCalList(m_entries, shown, Globals().LimitDays, Now()));
    grid.SetRedraw(true);
    // The empty-list message is opened only after the grid is redrawn.
    if (m_entries.isEmpty())
        OpenMessage(
            {5352, LoadMessage(5352), LoadMessage(5353), BoxIcon::Critical, BoxButtons::Ok});
    // Runs the window's layout pass after each fill; it is skipped when the hook is unset.
    if (m_hooks.layOutWindow)
        m_hooks.layOutWindow();
}

void LatestCalPage::writeList(const LatestCalList &list) {
    FlexGrid &grid = *vfgHistory;
    // Cleared on each write, so a row index never refers to a previous list.
    m_rowEntries.clear();
    // When the list has no headings, row 0 is left untouched.
    if (!list.headings.isEmpty())
        SetGridRow(grid, 0, 0, false, list.headings);
    // One fixed heading row plus one row per data row.
    grid.SetRows(list.rows.size() + 1);
    for (int i = 0; i < list.rows.size(); ++i) {
        const LatestCalRow &row = list.rows[i];
        m_rowEntries.append(row.entry);
        SetGridRow(grid, i + 1, 0, false, row.cells);
        // row.marks is read for every grid column.
        for (int col = 0; col < grid.Cols(); ++col) {
            const QColor color = colorOf(row.marks[col]);
            if (color.isValid())
                grid.SetCellBackColor(i + 1, col, color);
        }
    }
    // As after the list was written cell by cell: the last data row is current.
    if (!list.rows.isEmpty()) {
        grid.SetRow(grid.Rows() - 1);
        grid.SetCol(grid.Cols() - 1);
    }
}

void LatestCalPage::optHistory_Click(LatestCalView view) {
    // While firstActivate returns true the list is not read, but the print enable still follows
    // the view.
    if (!m_hooks.firstActivate || !m_hooks.firstActivate())
        ShowLatestCalList();
    showPrintEnabled(view);
}

void LatestCalPage::setBoxCommandsEnabled(bool enabled) {
    // Remembered so that showPrintEnabled, which runs on each view change, keeps Print off.
    m_boxCommandsEnabled = enabled;
    m_mnuHistDel->setEnabled(enabled);
    showPrintEnabled(view());
}

void LatestCalPage::showPrintEnabled(LatestCalView view) {
    // The calibration record is not printed.
    cmdLastCal->setEnabled(m_boxCommandsEnabled && view != LatestCalView::CalibrationRecord);
}

bool LatestCalPage::refused() const {
    // With the hook unset, nothing is refused.
    return m_hooks.refusedWhileLinkHeld && m_hooks.refusedWhileLinkHeld();
}

void LatestCalPage::vfgHistory_SelChange() {
    // SetRowSel can raise SelChange again; the flag stops that nested call, and the selection
    // collapses to the current row.
    if (m_selBusy)
        return;
    m_selBusy = true;
    vfgHistory->SetRowSel(vfgHistory->Row());
    m_selBusy = false;
}

void LatestCalPage::vfgHistory_MouseDown(Qt::MouseButton button, const QPoint &pos) {
    // The record view offers no menu.
    if (button != Qt::RightButton || view() == LatestCalView::CalibrationRecord)
        return;
    FlexGrid &grid = *vfgHistory;
    const int row = grid.MouseRow();
    // Clicks on heading rows are ignored; otherwise the row under the mouse becomes current so
    // that Delete acts on it.
    if (row < grid.FixedRows())
        return;
    grid.SetRow(row);
    // pos is in viewport coordinates, so it is mapped from the viewport to screen coordinates.
    m_menu->popup(grid.viewport()->mapToGlobal(pos));
}

void LatestCalPage::mnuHistDel_Click() {
    FlexGrid &grid = *vfgHistory;
    const int row = grid.Row();
    // Row 0 is the heading, and rows beyond m_rowEntries have no entry; a refusal stops the
    // command before the password is asked.
    if (row <= 0 || row > m_rowEntries.size() || refused())
        return;
    if (!frmPassword::Ask())
        return;
    // The question names the row's column-1 text.
    if (ShowMessage({5357, LoadMessage(5357, {grid.TextMatrix(row, 1)}), LoadMessage(5358),
                     BoxIcon::Information, BoxButtons::YesNo}) != BoxAnswer::Yes)
        return;
    try {
        // Row r maps to m_rowEntries[r − 1]; for example, row 3 deletes
        // m_entries[m_rowEntries[2]], both lists taken from the last fill.
        DeleteLatestCalibration(Globals().DatabasePath, m_entries[m_rowEntries[row - 1]]);
    } catch (const TqError &) {
        showDatabaseError();
        return;
    }
    // Re-reads the database so the list matches what is now stored.
    ShowLatestCalList();
}

void LatestCalPage::cmdLastCal_Click() {
    if (vfgHistory->Rows() <= 0 || refused())
        return;
    PrintRequest request;
    request.DataType = frmPrint::kLastCalibration;
    // The printer is handed the grid itself, in its current view.
    request.frmObj = vfgHistory;
    frmPrint(ProgramStoreContext(), ProgramPrintLook()).GoPrinter(request);
}

} // namespace tq
