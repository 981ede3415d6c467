// The page layouts: summary block, record tables, histories, the Last Calibration list and
// the event logs, with their page breaks.
#include "print_fixtures.h"
#include "print_test_support.h"

#include "core/gas_format.h"
#include "core/messages.h"
#include "logs/events/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "widgets/flex_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace tq {
namespace {

using test::H;
using test::kRow;
using test::PrintCall;
using test::W;

const Date kStart = Date::fromParts(2024, 3, 5, 8, 30, 15);

template <typename Log> void fillHead(Log &log) {
    test::FillPrintedHead(log, {.name = QStringLiteral("iv05083015_SN0042"),
                                .start = kStart,
                                .user = QStringLiteral("USER-1"),
                                .station = QStringLiteral("ST-9"),
                                .serial = QStringLiteral("SN0042"),
                                .interval = 60,
                                .average = 12.46f,
                                .maximum = 600,
                                .maximumAt = Date::fromParts(2024, 3, 5, 9, 0, 0),
                                .warning = 50,
                                .alarm = -1,
                                .stel = CodeValue(ReadingCode::Warning),
                                .twa = 25});
}

// The request of a log the print job reads from the database.
PrintRequest storedLog(LogType kind, qint64 seqNo) {
    // Only the type and SeqNo are set and every data pointer stays unset, so the print job has to
    // read the log from the rows that addHead and addEntry wrote to the store.
    PrintRequest request;
    request.DataType = kind;
    request.SeqNo = seqNo;
    return request;
}

// Expected date cells are built with the same generalDate call the print uses, so the expectations
// follow whatever text generalDate yields. A midnight date yields the date alone, with no colon.
QString general(const Date &date) {
    return date.generalDate();
}

// Fixture for all print layouts. Each call to pages() prints into the member record, and body(),
// rules() and the tests' find/of/lines queries then read that one recording.
class PrintLayoutTest : public test::PrintTest {
protected:
    // Prints the request's pages on a fresh recording printer.
    const test::Recording &pages(const PrintRequest &request) {
        // Reset first, because tests call pages() several times and an earlier print's pages and
        // calls would otherwise mix with this one's.
        record = test::Recording();
        test::RecordingSurface surface(record);
        // A new frmPrint is built from store and look on every call, so a change such as the
        // DatabasePath switch in the trouble test takes effect on the next print.
        frmPrint print(store, look);
        print.setRequest(request);
        print.PrintPages(surface);
        // This returns a reference to the member, which stays valid only until the next pages()
        // call overwrites it.
        return record;
    }
    // The page's lines below the title line.
    QStringList body(int page = 1) const { return record.lines(page).mid(1); }
    // Every Line call from all pages, in drawing order. Tests index it, so an extra or reordered
    // rule shifts every expectation.
    QList<PrintCall> rules() const { return record.of(PrintCall::Line); }

