/*
 * Shows the newest records of one stored log family in the summary grid. A fixed table of six
 * layouts, found by the key letter, gives each family its database table, headings and record
 * count to show. It also gives how a record becomes cell texts and the closing row that reports
 * the total. FillRecordList reads the log's head for its SeqNo and, where the layout asks, for the
 * gas title and decimals. It then counts the records with that RelNo, reads only the newest ones,
 * writes them below the heading, and finally sets alignment and turns merging off.
 * IsRecordListLetter answers from the same table, so any letter it accepts finds a layout.
 */
#include "ui/browser/record_lists.h"

#include "catalog/summary_values.h"
#include "core/database.h"
#include "core/gas_format.h"
#include "widgets/flex_grid.h"

#include <array>
#include <functional>

namespace tq {

namespace {

const QString kDashes = QStringLiteral("-----");
const QString kNoGas = QStringLiteral("----(---)");

// What the record texts of a calibration history or bump test need of the head.
struct HeadGas {
    // When this equals kNoGas, every record shows dashes for its readings.
    QString title;
    qint16 decimals = 0;
};

// A reading and its unit; `withUnit` says whether this value keeps it. A left-out unit
// leaves the blank ("----- ").
QString reading(const DbRow &record, const QString &column, const HeadGas &gas,
                const std::function<bool(float)> &withUnit) {
    // The blank is always added. With withUnit false, for example, the cell ends in a trailing
    // space after the number.
    const float value = float(record.real(column));
    return FormatGasValue(value, gas.decimals) + QLatin1Char(' ') +
           (withUnit(value) ? record.text(QStringLiteral("Gas1Unit")) : QString());
}

// A calibration reading keeps its unit only above the no-value code. A bump reading keeps it for
// every value except exactly that code.
bool calibrationUnit(float value) {
    return value > CodeValue(ReadingCode::NoValue);
}
bool bumpUnit(float value) {
    return value != CodeValue(ReadingCode::NoValue);
}

QStringList calibrationTexts(const DbRow &record, const HeadGas &gas, bool bump) {
    const QString date = SummaryRow{record}.date(QStringLiteral("Dates"));
    // Calibration and bump rows both get these same four cells here.
    if (gas.title == kNoGas)
        return {date, gas.title, kDashes, kDashes};
    const auto unit = bump ? bumpUnit : calibrationUnit;
    QStringList texts{date, gas.title, reading(record, QStringLiteral("Gas1Before"), gas, unit),
                      reading(record, QStringLiteral("Gas1After"), gas, unit)};
    // Dashes when the before reading is the no-value code; otherwise PASS when Gas1Judge is 2 and
    // FAIL for any other value.
    if (bump)
        texts << (float(record.real(QStringLiteral("Gas1Before"))) ==
                          CodeValue(ReadingCode::NoValue)
                      ? kDashes
                  : record.integer(QStringLiteral("Gas1Judge")) == 2 ? QStringLiteral("PASS")
                                                                     : QStringLiteral("FAIL"));
    return texts;
}

// One log family's list.
struct Layout {
    // Compared case-sensitively by layoutOf.
    const char *letter;
    const char *table;
    QStringList headings;
    // Also picks the closing row: 10 when this is 8, else 13.
    int shown;    // records shown beyond 10
    bool headGas; // the record texts use the head's gas title
    // Alignment: all columns, then the exceptions.
    FlexAlign all;
    // Applied after `all`, overriding it column by column.
    std::vector<std::pair<int, FlexAlign>> columns;
    std::function<QStringList(const DbRow &record, const HeadGas &gas)> texts;
    // Builds the closing row from the total count, starting with "..." in column 0.
    std::function<QStringList(qint64 n)> closing;
};

// For n = 25 this gives "..." and "Total 25 Datas".
QStringList totalInOneCell(qint64 n) {
    return {QStringLiteral("..."), QStringLiteral("Total %1 Datas").arg(n)};
}
QStringList totalInTwoCells(qint64 n) {
    return {QStringLiteral("..."), QStringLiteral("Total"), QStringLiteral("%1 Datas").arg(n)};
}
QStringList totalInThreeCells(qint64 n) {
    return {QStringLiteral("..."), QStringLiteral("Total"), QString::number(n),
            QStringLiteral("Datas")};
}

QStringList eventTexts(const DbRow &record, const HeadGas &) {
    return {SummaryRow{record}.date(QStringLiteral("Dates")),
            record.text(QStringLiteral("GasName")), SummaryRow{record}.eventWord()};
}

const std::array<Layout, 6> &layouts() {
    using A = FlexAlign;
    // A function-local static is built once on the first call, so the pointers that layoutOf
    // returns stay valid for the whole program.
    static const std::array<Layout, 6> all{{
        {"Q",
         "SensorChange",
         {"DateTime", "Model", "SensorNO", "Gas"},
         8,
         false,
         A::LeftCenter,
         {{3, A::CenterCenter}},
         [](const DbRow &r, const HeadGas &) {
             return QStringList{SummaryRow{r}.date(QStringLiteral("Dates")),
                                r.text(QStringLiteral("Gas1Model")),
                                r.text(QStringLiteral("Gas1SerialNO")), SummaryRow{r}.gasTitle()};
         },
         totalInOneCell},
        {"P",
         "Power_Event",
         {"DateTime", "Power"},
         8,
         false,
         A::CenterCenter,
         {{0, A::LeftCenter}, {1, A::LeftCenter}},
         [](const DbRow &r, const HeadGas &) {
             return QStringList{SummaryRow{r}.date(QStringLiteral("Dates")), SummaryRow{r}.power()};
         },
         totalInOneCell},
        {"W",
         "Trouble_Event",
         {"DateTime", "Gas/Body", "Event"},
         8,
         false,
         A::LeftCenter,
         {},
         eventTexts,
         totalInTwoCells},
        {"V",
         "Alarm_Event",
         {"DateTime", "Gas", "Event"},
         8,
         false,
         A::LeftCenter,
         {},
         eventTexts,
         totalInTwoCells},
        {"H",
         "cHistory",
         {"DateTime", "Gas", "Before", "After"},
         10,
         true,
         A::CenterCenter,
         {{0, A::LeftCenter}, {1, A::LeftCenter}},
         [](const DbRow &r, const HeadGas &gas) { return calibrationTexts(r, gas, false); },
         totalInThreeCells},
        {"b",
         "Bump",
         {"DateTime", "Gas", "Test Result", "Concentration", "Judge"},
         10,
         true,
         A::CenterCenter,
         {{0, A::LeftCenter}, {1, A::LeftCenter}},
         [](const DbRow &r, const HeadGas &gas) { return calibrationTexts(r, gas, true); },
         totalInThreeCells},
    }};
    return all;
}

// A linear search over the six layouts; an unknown letter gives nullptr.
const Layout *layoutOf(const QString &letter) {
    for (const Layout &layout : layouts())
        if (letter == QLatin1String(layout.letter))
            return &layout;
    return nullptr;
}

} // namespace

bool IsRecordListLetter(const QString &letter) {
    return layoutOf(letter) != nullptr;
}

void FillRecordList(FlexGrid &grid, Database &db, const QVariant &seqNo, const QString &letter) {
    const Layout *layout = layoutOf(letter);
    // An unknown letter leaves the grid exactly as the caller left it.
    if (!layout)
        return;
    grid.SetCols(int(layout->headings.size()));
    grid.SetRows(2);
    grid.SetMergeCells(FlexMerge::RestrictRows);
    SetGridRow(grid, 0, 0, false, layout->headings);

    // With no head, headSeqNo stays 0 and the gas title stays empty, so the count and the records
    // are those with RelNo 0.
    qint64 headSeqNo = 0;
    HeadGas gas;
    const QList<DbRow> heads =
        db.query(QStringLiteral("Select * From Log_head Where SeqNo = ?"), {seqNo});
    if (!heads.isEmpty()) {
        headSeqNo = heads.front().integer(QStringLiteral("SeqNo"));
        if (layout->headGas) {
            gas.title = SummaryRow{heads.front()}.gasTitle();
            gas.decimals = SummaryRow{heads.front()}.decimals();
        }
    }
    // Only the newest records are read, however many the log holds.
    const QString table = QLatin1String(layout->table);
    // The table name is inserted as text, taken only from the fixed layouts; the RelNo is bound.
    const qint64 n =
        db.scalar(QStringLiteral("Select Count(*) From %1 Where RelNo = ?").arg(table), {headSeqNo})
            .toLongLong();
    if (n >= 1) {
        // Up to 10 records are all shown; above that, only layout->shown. For n = 25 in a
        // sensor-change log: 8 records in rows 1 to 8, row 9 blank and the total in row 10, 11
        // rows in all.
        const qint64 shown = n <= 10 ? n : layout->shown;
        const QList<DbRow> records = db.query(
            QStringLiteral("Select * From %1 Where RelNo = ? Order By Dates Desc, SeqNo Desc "
                           "Limit ?")
                .arg(table),
            {headSeqNo, shown});
        // For a calibration history or bump test with n = 25: records in rows 1 to 10, rows 11 and
        // 12 blank, and the total in row 13, 14 rows in all.
        const int closingRow = layout->shown == 8 ? 10 : 13;
        grid.SetRows(n <= 10 ? int(n) + 1 : closingRow + 1);
        for (int i = 0; i < int(records.size()); ++i)
            SetGridRow(grid, i + 1, 0, false, layout->texts(records[i], gas));
        if (n > 10)
            SetGridRow(grid, closingRow, 0, false, layout->closing(n));
    }
    // Whole-grid alignment first, then the per-column exceptions, then the heading row centred;
    // each later call overrides the earlier ones.
    grid.SetColAlignment(-1, layout->all);
    for (const auto &[column, align] : layout->columns)
        grid.SetColAlignment(column, align);
    grid.SetCellAlignment(0, 0, 0, grid.Cols() - 1, FlexAlign::CenterCenter);
    // Merging is off in every row, the heading included.
    for (int r = 0; r < grid.Rows(); ++r)
        grid.SetMergeRow(r, false);
}

} // namespace tq
