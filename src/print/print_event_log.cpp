// The event logs and the sensor history, read from the database with the export's query.
#include "core/database.h"
#include "core/gas_format.h"
#include "core/messages.h"
#include "export/record_export.h"
#include "logs/trend/log_header.h"
#include "print/frmPrint.h"
#include "print/print_surface.h"

#include <functional>
#include <vector>

namespace tq {

namespace {

// One printed event list: its headings after "No" and "Date/Time", the columns its rows
// center, and the cells of a row after the number and the date.
struct EventLayout {
    LogType dataType;
    QStringList headings;
    std::vector<int> centered;
    // Every layout gives as many cells as it has headings, so each row lines up under the heading
    // built from "No", "Date/Time" and these.
    std::function<QStringList(const DbRow &)> cells;
};

// Built once on first call, the static list is searched in order. Any other type, or none, gives
// nullptr. The pointer refers into the static vector and stays valid.
const EventLayout *layoutOf(std::optional<LogType> dataType) {
    // Alarm and trouble events share it: gas name, then the event word.
    static const auto gasEvent = [](const DbRow &row) {
        return QStringList{row.text(QStringLiteral("GasName")), EntryEventWord(row)};
    };
    static const std::vector<EventLayout> layouts = {
        {LogType::AlarmEvents, {QStringLiteral("Gas"), QStringLiteral("Event")}, {0}, gasEvent},
        {LogType::TroubleEvents,
         {QStringLiteral("Gas/Body"), QStringLiteral("Event")},
         {0},
         gasEvent},
        {LogType::PowerEvents,
         {QStringLiteral("Power")},
         {0},
         [](const DbRow &row) { return QStringList{EntryPowerWord(row)}; }},
        {LogType::SensorChange,
         {QStringLiteral("Model"), QStringLiteral("SensorNO"), QStringLiteral("Gas")},
         {0, 4},
         [](const DbRow &row) {
             // Index 4 in `centered` is this gas title, since columns run No, Date/Time, Model,
             // SensorNO, Gas.
             return QStringList{row.text(QStringLiteral("Gas1Model")),
                                row.text(QStringLiteral("Gas1SerialNO")),
                                EntryGasTitle(row, SystemDecimalMark())};
         }},
    };
    for (const EventLayout &layout : layouts) {
        if (layout.dataType == dataType)
            return &layout;
    }
    return nullptr;
}

} // namespace

void frmPrint::PrintEventLog(PrintSurface &target) {
    // Seven edges make six columns: number, date and up to four cells of a layout.
    SetColumns(target, {0.02, 0.10, 0.40, 0.55, 0.70, 0.85, 1.00});
    SetAlign(3);
    target.SetForeColor(0);
    PrintEmptyRow(target);
    PrintEmptyRow(target);
    const EventLayout *layout = layoutOf(m_request.logType());
    // An unknown type prints only the two empty rows and never opens the database.
    if (!layout)
        return;

    Database db(m_store.DatabasePath, Database::Access::ReadOnly);
    const DbRow head = EventLogHead(db, m_request.SeqNo);
    // The title row centers its first three columns, then they return to 0 for the property rows.
    for (std::size_t c = 0; c < 3; ++c)
        ColumnAlign[c] = 1;
    PrintRow(target, {LoadMessage(5604), QString(), LoadMessage(5605)});
    for (std::size_t c = 0; c < 3; ++c)
        ColumnAlign[c] = 0;
    Rule(target);
    PrintEmptyRow(target);
    const auto property = [&](int label, const QString &value) {
        PrintRow(target, {LoadMessage(label), QString(), value});
    };
    property(5608, head.text(QStringLiteral("SerialNo")));
    property(5609, head.text(QStringLiteral("StationID")));
    property(5610, head.text(QStringLiteral("UserID")));
    property(5668, StoredDateText(StoredDate(head, QStringLiteral("Dates"))));
    PrintEmptyRow(target);
    PrintEmptyRow(target);

    const QList<DbRow> rows = EventLogRows(db, layout->dataType, m_request.SeqNo);
    // With no entries, the header block is printed, but no table heading or rule.
    if (rows.isEmpty())
        return;
    const QStringList heading =
        QStringList{LoadMessage(5620), LoadMessage(5621)} + layout->headings;
    const auto printHeading = [&] {
        SetAlign(1);
        PrintRow(target, heading);
        SetAlign(0);
        for (int c : layout->centered)
            ColumnAlign[std::size_t(c)] = 1;
        Rule(target);
    };
    printHeading();
    const qint64 count = rows.size();
    // n runs from 1 so that it serves both as the printed number and, less one, as the index into
    // rows.
    for (qint64 n = 1; n <= count; ++n) {
        const DbRow &row = rows[n - 1];
        PrintRow(target, EntryCells(n, [&] {
                     return QStringList{QString::number(n),
                                        StoredDateText(StoredDate(row, QStringLiteral("Dates")))} +
                            layout->cells(row);
                 }));
        // The heading is repeated only when BreakPage starts a page while entries remain.
        if (BreakPage(target, n < count))
            printHeading();
    }
}

} // namespace tq