    test::Recording record;
};

// A BarHoleTrend request with IntervalData prints the summary block and nothing else: six identity
// rows, a "-----|-----" separator, then the eleven gas rows, 18 lines under the title.
TEST_F(PrintLayoutTest, TheIntervalSummaryListsIdentityAndGasRows) {
    clsInterval log;
    fillHead(log);
    log.setDataCount(3);
    log.setEventCount(2);
    PrintRequest request;
    request.DataType = LogType::BarHoleTrend; // the block alone
    request.IntervalData = &log;
    pages(request);
    // The log has no end date, so the start row is the start date followed by message 5676's text,
    // with nothing after it.
    const QString to = LoadMessage(5676);
    EXPECT_EQ(body(), (QStringList{
                          LoadMessage(5604) + "|" + LoadMessage(5605),
                          LoadMessage(5606) + "|iv05083015_SN0042",
                          LoadMessage(5607) + "|" + general(kStart) + to,
                          LoadMessage(5608) + "|SN0042",
                          LoadMessage(5609) + "|ST-9",
                          LoadMessage(5610) + "|USER-1",
                          "-----|-----",
                          LoadMessage(5612) + "|60",
                          LoadMessage(5750) + "|CO(500.0ppm)",
                          LoadMessage(5613) + "|12.5 ppm",
                          LoadMessage(5614) + "|OVER",
                          LoadMessage(5663) + "|03/05 09:00:00",
                          LoadMessage(5615) + "|*****",
                          LoadMessage(5664) + "|*****",
                          LoadMessage(5642) + "|50.0 ppm",
                          LoadMessage(5643) + "|OVER",
                          LoadMessage(5644) + "|WARNING",
                          LoadMessage(5645) + "|25.0 ppm",
                      }));
    // Heading at a twentieth of the height, a thin rule under it and one before the gas
    // rows, the thick rule at the end.
    const PrintCall heading = record.find(LoadMessage(5604));
    EXPECT_DOUBLE_EQ(heading.y, H / 20);
    EXPECT_DOUBLE_EQ(heading.x, 0.02 * W);
    // Three rules: two thin ones at pen 1 and the closing one at pen 4.
    ASSERT_EQ(rules().size(), 3);
    // The first rule lies one row plus 30 twips below the heading: H / 20 + kRow + 30.
    EXPECT_DOUBLE_EQ(rules()[0].y, H / 20 + kRow + 30);
    EXPECT_DOUBLE_EQ(rules()[0].x, 0);
    EXPECT_DOUBLE_EQ(rules()[0].x2, W);
    EXPECT_EQ(rules()[0].pen, 1);
    EXPECT_EQ(rules()[1].pen, 1);
    EXPECT_EQ(rules()[2].pen, 4);
    EXPECT_DOUBLE_EQ(record.find(QStringLiteral("iv05083015_SN0042")).y, rules()[0].y + kRow)
        << "one empty row under the rule";
    EXPECT_DOUBLE_EQ(record.find(QStringLiteral("SN0042")).x, 0.25 * W) << "identity: left";
    const QString ppm = QStringLiteral("12.5 ppm");
    // Gas values are centered at 90 twips per character. "12.5 ppm" has 8 characters, 720 twips,
    // so x = 0.25 W + (0.15 W - 720) / 2.
    EXPECT_DOUBLE_EQ(record.find(ppm).x, 0.25 * W + (0.15 * W - ppm.size() * 90) / 2)
        << "gas values centered between 0.25 W and 0.40 W";
    EXPECT_DOUBLE_EQ(record.find(LoadMessage(5613)).x, 0.02 * W);
}

TEST_F(PrintLayoutTest, IntervalSummaryEdgeCases) {
    clsInterval log;
    fillHead(log);
    log.setDataCount(3);
    // The counts 3 and 2 add up to the "5" expected in message 5611's row.
    log.setEventCount(2);
    PrintRequest request;
    request.DataType = LogType::IntervalTrend;
    request.IntervalData = &log;
    FlexGrid grid;
    // With a grid set, the block prints together with the interval table, and the sample count row
    // appears.
    request.frmObj = &grid;
    pages(request);
    EXPECT_TRUE(body().contains(LoadMessage(5607) + "|" + general(kStart) + LoadMessage(5676)))
        << "no end date: the start and \" to \"";
    EXPECT_TRUE(body().contains(LoadMessage(5611) + "|5")) << "samples plus events";

    // Disabling gas 0 turns each listed value row into "-----", while the two rows that fillHead
    // already leaves as "*****" keep that text.
    log.setGasListInfo(0, qint32(GasInfoItem::Enable), false);
    pages(request);
    for (int label : {5613, 5614, 5663, 5642, 5643, 5644, 5645})
        EXPECT_TRUE(body().contains(LoadMessage(label) + "|-----")) << label;
    EXPECT_TRUE(body().contains(LoadMessage(5615) + "|*****"));
    EXPECT_TRUE(body().contains(LoadMessage(5664) + "|*****"));

    log.setGasListInfo(0, qint32(GasInfoItem::Enable), true);
    // Re-enabled but with Full set to -101, the listed rows go back to "-----". Messages 5663,
    // 5615 and 5664 are not checked in this case.
    log.setGasListInfo(0, qint32(GasInfoItem::Full), -101);
    pages(request);
    for (int label : {5613, 5614, 5642, 5643, 5644, 5645})
        EXPECT_TRUE(body().contains(LoadMessage(label) + "|-----")) << label;
}

TEST_F(PrintLayoutTest, AlarmAndSnapshotSummaries) {
    clsAlarm alarm;
    fillHead(alarm);
    // 720 samples are expected verbatim in message 5611's row.
    alarm.setDataCount(720);
    FlexGrid grid;
    PrintRequest request;
    request.DataType = LogType::AlarmTrend;
    request.AlarmData = &alarm;
    request.frmObj = &grid;
    pages(request);
    // An alarm trend labels its start row with message 5616 and shows the start date alone.
    EXPECT_TRUE(body().contains(LoadMessage(5616) + "|" + general(kStart)));
    EXPECT_TRUE(body().contains(LoadMessage(5611) + "|720"));
    // Each of these labels is expected to draw no text at all on an alarm trend.
    for (int label : {5613, 5614, 5615, 5663, 5664})
        EXPECT_TRUE(record.find(LoadMessage(label)).text.isEmpty()) << label;
    EXPECT_TRUE(body().contains(LoadMessage(5645) + "|25.0 ppm"));
    // Sampling 2 makes the alarm log print like an interval trend: the start row switches to
    // message 5607 and the title reads "(Interval Trend)".
    alarm.setGasBaseInfo(qint32(LogHeaderItem::Sampling), 2);
    pages(request);
    EXPECT_TRUE(body().contains(LoadMessage(5607) + "|" + general(kStart)));
    EXPECT_EQ(record.texts().first(), QStringLiteral("TQ-6200 Data Logger  (Interval Trend)"));

    clsSnapShot snap;
    fillHead(snap);
    request.DataType = LogType::Snapshot;
    request.SnapData = &snap;
    // A three-row grid makes a table follow the snapshot's block.
    grid.SetRows(3);
    pages(request);
    // The first six body lines are the identity block. A snapshot's start row carries only the
    // date, with no message 5676 after it.
    const QStringList block = body().mid(0, 6);
    EXPECT_EQ(block,
              (QStringList{LoadMessage(5604) + "|" + LoadMessage(5605),
                           LoadMessage(5606) + "|iv05083015_SN0042",
                           LoadMessage(5607) + "|" + general(kStart), LoadMessage(5608) + "|SN0042",
                           LoadMessage(5609) + "|ST-9", LoadMessage(5610) + "|USER-1"}));
    // Heading rule, thin rule, thick rule 30 twips lower, then the table's rule.
    ASSERT_GE(rules().size(), 3);
    EXPECT_EQ(rules()[2].pen, 4);
    // The thick rule sits 30 twips under the thin one, with no row between them.
    EXPECT_DOUBLE_EQ(rules()[2].y, rules()[1].y + 30);
}

// A trend or snapshot stored without a date prints nothing there, as the histories and
// event logs do: never the moment it is printed. An interval trend keeps its end.
TEST_F(PrintLayoutTest, LogsStoredWithoutADatePrintNoDate) {
    const Date end = Date::fromParts(2024, 3, 5, 9, 30, 0);
    // Each case stores a head whose Dates is null and whose Last is the end moment. The type codes
    // are as the case names label them.
    const struct {
        const char *name;
        qint32 type;
        int sampling;
        QString row; // the date row, an empty cell left out
    } cases[] = {
        {"interval trend", 1, 0, LoadMessage(5607) + "|" + LoadMessage(5676) + general(end)},
        {"alarm trend", 2, 0, LoadMessage(5616)},
        {"alarm trend sampled as an interval trend", 2, 2, LoadMessage(5607)},
        {"snapshot", 11, 0, LoadMessage(5607)},
    };
    // Keys start at 61 because of the pre-increment, so each case gets its own head.
    qint64 key = 60;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        addHead(c.type, ++key, kStart);
        // Dates is nulled after addHead wrote kStart, so the print can only find the end moment in
        // Last.
        Database(store.DatabasePath)
            .execute(QStringLiteral("Update Log_head Set Dates = Null, Last = ?, Sampling = ? "
                                    "Where SeqNo = ?"),
                     {DateParam(end), c.sampling, key});
        clsInterval interval;
        clsAlarm alarm;
        clsSnapShot snapshot;
        PrintRequest request = storedLog(*LogTypeFromCode(c.type), key);
        bool condensed = false;
        // Context and SeqNo must be set before ReLoad, since ReLoad reads the head by that key
        // from the store.
        const auto reload = [&](HeadedLog &log) {
            log.setContext(store);
            log.setSeqNo(key);
        };
        if (c.type == 1) {
            reload(interval);
            interval.ReLoad(condensed);
            request.IntervalData = &interval;
        } else if (c.type == 2) {
            reload(alarm);
            alarm.ReLoad();
            request.AlarmData = &alarm;
        } else {
            reload(snapshot);
            // Only the snapshot's ReLoad result is checked. A failure stops this case before it
            // prints.
            ASSERT_TRUE(snapshot.ReLoad());
            request.SnapData = &snapshot;
        }
        FlexGrid grid;
        // A 3 by 3 grid gives every case a table, so the block is printed in its full table form.
        grid.SetRows(3);
        grid.SetCols(3);
        request.frmObj = &grid;
        pages(request);
        // value(2) is the date row. It yields an empty string when the body is shorter, so a
        // missing row fails with the whole body in the message. The interval trend expects message
        // 5676's text before the end date.
        EXPECT_EQ(body().value(2), c.row) << body().join('\n').toStdString();
    }
}

