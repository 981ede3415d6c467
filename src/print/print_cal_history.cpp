// The calibration history, the bump test and the Last Calibration list.
#include "core/gas_format.h"
#include "core/messages.h"
#include "logs/events/clsHistory.h"
#include "logs/trend/gas_title.h"
#include "logs/trend/log_header.h"
#include "print/frmPrint.h"
#include "print/print_items.h"
#include "print/print_surface.h"
#include "widgets/flex_grid.h"

namespace tq {

namespace {

// The gas title that marks a log without a gas. When the title equals it, every reading and
// judgment prints as kNoValue.
const QString kNoGas = QStringLiteral("----(---)");
// Columns of the Last Calibration list that reach the paper.
constexpr int kListColumns = 6;

// Judge codes are compared exactly: 2 gives PASS, 1 gives FAIL, and any other value, 0 included,
// gives kNoValue.
QString judgment(float judge) {
    if (judge == 2)
        return QStringLiteral("PASS");
    if (judge == 1)
        return QStringLiteral("FAIL");
    return kNoValue;
}

} // namespace

void frmPrint::PrintCalHistory(PrintSurface &target) {
    clsHistory history;
    history.setSeqNo(m_request.SeqNo);
    history.setContext(m_store);
    history.ReLoad();
    // Every log type other than CalibrationHistory, an empty one included, prints as a bump test,
    // with its labels and the judgment row.
    const bool bump = m_request.logType() != LogType::CalibrationHistory;
    const QString gasTitle = GetGasTitle(history, 0);
    const bool noGas = gasTitle == kNoGas;
    // Decimals and unit come from gas slot 0 only, matching the readings below, which are all read
    // for gas 0.
    const qint16 decimals = qint16(GasItem(history, GasInfoItem::Point).toInt());
    const QString unit = GasItem(history, GasInfoItem::Unit).toString();
    // A reading with its decimals and, after a number, its unit; no range test.
    const auto valueText = [&](float value) {
        if (noGas)
            return kNoValue;
        const QString text = FormatGasValue(value, decimals);
        // The unit follows only text that parses as a number. For example, 12.5 with 1 decimal
        // gives "12.5" plus a space and the unit; any other text prints bare.
        return ParseNumber(text) ? text + QLatin1Char(' ') + unit : text;
    };

    SetColumns(target, {0.02, 0.10, 0.28, 0.50, 1.0});
    SetAlign(0);
    target.SetForeColor(0);
    // Printing starts a twentieth of the way down the page. For example, a 16000-twip page starts
    // at 800.
    target.CurrentY = target.ScaleHeight() / 20;
    PrintRow(target, {LoadMessage(5604), QString(), LoadMessage(5605)});
    Rule(target);
    PrintEmptyRow(target);
    const auto property = [&](int label, const QString &value) {
        PrintRow(target, {LoadMessage(label), QString(), value});
    };
    property(5608, HeadText(history, LogHeaderItem::SerialNo));
    property(5609, HeadText(history, LogHeaderItem::StationID));
    property(5610, HeadText(history, LogHeaderItem::UserID));
    property(5668, StoredDateText(KnownDate(history.header().Dates)));
    PrintEmptyRow(target);
    PrintEmptyRow(target);

    // The heading prints with all columns aligned 1, then resets columns 1 and 2 to 0 for the
    // record rows. Every repeat after a page break leaves the same alignment behind.
    const auto printHeading = [&] {
        SetAlign(1);
        PrintRow(target, {LoadMessage(5620), LoadMessage(5621), QString(), gasTitle});
        ColumnAlign[1] = 0;
        ColumnAlign[2] = 0;
        Rule(target);
    };
    printHeading();
    PrintEmptyRow(target);
    const QString first = LoadMessage(bump ? 5682 : 5633);
    const QString second = LoadMessage(bump ? 5681 : 5634);
    // Each record prints two rows, or three in a bump test. A history with no records prints only
    // the heading and the closing rule.
    const qint32 count = history.DataCount();
    for (qint32 i = 0; i < count; ++i) {
        PrintRow(target, {QString::number(i + 1), StoredDateText(history.Dates(i)), first,
                          valueText(history.Before(0, i))});
        PrintRow(target, {QString(), QString(), second, valueText(history.After(0, i))});
        if (bump)
            PrintRow(target, {QString(), QString(), LoadMessage(5683),
                              noGas ? kNoValue : judgment(history.Judge(0, i))});
        // The flag is true while records remain after this one. When BreakPage reports it started
        // a page, the heading is repeated on it.
        if (BreakPage(target, i < count - 1))
            printHeading();
    }
    Rule(target, 4);
}

void frmPrint::PrintLastCal(PrintSurface &target) {
    const FlexGrid &grid = RequiredLog(m_request.frmObj);
    // Record rows align every column 0 except column 0, which takes 1. Rows and the heading switch
    // between this and SetAlign(1).
    const auto rowAlign = [&] {
        SetAlign(0);
        ColumnAlign[0] = 1;
    };
    SetColumns(target, {0.02, 0.10, 0.28, 0.46, 0.64, 0.82, 1.0});
    rowAlign();
    target.SetForeColor(0);
    target.CurrentY = target.ScaleHeight() / 20;
    // Unlike the history, no property block comes first: the rule opens the page, and the grid's
    // row 0 serves as the heading.
    Rule(target);
    PrintEmptyRow(target);
    SetAlign(1);
    PrintRow(target, GridRowTexts(grid, 0, kListColumns));
    rowAlign();
    const int rows = grid.Rows();
    // Row 0 is the heading, so data starts at 1. A grid of the heading row alone prints just that
    // row.
    for (int r = 1; r < rows; ++r) {
        PrintRow(target, GridRowTexts(grid, r, kListColumns));
        if (BreakPage(target, r < rows - 1)) {
            SetAlign(1);
            PrintRow(target, GridRowTexts(grid, 0, kListColumns));
            Rule(target);
            rowAlign();
        }
    }
    Rule(target, 4);
}

} // namespace tq
