/*
 * Checks how stored interval and alarm trends become grid text, cell colors, alignment, row data
 * and summary lines. TrendTableTest stores a StoredInterval into the shared logs. Its fill then
 * builds the summary grid before the interval table, whose fill rewrites the summary's period and
 * count. Expected tables are written as Listed rows, and expectedRows turns them into the
 * pipe-joined text that test::GridRows reads back. Alarm cases instead build a clsAlarm with
 * makeAlarm and fill or scroll its table directly.
 */
#include "core/messages.h"
#include "logs/trend/clsAlarm.h"
#include "stored_trend.h"
#include "ui/dataview/data_view_logs.h"
#include "ui/dataview/trend_tables.h"
#include "ui/dataview/view_summary.h"
#include "widgets/flex_grid.h"
#include "widgets/grid_rows.h"

#include <map>

namespace tq {
namespace {

using test::ShownAt;
using test::StoredInterval;

// Expected value-cell backgrounds as the cases pair them: kRed with ALARM (-104), kGreen with
// NORMAL (-102), kGray with the failure words of -150 and -132.
const QColor kRed(255, 0, 0);
const QColor kGreen(64, 192, 128);
const QColor kGray(128, 128, 128);

// The first two columns' titles come from the message table, and the gas column's title is last,
// all joined by | as GridRows joins cells.
QString heading(const QString &gas) {
    return LoadMessage(5620) + "|" + LoadMessage(5621) + "|" + gas;
}

// One listed row: its second and its value text; a negative second stands for an empty row
// or a row without a time.
struct Listed {
    // Seconds are passed to ShownAt for the time text; kEmpty and kUndated are the only negative
    // values a case uses.
    qint64 second = 0;
    QString value{};
};
// kEmpty rows print only the two separators, while kUndated rows keep their number and value but
// leave the time cell empty.
constexpr qint64 kEmpty = -1;
constexpr qint64 kUndated = -2;

// The table as GridRows gives it: the heading, then the rows numbered from 1.
QStringList expectedRows(const std::vector<Listed> &listed, const QString &unit) {
    // The unit follows the full scale with no space: unit "ppm" gives CH4(100.0ppm).
    QStringList rows{heading("CH4(100.0" + unit + ")")};
    for (const Listed &l : listed) {
        // Each row's number is rows.size() taken before its append, so with the heading already in
        // the list the first listed row is numbered 1.
        if (l.second == kEmpty)
            rows << QStringLiteral("||");
        else if (l.second == kUndated)
            rows << QString::number(rows.size()) + "||" + l.value;
        else
            rows << QString::number(rows.size()) + "|" + ShownAt(l.second) + "|" + l.value;
    }
    return rows;
}

// Samples a minute apart from second 60 on with the values 1, 2, 3 ...
std::vector<std::pair<qint64, float>> minuteSamples(int count) {
    std::vector<std::pair<qint64, float>> samples;
    // k starts at 1, so count 4 gives seconds 60, 120, 180 and 240 with values 1 to 4.
    for (int k = 1; k <= count; ++k)
        samples.push_back({60 * k, float(k)});
    return samples;
}

// Expected text for minuteSamples rows from..to; listedSamples(1, 2) gives second 60 as "1.0 %LEL"
// and second 120 as "2.0 %LEL".
std::vector<Listed> listedSamples(int from, int to) {
    std::vector<Listed> listed;
    for (int k = from; k <= to; ++k)
        listed.push_back({60 * k, QString::number(k) + ".0 %LEL"});
    return listed;
}

// Lets a case join generated sample rows with hand-written event rows; a is taken by value, so the
// left operand is left unchanged.
template <typename T> std::vector<T> operator+(std::vector<T> a, const std::vector<T> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TrendTableTest : public test::StoredTrendTest {
protected:
    // Order matters: the trend is stored into logs.ViewInterval before the summary is filled from
    // logs, and the summary is filled before FillIntervalTable, which takes it and rewrites its
    // period and count.
    void fill(const StoredInterval &trend, const IntervalTableOptions &options = {}) {
        storeInterval(trend, logs.ViewInterval);
        FillViewSummary(summary, LogType::IntervalTrend, logs);
        FillIntervalTable(table, summary, logs.ViewInterval, options);
    }
    // Every value cell's color by row; rows not named have none.
    void expectColors(const std::map<int, QColor> &colors) {
        // Every row is checked, heading included, so a color on an unnamed row, or on the number
        // or time column, fails; column 2 holds the value.
        for (int r = 0; r < table.Rows(); ++r) {
            const auto found = colors.find(r);
            EXPECT_EQ(table.CellBackColor(r, 2), found == colors.end() ? QColor() : found->second)
                << "row " << r;
            EXPECT_FALSE(table.CellBackColor(r, 0).isValid()) << "row " << r;
            EXPECT_FALSE(table.CellBackColor(r, 1).isValid()) << "row " << r;
        }
    }

    // These are reused by every case of a test, which relies on each fill replacing what the
    // previous fill left.
    DataViewLogs logs;
    FlexGrid table;
    FlexGrid summary;
};

TEST_F(TrendTableTest, IntervalListingInTimeOrderAndItsEnd) {
    // Expected words for the -150 and -132 codes, as the cases below list them.
    const QString alk = QStringLiteral("Fail(ALK.)");
    const QString sensor = QStringLiteral("Fail(Sen.)");
    // Colors are keyed by table row, where row 0 is the heading and listed rows start at 1.
    const struct Case {
        const char *name;
        StoredInterval trend;
        IntervalTableOptions options;
        std::vector<Listed> rows;
        std::map<int, QColor> colors;
    } cases[] = {
        {"a sample and an event of the same time: the sample first",
         {.samples = {{60, 10}, {120, 20}}, .events = {{60, -104}}},
         {},
         {{60, "10.0 %LEL"}, {60, "ALARM"}, {120, "20.0 %LEL"}},
         {{2, kRed}}},
        {"-150 after 100 samples ends the listing after the items of its time",
         {.samples = minuteSamples(102), .events = {{6000, -150}, {6000, -102}, {6090, -104}}},
         {},
         listedSamples(1, 100) +
             std::vector<Listed>{{6000, alk}, {6000, "NORMAL"}, {kEmpty}, {kEmpty}, {kEmpty}},
         {{101, kGray}, {102, kGreen}}},
        {"a failure stored without a time: next in stored order, no time, ending nothing",
         {.samples = {{60, 1}, {120, 2}}, .events = {{90, -104}}, .undatedEvents = {-150}},
         {},
         {{60, "1.0 %LEL"}, {90, "ALARM"}, {kUndated, alk}, {120, "2.0 %LEL"}},
         {{2, kRed}, {3, kGray}}},
        {"-132 before the first sample lets the listing go on",
         {.samples = {{60, 1}, {120, 2}}, .events = {{30, -132}}},
         {},
         {{30, sensor}, {60, "1.0 %LEL"}, {120, "2.0 %LEL"}},
         {{1, kGray}}},
        {"-132 after a sample ends it",
         {.samples = {{60, 1}, {120, 2}, {180, 3}}, .events = {{90, -132}, {150, -104}}},
         {},
         {{60, "1.0 %LEL"}, {90, sensor}, {kEmpty}, {kEmpty}, {kEmpty}},
         {{2, kGray}}},
        {"Event Only: events alone, and -132 never ends the listing",
         {.samples = {{60, 1}, {120, 2}, {180, 3}}, .events = {{90, -132}, {150, -104}}},
         {.eventOnly = true},
         {{90, sensor}, {150, "ALARM"}},
         {{1, kGray}, {2, kRed}}},
        {"a unit change is hidden without debug mode",
         {.samples = {{60, 10}, {120, 150}, {180, 2.5f}}, .events = {{90, -175}}},
         {},
         {{60, "10.0 %LEL"}, {120, "150.0 %LEL"}, {180, "2.5 %LEL"}},
         {}},
        {"in debug mode it is listed with its word and no color",
         {.samples = {{60, 10}, {120, 150}}, .events = {{90, -175}}},
         {.debugMode = true},
         {{60, "10.0 %LEL"}, {90, "vol"}, {120, "150.0 %LEL"}},
         {}},
        {"a stored code beyond 16 bits is no event: an empty cell, no color, no end",
         {.samples = {{60, 1}, {120, 2}}, .events = {{90, 65429}}},
         {},
         {{60, "1.0 %LEL"}, {90, ""}, {120, "2.0 %LEL"}},
         {}},
        {"status colors; -101 has none",
         {.samples = {}, .events = {{60, -104}, {120, -102}, {180, -101}}},
         {},
         {{60, "ALARM"}, {120, "NORMAL"}, {180, "-----"}},
         {{1, kRed}, {2, kGreen}}},
        {"over the full scale: OVER without a unit; with a ratio the %LEL suffix",
         {.samples = {{60, 120}, {120, 50}}, .unit = QStringLiteral("ppm"), .ratio = 1},
         {},
         {{60, "OVER"}, {120, "50.0 %LEL"}},
         {}},
        {"ppm and vol%: slot 0 with its decimals, unchecked, with the suffix in force",
         {.samples = {{60, 5}, {120, 500}, {180, 0.25f}, {240, 120}},
          .events = {{90, -174}, {150, -175}, {210, -173}},
          .ratio = 1},
         {},
         {{60, "5.0 %LEL"}, {120, "500.0 ppm"}, {180, "0.3 vol%"}, {240, "OVER"}},
         {}},
    };
    // In the -150 case, 102 samples and three events make 105 rows. The listing stops after the
    // two items at second 6000, so the three items left (sample 6060, ALARM 6090 and sample 6120)
    // show as the three empty rows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.trend, c.options);
        EXPECT_EQ(test::GridRows(table), expectedRows(c.rows, c.trend.unit));
        expectColors(c.colors);
    }
}

// An event row keeps its event's own time for the trend search; sample rows keep none.
TEST_F(TrendTableTest, EventRowsKeepTheirEventsTime) {
    // Rows are sample 60, ALARM 60 (the sample first), -103 at 90, then sample 120. Only rows 2
    // and 3 carry a Date.
    fill({.samples = {{60, 10}, {120, 20}}, .events = {{60, -104}, {90, -103}}});
    EXPECT_FALSE(table.RowData(1).isValid());
    EXPECT_EQ(table.RowData(2).value<Date>(), test::kTrendStart.addSeconds(60));
    EXPECT_EQ(table.RowData(3).value<Date>(), test::kTrendStart.addSeconds(90));
    EXPECT_FALSE(table.RowData(4).isValid());

    // An event stored without a time has none to search near.
    fill({.samples = {{60, 10}}, .undatedEvents = {-104}});
    // Here the undated event comes before the only sample and takes row 1.
    EXPECT_EQ(table.TextMatrix(1, 2), QStringLiteral("ALARM"));
    EXPECT_FALSE(table.RowData(1).isValid());
}

TEST_F(TrendTableTest, TheFillRewritesTheSummarysPeriodAndCount) {
    // Row 2 holds the period and row 6 the count; column 0 holds the labels checked below.
    const auto periodAndCount = [&] {
        return QStringList{summary.TextMatrix(2, 1), summary.TextMatrix(6, 1)};
    };
    const QString start = ShownAt(0) + LoadMessage(5676);
    const struct {
        const char *name;
        StoredInterval trend;
        IntervalTableOptions options;
        QStringList shown;
    } cases[] = {
        {"an end by a failure: the period ends at its time",
         {.samples = minuteSamples(4), .events = {{150, -151}}, .last = 3600},
         {},
         {start + ShownAt(150), "5"}},
        {"without an end date the period stays open",
         {.samples = minuteSamples(4), .events = {{150, -151}}},
         {},
         {start, "5"}},
        {"a listing to the end keeps the log's end date",
         {.samples = minuteSamples(4), .events = {{150, -104}}, .last = 3600},
         {},
         {start + ShownAt(3600), "5"}},
        {"hidden unit changes leave the count",
         {.samples = minuteSamples(4), .events = {{90, -174}, {150, -173}}, .last = 3600},
         {},
         {start + ShownAt(3600), "4"}},
        {"listed in debug mode they count",
         {.samples = minuteSamples(4), .events = {{90, -174}, {150, -173}}, .last = 3600},
         {.debugMode = true},
         {start + ShownAt(3600), "6"}},
    };
    // The count is the number of listed rows: four samples and one event give 5, two hidden unit
    // changes leave 4, and in debug mode those changes make 6. The period ends at the -151 event's
    // second 150 only when .last is set.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.trend, c.options);
        EXPECT_EQ(periodAndCount(), c.shown);
        EXPECT_EQ(summary.TextMatrix(2, 0), LoadMessage(5607));
        EXPECT_EQ(summary.TextMatrix(6, 0), LoadMessage(5611));
    }
}

TEST_F(TrendTableTest, ColoredCellsLeftAlignedUpTo5400RowsOrWhenCondensed) {
    const struct {
        int samples;
        bool condensed;
        FlexAlign colored;
    } cases[] = {
        {5397, false, FlexAlign::LeftCenter}, // 5,400 rows with the heading and two events
        {5398, false, FlexAlign::CenterCenter},
        {5398, true, FlexAlign::LeftCenter},
    };
    // 5397 samples plus the heading and two events make 5400 rows, where the ALARM cell is still
    // left aligned. One more sample centers it unless condensedView is on.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.samples);
        fill({.samples = minuteSamples(c.samples), .events = {{90, -104}, {150, -101}}},
             {.condensedView = c.condensed});
        ASSERT_EQ(table.Rows(), c.samples + 3);
        ASSERT_EQ(table.TextMatrix(2, 2), QStringLiteral("ALARM"));
        EXPECT_EQ(table.CellAlignment(2, 2), c.colored);
        EXPECT_EQ(table.CellAlignment(4, 2), FlexAlign::CenterCenter); // the -101 row
        // The number column is centered, the time column left aligned and the heading's time cell
        // centered, whatever the table's size.
        EXPECT_EQ(table.CellAlignment(1, 0), FlexAlign::CenterCenter);
        EXPECT_EQ(table.CellAlignment(1, 1), FlexAlign::LeftCenter);
        EXPECT_EQ(table.CellAlignment(0, 1), FlexAlign::CenterCenter);
    }
}