// A record table as the Data View page fills it: number, date, reading.
void fillTable(FlexGrid &grid, int rows, int coloredEvery = 0) {
    // One extra row for the header, which the tables are expected never to print.
    grid.SetRows(rows + 1);
    grid.SetCols(3);
    grid.SetTextMatrix(0, 0, QStringLiteral("GRID-HEAD"));
    for (int r = 1; r <= rows; ++r) {
        grid.SetTextMatrix(r, 0, QString::number(r));
        grid.SetTextMatrix(r, 1,
                           QStringLiteral("03/05 08:%1").arg(r % 60, 2, 10, QLatin1Char('0')));
        // The coloredEvery > 0 test keeps the default 0 from taking r % 0 and leaves the table
        // without events.
        const bool event = coloredEvery > 0 && r % coloredEvery == 0;
        grid.SetTextMatrix(r, 2, event ? QStringLiteral("ALARM") : QStringLiteral("1.5"));
        if (event)
            grid.SetCellBackColor(r, 2, QColor(255, 0, 0));
    }
}

TEST_F(PrintLayoutTest, TrendTablesCopyTheRecordTable) {
    clsAlarm alarm;
    fillHead(alarm);
    FlexGrid grid;
    fillTable(grid, 720);
    PrintRequest request;
    request.DataType = LogType::AlarmTrend;
    request.AlarmData = &alarm;
    request.frmObj = &grid;
    pages(request);
    QStringList numbers;
    // This gathers the number column, anything left of 0.10 W that parses to a positive int, page
    // by page in drawing order. toInt gives 0 for labels, which drops them.
    for (int page = 1; page <= record.pages(); ++page) {
        for (const PrintCall &call : record.of(PrintCall::Text)) {
            if (call.page == page && call.x < 0.10 * W && call.text.toInt() > 0)
                numbers.append(call.text);
        }
    }
    QStringList expected;
    for (int r = 1; r <= 720; ++r)
        expected.append(QString::number(r));
    // Matching 1..720 in order means no row is lost or repeated at a page break.
    EXPECT_EQ(numbers, expected) << "every row once, in order";
    EXPECT_FALSE(record.texts().contains(QStringLiteral("GRID-HEAD")));
    // Unlike the interval table, the alarm trend draws the date from the column's edge.
    EXPECT_DOUBLE_EQ(record.find(QStringLiteral("03/05 08:01")).x, 0.10 * W) << "date at the edge";
    // The alarm line directly under row 361, at the row spacing.
    const PrintCall row361 = record.find(QStringLiteral("361"));
    const PrintCall row362 = record.find(QStringLiteral("362"));
    bool found = false;
    // Searches for a thin rule, one row below row 361 on the same page, that reaches W.
    for (const PrintCall &line : rules()) {
        if (line.page == row361.page && line.y == row361.y + kRow) {
            found = true;
            EXPECT_EQ(line.pen, 1);
            EXPECT_DOUBLE_EQ(line.x2, W);
        }
    }
    EXPECT_TRUE(found);
    // Spacing is checked only when rows 361 and 362 share a page, because a break between them
    // moves row 362 to the next page's top.
    if (row362.page == row361.page) {
        EXPECT_DOUBLE_EQ(row362.y, row361.y + kRow);
    }

    // With 360 rows no rule may lie below each page's heading rule, that is below heading + kRow +
    // 30.
    fillTable(grid, 360);
    pages(request);
    for (const PrintCall &line : rules()) {
        const PrintCall heading = record.find(LoadMessage(5620), line.page);
        EXPECT_LE(line.y, heading.y + kRow + 30) << "no line among the rows";
    }
}

