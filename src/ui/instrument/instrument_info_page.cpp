/*
 * Fills the instrument information page in one of three cases that ChooseSource picks: no
 * instrument, a stored log's record, or the connected detector. ShowInstrument hides the page
 * frame and sets its title. It then fills the identity labels, the calibration grid and the alarm
 * grid in that order, and restores the frame's earlier visibility. The labels sit in one centered
 * column inside fraInst, placed from kLabelDesigns. layOut sizes that frame to hold the column and
 * puts the two grids beside it and below it. Every gas value is read from slot kSlot, and m_link
 * is held by reference from construction.
 */
#include "ui/instrument/instrument_info_page.h"

#include "core/gas_format.h"
#include "core/instrument/calibration_due.h"
#include "core/instrument/clsInstrument.h"
#include "core/instrument/instrument_gas_title.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "ui/common/caption_columns.h"
#include "ui/common/column_widths.h"
#include "ui/common/designed_controls.h"
#include "ui/common/frame_caption.h"
#include "ui/instrument/page_colors.h"
#include "widgets/dialogs.h"
#include "widgets/flex_grid.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>

namespace tq {

namespace {

// Every gas name, reading and limit on this page comes from this one slot.
constexpr qint16 kSlot = 0;
// Placeholder text for value cells that have no reading to show.
const QString kDashes = QStringLiteral("-----");

// The height of the labels' column, in twips.
constexpr double kCenterHeight = 3015;

// The labels in one column, caption and value alternating.
constexpr std::array<std::pair<InstLabel, Design>, 10> kLabelDesigns{{
    {InstLabel::SerialNoCaption, {2370, 225, 0, 60}},
    {InstLabel::StationIdCaption, {2370, 225, 0, 660}},
    {InstLabel::UserIdCaption, {2370, 225, 0, 1260}},
    {InstLabel::SerialNo, {2415, 255, 0, 300}},
    {InstLabel::StationId, {2415, 255, 0, 900}},
    {InstLabel::UserId, {2415, 255, 0, 1500}},
    {InstLabel::RomNumberCaption, {2025, 225, 0, 1860}},
    {InstLabel::RomNumber, {2415, 255, 0, 2100}},
    {InstLabel::SumCaption, {1905, 225, 0, 2460}},
    {InstLabel::Sum, {2415, 255, 0, 2700}},
}};

// The settings file's default gas as the heading of a page without detector data.
QString defaultGasTitle() {
    const clsInstrument &d = Globals().DefaultSettings;
    return MakeGasTitle(d.GasName(kSlot), d.GasUnit(kSlot), d.GasFullScale(kSlot),
                        d.GasPoint(kSlot));
}

// Formats v with the decimal places the same instrument holds for the slot, so a value and its gas
// title use the same precision source.
QString value(const clsInstrument &instrument, float v) {
    return FormatGasValue(v, instrument.GasPoint(kSlot));
}

// Loads each message id in the given order, giving one heading per id.
QStringList headings(std::initializer_list<int> ids) {
    QStringList out;
    for (int id : ids)
        out.append(LoadMessage(id));
    return out;
}

// Clears a grid to rows x cols with two fixed heading rows and one heading column.
void prepare(FlexGrid &grid, int cols) {
    grid.Clear();
    grid.SetCols(cols);
    grid.SetRows(3);
    grid.SetFixedRows(2);
    grid.SetFixedCols(1);
    grid.SetMergeCells(FlexMerge::RestrictRows);
    // Only row 0 merges, so the group heading spans the columns while row 1's column headings stay
    // separate; row 2 is the single data row.
    for (int row = 0; row < grid.Rows(); ++row)
        grid.SetMergeRow(row, row == 0);
}

} // namespace

// m_link is a reference, so the instrument passed in must outlive the page; the controls are built
// here so that layOut and fitCaptions can rely on them.
InstrumentInfoPage::InstrumentInfoPage(QGroupBox *frame, const clsInstrument &linkInstrument)
    : QWidget(frame), m_frame(frame), m_link(linkInstrument) {
    setObjectName(QStringLiteral("InstrumentInfoPage"));
    buildControls();
}

void InstrumentInfoPage::buildControls() {
    fraInst = MakeDesigned<QGroupBox>(this, QStringLiteral("fraInst"));
    fraInstCeneter =
        MakeDesigned<QWidget>(fraInst, QStringLiteral("fraInstCeneter"), {2415, kCenterHeight});
    // The design tops step 60, 300, 660, 900 and so on, so captions and values alternate down the
    // column even though the array lists the captions first.
    for (const auto &[label, design] : kLabelDesigns)
        lblInst[label] =
            MakeDesigned<QLabel>(fraInstCeneter, IndexedName("lblInst", int(label)), design);
    // One heading row each until the page is first filled.
    vfgInst = MakeDesigned<FlexGrid>(this, QStringLiteral("vfgInst"));
    // Only a starting width: each fill resets this grid to five or six columns.
    vfgInst->SetCols(5);
    // Headings too wide for a large font's columns break onto more lines rather than being
    // cut.
    vfgInst->SetWordWrap(true);
    vfgInstSensor = MakeDesigned<FlexGrid>(this, QStringLiteral("vfgInstSensor"));
    // Each fill resets this grid to five columns.
    vfgInstSensor->SetCols(4);
}

void InstrumentInfoPage::layOut(double pw, double framePh, const QString &languageCode) {
    // ph is the height PlaceUnderCaption leaves for the controls; every placement below is
    // measured against it rather than framePh.
    const double ph = PlaceUnderCaption(*this, pw, framePh, 240);
    // Wide and tall enough for the labels' column, which a large font makes larger than
    // designed.
    const double centerRoom = H(fraInstCeneter) + 2 * kLabelDesigns.front().second.top;
    // The frame's edges, converted to twips, so the width computed next covers the column plus the
    // border.
    const double borders = PixelsToTwipsX(fraInst->width() - fraInst->contentsRect().width());
    // The frame takes a quarter of the page width and 45% of its height, unless the label column
    // and caption need more.
    place(fraInst, 120, 240, std::max(pw * 0.25, W(fraInstCeneter) + borders),
          std::max(ph * 0.45, centerRoom + CaptionOverhang(*fraInst, 0)));
    CenterUnderCaption(*fraInstCeneter, *fraInst, kLabelDesigns.front().second.top);
    // The calibration grid sits 120 twips right of the frame, starting 120 twips lower and ending
    // at the same bottom.
    place(vfgInst, R(fraInst) + 120, 360, pw - R(fraInst) - 240, H(fraInst) - 120);
    ApplyColumnWidths(*vfgInst, LayoutGrid::Inst, languageCode);
    // The alarm grid spans the full width under the frame and takes the rest of the height.
    place(vfgInstSensor, 120, B(fraInst) + 120, pw - 240, ph - B(fraInst) - 360);
    ApplyColumnWidths(*vfgInstSensor, LayoutGrid::InstSensor, languageCode);
}

void InstrumentInfoPage::fitCaptions() {
    // One column: every label as wide as the widest caption.
    const auto &i = lblInst;
    using enum InstLabel;
    // Value labels count too, so a long serial number widens the column just as a long caption
    // does.
    const int width = CaptionColumnWidth({i[SerialNoCaption], i[StationIdCaption], i[UserIdCaption],
                                          i[RomNumberCaption], i[SumCaption], i[SerialNo],
                                          i[StationId], i[UserId], i[RomNumber], i[Sum]});
    for (QLabel *label : lblInst)
        label->resize(width, label->height());
    // The center widget grows to the new width but never shrinks below its current one.
    fraInstCeneter->resize(std::max(fraInstCeneter->width(), width), fraInstCeneter->height());
    std::vector<DesignedControl> rows;
    for (const auto &[label, design] : kLabelDesigns)
        rows.push_back({lblInst[label], design.top, design.height});
    // Each label is passed with its design top and height so that its row is refit within the
    // column's design height.
    FitRowHeights(fraInstCeneter, kCenterHeight, rows);
}

InstrumentInfoPage::Source InstrumentInfoPage::ChooseSource(bool showingStoredData,
                                                            LinkStatus linkStatus, bool commFlags) {
    // Stored data wins over the link state: a stored record is shown even while the link is reset.
    if (showingStoredData)
        return Source::StoredData;
    // Example: with the link up but CommFlags false, the page still shows no instrument.
    if (linkStatus == LinkStatus::Reset || !commFlags)
        return Source::NoInstrument;
    return Source::Connected;
}

void InstrumentInfoPage::ShowInstrument(const clsInstrument &instrument, Source source) {
    // The frame's visibility is remembered so that a frame that was hidden stays hidden after the
    // fill.
    const bool wasVisible = !m_frame->isHidden();
    m_frame->setVisible(false);
    // Set before filling, so ShownSource already reports the new case.
    m_shown = source;
    // Titles: 5057 for no instrument, 5058 for stored data, 5059 for the connected detector.
    const int title = source == Source::NoInstrument ? 5057
                      : source == Source::StoredData ? 5058
                                                     : 5059;
    m_frame->setTitle(LoadMessage(title));
    showLabels(instrument, source);
    fillCalibrationGrid(instrument, source);
    fillAlarmGrid(instrument, source);
    m_frame->setVisible(wasVisible);
}

void InstrumentInfoPage::ShowLinkInstrument(LinkStatus linkStatus) {
    // showingStoredData is passed as false, so this path yields only NoInstrument or Connected.
    ShowInstrument(m_link, ChooseSource(false, linkStatus, m_link.CommFlags()));
}

bool InstrumentInfoPage::ShowStoredInstrument(qint64 seqNo) {
    // A fresh record each time: a log whose head row is gone shows no earlier instrument.
    clsInstrument stored;
    // Returns before ShowInstrument, so the title, labels and m_shown keep the previously shown
    // record.
    if (!stored.LoadDatabase(Globals().DatabasePath, seqNo))
        return false;
    ShowInstrument(stored, Source::StoredData);
    return true;
}

void InstrumentInfoPage::showLabels(const clsInstrument &instrument, Source source) {
    // These four labels are hidden on every fill, whatever the source.
    for (InstLabel hidden :
         {InstLabel::RomNumberCaption, InstLabel::RomNumber, InstLabel::SumCaption, InstLabel::Sum})
        lblInst[hidden]->setVisible(false);
    const bool none = source == Source::NoInstrument;
    // NoInstrument blanks each value; stored and connected data both show the instrument's own
    // text.
    lblInst[InstLabel::SerialNo]->setText(none ? QString() : instrument.SerialNo());
    lblInst[InstLabel::StationId]->setText(none ? QString() : instrument.StationID());
    lblInst[InstLabel::UserId]->setText(none ? QString() : instrument.UserID());
    // Zero-padded to five decimal digits; for example, 42 is shown as 00042.
    lblInst[InstLabel::RomNumber]->setText(
        none ? QString()
             : QStringLiteral("%1").arg(instrument.RomNumber(), 5, 10, QLatin1Char('0')));
    lblInst[InstLabel::Sum]->setText(none ? QString() : instrument.SUM());
}

void InstrumentInfoPage::fillCalibrationGrid(const clsInstrument &instrument, Source source) {
    FlexGrid &grid = *vfgInst;
    // Redraw stays off until the grid is filled, so it is drawn once.
    grid.SetRedraw(false);
    const bool stored = source == Source::StoredData;
    // Stored data has no due column, so it gets five columns; the other two cases get six, the
    // sixth holding the days left or the due state.
    prepare(grid, stored ? 5 : 6);
    SetGridRow(grid, 0, 0, true, {QString(), LoadMessage(5626)});
    SetGridRow(grid, 1, 0, false, headings({5631, 5632, 5633, 5634, 5635, 5636}));
    if (source == Source::NoInstrument) {
        // Without an instrument, the date and due cells stay empty and the three reading cells
        // show dashes.
        SetGridRow(grid, 2, 0, false,
                   {defaultGasTitle(), QString(), kDashes, kDashes, kDashes, QString()});
    } else if (stored) {
        SetGridRow(grid, 2, 0, false,
                   {GetGasTitle(instrument, kSlot), FormatValidDate(instrument.CalibDate(kSlot)),
                    value(instrument, instrument.CalibBefore(kSlot)),
                    value(instrument, instrument.CalibAfter(kSlot)),
                    value(instrument, instrument.AutoCalib(kSlot))});
    } else {
        // Only the connected case reaches the due-state logic.
        fillConnectedGasRow(instrument);
    }
    // Both heading rows are centered from column 0; the data row is centered from column 2, so the
    // gas title and date keep the grid's default alignment.
    grid.SetCellAlignment(0, 0, 1, grid.Cols() - 1, FlexAlign::CenterCenter);
    grid.SetCellAlignment(2, 2, grid.Rows() - 1, grid.Cols() - 1, FlexAlign::CenterCenter);
    grid.SetRedraw(true);
}

void InstrumentInfoPage::fillConnectedGasRow(const clsInstrument &instrument) {
    FlexGrid &grid = *vfgInst;
    // A disabled gas shows its title followed by dashes, and no date or due state.
    if (!instrument.GasEnabled(kSlot)) {
        SetGridRow(grid, 2, 0, true, {GetGasTitle(instrument, kSlot), kDashes});
        return;
    }
    const Date calibDate = instrument.CalibDate(kSlot);
    const QString dateText = FormatValidDate(calibDate);
    SetGridRow(grid, 2, 0, false,
               {GetGasTitle(instrument, kSlot), dateText,
                value(instrument, instrument.CalibBefore(kSlot)),
                value(instrument, instrument.CalibAfter(kSlot)),
                value(instrument, instrument.AutoCalib(kSlot))});
    // An empty date text leaves the due column blank and skips the day count.
    if (dateText.isEmpty())
        return;
    const Date now = Now();
    // The day count uses the shown instrument's limit; the state on the next line uses the linked
    // detector's limit and the program's LimitDays.
    const qint16 remaining = RemainingDays(calibDate, instrument.CalLimit(), now);
    switch (GetCalDueState(calibDate, m_link.CalLimit(), Globals().LimitDays, now)) {
    case CalDueState::InTime:
        // In time: a plain day count, with the background reset to the default.
        grid.SetTextMatrix(2, 5, QString::number(remaining));
        grid.SetCellBackColor(2, 5, QColor());
        break;
    case CalDueState::DueSoon:
        // Due soon: message 5638 carries the count, on orange.
        grid.SetTextMatrix(2, 5, LoadMessage(5638, {remaining}));
        grid.SetCellBackColor(2, 5, PageColors::Orange);
        break;
    case CalDueState::Overdue:
        // Overdue: message 5637 without a count, on red.
        grid.SetTextMatrix(2, 5, LoadMessage(5637));
        grid.SetCellBackColor(2, 5, PageColors::Red);
        break;
    }
}

void InstrumentInfoPage::fillAlarmGrid(const clsInstrument &instrument, Source source) {
    FlexGrid &grid = *vfgInstSensor;
    grid.SetRedraw(false);
    // Five columns: the gas title followed by warning, alarm, STEL and TWA.
    prepare(grid, 5);
    SetGridRow(grid, 0, 0, true, {QString(), LoadMessage(5672)});
    SetGridRow(grid, 1, 0, false, headings({5640, 5642, 5643, 5644, 5645}));
    if (source == Source::NoInstrument) {
        // Without an instrument, only the default gas title and dashes are shown.
        SetGridRow(grid, 2, 0, true, {defaultGasTitle(), kDashes});
    } else {
        SetGridRow(grid, 2, 0, false,
                   {GetGasTitle(instrument, kSlot), value(instrument, instrument.Warning(kSlot)),
                    value(instrument, instrument.Alarm(kSlot)),
                    value(instrument, instrument.Stel(kSlot)),
                    value(instrument, instrument.Twa(kSlot))});
    }
    grid.SetCellAlignment(0, 1, 0, 1, FlexAlign::CenterCenter);
    // Row 1's column-0 heading is centered only when an instrument is shown.
    if (source != Source::NoInstrument)
        grid.SetCellAlignment(1, 0, 1, 0, FlexAlign::CenterCenter);
    // Everything from row 1, column 1 onward is centered, including the data row's readings.
    grid.SetCellAlignment(1, 1, grid.Rows() - 1, grid.Cols() - 1, FlexAlign::CenterCenter);
    grid.SetRedraw(true);
}

} // namespace tq
