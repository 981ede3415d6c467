/*
 * Tests FindAlarmTrendNear: given a log, its instrument's serial and its moment, it should return
 * the SeqNo of the nearest type-2 trend of the same serial whose time falls inside a window of
 * seconds around the moment, or -1. The bounds are inclusive, a tie goes to the earlier trend,
 * offsets of 600 s or more never count, and the log searched from is left out. Each trend is
 * stored at an offset in seconds from kEvent.
 */
#include "catalog/trend_search.h"
#include "core/date.h"
#include "stored_logs.h"

#include <vector>

namespace tq {
namespace {

const Date kEvent = Date::fromParts(2009, 5, 1, 10, 0, 0);

// Type 2 is the alarm trend the search looks for; 1 and 5 are used as kinds it must skip.
struct Trend {
    qint64 offset; // seconds from the event
    bool otherSerial = false;
    int type = 2;
};

class TrendSearchTest : public test::StoredLogsTest {
protected:
    qint64 storeTrend(const QString &serial, const Trend &trend) {
        // An appended X makes the serial another instrument's.
        return store({.serial = trend.otherSerial ? serial + QStringLiteral("X") : serial,
                      .type = trend.type,
                      .dates = kEvent.addSeconds(trend.offset).toSqlText()});
    }
    // before and after are the window's edges in seconds from the event, before usually negative.
    qint64 search(const QString &serial, qint16 before, qint16 after, qint64 ownSeqNo) {
        return FindAlarmTrendNear(db(), ownSeqNo, serial, kEvent, {before, after});
    }
};

TEST_F(TrendSearchTest, FindsTheNearestAlarmTrendOfTheInstrumentInTheWindow) {
    const struct {
        const char *name;
        qint16 before;
        qint16 after;
        std::vector<Trend> trends;
        int expected; // index into trends, -1 none
    } cases[] = {
        {"5 s after beats 10 s before", -30, 45, {{-10}, {5}}, 1},
        {"a tie goes to the earlier", -30, 45, {{-8}, {8}}, 0},
        {"a tie stored later-first", -30, 45, {{8}, {-8}}, 1},
        {"the lower bound is inside", -30, 45, {{-30}}, 0},
        {"the upper bound is inside", -30, 45, {{45}}, 0},
        {"beyond the lower bound", -30, 45, {{-31}}, -1},
        {"beyond the upper bound", -30, 45, {{46}}, -1},
        {"600 s never qualifies", -700, 700, {{600}, {-600}}, -1},
        {"599 s does", -700, 700, {{600}, {-599}}, 1},
        {"the same time", -30, 45, {{0}, {1}}, 0},
        {"another instrument", -30, 45, {{0, true}}, -1},
        {"another instrument nearer", -30, 45, {{0, true}, {20}}, 1},
        {"an interval trend is no alarm trend", -30, 45, {{0, false, 1}}, -1},
        {"an alarm-event log is not either", -30, 45, {{0, false, 5}}, -1},
        {"the window's end before its start", 30, -30, {{0}, {-20}, {20}}, -1},
        {"a window after the event", 10, 40, {{5}, {30}}, 1},
    };
    // Every case gets its own serial, S1, S2 and so on, because all cases share one database and
    // earlier trends must not match.
    int serial = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString serialNo = QStringLiteral("S%1").arg(++serial);
        // The log searched from is an interval log at the event itself.
        const qint64 own = store({.serial = serialNo, .type = 1, .dates = kEvent.toSqlText()});
        std::vector<qint64> seqNos;
        for (const Trend &trend : c.trends)
            seqNos.push_back(storeTrend(serialNo, trend));
        // Example: "5 s after beats 10 s before" stores -10 then 5, expects index 1, so the SeqNo
        // of the trend 5 s after.
        EXPECT_EQ(search(serialNo, c.before, c.after, own),
                  c.expected < 0 ? -1 : seqNos[c.expected]);
    }
}

// The search starts from an alarm trend at offset 0, which would otherwise win.
TEST_F(TrendSearchTest, LeavesOutTheLogItSearchesFrom) {
    const QString serial = QStringLiteral("A1");
    const qint64 own = storeTrend(serial, {0});
    EXPECT_EQ(search(serial, -30, 45, own), -1);
    const qint64 other = storeTrend(serial, {40});
    EXPECT_EQ(search(serial, -30, 45, own), other);
}

// The empty serial and ones holding quotes or % and _ must each match only their exact stored
// text.
TEST_F(TrendSearchTest, SerialNumbersWithQuotesSearchAsWritten) {
    for (const QString &serial : {QStringLiteral("O'BRIEN"), QStringLiteral("A' OR '1'='1"),
                                  QStringLiteral("%_*"), QStringLiteral("")}) {
        SCOPED_TRACE(serial.toStdString());
        const qint64 own = store({.serial = serial, .type = 1, .dates = kEvent.toSqlText()});
        const qint64 trend = storeTrend(serial, {3});
        EXPECT_EQ(search(serial, -30, 45, own), trend);
        // A trend of another instrument at the event itself stays out.
        storeTrend(serial, {0, true});
        EXPECT_EQ(search(serial, -30, 45, own), trend);
    }
}

TEST_F(TrendSearchTest, WindowsAcrossMidnightAndMonthEnds) {
    const QString serial = QStringLiteral("M1");
    // Ten seconds before midnight at a month's end, with the trend 30 s later on the next day,
    // inside the 45 s upper edge.
    const Date event = Date::fromParts(2009, 5, 31, 23, 59, 50);
    const qint64 own = store({.serial = serial, .type = 1, .dates = event.toSqlText()});
    const qint64 trend = store(
        {.serial = serial, .type = 2, .dates = Date::fromParts(2009, 6, 1, 0, 0, 20).toSqlText()});
    EXPECT_EQ(FindAlarmTrendNear(db(), own, serial, event, {-30, 45}), trend);
}

} // namespace
} // namespace tq