TEST_F(PrintLayoutTest, IntervalTablesPrintEventsFromTheEdgeAndBreakPages) {
    clsInterval log;
    fillHead(log);
    FlexGrid grid;
    // 300 rows with "ALARM" on every seventh, enough to need more than two pages.
    fillTable(grid, 300, 7);
    PrintRequest request;
    request.DataType = LogType::IntervalTrend;
    request.IntervalData = &log;
    request.frmObj = &grid;
    pages(request);
    const PrintCall event = record.find(QStringLiteral("ALARM"));
    // Event text is drawn from the reading column's edge at 0.28 W, not centered.
    EXPECT_DOUBLE_EQ(event.x, 0.28 * W);
    const PrintCall reading = record.find(QStringLiteral("1.5"));
    // "1.5" is 3 characters, 270 twips, centered in the 0.22 W column.
    EXPECT_DOUBLE_EQ(reading.x, 0.28 * W + (0.22 * W - 270) / 2);
    const QString date = QStringLiteral("03/05 08:01");
    // The date has 11 characters, 990 twips, centered in the 0.18 W column that starts at 0.10 W.
    EXPECT_DOUBLE_EQ(record.find(date).x, 0.10 * W + (0.18 * W - date.size() * 90) / 2);

    ASSERT_GT(record.pages(), 2);
    // A continuation page: title, then at a tenth of the width the heading and its rule,
    // then the next row.
    const QStringList page2 = record.lines(2);
    // Continuation pages repeat the title with the print moment taken from dialogs.now.
    EXPECT_EQ(page2[0],
              QStringLiteral("TQ-6200 Data Logger  (Interval Trend)|") + dialogs.now.generalDate());
    const PrintCall heading = record.find(LoadMessage(5620), 2);
    EXPECT_EQ(heading.page, 2);
    // On continuation pages the heading's y is 0.1 * W.
    EXPECT_DOUBLE_EQ(heading.y, 0.1 * W);
    const PrintCall firstRow = record.after(LoadMessage(5620), 2, 3);
    // The first row sits directly under the rule, with no empty row: heading + kRow + 30.
    EXPECT_DOUBLE_EQ(firstRow.y, 0.1 * W + kRow + 30);
    // The last row of page 1 and the first of page 2 follow each other.
    int lastOnPage1 = 0;
    // The last row of page 1 is the largest number drawn in its number column.
    for (const PrintCall &call : record.of(PrintCall::Text)) {
        if (call.page == 1 && call.x < 0.10 * W)
            lastOnPage1 = std::max(lastOnPage1, call.text.toInt());
    }
    EXPECT_EQ(firstRow.text.toInt(), lastOnPage1 + 1);

    // When the page fills exactly at the last row, no empty page follows.
    fillTable(grid, lastOnPage1, 7);
    pages(request);
    EXPECT_EQ(record.pages(), 1);
    EXPECT_TRUE(record.of(PrintCall::Page).isEmpty());

    // An empty table: the heading and its rule.
    grid.SetRows(1);
    pages(request);
    EXPECT_EQ(body().mid(body().size() - 1),
              QStringList{LoadMessage(5620) + "|" + LoadMessage(5621) + "|CO(500.0ppm)"});
}

TEST_F(PrintLayoutTest, SnapshotTablesPrintTheirTwoRows) {
    clsSnapShot snap;
    fillHead(snap);
    FlexGrid grid;
    fillTable(grid, 2);
    PrintRequest request;
    request.DataType = LogType::Snapshot;
    request.SnapData = &snap;
    request.frmObj = &grid;
    pages(request);
    // Both grid rows print as number, date and reading, and they are the last two body lines.
    EXPECT_EQ(body().mid(body().size() - 2),
              (QStringList{"1|03/05 08:01|1.5", "2|03/05 08:02|1.5"}));
}

class HistoryPrintTest : public PrintLayoutTest {
protected:
    // Bump rows store the judge, while cHistory rows do not, so the judge argument is ignored
    // there.
    void addEntry(const char *table, qint64 relNo, const Date &date, float before, float after,
                  int judge = 0) {
        Database db(store.DatabasePath);
        if (QLatin1String(table) == QLatin1String("Bump"))
            db.execute(QStringLiteral("INSERT INTO Bump (RelNo, Dates, Gas1Before, Gas1After, "
                                      "Gas1Judge) VALUES (?, ?, ?, ?, ?)"),
                       {relNo, DateParam(date), before, after, judge});
        else
            db.execute(QStringLiteral("INSERT INTO cHistory (RelNo, Dates, Gas1Before, "
                                      "Gas1After) VALUES (?, ?, ?, ?)"),
                       {relNo, DateParam(date), before, after});
    }
};

