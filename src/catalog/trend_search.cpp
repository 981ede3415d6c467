/*
 * Finds the alarm trend of one instrument that lies nearest in time to an event. The query gives
 * the candidates inside the window, ordered by date and then SeqNo. The loop keeps the one with
 * the smallest distance in seconds below kTrendSearchLimit.
 */
#include "catalog/trend_search.h"

#include "core/database.h"
#include "core/date.h"
#include "core/log_schema.h"

#include <cstdlib>

namespace tq {

qint64 FindAlarmTrendNear(Database &db, qint64 seqNo, const QString &serialNo,
                          const Date &eventDate, const TrendSearchWindow &window) {
    // For Before -30, After 60 and an event at 12:00:00, the window runs from 11:59:30 to
    // 12:01:00.
    const Date from = eventDate.addSeconds(window.Before);
    const Date to = eventDate.addSeconds(window.After);
    const QList<DbRow> rows = db.query(
        QStringLiteral("Select SeqNo, Dates From Log_head Where Types = ? And SerialNo = ? "
                       "And SeqNo <> ? And Dates >= ? And Dates <= ? Order By Dates, SeqNo"),
        {LogTypeCode(LogType::AlarmTrend), serialNo, seqNo, DateParam(from), DateParam(to)});
    qint64 found = -1;
    // Starting at the limit means a candidate 600 or more seconds away is never taken, even inside
    // a wider window.
    qint64 best = kTrendSearchLimit;
    for (const DbRow &row : rows) {
        // Trends at 11:59:50 and 12:00:10 are both 10 s away; rows come ordered by date, so
        // 11:59:50 is kept.
        const qint64 distance =
            std::llabs(row.date(QStringLiteral("Dates")).totalSeconds() - eventDate.totalSeconds());
        // Strictly nearer only: of two at one distance the earlier stays.
        if (distance < best) {
            best = distance;
            found = row.value(QStringLiteral("SeqNo")).toLongLong();
        }
    }
    return found;
}

} // namespace tq
