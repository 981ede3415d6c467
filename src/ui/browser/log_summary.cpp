/*
 * Fills a two-column property/value grid for a selected tree or list key. FillLogSummary resets
 * the grid, takes a letter and a number from the key, and then either shows the folder form or
 * passes control to one builder per letter. Each trend or snapshot builder sizes the grid through
 * beginTrendGrid and reads the log's head row by SeqNo. It then writes identity rows 1 to 5, its
 * own rows from 6 on, and the units, and calls formatTrendSummary last so alignment and merging
 * cover every row it wrote. Record-list letters go to FillRecordList instead.
 */
#include "ui/browser/log_summary.h"

#include "catalog/node_kind.h"
#include "catalog/summary_values.h"
#include "catalog/trend_level.h"
#include "core/database.h"
#include "core/gas_format.h"
#include "core/id_helpers.h"
#include "core/messages.h"
#include "ui/browser/record_lists.h"
#include "widgets/flex_grid.h"

namespace tq {

namespace {

const QString kDashes = QStringLiteral("-----");
const QString kStars = QStringLiteral("*****");
const QColor kGasHeading(224, 224, 224);

// The key's number as the queries bind it: a whole number, else the text itself (which
// matches no SeqNo).
QVariant seqNoOf(const QString &numberText) {
    bool numeric = false;
    // Trimming first lets " 42 " bind as the number 42. Text that does not parse is passed on
    // untrimmed, as a string.
    const qint64 value = numberText.trimmed().toLongLong(&numeric);
    return numeric ? QVariant(value) : QVariant(numberText);
}

QList<DbRow> headRows(Database &db, const QVariant &seqNo) {
    // The query may return several rows; every builder uses only the first.
    return db.query(QStringLiteral("Select * From Log_head Where SeqNo = ?"), {seqNo});
}

void row(FlexGrid &grid, int r, const QString &heading, const QString &value) {
    // The heading goes to column 0 and the value to column 1; rows 1 to 7 pass true and every
    // other row passes false.
    SetGridRow(grid, r, 0, r >= 1 && r <= 7, {heading, value});
}

// The value rows that read as a number get a blank and the unit.
void addUnits(FlexGrid &grid, const QString &unit) {
    // Starting at row 9 keeps units off the identity rows and off the gas title in row 8. With a
    // unit text U, a value "12.5" becomes "12.5 U".
    for (int r = 9; r < grid.Rows(); ++r) {
        const QString text = grid.TextMatrix(r, 1);
        if (ParseNumber(text))
            grid.SetTextMatrix(r, 1, text + QLatin1Char(' ') + unit);
    }
}

void formatTrendSummary(FlexGrid &grid, bool intervalLayout) {
    const int last = grid.Rows() - 1;
    const int lastCol = grid.Cols() - 1;
    // Column alignments come before the cell ranges so the later SetCellAlignment calls override
    // them: the heading row and the value cells from row 8 down end up centred.
    for (int c = 1; c <= lastCol; ++c) {
        grid.SetColAlignment(c, FlexAlign::LeftCenter);
        grid.SetCellBackColor(8, c, kGasHeading);
    }
    grid.SetColAlignment(-1, FlexAlign::LeftCenter);
    grid.SetCellAlignment(0, 0, 0, lastCol, FlexAlign::CenterCenter);
    grid.SetCellAlignment(8, 1, last, lastCol, FlexAlign::CenterCenter);
    // Rows 11 and 13 go back to left alignment in every column, undoing the centring just applied
    // to them.
    if (intervalLayout) {
        grid.SetCellAlignment(11, 0, 11, lastCol, FlexAlign::LeftCenter);
        grid.SetCellAlignment(13, 0, 13, lastCol, FlexAlign::LeftCenter);
    }
    // The loop starts at 1, so row 0 keeps the merge that beginTrendGrid set; only rows 1 to 7
    // merge.
    for (int r = 1; r <= last; ++r)
        grid.SetMergeRow(r, r <= 7);
}

// The rows every trend and snapshot summary begins with.
void identityRows(FlexGrid &grid, const DbRow &head, const QString &dateHeading,
                  const QString &dates) {
    // The caller chooses the heading of row 2. Blank serial, station and user IDs are shown as
    // BlankToDashes renders their field kind.
    const SummaryRow h{head};
    row(grid, 1, LoadMessage(5606), h.text(QStringLiteral("Names")));
    row(grid, 2, dateHeading, dates);
    row(grid, 3, LoadMessage(5608),
        BlankToDashes(h.text(QStringLiteral("SerialNo")), IdFieldKind::Serial));
    row(grid, 4, LoadMessage(5609),
        BlankToDashes(h.text(QStringLiteral("StationID")), IdFieldKind::Station));
    row(grid, 5, LoadMessage(5610),
        BlankToDashes(h.text(QStringLiteral("UserID")), IdFieldKind::User));
}

// Sets only the shape and the heading row. A builder that finds no head returns right after this.
void beginTrendGrid(FlexGrid &grid, int rows) {
    grid.SetCols(2);
    grid.SetRows(rows);
    grid.SetMergeCells(FlexMerge::RestrictRows);
    SetGridRow(grid, 0, 0, false, {LoadMessage(5604), LoadMessage(5605)});
    grid.SetMergeRow(0, true);
}

// "G" interval trend and "a" bar-hole trend.
void intervalSummary(FlexGrid &grid, Database &db, const QVariant &seqNo, bool barHole) {
    // 18 rows: the heading, rows 1 to 7, the gas title in row 8 and value rows 9 to 17.
    beginTrendGrid(grid, 18);
    const QList<DbRow> heads = headRows(db, seqNo);
    if (heads.isEmpty())
        return;
    const SummaryRow h{heads.front()};
    // The start date is followed by message 5676. The last date is appended only when Last is set
    // and is not the empty log date.
    QString dates = h.date(QStringLiteral("Dates")) + LoadMessage(5676);
    if (!heads.front().isNull(QStringLiteral("Last")) &&
        heads.front().date(QStringLiteral("Last")) != Date::emptyLogDate())
        dates += h.date(QStringLiteral("Last"));
    identityRows(grid, heads.front(), LoadMessage(5607), dates);
    // A bar-hole trend shows dashes in both cells of row 6 in place of the data count.
    if (barHole)
        row(grid, 6, kDashes, kDashes);
    else
        row(grid, 6, LoadMessage(5611), h.number(QStringLiteral("Dcount")));
    row(grid, 7, LoadMessage(5612), h.number(QStringLiteral("Interval")));
    // With the gas disabled, each value passed through `enabled` becomes dashes, while the
    // headings stay.
    const bool on = h.gasEnabled();
    const auto enabled = [on](const QString &text) { return on ? text : kDashes; };
    const auto checked = [&](const QString &column) {
        return enabled(CheckOverRange(h.gas(column), h.fullScale()));
    };
    row(grid, 8, LoadMessage(5750), h.gasTitle());
    row(grid, 9, LoadMessage(5613), checked(QStringLiteral("Gas1Avr")));
    row(grid, 10, LoadMessage(5614), checked(QStringLiteral("Gas1Max")));
    // A null Gas1MaxDate falls back to the empty log date, so FormatEventTime always gets a date.
    row(grid, 11, LoadMessage(5663),
        enabled(FormatEventTime(float(heads.front().real(QStringLiteral("Gas1Max"))),
                                heads.front().isNull(QStringLiteral("Gas1MaxDate"))
                                    ? Date::emptyLogDate()
                                    : heads.front().date(QStringLiteral("Gas1MaxDate")))));
    // Rows 12 and 13 hold stars whatever the head contains.
    row(grid, 12, LoadMessage(5615), kStars);
    row(grid, 13, LoadMessage(5664), kStars);
    row(grid, 14, LoadMessage(5642), enabled(h.gas(QStringLiteral("Gas1Warning"))));
    row(grid, 15, LoadMessage(5643), enabled(h.gas(QStringLiteral("Gas1Alarm"))));
    row(grid, 16, LoadMessage(5644), enabled(h.gas(QStringLiteral("Gas1STEL"))));
    row(grid, 17, LoadMessage(5645), enabled(h.gas(QStringLiteral("Gas1TWA"))));
    addUnits(grid, h.text(QStringLiteral("Gas1Unit")));
    formatTrendSummary(grid, true);
}

// "K" alarm trend, with the reading at the alarm moment from its trend file in `dataFolder`.
void alarmSummary(FlexGrid &grid, Database &db, const QString &dataFolder, const QVariant &seqNo) {
    // Computed before the grid is touched. Only a key whose number parsed as a whole number
    // (LongLong from seqNoOf) reads the trend file; any other key gets the no-value code.
    const float alarmValue = seqNo.typeId() == QMetaType::LongLong
                                 ? CheckTrendLevels(db, dataFolder, seqNo.toLongLong())
                                 : CodeValue(ReadingCode::NoValue);
    beginTrendGrid(grid, 14);
    const QList<DbRow> heads = headRows(db, seqNo);
    if (heads.isEmpty())
        return;
    const SummaryRow h{heads.front()};
    identityRows(grid, heads.front(), LoadMessage(5616), h.date(QStringLiteral("Dates")));
    row(grid, 6, LoadMessage(5611), h.number(QStringLiteral("Dcount")));
    row(grid, 7, LoadMessage(5612), h.number(QStringLiteral("Interval")));
    const bool on = h.gasEnabled();
    const auto enabled = [on](const QString &text) { return on ? text : kDashes; };
    row(grid, 8, LoadMessage(5750), h.gasTitle());
    // The alarm-moment reading is formatted with the head's decimals and then goes through the
    // same over-range check as the stored values.
    row(grid, 9, LoadMessage(5605),
        enabled(CheckOverRange(FormatGasValue(alarmValue, h.decimals()), h.fullScale())));
    row(grid, 10, LoadMessage(5642), enabled(h.gas(QStringLiteral("Gas1Warning"))));
    row(grid, 11, LoadMessage(5643), enabled(h.gas(QStringLiteral("Gas1Alarm"))));
    row(grid, 12, LoadMessage(5644), h.gas(QStringLiteral("Gas1STEL")));
    row(grid, 13, LoadMessage(5645), h.gas(QStringLiteral("Gas1TWA")));
    addUnits(grid, h.text(QStringLiteral("Gas1Unit")));
    formatTrendSummary(grid, false);
}

// "c" snapshot: the head, then the newest reading of the log.
void snapshotSummary(FlexGrid &grid, Database &db, const QVariant &seqNo) {
    // Ten rows: the heading, rows 1 to 7, the gas title in row 8 and one reading in row 9.
    beginTrendGrid(grid, 10);
    const QList<DbRow> heads = headRows(db, seqNo);
    // Without a head, headSeqNo stays 0 and `on` stays false. The reading query then still runs
    // with RelNo 0, and any value it finds shows as dashes.
    qint64 headSeqNo = 0;
    bool on = false;
    if (!heads.isEmpty()) {
        const SummaryRow h{heads.front()};
        identityRows(grid, heads.front(), LoadMessage(5607), h.date(QStringLiteral("Dates")));
        row(grid, 6, kDashes, kDashes);
        row(grid, 7, kDashes, kDashes);
        on = h.gasEnabled();
        headSeqNo = heads.front().integer(QStringLiteral("SeqNo"));
    }
    // Newest by date, with ties going to the higher SeqNo; Limit 1 keeps a single row.
    const QList<DbRow> readings =
        db.query(QStringLiteral("Select * From SnapShot Where RelNo = ? "
                                "Order By Dates Desc, SeqNo Desc Limit 1"),
                 {headSeqNo});
    if (!readings.isEmpty()) {
        const SummaryRow s{readings.front()};
        row(grid, 8, LoadMessage(5750), s.gasTitle());
        row(grid, 9, LoadMessage(5680),
            on ? CheckOverRange(s.gas(QStringLiteral("Gas1val")), s.fullScale()) : kDashes);
        addUnits(grid, s.text(QStringLiteral("Gas1Unit")));
    }
    // Runs even when neither a head nor a reading was found.
    formatTrendSummary(grid, false);
}

} // namespace

void FillFolderSummary(FlexGrid &grid) {
    grid.SetCols(2);
    grid.SetRows(2);
    SetGridRow(grid, 0, 0, false, {LoadMessage(5604), LoadMessage(5605)});
    SetGridRow(grid, 1, 0, false, {LoadMessage(5622), LoadMessage(5623)});
    grid.SetColAlignment(-1, FlexAlign::LeftCenter);
    grid.SetCellAlignment(0, 0, 0, grid.Cols() - 1, FlexAlign::CenterCenter);
}

bool FillLogSummary(FlexGrid &grid, Database &db, const QString &dataFolder, const QString &key) {
    // Clearing and then resetting to 2x2 gives the form that any letter no branch handles leaves
    // standing.
    grid.Clear();
    grid.SetCols(2);
    grid.SetRows(2);
    grid.SetTextMatrix(0, 0, LoadMessage(5105));
    grid.SetTextMatrix(0, 1, LoadMessage(5106));
    const QString letter = AfterLastBlank(key);
    const QVariant seqNo = seqNoOf(DropLastTwo(key));
    const auto folder = KindOfFolder(letter);
    // Grouping letters, and every folder kind except bar-hole trend, bump test and snapshot, get
    // the folder form. Those three types fall through to the letter dispatch.
    if (IsGroupingLetter(letter) ||
        (folder && folder->type != LogType::BarHoleTrend && folder->type != LogType::BumpTest &&
         folder->type != LogType::Snapshot)) {
        FillFolderSummary(grid);
        return false;
    }
    if (letter == QLatin1String("G") || letter == QLatin1String("a"))
        intervalSummary(grid, db, seqNo, letter == QLatin1String("a"));
    else if (letter == QLatin1String("K"))
        alarmSummary(grid, db, dataFolder, seqNo);
    else if (letter == QLatin1String("c"))
        snapshotSummary(grid, db, seqNo);
    else if (IsRecordListLetter(letter))
        FillRecordList(grid, db, seqNo, letter);
    // Also returns true for a letter no branch handles.
    return true;
}

} // namespace tq