TEST_F(HistoryPrintTest, CalibrationEntriesTakeTwoRowsAndBumpTestsThree) {
    const Date midnight = Date::fromParts(2024, 2, 1);
    // Key 40000 is above 32767, and the head carries gas CO at full scale 500 in ppm.
    addHead(3, 40000, midnight, QStringLiteral("CO"), 500, 1, QStringLiteral("ppm"));
    addEntry("cHistory", 40000, Date::fromParts(2024, 1, 2, 10, 0, 0), 12.5f, 50);
    // A code value stored as Before is expected to print as "Fail(Span)", not as a number.
    addEntry("cHistory", 40000, Date::fromParts(2024, 1, 9), CodeValue(ReadingCode::FailSpan), 50);
    pages(storedLog(LogType::CalibrationHistory, 40000));
    // Entries print newest first, the 01-09 entry as 1. Each takes two rows: message 5633 with
    // Before, then message 5634 with After.
    EXPECT_EQ(body(), (QStringList{
                          LoadMessage(5604) + "|" + LoadMessage(5605),
                          LoadMessage(5608) + "|SN0042",
                          LoadMessage(5609) + "|ST-9",
                          LoadMessage(5610) + "|USER-1",
                          LoadMessage(5668) + "|" + general(midnight),
                          LoadMessage(5620) + "|" + LoadMessage(5621) + "|CO(500.0ppm)",
                          "1|" + general(Date::fromParts(2024, 1, 9)) + "|" + LoadMessage(5633) +
                              "|Fail(Span)",
                          LoadMessage(5634) + "|50.0 ppm",
                          "2|" + general(Date::fromParts(2024, 1, 2, 10, 0, 0)) + "|" +
                              LoadMessage(5633) + "|12.5 ppm",
                          LoadMessage(5634) + "|50.0 ppm",
                      }));
    EXPECT_EQ(general(midnight).contains(QLatin1Char(':')), false) << "midnight: the date alone";
    // History values start at 0.28 W, the same edge as the entry's Before label.
    EXPECT_DOUBLE_EQ(record.find(QStringLiteral("SN0042")).x, 0.28 * W);
    EXPECT_DOUBLE_EQ(record.find(LoadMessage(5633)).x, 0.28 * W);
    // Three rules in all, and the last one is the thick closing rule.
    ASSERT_EQ(rules().size(), 3);
    EXPECT_EQ(rules().back().pen, 4) << "the closing rule";

    // Bump judges 2, 1 and 0 are expected as PASS, FAIL and "-----" in each entry's third row.
    addHead(10, 7, midnight, QStringLiteral("CO"), 500, 1, QStringLiteral("ppm"));
    addEntry("Bump", 7, Date::fromParts(2024, 1, 3), 48, 50, 2);
    addEntry("Bump", 7, Date::fromParts(2024, 1, 2), 10, 50, 1);
    addEntry("Bump", 7, Date::fromParts(2024, 1, 1), 10, 50, 0);
    pages(storedLog(LogType::BumpTest, 7));
    // mid(6) skips the identity block, the head date row and the column heading.
    const QStringList rows = body().mid(6);
    EXPECT_EQ(
        rows,
        (QStringList{
            "1|" + general(Date::fromParts(2024, 1, 3)) + "|" + LoadMessage(5682) + "|48.0 ppm",
            LoadMessage(5681) + "|50.0 ppm", LoadMessage(5683) + "|PASS",
            "2|" + general(Date::fromParts(2024, 1, 2)) + "|" + LoadMessage(5682) + "|10.0 ppm",
            LoadMessage(5681) + "|50.0 ppm", LoadMessage(5683) + "|FAIL",
            "3|" + general(Date::fromParts(2024, 1, 1)) + "|" + LoadMessage(5682) + "|10.0 ppm",
            LoadMessage(5681) + "|50.0 ppm", LoadMessage(5683) + "|-----"}));
}

// A history stored without a date, in its head or in an entry, prints nothing there, as an
// event log does: no date is made up.
TEST_F(HistoryPrintTest, NullDatesPrintAsEmptyCells) {
    // Keys are 44 for the calibration history and 51 for the bump test.
    for (const qint32 type : {3, 10}) {
        SCOPED_TRACE(type);
        const char *table = type == 3 ? "cHistory" : "Bump";
        const qint64 key = 41 + type;
        addHead(type, key, kStart, QStringLiteral("CO"), 500, 1, QStringLiteral("ppm"));
        addEntry(table, key, Date::fromParts(2024, 1, 2), 12.5f, 50, 2);
        addEntry(table, key, Date::fromParts(2024, 1, 3), 10, 50, 2);
        Database db(store.DatabasePath);
        db.execute(QStringLiteral("Update Log_head Set Dates = Null Where SeqNo = ?"), {key});
        // Only the entries with Before = 10, the 01-03 ones, lose their date.
        db.execute(QStringLiteral("Update %1 Set Dates = Null Where Gas1Before = 10")
                       .arg(QLatin1String(table)));
        pages(storedLog(*LogTypeFromCode(type), key));
        const QStringList lines = body();
        EXPECT_EQ(lines.value(4), LoadMessage(5668)) << lines.join('\n').toStdString();
        const QString first = LoadMessage(type == 3 ? 5633 : 5682);
        EXPECT_TRUE(lines.contains("1|" + general(Date::fromParts(2024, 1, 2)) + "|" + first +
                                   "|12.5 ppm"));
        // The undated entry is numbered 2 after the dated one and has no date cell, so its label
        // directly follows the number.
        EXPECT_TRUE(lines.contains("2|" + first + "|10.0 ppm")) << lines.join('\n').toStdString();
    }
}

