/*
 * Fills a grid with the events of one stored log. The log is found by its head row in Log_head,
 * and its records are those whose RelNo equals that head's SeqNo, newest first. A table of
 * layouts, one per kind, gives the event table to read, the extra headings, and how a record
 * becomes cells. FillEventTable serves alarm, trouble and power events. FillSensorChangeTable
 * serves sensor changes and also fills a two-column summary from the head row.
 */
#include "ui/dataview/event_tables.h"

#include "catalog/summary_values.h"
#include "core/database.h"
#include "core/gas_format.h"
#include "core/messages.h"
#include "widgets/flex_grid.h"

#include <functional>
#include <optional>

namespace tq {
namespace {

// One row of the layout table; texts must return exactly as many cells as there are headings.
struct EventLayout {
    LogType logType;
    const char *table;
    QStringList headings; // after "No" and "Date/Time"
    std::function<QStringList(const DbRow &record)> texts;
};

QStringList gasEventTexts(const DbRow &record) {
    return {record.text(QStringLiteral("GasName")), SummaryRow{record}.eventWord()};
}

// Linear search over the four layouts; an unknown kind yields null. The array is static, so the
// returned pointer stays valid.
const EventLayout *layoutOf(LogType logType) {
    static const EventLayout layouts[] = {
        {LogType::AlarmEvents,
         "Alarm_Event",
         {QStringLiteral("Gas"), QStringLiteral("Event")},
         gasEventTexts},
        {LogType::TroubleEvents,
         "Trouble_Event",
         {QStringLiteral("Gas/Body"), QStringLiteral("Event")},
         gasEventTexts},
        {LogType::PowerEvents,
         "Power_Event",
         {QStringLiteral("Power")},
         [](const DbRow &r) { return QStringList{SummaryRow{r}.power()}; }},
        {LogType::SensorChange,
         "SensorChange",
         {QStringLiteral("Model"), QStringLiteral("SensorNO"), QStringLiteral("Gas")},
         [](const DbRow &r) {
             return QStringList{r.text(QStringLiteral("Gas1Model")),
                                r.text(QStringLiteral("Gas1SerialNO")), SummaryRow{r}.gasTitle()};
         }},
    };
    for (const EventLayout &layout : layouts)
        if (layout.logType == logType)
            return &layout;
    return nullptr;
}

// Only the first matching head row is used; no match yields nullopt.
std::optional<DbRow> headRow(Database &db, qint64 seqNo) {
    const QList<DbRow> heads =
        db.query(QStringLiteral("Select * From Log_head Where SeqNo = ?"), {seqNo});
    if (heads.isEmpty())
        return std::nullopt;
    return heads.front();
}

// Heading row, then the log's records newest first; the caller aligns the columns.
void fillRecords(FlexGrid &table, Database &db, const std::optional<DbRow> &head,
                 const EventLayout &layout) {
    table.Clear();
    // Two fixed columns, number and date, come before the layout's headings; alarm events get four
    // columns.
    table.SetCols(2 + int(layout.headings.size()));
    // The grid starts with just the heading row, so a log without records shows the heading alone.
    table.SetRows(1);
    table.SetMergeCells(FlexMerge::RestrictRows);
    SetGridRow(table, 0, 0, false,
               QStringList{LoadMessage(5620), LoadMessage(5621)} + layout.headings);
    // A head row that is gone lists nothing (no search under a key 0 that names no log).
    if (!head)
        return;
    // Records with the same date are ordered by SeqNo, newest first. The key is bound as a
    // parameter; only the table name is spliced in.
    const QList<DbRow> records =
        db.query(QStringLiteral("Select * From %1 Where RelNo = ? Order By Dates Desc, SeqNo Desc")
                     .arg(QLatin1String(layout.table)),
                 {head->integer(QStringLiteral("SeqNo"))});
    // Three records give four rows, numbered 1 to 3 under the heading.
    if (!records.isEmpty())
        table.SetRows(int(records.size()) + 1);
    for (int i = 0; i < int(records.size()); ++i)
        SetGridRow(table, i + 1, 0, false,
                   QStringList{QString::number(i + 1),
                               SummaryRow{records[i]}.date(QStringLiteral("Dates"))} +
                       layout.texts(records[i]));
}

void alignRecords(FlexGrid &table, std::initializer_list<int> centered) {
    // Column −1 sets every column to left alignment; the listed columns are then centred, and the
    // whole heading row is centred last.
    table.SetColAlignment(-1, FlexAlign::LeftCenter);
    for (const int column : centered)
        table.SetColAlignment(column, FlexAlign::CenterCenter);
    table.SetCellAlignment(0, 0, 0, table.Cols() - 1, FlexAlign::CenterCenter);
}

} // namespace

void FillEventTable(FlexGrid &table, Database &db, qint64 seqNo, LogType logType) {
    const EventLayout *layout = layoutOf(logType);
    // Sensor changes are refused here because their layout also needs a summary grid, which only
    // FillSensorChangeTable fills.
    if (!layout || logType == LogType::SensorChange)
        return;
    fillRecords(table, db, headRow(db, seqNo), *layout);
    alignRecords(table, {0});
}

void FillSensorChangeTable(FlexGrid &table, FlexGrid &summary, Database &db, qint64 seqNo) {
    const std::optional<DbRow> head = headRow(db, seqNo);
    fillRecords(table, db, head, *layoutOf(LogType::SensorChange));
    // Column 4 is the gas title, after No, Date/Time, Model and SensorNO.
    alignRecords(table, {0, 4});

    summary.Clear();
    summary.SetCols(2);
    // With a head row: the heading plus serial number, user and date rows; without one, the
    // heading only.
    summary.SetRows(head ? 4 : 1);
    summary.SetMergeCells(FlexMerge::RestrictRows);
    SetGridRow(summary, 0, 0, false, {LoadMessage(5604), LoadMessage(5605)});
    if (head) {
        const SummaryRow row{*head};
        SetGridRow(summary, 1, 0, false, {LoadMessage(5608), row.text(QStringLiteral("SerialNo"))});
        SetGridRow(summary, 2, 0, false, {LoadMessage(5610), row.text(QStringLiteral("UserID"))});
        SetGridRow(summary, 3, 0, false, {LoadMessage(5668), row.date(QStringLiteral("Dates"))});
    }
    summary.SetColAlignment(-1, FlexAlign::LeftCenter);
    summary.SetCellAlignment(0, 0, 0, 1, FlexAlign::CenterCenter);
}

} // namespace tq
