/*
 * Writes the dated record lists: the calibration history and the bump test from a loaded history
 * object, and the four event lists from rows read out of the database. Both paths share writeHead
 * for the title, four property lines, an empty line and the headings. Each event list is described
 * by an EventKind entry in a static table: its detail table, title, headings, and a function that
 * turns one row into its trailing cells. WriteEventText looks up the kind, reads the Log_Head row
 * and then the detail rows, and wraps each row in EntryCells so that a failing column is reported
 * with its entry number.
 */
#include "export/record_export.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/messages.h"
#include "core/storage_fault.h"
#include "export/export_lines.h"
#include "logs/events/clsHistory.h"
#include "logs/trend/gas_title.h"
#include "logs/trend/log_header.h"

#include <functional>
#include <vector>

namespace tq {

using namespace exporting;

namespace {

// Title and the four header lines of every record list, then the empty line and the
// headings.
void writeHead(TextWriter &out, const char *kind, const QString &serialNo, const QString &stationId,
               const QString &userId, const QString &dates, const QStringList &headings) {
    // The kind is a narrow literal read as Latin-1 into the title.
    out.line({QStringLiteral("TQ-6200 Data Sample (%1)").arg(QLatin1String(kind))});
    out.property(5608, serialNo);
    out.property(5609, stationId);
    out.property(5610, userId);
    out.property(5668, dates);
    out.empty();
    // The number and date headings come first and the caller's headings follow them, so each
    // list's own columns start at the third cell.
    out.line(QStringList{LoadMessage(5620), LoadMessage(5621)} + headings);
}

// Only the stored values 2 and 1 give a verdict; any other value, including 0, is written as the
// no-level dashes.
QString judgment(float judge) {
    if (judge == 2)
        return QStringLiteral("PASS");
    if (judge == 1)
        return QStringLiteral("FAIL");
    return kNoLevel;
}

// One stored event list: its table, title, headings and the cells of a row after the
// number and the date.
struct EventKind {
    LogType logType;
    const char *table;
    const char *title;
    QStringList headings;
    // This function returns only the columns after the number and the date. It may throw TqError
    // for a missing or unfitting value, which EntryCells rewords.
    std::function<QStringList(const DbRow &)> cells;
};

// The table is built once on first use and lives for the rest of the run, so eventKindOf can
// return pointers into it.
const std::vector<EventKind> &eventKinds() {
    // The alarm and trouble lists share this function, so their rows differ only in table, title
    // and headings.
    static const auto gasEvent = [](const DbRow &row) {
        return QStringList{row.text(QStringLiteral("GasName")), EntryEventWord(row)};
    };
    static const std::vector<EventKind> kinds = {
        {LogType::AlarmEvents,
         "Alarm_Event",
         "Alarm Events",
         {QStringLiteral("Gas"), QStringLiteral("Event")},
         gasEvent},
        {LogType::TroubleEvents,
         "Trouble_Event",
         "Trouble Events",
         {QStringLiteral("Gas/Body"), QStringLiteral("Event")},
         gasEvent},
        {LogType::PowerEvents,
         "Power_Event",
         "Power Events",
         {QStringLiteral("Power")},
         [](const DbRow &row) { return QStringList{EntryPowerWord(row)}; }},
        {LogType::SensorChange,
         "SensorChange",
         "Sensor History",
         {QStringLiteral("SensorNO"), QStringLiteral("Model"), QStringLiteral("Gas")},
         [](const DbRow &row) {
             return QStringList{row.text(QStringLiteral("Gas1SerialNO")),
                                row.text(QStringLiteral("Gas1Model")), EntryGasTitle(row, kMark)};
         }},
    };
    return kinds;
}

// A kind not in the table, or no kind at all, gives null, because an empty optional never equals a
// LogType. The callers then write or read nothing.
const EventKind *eventKindOf(std::optional<LogType> logType) {
    for (const EventKind &k : eventKinds()) {
        if (k.logType == logType)
            return &k;
    }
    return nullptr;
}

} // namespace

QString EntryEventWord(const DbRow &row) {
    // A missing or unfitting Alarm_Type throws instead of producing a status word.
    return StatusCodeText(row.requiredInteger<qint16>(QStringLiteral("Alarm_Type")));
}

QString EntryPowerWord(const DbRow &row) {
    return row.requiredBoolean(QStringLiteral("Power_Type")) ? QStringLiteral("ON")
                                                             : QStringLiteral("OFF");
}

QString EntryGasTitle(const DbRow &row, const QString &mark) {
    const QString name = row.text(QStringLiteral("Gas1Name"));
    const QString unit = row.text(QStringLiteral("Gas1Unit"));
    // A gas without a name has a title without its scale: nothing else is read.
    if (name.trimmed().isEmpty())
        return MakeGasTitle(name, unit, 0, 0, mark);
    // Full scale and decimals are required here, so a named gas never gets a title with a scale
    // the row does not hold.
    return MakeGasTitle(name, unit, row.requiredSingle(QStringLiteral("Gas1Full")),
                        row.requiredInteger<qint16>(QStringLiteral("Gas1Point")), mark);
}

// Null is checked first, so date() is called only on a column that holds a value.
std::optional<Date> StoredDate(const DbRow &row, const QString &column) {
    if (row.isNull(column))
        return std::nullopt;
    return row.date(column);
}

// The callback runs inside the try, so a failure in any column of entry n is rethrown with n. Only
// TqError is caught; any other exception passes through unchanged.
QStringList EntryCells(qint64 n, const std::function<QStringList()> &cells) {
    try {
        return cells();
    } catch (const TqError &error) {
        // The column and the value it holds are for the serial log: a person reads words.
        throw WordedError(ErrorKind::TypeMismatch,
                          LoadMessage(30104, {QString::number(n), LoadMessage(30107)}),
                          error.message());
    }
}

DbRow EventLogHead(Database &db, qint64 seqNo) {
    // The key is bound as a parameter, not spliced into the statement text.
    const QList<DbRow> heads = db.query(
        QStringLiteral(
            "Select SeqNo, SerialNo, StationID, UserID, Dates From Log_Head Where SeqNo=?"),
        {seqNo});
    // The header of a log that is not stored cannot be written: never a text of nothing.
    if (heads.isEmpty())
        throw TqError(ErrorKind::Database,
                      QStringLiteral("The log %1 is not in the database").arg(seqNo));
    // If more than one row matched the key, the first row returned is used.
    return heads.first();
}

// The table name comes from the fixed kind table and is spliced into the statement; relNo is bound
// as a parameter.
QList<DbRow> EventLogRows(Database &db, LogType logType, qint64 relNo) {
    const EventKind *kind = eventKindOf(logType);
    // A kind not in the table returns an empty list without querying the database.
    if (!kind)
        return {};
    // Newest first; entries of one second keep the order they were stored in.
    return db.query(QStringLiteral("Select * From %1 Where RelNo=? Order By Dates Desc, SeqNo Asc")
                        .arg(QLatin1String(kind->table)),
                    {relNo});
}

void WriteHistoryText(const ExportRequest &request, ExportSink &sink) {
    // When no history was loaded, an empty local history is read instead, so the head lines are
    // still written.
    const clsHistory emptyLog;
    const clsHistory &log = request.logs.history ? *request.logs.history : emptyLog;
    // Comparing the optional with BumpTest is false when there is no type, so anything but a bump
    // test is written as a calibration history.
    const bool bump = request.logType == LogType::BumpTest;
    TextWriter out(request, sink);
    // GasCells reads gas slot 0 once; every reading below uses its decimals, full scale and unit.
    const GasCells gas(log);
    const auto header = [&](LogHeaderItem code) { return log.GasBaseInfo(qint32(code)); };

    // The headings put an empty cell over the label column and the gas title over the readings,
    // matching the third and fourth cells of each entry line.
    writeHead(out, bump ? "Bump Test" : "Cal. History", header(LogHeaderItem::SerialNo).toString(),
              header(LogHeaderItem::StationID).toString(), header(LogHeaderItem::UserID).toString(),
              ExportStoredDate(KnownDate(log.header().Dates)),
              {QString(), GetGasTitle(log, 0, kMark)});
    // A reading with its unit in one cell, as on the first line of every entry.
    const auto reading = [&](QStringList cells, float value) {
        // The Lel unit code is fixed here instead of being taken from the log, and the unit stays
        // in the reading's cell whatever the Save As entry.
        gas.sample(cells, value, CodeValue(ReadingCode::Lel), false);
        return cells;
    };
    const qint32 count = log.DataCount();
    // Each entry takes two lines, or three for a bump test. The number and date appear only on the
    // first line; later lines leave those two cells empty.
    for (qint32 i = 0; i < count; ++i) {
        const QString number = QString::number(i + 1);
        const QString date = ExportStoredDate(log.Dates(i));
        if (bump) {
            out.line(reading({number, date, LoadMessage(5682)}, log.Before(0, i)));
            out.line(reading({QString(), QString(), LoadMessage(5681)}, log.After(0, i)));
            // The verdict line has no reading, so judgment's word goes directly into the reading
            // column.
            out.line({QString(), QString(), LoadMessage(5683), judgment(log.Judge(0, i))});
        } else {
            out.line(reading({number, date, LoadMessage(5633)}, log.Before(0, i)));
            out.line(reading({QString(), QString(), LoadMessage(5634)}, log.After(0, i)));
        }
    }
}

void WriteEventText(const ExportRequest &request, ExportSink &sink) {
    const EventKind *kind = eventKindOf(request.logType);
    if (!kind)
        return;
    // The database is opened read-only and the head is read before anything is written, so a
    // missing head throws while the sink is still empty.
    Database db(request.store.DatabasePath, Database::Access::ReadOnly);
    const DbRow head = EventLogHead(db, request.seqNo);
    TextWriter out(request, sink);
    writeHead(out, kind->title, head.text(QStringLiteral("SerialNo")),
              head.text(QStringLiteral("StationID")), head.text(QStringLiteral("UserID")),
              ExportStoredDate(StoredDate(head, QStringLiteral("Dates"))), kind->headings);
    // The detail rows are found by the head's SeqNo, which they hold as RelNo.
    const QList<DbRow> rows = EventLogRows(db, kind->logType, request.seqNo);
    // number counts rows in the query's order, newest first, so entry 1 is the newest.
    qint64 number = 0;
    for (const DbRow &row : rows) {
        ++number;
        // The date is also read inside the callback, so any failure while building the row is
        // reported with its entry number.
        out.line(EntryCells(number, [&] {
            return QStringList{QString::number(number),
                               ExportStoredDate(StoredDate(row, QStringLiteral("Dates")))} +
                   kind->cells(row);
        }));
    }
}

} // namespace tq