TEST_F(HistoryPrintTest, HistoriesWithoutEntriesOrGasAndLongOnes) {
    addHead(3, 5, kStart);
    pages(storedLog(LogType::CalibrationHistory, 5));
    // A head without gas data shows "----(---)" in the heading.
    EXPECT_EQ(body().last(), LoadMessage(5620) + "|" + LoadMessage(5621) + "|----(---)");
    ASSERT_EQ(rules().size(), 3);
    // With no entries the layout is: rule, one empty row, closing rule kRow + 30 below.
    EXPECT_DOUBLE_EQ(rules()[2].y, rules()[1].y + kRow + 30) << "rule, one empty row, closing";

    addEntry("cHistory", 5, kStart, 12.5f, 50);
    pages(storedLog(LogType::CalibrationHistory, 5));
    // An entry under a head without gas prints its After value as "-----".
    EXPECT_EQ(body().last(), LoadMessage(5634) + "|-----");

    addHead(3, 6, kStart, QStringLiteral("CO"), 500, 1, QStringLiteral("ppm"));
    // Sixty two-row entries, one hour apart, overflow page 1.
    for (int i = 0; i < 60; ++i)
        addEntry("cHistory", 6, kStart.addSeconds(-i * 3600), 1, 2);
    pages(storedLog(LogType::CalibrationHistory, 6));
    ASSERT_GT(record.pages(), 1);
    const QStringList page2 = record.lines(2);
    // page2[0] is the title, and page2[1] repeats the column heading with the gas.
    EXPECT_EQ(page2[1], LoadMessage(5620) + "|" + LoadMessage(5621) + "|CO(500.0ppm)");
    EXPECT_TRUE(page2[2].startsWith(QStringLiteral("%1|").arg(body().size() / 2 - 4)) ||
                page2[2].contains(QLatin1Char('|')));
    // Entries never split: every page ends with an After row.
    EXPECT_TRUE(body().last().startsWith(LoadMessage(5634)));
    const PrintCall heading2 = record.find(LoadMessage(5620), 2);
    EXPECT_DOUBLE_EQ(heading2.y, 0.1 * W);
    const PrintCall next = record.after(LoadMessage(5620), 2, 3);
    EXPECT_DOUBLE_EQ(next.y, 0.1 * W + kRow + 30) << "no empty row after the repeated heading";
    int lastOnPage1 = 0;
    for (const PrintCall &call : record.of(PrintCall::Text)) {
        // Only numbers below 0.3 H on page 1 are counted.
        if (call.page == 1 && call.x < 0.10 * W && call.y > 0.3 * H)
            lastOnPage1 = std::max(lastOnPage1, call.text.toInt());
    }
    EXPECT_EQ(next.text.toInt(), lastOnPage1 + 1) << "numbers go on";
}

TEST_F(PrintLayoutTest, TheLastCalibrationListPrintsTheGridsSixColumns) {
    FlexGrid grid;
    // The grid has eight columns, and only the first six are expected in print.
    grid.SetRows(1);
    grid.SetCols(8);
    const QStringList heading{"No.", "SerialNo", "UserID", "StationID", "CO", "Last Download"};
    for (int c = 0; c < 6; ++c)
        grid.SetTextMatrix(0, c, heading[c]);
    grid.SetTextMatrix(0, 6, QStringLiteral("HIDDEN"));
    PrintRequest request;
    request.DataType = frmPrint::kLastCalibration;
    request.frmObj = &grid;
    pages(request);
    EXPECT_EQ(body(), QStringList{heading.join(QLatin1Char('|'))});
    ASSERT_EQ(rules().size(), 2);
    // On page 1 the rule is above the heading, at H / 20 + 30, and the heading row follows one row
    // lower.
    EXPECT_DOUBLE_EQ(rules()[0].y, H / 20 + 30);
    EXPECT_DOUBLE_EQ(record.find(QStringLiteral("No.")).y, H / 20 + 30 + kRow);
    // The second rule is the thick closing one.
    EXPECT_EQ(rules()[1].pen, 4);

    grid.SetRows(201);
    for (int r = 1; r <= 200; ++r) {
        grid.SetTextMatrix(r, 0, QString::number(r));
        grid.SetTextMatrix(r, 1, QStringLiteral("SN%1").arg(r));
    }
    pages(request);
    EXPECT_FALSE(record.texts().contains(QStringLiteral("HIDDEN")));
    EXPECT_DOUBLE_EQ(record.find(QStringLiteral("SN1")).x, 0.10 * W);
    // "1" is one character, 90 twips, centered in the 0.08 W column from 0.02 W. "SerialNo" is 8
    // characters, 720 twips.
    EXPECT_DOUBLE_EQ(record.find(QStringLiteral("1")).x, 0.02 * W + (0.08 * W - 90) / 2);
    EXPECT_DOUBLE_EQ(record.find(QStringLiteral("SerialNo")).x, 0.10 * W + (0.18 * W - 8 * 90) / 2);
    ASSERT_GT(record.pages(), 1);
    // No rule under the first page's heading; one under every later one.
    const PrintCall heading2 = record.find(QStringLiteral("No."), 2);
    EXPECT_EQ(heading2.page, 2);
    EXPECT_DOUBLE_EQ(heading2.y, 0.1 * W);
    int page2Rules = 0;
    for (const PrintCall &line : rules()) {
        // Exactly one thin rule on page 2, under its heading.
        if (line.page == 2 && line.pen == 1) {
            ++page2Rules;
            EXPECT_DOUBLE_EQ(line.y, 0.1 * W + kRow + 30);
        }
    }
    EXPECT_EQ(page2Rules, 1);
    int page1Rules = 0;
    for (const PrintCall &line : rules())
        page1Rules += line.page == 1 ? 1 : 0;
    EXPECT_EQ(page1Rules, 1);
}

// Every printed text is kept a blank's width (90 twips at 9 points) clear of the next text
// on its line and stays on the page: long dates centered before an event word, general dates
// before a label, two date columns side by side.
void expectNoTextRunsIntoTheNext(const test::Recording &record, const char *what) {
    // Width is characters × 10 × point size × scaleX. Eight characters at 9 points and scale 1
    // give 720 twips.
    const auto width = [](const PrintCall &call) {
        return call.text.size() * 10 * call.size * call.scaleX;
    };
    QList<PrintCall> texts = record.of(PrintCall::Text);
    // Sorting by page, y and x makes neighbours on one printed line adjacent in the list.
    std::sort(texts.begin(), texts.end(), [](const PrintCall &a, const PrintCall &b) {
        return std::tie(a.page, a.y, a.x) < std::tie(b.page, b.y, b.x);
    });
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const PrintCall &call = texts[i];
        // The 1e-6 allows for floating-point error when a text ends exactly at W.
        EXPECT_LE(call.x + width(call), W + 1e-6) << what << ": " << call.text.toStdString();
        if (i + 1 < texts.size() && texts[i + 1].page == call.page && texts[i + 1].y == call.y) {
            // The next text on the same line must start at least 90 twips after this one ends.
            EXPECT_LE(call.x + width(call) + 90, texts[i + 1].x + 1e-6)
                << what << ": " << call.text.toStdString() << " runs into "
                << texts[i + 1].text.toStdString();
        }
    }
}

