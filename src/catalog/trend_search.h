#pragma once

#include <QString>

namespace tq {

class Database;
class Date;

// Where an alarm trend is looked for around an event, as the settings' "Trend Search"
// gives it: from `Before` to `After` seconds after the event (Before is negative for a
// window that starts before it).
struct TrendSearchWindow {
    qint16 Before = 0;
    qint16 After = 0;
};

// The alarm trend of instrument `serialNo`, other than log `seqNo`, whose time
// lies nearest to `eventDate` within the search window (both ends included) and less than
// kTrendSearchLimit seconds from it; the earlier of two at the same distance. -1 when there
// is none. The serial number and the bounds are bound values, so any serial text searches
// as written. A failure of the database passes to the caller as TqError.
qint64 FindAlarmTrendNear(Database &db, qint64 seqNo, const QString &serialNo,
                          const Date &eventDate, const TrendSearchWindow &window);

inline constexpr qint64 kTrendSearchLimit = 600;

} // namespace tq