// An alarm trend of `count` samples a second apart, values rising by 0.5 from 0.5.
void makeAlarm(clsAlarm &log, qint16 count, float ratio) {
    // Clearing first keeps samples from an earlier case out, since every case reuses
    // logs.ViewAlarm.
    log.ClearDatas();
    log.setGasListInfo(0, qint32(GasInfoItem::Name), QStringLiteral("CH4"));
    log.setGasListInfo(0, qint32(GasInfoItem::Full), 100);
    log.setGasListInfo(0, qint32(GasInfoItem::Point), 1);
    log.setGasListInfo(0, qint32(GasInfoItem::Unit), QStringLiteral("ppm"));
    log.setGasListInfo(0, qint32(GasInfoItem::Ratio), ratio);
    log.setDataCount(count);
    for (qint16 i = 0; i < count; ++i) {
        log.setDateTimes(i, test::kTrendStart.addSeconds(i));
        // Index i holds 0.5 * (i + 1), so index 199 is 100.0, the full scale, and index 200 is
        // 100.5, which the table shows as OVER.
        log.setValue(0, i, 0.5f * (i + 1));
    }
}

TEST_F(TrendTableTest, AlarmTableMarksTheAlarmMomentRed) {
    const struct {
        qint16 samples;
        float ratio;
        bool redRow;
    } cases[] = {{720, 0, true}, {720, 1, true}, {300, 0, false}, {360, 0, false}, {361, 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.samples);
        makeAlarm(logs.ViewAlarm, c.samples, c.ratio);
        FillAlarmTable(table, logs.ViewAlarm);
        ASSERT_EQ(table.Rows(), c.samples + 1);
        const QStringList rows = test::GridRows(table);
        EXPECT_EQ(rows.first(), heading(QStringLiteral("CH4(100.0ppm)")));
        const QString unit = c.ratio > 0 ? QStringLiteral(" %LEL") : QStringLiteral(" ppm");
        // Table row r shows sample r - 1 at second r - 1.
        EXPECT_EQ(rows[1], "1|" + ShownAt(0) + "|0.5" + unit);
        EXPECT_EQ(rows[200], "200|" + ShownAt(199) + "|100.0" + unit);
        EXPECT_EQ(rows[201], "201|" + ShownAt(200) + "|OVER");
        // Red covers only the time and value cells of row 361, never column 0 or the heading.
        for (int r = 0; r < table.Rows(); ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(table.CellBackColor(r, col),
                          c.redRow && r == 361 && col > 0 ? kRed : QColor())
                    << r << "," << col;
        EXPECT_EQ(table.CellAlignment(5, 0), FlexAlign::CenterCenter);
        EXPECT_EQ(table.CellAlignment(5, 1), FlexAlign::LeftCenter);
        EXPECT_EQ(table.CellAlignment(0, 1), FlexAlign::CenterCenter);
    }
}

TEST_F(TrendTableTest, AlarmRowScrolledToTheMiddleHalvesToEven) {
    makeAlarm(logs.ViewAlarm, 720, 0);
    FillAlarmTable(table, logs.ViewAlarm);
    table.show();
    // The view's height that shows rows down to `bottom` at the top of the table.
    const auto showDownTo = [&](int bottom) {
        // Grows the height one pixel at a time until rows 1 to bottom exactly fill the view, and
        // returns false if no height under 2000 gives that bottom row.
        for (int height = 60; height < 2000; ++height) {
            table.resize(400, height);
            // Resetting the top row on each try makes BottomRow equal the number of rows shown.
            table.SetTopRow(1);
            if (table.BottomRow() == bottom)
                return true;
        }
        return false;
    };
    const struct {
        int bottom;
        int top;
    } cases[] = {{20, 352}, {25, 350}, {27, 348}, {26, 349}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bottom);
        ASSERT_TRUE(showDownTo(c.bottom));
        ScrollAlarmRowToMiddle(table);
        EXPECT_EQ(table.TopRow(), c.top);
    }
    // A table shorter than the alarm row scrolls as far as it goes.
    makeAlarm(logs.ViewAlarm, 300, 0);
    FillAlarmTable(table, logs.ViewAlarm);
    // This is the same 25-row view that gave top 350 for 720 samples; with 300 samples, the last
    // row ends up at the bottom.
    ASSERT_TRUE(showDownTo(25));
    ScrollAlarmRowToMiddle(table);
    EXPECT_EQ(table.BottomRow(), 300);
}

} // namespace
} // namespace tq