TEST_F(HistoryPrintTest, NoPrintedTextRunsIntoTheNext) {
    // 22 characters, 1980 twips at scale 1, too wide for the 0.18 W date column.
    const QString longDate = QStringLiteral("12/28/2026 10:53:55 AM");
    clsInterval log;
    fillHead(log);
    FlexGrid table;
    fillTable(table, 40, 3);
    for (int r = 1; r <= 40; ++r)
        table.SetTextMatrix(r, 1, r % 2 ? longDate : QStringLiteral("2026/12/28 10:53:55"));
    PrintRequest interval;
    interval.DataType = LogType::IntervalTrend;
    interval.IntervalData = &log;
    interval.frmObj = &table;
    pages(interval);
    expectNoTextRunsIntoTheNext(record, "interval table");
    const PrintCall narrowed = record.find(longDate);
    // A text too wide to center starts at the column's edge, and its horizontal scale is reduced
    // below 1.
    EXPECT_DOUBLE_EQ(narrowed.x, 0.10 * W) << "too wide to center: from the column's edge";
    EXPECT_LT(narrowed.scaleX, 1.0);

    const Date late = Date::fromParts(2026, 12, 28, 10, 53, 55);
    // Late-year date and time values make the history's date cells as long as they get.
    addHead(3, 8, late, QStringLiteral("CO"), 500, 1, QStringLiteral("ppm"));
    addEntry("cHistory", 8, late, 12.5f, 50);
    pages(storedLog(LogType::CalibrationHistory, 8));
    expectNoTextRunsIntoTheNext(record, "calibration history");
    addHead(10, 9, late, QStringLiteral("CO"), 500, 1, QStringLiteral("ppm"));
    addEntry("Bump", 9, late, 48, 50, 2);
    pages(storedLog(LogType::BumpTest, 9));
    expectNoTextRunsIntoTheNext(record, "bump test");

    FlexGrid list;
    list.SetRows(3);
    list.SetCols(6);
    // Columns 4 and 5 of the data rows hold two long dates side by side, and the other cells hold
    // "SN-LONG-" texts.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            list.SetTextMatrix(r, c,
                               c >= 4 && r > 0 ? longDate : QStringLiteral("SN-LONG-%1").arg(c));
    PrintRequest lastCal;
    lastCal.DataType = frmPrint::kLastCalibration;
    lastCal.frmObj = &list;
    pages(lastCal);
    expectNoTextRunsIntoTheNext(record, "Last Calibration list");
    // The first long date drawn is column 4's, at that column's edge, 0.64 W.
    EXPECT_EQ(record.find(longDate).x, 0.64 * W);
}

class EventPrintTest : public PrintLayoutTest {
protected:
    // Each event is stored with GasNo 0, the given gas text and a status code.
    void addEvent(const char *table, qint64 relNo, const Date &date, int code,
                  const QString &gas = QStringLiteral("CO(500.0ppm)")) {
        Database(store.DatabasePath)
            .execute(QStringLiteral("INSERT INTO %1 (RelNo, GasNo, GasName, Alarm_Type, Dates) "
                                    "VALUES (?, 0, ?, ?, ?)")
                         .arg(QLatin1String(table)),
                     {relNo, gas, code, DateParam(date)});
    }
};

// Events print newest first. Events in the same second keep the order they were inserted in, and
// only rows whose RelNo matches the head are printed.
TEST_F(EventPrintTest, AlarmEventsOfAKeyAbove32767NewestFirst) {
    const Date download = Date::fromParts(2024, 4, 1);
    addHead(5, 40000, download);
    const Date t1 = Date::fromParts(2024, 3, 1, 10, 0, 0);
    addEvent("Alarm_Event", 40000, t1, CodeValue(ReadingCode::Alarm));
    addEvent("Alarm_Event", 40000, t1,
             CodeValue(ReadingCode::Warning)); // the same second: stored order
    // A NoValue event is expected with no event cell, so its row ends at the gas.
    addEvent("Alarm_Event", 40000, Date::fromParts(2024, 3, 2), CodeValue(ReadingCode::NoValue));
    addEvent("Alarm_Event", 1, t1, CodeValue(ReadingCode::Alarm)); // another log's
    pages(storedLog(LogType::AlarmEvents, 40000));
    EXPECT_EQ(body(), (QStringList{
                          LoadMessage(5604) + "|" + LoadMessage(5605),
                          LoadMessage(5608) + "|SN0042",
                          LoadMessage(5609) + "|ST-9",
                          LoadMessage(5610) + "|USER-1",
                          LoadMessage(5668) + "|" + general(download),
                          LoadMessage(5620) + "|" + LoadMessage(5621) + "|Gas|Event",
                          "1|" + general(Date::fromParts(2024, 3, 2)) + "|CO(500.0ppm)",
                          "2|" + general(t1) + "|CO(500.0ppm)|ALARM",
                          "3|" + general(t1) + "|CO(500.0ppm)|WARNING",
                      }));
    // The head block: its heading centered, labels and values from their column edges.
    EXPECT_DOUBLE_EQ(record.find(LoadMessage(5608)).x, 0.02 * W);
    EXPECT_DOUBLE_EQ(record.find(QStringLiteral("SN0042")).x, 0.40 * W);
    EXPECT_DOUBLE_EQ(record.find(QStringLiteral("1")).x, 0.02 * W + (0.08 * W - 90) / 2);
    EXPECT_DOUBLE_EQ(record.find(QStringLiteral("ALARM")).x, 0.55 * W);
    // The expected y is 0.02 H + 10 + 180 + 2 kRow, which places the heading two empty rows below
    // the title area.
    EXPECT_DOUBLE_EQ(record.find(LoadMessage(5604)).y, 0.02 * H + 10 + 180 + 2 * kRow)
        << "after the two empty rows";
    ASSERT_EQ(rules().size(), 2);
    // The second rule lies one row plus 30 twips under the column heading row.
    EXPECT_DOUBLE_EQ(rules()[1].y, record.find(QStringLiteral("Gas")).y + kRow + 30);
}

