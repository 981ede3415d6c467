/*
 * Builds, for each printable kind named by a string, a PrintFixture whose PrintRequest is ready
 * for the print job. Trend kinds get an in-memory log and a matching record table. Stored kinds
 * get a Log_Head row plus detail rows written to the given database. lastcal gets only a filled
 * table. MakePrintFixture picks the maker from the kind; each maker fills the shared grid and any
 * log it owns, and sets DataType and the data pointer or SeqNo. PrintType is set last from the
 * "-graph" suffix, and all dates derive from one fixed start, so printed output repeats from run
 * to run.
 */
#include "print_fixtures.h"

#include "core/database.h"
#include "core/gas_format.h"
#include "logs/events/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "widgets/flex_grid.h"

#include <QColor>

#include <map>

namespace tq::test {

namespace {

// Every sample time, head date and stored row date is an offset from this instant, so two runs
// print the same text.
const Date kStart = Date::fromParts(2024, 1, 5, 10, 0, 0);

// All in-memory logs share this head and gas summary; only the log name differs between kinds.
template <typename Log> void fillHead(Log &log, const QString &name) {
    FillPrintedHead(log, {.name = name,
                          .start = kStart,
                          .user = QStringLiteral("USER-NORTH-01"),
                          .station = QStringLiteral("PUMP STATION 2"),
                          .serial = QStringLiteral("TQ62000042"),
                          .interval = 1,
                          .average = 12.4f,
                          .maximum = 180,
                          .maximumAt = kStart.addSeconds(360),
                          .warning = 25,
                          .alarm = 50,
                          .stel = 200,
                          .twa = 25});
}

// Sample i of the alarm trend: below 300 it cycles 5 to 11 (i % 7 added to 5); from 300 on it
// climbs 3 a sample from 5 and stops at 180. For example, i = 358 gives 179, and i = 359 gives
// 182, held to 180, the head's maximum.
float alarmValue(int i) {
    return i < 300 ? 5 + float(i % 7) : float(std::min(180, 5 + (i - 300) * 3)) / 1.0f;
}

// Row 0 is left for headings, so callers pass 1-based rows, and column 0 repeats the row number.
void setGridRow(FlexGrid &grid, int row, const QString &time, const QString &value) {
    grid.SetTextMatrix(row, 0, QString::number(row));
    grid.SetTextMatrix(row, 1, time);
    grid.SetTextMatrix(row, 2, value);
}

// Makes 720 samples one second apart, from 360 s before kStart to 359 s after it. The table gets a
// heading row plus one row per sample, hence 721 rows and i + 1, and shows each value through
// FormatGasValue at one decimal.
void makeAlarm(PrintFixture &f) {
    f.alarm = std::make_unique<clsAlarm>();
    fillHead(*f.alarm, QStringLiteral("al05100000_TQ62000042"));
    f.alarm->setDataCount(720);
    f.grid->SetRows(721);
    f.grid->SetCols(3);
    for (int i = 0; i < 720; ++i) {
        const Date t = kStart.addSeconds(i - 360);
        f.alarm->setDateTimes(i, t);
        f.alarm->setValue(0, i, alarmValue(i));
        setGridRow(*f.grid, i + 1, t.format(QStringLiteral("MM/dd hh:mm:ss")),
                   FormatGasValue(alarmValue(i), 1));
    }
    f.request.DataType = LogType::AlarmTrend;
    f.request.AlarmData = f.alarm.get();
}

// A trend whose value changes at every sample, with a WARNING and, 15 s later, an ALARM in
// every 54 samples (log and record table alike); the table's dates in the general form.
void makeInterval(PrintFixture &f, int samples, LogType type) {
    f.interval = std::make_unique<clsInterval>();
    fillHead(*f.interval, QStringLiteral("iv05100000_TQ62000042"));
    // The log holds at most kSampleEntries - 2 samples, while the table below always gets all
    // `samples` rows, so for large counts the table is longer than the log.
    f.interval->setDataCount(std::min(samples, clsInterval::kSampleEntries - 2));
    // Within every 54 samples there is a WARNING at offset 38 and an ALARM at 53, 15 samples (15
    // s) later; every other sample has none.
    const auto eventAt = [](int i) -> QString {
        return i % 54 == 38   ? QStringLiteral("WARNING")
               : i % 54 == 53 ? QStringLiteral("ALARM")
                              : QString();
    };
    // Counts events among the first n samples: n = 54 gives 2, and n = 100 gives 3 (samples 38, 53
    // and 92).
    const auto eventsIn = [&](int n) {
        qint32 count = 0;
        for (int i = 0; i < n; ++i)
            count += eventAt(i).isEmpty() ? 0 : 1;
        return count;
    };
    // Event entries take their fields only within the count: the count comes first.
    f.interval->setEventCount(
        std::min(eventsIn(f.interval->DataCount()), clsInterval::kEventEntries));
    // Next free event entry; the test against EventCount keeps writes within the capped count set
    // above.
    qint32 events = 0;
    for (qint32 i = 0; i < f.interval->DataCount(); ++i) {
        f.interval->setDateTimes(i, kStart.addSeconds(i));
        // Values step by 3.7 modulo 40, so no two neighbors are equal; for example, i = 11 gives
        // 407 % 400 = 7, i.e. 0.7. The table repeats this formula.
        f.interval->setGasValue(0, i, float((i * 37) % 400) / 10.0f);
        if (!eventAt(i).isEmpty() && events < f.interval->EventCount()) {
            f.interval->setEventDateTimes(events, kStart.addSeconds(i));
            f.interval->setGasEvent(0, events++,
                                    eventAt(i) == QLatin1String("ALARM")
                                        ? CodeValue(ReadingCode::Alarm)
                                        : CodeValue(ReadingCode::Warning));
        }
    }
    f.grid->SetRedraw(false);
    f.grid->SetCols(3);
    // One heading row, one per sample and one extra per event: 54 samples give 54 + 2 + 1 = 57
    // rows.
    f.grid->SetRows(samples + eventsIn(samples) + 1);
    int row = 1;
    for (int i = 0; i < samples; ++i) {
        const QString date = kStart.addSeconds(i).generalDate();
        setGridRow(*f.grid, row++, date, FormatGasValue(float((i * 37) % 400) / 10.0f, 1));
        if (!eventAt(i).isEmpty()) {
            // An event takes its own row right after its sample, with the same date, the event
            // word in the value column and a red background on that cell.
            setGridRow(*f.grid, row, date, eventAt(i));
            f.grid->SetCellBackColor(row++, 2, QColor(255, 128, 128));
        }
    }
    // DataType is IntervalTrend or BarHoleTrend as the caller chose; both read the same log.
    f.request.DataType = type;
    f.request.IntervalData = f.interval.get();
    // The page's "Event" box ticked: a printed graph carries the marks.
    f.request.EventMarks = true;
}

// Writes the head row the stored kinds print from, keyed by seqNo and typed by LogTypeCode, with
// the same CO gas settings as the in-memory heads.
void addHead(Database &db, qint64 seqNo, LogType type) {
    db.execute(QStringLiteral("INSERT INTO Log_Head (SeqNo, Names, UserID, StationID, SerialNo, "
                              "Types, Dates, Gas1Name, Gas1Full, Gas1Point, Gas1Unit, Gas1Enable) "
                              "VALUES (?, 'LOG', 'USER-NORTH-01', 'PUMP STATION 2', "
                              "'TQ62000042', ?, ?, 'CO', 500, 1, 'ppm', 1)"),
               {seqNo, LogTypeCode(type), DateParam(kStart)});
}

// Writes one head and `rows` detail rows for a stored kind in one transaction, then points the
// request at that head by SeqNo, from which the print job reads the rows back.
void makeStored(PrintFixture &f, LogType type, int rows, const QString &database) {
    Database db(database);
    Transaction transaction(db);
    // Offsetting by the type code gives each stored kind its own head number, so fixtures of
    // different kinds can share one database.
    const qint64 seqNo = 40000 + LogTypeCode(type);
    addHead(db, seqNo, type);
    for (int i = 0; i < rows; ++i) {
        // Rows step back 97 s from kStart: row 0 is at kStart, and row 1 is 97 s before it.
        const QVariant date = DateParam(kStart.addSeconds(-i * 97));
        switch (type) {
        case LogType::CalibrationHistory:
            // Before readings cycle 45 to 53 against a fixed after of 50.
            db.execute(QStringLiteral("INSERT INTO cHistory (RelNo, Dates, Gas1Before, "
                                      "Gas1After) VALUES (?, ?, ?, 50)"),
                       {seqNo, date, 45 + i % 9});
            break;
        case LogType::BumpTest:
            // Every fifth row (i % 5 == 4) gets judge 1 and the others 2; before readings cycle 40
            // to 54.
            db.execute(QStringLiteral("INSERT INTO Bump (RelNo, Dates, Gas1Before, Gas1After, "
                                      "Gas1Judge) VALUES (?, ?, ?, 50, ?)"),
                       {seqNo, date, 40 + i % 15, i % 5 == 4 ? 1 : 2});
            break;
        case LogType::PowerEvents:
            // Power_Type alternates, starting true at row 0.
            db.execute(QStringLiteral("INSERT INTO Power_Event (RelNo, Dates, Power_Type) "
                                      "VALUES (?, ?, ?)"),
                       {seqNo, date, i % 2 == 0});
            break;
        case LogType::SensorChange:
            // Sensor serials count up from S1000, so each row is distinct.
            db.execute(QStringLiteral("INSERT INTO SensorChange (RelNo, Dates, Gas1Name, "
                                      "Gas1Unit, Gas1Full, Gas1Point, Gas1Model, Gas1SerialNO) "
                                      "VALUES (?, ?, 'CO', 'ppm', 500, 1, 'ES-1827i', ?)"),
                       {seqNo, date, QStringLiteral("S%1").arg(1000 + i)});
            break;
        default:
            // Reached only by AlarmEvents and TroubleEvents, the remaining stored kinds. The table
            // name, gas name and Alarm_Type follow the kind, with alarm rows cycling -103 to -107.
            db.execute(QStringLiteral("INSERT INTO %1 (RelNo, GasNo, GasName, Alarm_Type, Dates) "
                                      "VALUES (?, 0, ?, ?, ?)")
                           .arg(type == LogType::AlarmEvents ? QLatin1String("Alarm_Event")
                                                             : QLatin1String("Trouble_Event")),
                       {seqNo,
                        type == LogType::AlarmEvents ? QStringLiteral("CO(500.0ppm)")
                                                     : QStringLiteral("Body"),
                        type == LogType::AlarmEvents ? -103 - i % 5 : -152, date});
            break;
        }
    }
    transaction.commit();
    f.request.DataType = type;
    f.request.SeqNo = seqNo;
}

// Fills only the table, with a heading row and `rows` instrument rows; this kind has no log
// object.
void makeLastCal(PrintFixture &f, int rows) {
    f.grid->SetRows(rows + 1);
    f.grid->SetCols(6);
    const QStringList heading{"No.", "SerialNo", "UserID", "StationID", "CO", "Last Download"};
    for (int c = 0; c < 6; ++c)
        f.grid->SetTextMatrix(0, c, heading[c]);
    for (int r = 1; r <= rows; ++r) {
        // Serials are zero-padded to four digits (r = 7 gives TQ62000007). The CO date is r days
        // back and the download r / 2 days back, so row 1's download is kStart itself.
        const QStringList cells{QString::number(r),
                                QStringLiteral("TQ6200%1").arg(r, 4, 10, QLatin1Char('0')),
                                QStringLiteral("USER-%1").arg(r % 13),
                                QStringLiteral("STATION %1").arg(r % 7),
                                kStart.addDays(-r).generalDate(),
                                kStart.addDays(-r / 2).generalDate()};
        for (int c = 0; c < 6; ++c)
            f.grid->SetTextMatrix(r, c, cells[c]);
    }
    f.request.DataType = frmPrint::kLastCalibration;
}

} // namespace

// Every kind's request carries the fixture's grid as its page table, even kinds that leave it
// empty.
PrintFixture::PrintFixture() : grid(std::make_unique<FlexGrid>()) {
    request.frmObj = grid.get();
}
// Defined here, where the logs and FlexGrid are complete types, since the header only
// forward-declares them for its unique_ptr members.
PrintFixture::~PrintFixture() = default;

QStringList PrintFixtureKinds() {
    return {"alarm",        "alarm-graph", "interval", "interval-graph", "barhole",
            "snapshot",     "cal",         "bump",     "alarm-events",   "trouble-events",
            "power-events", "sensor",      "lastcal"};
}

// Returns null for a kind outside PrintFixtureKinds. "alarm" must match exactly so that
// "alarm-events" falls through to the stored kinds, while "interval" matches by prefix and so
// takes both "interval" and "interval-graph".
std::unique_ptr<PrintFixture> MakePrintFixture(const QString &kind, int rows,
                                               const QString &database) {
    auto f = std::make_unique<PrintFixture>();
    if (kind.startsWith(QLatin1String("alarm-graph")) || kind == QLatin1String("alarm")) {
        makeAlarm(*f);
    } else if (kind.startsWith(QLatin1String("interval")) || kind == QLatin1String("barhole")) {
        makeInterval(*f, rows,
                     kind == QLatin1String("barhole") ? LogType::BarHoleTrend
                                                      : LogType::IntervalTrend);
    } else if (kind == QLatin1String("snapshot")) {
        f->snapshot = std::make_unique<clsSnapShot>();
        fillHead(*f->snapshot, QStringLiteral("ss05100000_TQ62000042"));
        // Three rows: a heading, one reading and one WARNING row, both dated kStart.
        f->grid->SetRows(3);
        f->grid->SetCols(3);
        setGridRow(*f->grid, 1, kStart.generalDate(), QStringLiteral("12.5"));
        setGridRow(*f->grid, 2, kStart.generalDate(), QStringLiteral("WARNING"));
        f->request.DataType = LogType::Snapshot;
        f->request.SnapData = f->snapshot.get();
    } else if (kind == QLatin1String("lastcal")) {
        makeLastCal(*f, rows);
    } else {
        // The database-backed kinds; only these reach makeStored and use `database`.
        static const std::map<QString, LogType> stored{
            {QStringLiteral("cal"), LogType::CalibrationHistory},
            {QStringLiteral("bump"), LogType::BumpTest},
            {QStringLiteral("alarm-events"), LogType::AlarmEvents},
            {QStringLiteral("trouble-events"), LogType::TroubleEvents},
            {QStringLiteral("power-events"), LogType::PowerEvents},
            {QStringLiteral("sensor"), LogType::SensorChange},
        };
        const auto type = stored.find(kind);
        if (type == stored.end())
            return nullptr;
        makeStored(*f, type->second, rows, database);
    }
    // Set after every branch, so only the "-graph" kinds print as graphs.
    f->request.PrintType = kind.endsWith(QLatin1String("-graph"));
    return f;
}

} // namespace tq::test
