/*
 * Builds a program folder of a chosen size: a log database whose heads and detail rows are
 * generated in SQL by a recursive counter, and a Data folder with one trend file per trend log.
 * MonthFolderOf is mirrored by the SQL printf that fills FolderID and is called by the loop that
 * writes the files, so both put a log in the same month folder. All rows go in under one
 * transaction, and the files are written after it commits.
 */
#include "stored_logs_at_size.h"

#include "core/database.h"
#include "core/log_schema.h"
#include "logs/trend/trend_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tq::test {

namespace {

// Rows 1..count of a generated table, for Insert ... Select.
QString numbers(int count) {
    // With a count below 1 this still yields the single row 1, so callers skip such counts.
    return QStringLiteral("With Recursive n(i) As (Select 1 Union All Select i + 1 From n "
                          "Where i < %1) ")
        .arg(count);
}

} // namespace

// Spreads logs round-robin over folder indexes, month first, then year. Example: seqNo 14 with 20
// folders gives index 14, month 14 % 12 + 1 = 3 and year 14 / 12 = 1, so "03/01".
QString MonthFolderOf(int seqNo, int folders) {
    const int folder = seqNo % folders;
    return QStringLiteral("%1/%2")
        .arg(folder % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(folder / 12, 2, 10, QLatin1Char('0'));
}

void MakeStoredLogs(const QString &folder, const StoredLogsAtSize &size) {
    const QString database = folder + QStringLiteral("/TQ6200.mdb");
    CreateLogDatabase(database);
    Database db(database);
    Transaction transaction(db);
    // Odd SeqNos are interval trends and even ones alarm trends, so 5 trend logs give 3 interval
    // and 2 alarm trends.
    const int intervalLogs = (size.trendLogs + 1) / 2;
    const int alarmLogs = size.trendLogs / 2;
    // The month folder as MonthFolderOf gives it.
    const QString month =
        QStringLiteral("printf('%02d/%02d', (i % %1) % 12 + 1, (i % %1) / 12)").arg(size.folders);
    // Types is 2 - i % 2: 1 for odd i, 2 for even i. SeqNos up to firstSerialLogs get SN1.
    db.execute(numbers(size.trendLogs) +
               QStringLiteral("Insert Into Log_head (SeqNo, Names, SerialNo, StationID, UserID, "
                              "FolderID, Types, Dates, Sampling) Select i, 'L' || i, Case When "
                              "i <= %1 Then 'SN1' Else 'SN2' End, 'ST1', 'US1', %2, 2 - i % 2, "
                              "'2009-05-01 10:00:00', 1 From n")
                   .arg(size.firstSerialLogs)
                   .arg(month));
    // A count of 0 is skipped because numbers would still give one row.
    const auto details = [&](int rows, const QString &insert) {
        if (rows > 0)
            db.execute(numbers(rows) + insert);
    };
    // Sample i belongs to interval log number (i - 1) / intervalSamples, whose SeqNo is that
    // number * 2 + 1. Example: 3 samples each and i = 4 give number 1, so RelNo 3. Gas1Value = i
    // gives every row its own value.
    details(intervalLogs * size.intervalSamples,
            QStringLiteral("Insert Into Interval_Data (RelNo, Datetimes, Gas1Value) Select "
                           "((i - 1) / %1) * 2 + 1, '2009-05-01 10:00:00', i From n")
                .arg(size.intervalSamples));
    // Two events for each interval trend, with RelNo on the odd SeqNos as above.
    details(intervalLogs * 2, QStringLiteral("Insert Into Interval_Event (RelNo, Datetimes, "
                                             "Gas1Event) Select ((i - 1) / 2) * 2 + 1, "
                                             "'2009-05-01 10:00:00', i From n"));
    // The same split as for interval samples, plus 2, so the rows land on the even SeqNos.
    details(alarmLogs * size.alarmSamples,
            QStringLiteral("Insert Into Alarm_Data (RelNo, Datetimes, Gas1Value) Select "
                           "((i - 1) / %1) * 2 + 2, '2009-05-01 10:00:00', i From n")
                .arg(size.alarmSamples));
    if (size.eventLogs > 0) {
        // Event logs follow the trend logs, at SeqNos trendLogs + 1 upward, with Types 5.
        db.execute(numbers(size.eventLogs) +
                   QStringLiteral("Insert Into Log_head (SeqNo, Names, SerialNo, StationID, "
                                  "UserID, FolderID, Types, Dates) Select %1 + i, 'E' || i, "
                                  "'SN1', 'ST1', 'US1', '05/09', 5, '2009-05-01 10:00:00' From n")
                       .arg(size.trendLogs));
        // Three events for each event log: rows 1 to 3 go to trendLogs + 1, rows 4 to 6 to
        // trendLogs + 2.
        details(size.eventLogs * 3,
                QStringLiteral("Insert Into Alarm_Event (RelNo, Dates, Alarm_Type) Select %1 + "
                               "(i - 1) / 3 + 1, '2009-05-01 10:00:00', i From n")
                    .arg(size.trendLogs));
    }
    transaction.commit();

    const QString data = folder + QStringLiteral("/Data");
    // Trend L<i> gets a file of i's digits repeated 12 times, so no two files have the same
    // contents.
    for (int i = 1; i <= size.trendLogs; ++i) {
        const QString path =
            TrendFilePath(data, MonthFolderOf(i, size.folders), QStringLiteral("L%1").arg(i));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::number(i).repeated(12));
    }
}

} // namespace tq::test