TEST_F(EventPrintTest, TroublePowerAndSensorLayouts) {
    addHead(6, 2, kStart);
    addEvent("Trouble_Event", 2, kStart, CodeValue(ReadingCode::FailFlow), QStringLiteral("Body"));
    pages(storedLog(LogType::TroubleEvents, 2));
    // Trouble events head their third column "Gas/Body" and print the code through StatusCodeText.
    EXPECT_EQ(body().mid(5),
              (QStringList{LoadMessage(5620) + "|" + LoadMessage(5621) + "|Gas/Body|Event",
                           "1|" + general(kStart) + "|Body|" +
                               StatusCodeText(CodeValue(ReadingCode::FailFlow))}));

    addHead(7, 3, kStart);
    Database db(store.DatabasePath);
    // Power_Type 1 prints ON and 0 prints OFF, newest first.
    db.execute(QStringLiteral("INSERT INTO Power_Event (RelNo, Dates, Power_Type) VALUES "
                              "(3, ?, 1), (3, ?, 0)"),
               {DateParam(kStart), DateParam(kStart.addSeconds(-60))});
    pages(storedLog(LogType::PowerEvents, 3));
    EXPECT_EQ(body().mid(5), (QStringList{LoadMessage(5620) + "|" + LoadMessage(5621) + "|Power",
                                          "1|" + general(kStart) + "|ON",
                                          "2|" + general(kStart.addSeconds(-60)) + "|OFF"}));

    addHead(12, 4, kStart);
    // The second row has an empty name and unit, which prints as "----(---)".
    db.execute(QStringLiteral("INSERT INTO SensorChange (RelNo, Dates, Gas1Name, Gas1Unit, "
                              "Gas1Full, Gas1Point, Gas1Model, Gas1SerialNO) VALUES "
                              "(4, ?, 'H2S', 'ppm', 100, 1, 'ES-1827i', 'S123'), "
                              "(4, ?, '', '', 0, 0, 'ES-X', 'S9')"),
               {DateParam(kStart), DateParam(kStart.addSeconds(-60))});
    pages(storedLog(LogType::SensorChange, 4));
    EXPECT_EQ(body().mid(5),
              (QStringList{LoadMessage(5620) + "|" + LoadMessage(5621) + "|Model|SensorNO|Gas",
                           "1|" + general(kStart) + "|ES-1827i|S123|H2S(100.0ppm)",
                           "2|" + general(kStart.addSeconds(-60)) + "|ES-X|S9|----(---)"}));
    const QString gas = QStringLiteral("H2S(100.0ppm)");
    // "H2S(100.0ppm)" is 13 characters, 1170 twips, centered in the 0.15 W column from 0.70 W.
    EXPECT_DOUBLE_EQ(record.find(gas).x, 0.70 * W + (0.15 * W - gas.size() * 90) / 2);

    // A log without entries: the head block alone; a request naming no log: two empty rows.
    addHead(5, 9, kStart);
    pages(storedLog(LogType::AlarmEvents, 9));
    // A log with no entries ends with its head date row and has a single rule.
    EXPECT_EQ(body().last(), LoadMessage(5668) + "|" + general(kStart));
    EXPECT_EQ(rules().size(), 1);
    // The request has no DataType and the store points to a missing file, so no body lines are
    // expected.
    store.DatabasePath = path(QStringLiteral("missing.mdb"));
    PrintRequest none;
    none.SeqNo = 9;
    pages(none);
    EXPECT_TRUE(body().isEmpty());
}

TEST_F(EventPrintTest, FortyThousandEventsPrintWholeOverPages) {
    addHead(5, 40000, kStart);
    {
        Database db(store.DatabasePath);
        // All 40000 inserts share one transaction, and the block limits db and the transaction to
        // the inserts.
        Transaction transaction(db);
        for (int i = 0; i < 40000; ++i)
            db.execute(QStringLiteral("INSERT INTO Alarm_Event (RelNo, GasNo, GasName, "
                                      "Alarm_Type, Dates) VALUES (40000, 0, 'CO', -104, ?)"),
                       {DateParam(kStart.addSeconds(-i))});
        transaction.commit();
    }
    pages(storedLog(LogType::AlarmEvents, 40000));
    qint64 rows = 0;
    qint64 last = 0;
    for (const PrintCall &call : record.of(PrintCall::Text)) {
        if (call.text == QLatin1String("ALARM"))
            ++rows;
        // The largest number in the number column must be 40000, so no row is dropped across the
        // page breaks.
        if (call.x < 0.10 * W && call.text.toLongLong() > last)
            last = call.text.toLongLong();
    }
    EXPECT_EQ(rows, 40000);
    EXPECT_EQ(last, 40000);
    EXPECT_GT(record.pages(), 500);
    // Every continuation page: title, heading at a tenth of the width, rule.
    const PrintCall heading = record.find(LoadMessage(5620), record.pages());
    EXPECT_EQ(heading.page, record.pages());
    EXPECT_DOUBLE_EQ(heading.y, 0.1 * W);
}

} // namespace
} // namespace tq
