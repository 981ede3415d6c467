/*
 * Checks ShowTrendGraph, which fills a uclVtmGraph from the interval or alarm trend held in a
 * DataViewLogs and returns the state for the page's boxes: zoom list, gas title, colour and
 * enable. The fixture loads trends in memory with a CO gas, interval samples a minute apart and
 * alarm samples a second apart, then reads the graph back: drawn sample times and values, event
 * marks, titles and visibility. Because the fixture reuses one graph and one set of logs, each
 * fill must replace what the previous one drew. ShortTrendFileTest instead stores head rows and
 * trend files and reloads them, so a file shorter than its head's count can be seen.
 */
#include "core/date.h"
#include "core/gas_format.h"
#include "core/program_state.h"
#include "graph/uclVtmGraph.h"
#include "logs/trend/log_header.h"
#include "logs/trend/trend_file.h"
#include "stored_logs.h"
#include "test_support.h"
#include "ui/dataview/trend_graph_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tq {
namespace {

constexpr LogType kInterval = LogType::IntervalTrend;
constexpr LogType kAlarm = LogType::AlarmTrend;
// The common start of every sample; drawnSamples converts graph X back to minutes from it.
const Date kStart = Date::fromParts(2015, 6, 23, 8, 0, 0);

// The gas record the fixtures give their log.
struct Gas {
    bool enabled = true;
    float fullScale = 500;
    qint16 decimals = 0;
};

// Gives gas 0 the name and unit the titles expect (CO, ppm) and names the log LOG-1, which the top
// title repeats.
void setGas(HeadedLog &log, const Gas &gas) {
    const auto set = [&](GasInfoItem item, const QVariant &v) {
        log.setGasListInfo(0, qint32(item), v);
    };
    set(GasInfoItem::Name, QStringLiteral("CO"));
    set(GasInfoItem::Unit, QStringLiteral("ppm"));
    set(GasInfoItem::Full, gas.fullScale);
    set(GasInfoItem::Point, gas.decimals);
    set(GasInfoItem::Enable, gas.enabled);
    log.setGasBaseInfo(qint32(LogHeaderItem::Names), QStringLiteral("LOG-1"));
}

// Interval samples a minute apart from kStart; events half a minute after the sample of
// their number.
void loadInterval(clsInterval &log, const std::vector<float> &values, const Gas &gas = {},
                  const std::vector<float> &events = {}) {
    // Cleared first, so samples and events from an earlier case cannot survive a shorter reload.
    log.ClearDatas();
    setGas(log, gas);
    log.setDataCount(qint32(values.size()));
    for (qint32 s = 0; s < log.DataCount(); ++s) {
        // Sample s lies 60·s seconds after kStart; sample 3, for example, is at 08:03:00.
        log.setDateTimes(s, kStart.addSeconds(60LL * s));
        log.setGasValue(0, s, values[std::size_t(s)]);
    }
    log.setEventCount(qint32(events.size()));
    for (qint32 e = 0; e < log.EventCount(); ++e) {
        // Event e sits half a minute after sample e, so its X can be checked against times
        // computed the same way.
        log.setEventDateTimes(e, kStart.addSeconds(60LL * e + 30));
        log.setGasEvent(0, e, events[std::size_t(e)]);
    }
}

// Alarm samples a second apart from kStart.
void loadAlarm(clsAlarm &log, const std::vector<float> &values, const Gas &gas = {}) {
    log.ClearDatas();
    setGas(log, gas);
    // DataCount is set through a qint16, so alarm vectors here stay small; the largest used is 720
    // samples.
    log.setDataCount(qint16(values.size()));
    for (qint32 s = 0; s < log.DataCount(); ++s) {
        log.setDateTimes(s, kStart.addSeconds(s));
        log.setValue(0, s, values[std::size_t(s)]);
    }
}

class TrendGraphFillTest : public ::testing::Test {
protected:
    // Graph colour 0 is set before each test; the gas colour and ValueColor checks below expect it
    // back.
    void SetUp() override { Globals().GraphColors[0] = 65280; }

    // Both helpers fill the same fixture graph and logs, so successive calls also test refilling.
    TrendGraphBoxes showInterval(const std::vector<float> &values, const Gas &gas = {},
                                 const std::vector<float> &events = {},
                                 const TrendGraphOptions &options = {}) {
        loadInterval(logs.ViewInterval, values, gas, events);
        return ShowTrendGraph(graph, kInterval, logs, options);
    }
    TrendGraphBoxes showAlarm(const std::vector<float> &values, const Gas &gas = {},
                              const TrendGraphOptions &options = {}) {
        loadAlarm(logs.ViewAlarm, values, gas);
        return ShowTrendGraph(graph, kAlarm, logs, options);
    }
    // The interval samples drawn, by their minute after kStart.
    std::vector<qint32> drawnSamples() const {
        std::vector<qint32> samples;
        for (qint16 n = 0; n < graph.SampleCount(); ++n)
            samples.push_back(qint32(std::lround((graph.valueX(n) - kStart.days()) * 1440)));
        return samples;
    }
    std::vector<float> drawnValues() const {
        std::vector<float> values;
        for (qint16 n = 0; n < graph.SampleCount(); ++n)
            values.push_back(graph.valueY(0, n));
        return values;
    }
    std::vector<QString> marks() const {
        std::vector<QString> texts;
        for (qint16 m = 0; m < graph.EventCount(0); ++m)
            texts.push_back(graph.EventFlag(0, m));
        return texts;
    }

    DataViewLogs logs;
    uclVtmGraph graph;
};

// Runs of equal values are cut to their first and last samples: {5,5,5,7,7,3} keeps 0 and 2 for
// the 5s, 3 and 4 for the 7s, and 5; a lone sample is kept once.
TEST_F(TrendGraphFillTest, IntervalRunsOfEqualValuesAreDrawnAsTheirEnds) {
    const struct {
        const char *name;
        std::vector<float> values;
        std::vector<qint32> drawn;
    } cases[] = {
        {"all equal: first and last", std::vector<float>(40, 5), {0, 39}},
        {"runs inside", {5, 5, 5, 7, 7, 3}, {0, 2, 3, 4, 5}},
        {"every value different", {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}},
        {"runs of gaps too", {-101, -101, -101, 4, 4, 4, 4}, {0, 2, 3, 6}},
        {"one sample", {9}, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TrendGraphBoxes boxes = showInterval(c.values);
        EXPECT_EQ(drawnSamples(), c.drawn);
        EXPECT_EQ(graph.SampleCount(), qint16(c.drawn.size()));
        // With so few points only the zoom entry 1 is offered.
        EXPECT_EQ(boxes.zoomEntries, QStringList{QStringLiteral("1")});
    }
}

TEST_F(TrendGraphFillTest, ALongIntervalTrendIsThinnedOverTheWholeLog) {
    // 40,000 samples that all differ, a peak and a dip well past the first 16,361.
    std::vector<float> values(40000);
    for (std::size_t s = 0; s < values.size(); ++s)
        values[s] = 100 + float(s % 2000) / 100;
    values[30001] = 480;
    values[35002] = 3;
    const float last = 77;
    values.back() = last;
    showInterval(values);
    const std::vector<qint32> drawn = drawnSamples();
    // At most kGraphSamples are drawn, and no fewer than kGraphSamples - 3.
    ASSERT_LE(drawn.size(), std::size_t(kGraphSamples));
    EXPECT_GT(drawn.size(), std::size_t(kGraphSamples - 4));
    EXPECT_EQ(drawn.front(), 0);
    EXPECT_EQ(drawn.back(), 39999);
    EXPECT_EQ(drawnValues().back(), last);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
    // The single peak and dip must be among the kept samples, showing that thinning keeps extremes
    // across the whole log and not just its start.
    for (const qint32 peak : {30001, 35002}) {
        SCOPED_TRACE(peak);
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), peak), drawn.end());
    }
    const std::vector<float> y = drawnValues();
    EXPECT_EQ(*std::max_element(y.begin(), y.end()), 480);
    EXPECT_EQ(*std::min_element(y.begin(), y.end()), 3);
}

// Codes 0, -50, Lel, Vol and NoValue produce no mark, and every other code here is marked with its
// text.
TEST_F(TrendGraphFillTest, IntervalEventsAreMarkedButLelAndVol) {
    const struct {
        float code;
        QString mark; // empty: no mark
    } cases[] = {
        {CodeValue(ReadingCode::Ppm), QStringLiteral("ppm")},
        {CodeValue(ReadingCode::Lel), {}},
        {CodeValue(ReadingCode::Vol), {}},
        {CodeValue(ReadingCode::NoValue), {}},
        {-50, {}},
        {0, {}},
        {CodeValue(ReadingCode::Normal), QStringLiteral("NORMAL")},
        {CodeValue(ReadingCode::Alarm), QStringLiteral("ALARM")},
        {CodeValue(ReadingCode::Over), QStringLiteral("OVER")},
        {CodeValue(ReadingCode::AlarmOff), QStringLiteral("-ALARM")},
        {CodeValue(ReadingCode::FailAir), QStringLiteral("Fail(Air)")},
        {CodeValue(ReadingCode::CalOn), QStringLiteral("CAL ON")},
        {CodeValue(ReadingCode::Air), QStringLiteral("AIR")},
    };
    std::vector<float> codes;
    std::vector<QString> expected;
    std::vector<double> times;
    // Event e is at 60e + 30 seconds; times holds only the events expected to be marked, so the
    // m-th mark pairs with the m-th kept time.
    for (std::size_t e = 0; e < std::size(cases); ++e) {
        codes.push_back(cases[e].code);
        if (!cases[e].mark.isEmpty()) {
            expected.push_back(cases[e].mark);
            times.push_back(kStart.addSeconds(60LL * qint64(e) + 30).days());
        }
    }
    // Twenty distinct samples, more than the thirteen events, so none is dropped as part of a run.
    std::vector<float> values(20);
    for (std::size_t s = 0; s < values.size(); ++s)
        values[s] = float(s);
    showInterval(values, {}, codes);
    EXPECT_EQ(marks(), expected);
    for (qint16 m = 0; m < graph.EventCount(0); ++m)
        EXPECT_EQ(graph.EventX(0, m), times[std::size_t(m)]) << m;
}

// An alarm trend's marker is event series 1000 at sample 360: with 361 samples there is none, from
// 362 it reads Alarm, and it is visible only when the event option is on.
TEST_F(TrendGraphFillTest, AnAlarmTrendMarksTheAlarmMomentFrom362Samples) {
    const struct {
        int samples;
        bool eventBox;
        QString mark;
        bool visible;
    } cases[] = {
        {361, true, {}, false},
        {362, true, QStringLiteral("Alarm"), true},
        {720, false, QStringLiteral("Alarm"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.samples);
        // Hidden before each fill, so the visibility read afterwards comes from the fill itself.
        graph.setEventVisible(1000, false);
        showAlarm(std::vector<float>(std::size_t(c.samples), 10), {}, {c.eventBox, false});
        EXPECT_EQ(graph.EventFlag(1000, 360), c.mark);
        EXPECT_EQ(graph.EventVisible(1000), c.visible);
        EXPECT_EQ(graph.SampleCount(), c.samples);
        // Alarm trends put no event marks on series 0.
        EXPECT_EQ(graph.EventCount(0), 0);
    }
}

// The zoom list gains entries as the point count rises: 31 points add 3, 51 add 5, 300 reach 20,
// 500 reach 30 and 501 add 50.
TEST_F(TrendGraphFillTest, TheZoomListGrowsWithThePoints) {
    const struct {
        int points;
        QStringList entries;
    } cases[] = {
        {0, {"1"}},
        {30, {"1"}},
        {31, {"1", "3"}},
        {51, {"1", "3", "5"}},
        {300, {"1", "3", "5", "10", "20"}},
        {500, {"1", "3", "5", "10", "20", "30"}},
        {501, {"1", "3", "5", "10", "20", "30", "50"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.points);
        // Every alarm sample is a point.
        EXPECT_EQ(showAlarm(std::vector<float>(std::size_t(c.points), 1)).zoomEntries, c.entries);
        // Each fill resets the zoom to 1 and the X range to the whole log.
        EXPECT_EQ(graph.Zoom(), 1);
        EXPECT_EQ(graph.MinX(), 0);
        // The whole range: the samples lie a second apart.
        EXPECT_EQ(graph.MaxX(), std::max(c.points - 1, 0));
    }
}

// Readings are rounded to the gas's decimals, one to three places; any other count rounds to a
// whole number. -101 and status codes become kMissingSample gaps, and only an interval trend holds
// a reading above full scale at the full scale.
TEST_F(TrendGraphFillTest, ValuesAreDrawnAsTheTablesShowThem) {
    const struct {
        const char *name;
        float value;
        qint16 decimals;
        float interval; // drawn of an interval trend, full scale 100
        float alarm;    // drawn of an alarm trend, full scale 100
    } cases[] = {
        {"a small negative reading", -5, 0, -5, -5},
        {"no reading is a gap", -101, 0, kMissingSample, kMissingSample},
        {"over range is a gap", CodeValue(ReadingCode::Over), 0, kMissingSample, kMissingSample},
        {"a status word is a gap", CodeValue(ReadingCode::CalOn), 1, kMissingSample,
         kMissingSample},
        {"one decimal", 12.346f, 1, 12.3f, 12.3f},
        {"two decimals", 12.346f, 2, 12.35f, 12.35f},
        {"three decimals", 12.3456f, 3, 12.346f, 12.346f},
        {"no decimals", 12.6f, 0, 13, 13},
        {"other decimals round to whole", 12.4f, 5, 12, 12},
        {"at full scale", 100, 1, 100, 100},
        {"above full scale: held for interval", 150.04f, 1, 100, 150},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Gas gas{true, 100, c.decimals};
        showInterval({c.value}, gas);
        ASSERT_EQ(graph.SampleCount(), 1);
        EXPECT_FLOAT_EQ(graph.valueY(0, 0), c.interval);
        showAlarm({c.value}, gas);
        ASSERT_EQ(graph.SampleCount(), 1);
        EXPECT_FLOAT_EQ(graph.valueY(0, 0), c.alarm);
    }
}

TEST_F(TrendGraphFillTest, AnUnknownFullScaleHoldsNothing) {
    // Without a full scale (a head row without one reads -101) readings stay readings.
    for (const float fullScale : {-101.0f, -1.0f, 0.0f}) {
        SCOPED_TRACE(fullScale);
        // With full scale 100 an interval trend would draw 250 as 100; with these values it is
        // drawn as read.
        showInterval({3, 250}, {true, fullScale, 0});
        EXPECT_EQ(drawnValues(), (std::vector<float>{3, 250}));
    }
}

// Gas enable sets the gas box and the series visibility, and a disabled interval gas draws gaps
// while alarm values stay. Event marks show only when the gas is enabled and the event option is
// on, and the cursor follows its own option alone.
TEST_F(TrendGraphFillTest, TheGasBoxFollowsEnableAndTheOptionBoxes) {
    const struct {
        LogType logType;
        bool enabled;
        TrendGraphOptions options;
        bool valuesDrawn;
    } cases[] = {
        {kInterval, true, {true, true}, true},    {kInterval, true, {false, false}, true},
        {kInterval, false, {true, false}, false}, {kAlarm, true, {true, false}, true},
        {kAlarm, false, {true, true}, true},
    };
    const std::vector<float> values{1, 2, 3, 4, 5};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << LogTypeCode(c.logType) << " enabled " << c.enabled << " event "
                     << c.options.eventBox << " cursor " << c.options.cursorBox);
        const Gas gas{c.enabled, 500, 0};
        const TrendGraphBoxes boxes = c.logType == kInterval
                                          ? showInterval(values, gas, {-104}, c.options)
                                          : showAlarm(values, gas, c.options);
        EXPECT_EQ(boxes.gasEnabled, c.enabled);
        // The title joins the gas name with its full scale and unit, here 500ppm.
        EXPECT_EQ(boxes.gasTitle, QStringLiteral("CO(500ppm)"));
        EXPECT_EQ(boxes.gasColor, QColor(0, 255, 0));
        EXPECT_EQ(graph.SampleVisible(0), c.enabled);
        EXPECT_EQ(graph.EventVisible(0), c.enabled && c.options.eventBox);
        EXPECT_EQ(graph.CursorVisible(), c.options.cursorBox);
        EXPECT_TRUE(graph.Font().bold());
        EXPECT_EQ(drawnValues(),
                  c.valuesDrawn ? values : std::vector<float>(values.size(), kMissingSample));
    }
}

// The top title names the log and its trend type, and the bottom one spans the first to the last
// sample time; the strings follow the test locale.
TEST_F(TrendGraphFillTest, SeriesAndTitlesNameTheLogAndItsPeriod) {
    const bool ja = test::japaneseLocale();
    const struct {
        LogType logType;
        QString top;
        QString bottom;
        float fullScale;
    } cases[] = {
        {kInterval,
         ja ? QStringLiteral("ﾃﾞｰﾀ閲覧 (LOG-1) - ｲﾝﾀｰﾊﾞﾙﾄﾚﾝﾄﾞ")
            : QStringLiteral("Data Browse (LOG-1) - Interval Trend"),
         ja ? QStringLiteral("ｻﾝﾌﾟﾘﾝｸﾞ日時: 2015/06/23 08:00:00 から 2015/06/23 08:04:00")
            : QStringLiteral("Sampling Date/Time: 23-Jun-15 08:00:00 to 23-Jun-15 08:04:00"),
         0},
        {kAlarm,
         ja ? QStringLiteral("ﾃﾞｰﾀ閲覧 (LOG-1) - ｱﾗｰﾑﾄﾚﾝﾄﾞ")
            : QStringLiteral("Data Browse (LOG-1) - Alarm Trend"),
         ja ? QStringLiteral("ｻﾝﾌﾟﾘﾝｸﾞ日時: 2015/06/23 08:00:00 から 2015/06/23 08:00:04")
            : QStringLiteral("Sampling Date/Time: 23-Jun-15 08:00:00 to 23-Jun-15 08:00:04"),
         500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(LogTypeCode(c.logType));
        const std::vector<float> values{1, 2, 3, 4, 5};
        const Gas gas{true, 500, 1};
        c.logType == kInterval ? showInterval(values, gas) : showAlarm(values, gas);
        EXPECT_EQ(graph.TitleTop, c.top);
        EXPECT_EQ(graph.TitleBottom, c.bottom);
        ASSERT_EQ(graph.SampleDataCount(), 1);
        EXPECT_EQ(graph.ValueName(0), QStringLiteral("CO"));
        EXPECT_EQ(graph.ValueColor(0), 65280);
        // One decimal on the gas gives one decimal place in the Y format.
        EXPECT_EQ(graph.FormatY(0), QStringLiteral("##0.0"));
        // Only the alarm trend's series carries the full scale (500); the interval series reads 0.
        EXPECT_EQ(graph.series(0).FullScale, c.fullScale);
    }
}

// Refills after a trend with events and then after a 400-sample alarm trend, whose marker exists
// from 362 samples.
TEST_F(TrendGraphFillTest, ARefillShowsOnlyTheNewLog) {
    showInterval({1, 2, 3, 4, 5, 6, 7}, {}, {-104, -105});
    showAlarm(std::vector<float>(400, 2));
    EXPECT_EQ(graph.SampleDataCount(), 1);
    EXPECT_EQ(graph.EventCount(0), 0);
    showInterval({1, 2, 3, 4, 5});
    EXPECT_EQ(graph.SampleCount(), 5);
    // The interval refill has cleared the alarm marker.
    EXPECT_TRUE(graph.EventFlag(1000, 360).isEmpty());
}

// With no samples there is no period, so the bottom title stays empty while the top title is still
// set.
TEST_F(TrendGraphFillTest, ATrendWithoutSamplesLeavesAnEmptyGraph) {
    for (const LogType logType : {kInterval, kAlarm}) {
        SCOPED_TRACE(LogTypeCode(logType));
        const TrendGraphBoxes boxes =
            logType == kInterval ? showInterval({}, {}, {-104}) : showAlarm({});
        EXPECT_EQ(graph.SampleCount(), 0);
        EXPECT_EQ(boxes.zoomEntries, QStringList{QStringLiteral("1")});
        EXPECT_TRUE(graph.TitleBottom.isEmpty());
        EXPECT_FALSE(graph.TitleTop.isEmpty());
    }
}

// Logs reloaded from the database whose trend files hold fewer records than the head says.
class ShortTrendFileTest : public test::StoredLogsTest {
protected:
    // Stores a head row claiming dcount samples of a CO gas, then writes only `records` points to
    // its trend file, point n at n seconds with value n.
    qint64 storeTrend(LogType type, int records, int dcount) {
        test::HeadRow row;
        row.type = LogTypeCode(type);
        row.names = QStringLiteral("LOG%1").arg(row.type);
        const qint64 seqNo = store(row);
        db().execute(QStringLiteral("Update Log_head Set Dcount=?, Gas1Enable=1, Gas1Name=?, "
                                    "Gas1Unit=?, Gas1Full=?, Gas1Point=0 Where SeqNo=?"),
                     {dcount, QStringLiteral("CO"), QStringLiteral("ppm"), 500, seqNo});
        TrendFileWriter file;
        for (int n = 1; n <= records; ++n)
            file.PutTrendPoint(n, kStart.addSeconds(n), float(n));
        MakeTrendFolders(Globals().DataFolder, row.folder.toString());
        test::writeFile(
            TrendFilePath(Globals().DataFolder, row.folder.toString(), row.names.toString()),
            file.records());
        return seqNo;
    }
};

TEST_F(ShortTrendFileTest, AShortTrendFileShowsTheSamplesItHas) {
    const struct {
        LogType type;
        int records;
        int dcount;
    } cases[] = {{kInterval, 10, 100}, {kAlarm, 300, 720}};
    DataViewLogs logs;
    uclVtmGraph graph;
    for (const auto &c : cases) {
        SCOPED_TRACE(LogTypeCode(c.type));
        const qint64 seqNo = storeTrend(c.type, c.records, c.dcount);
        if (c.type == kInterval) {
            logs.ViewInterval.ClearDatas();
            logs.ViewInterval.setSeqNo(seqNo);
            logs.ViewInterval.setContext(ProgramStoreContext());
            // The interval reload takes the condensed-view setting; the alarm reload takes none.
            logs.ViewInterval.ReLoad(Globals().CondensedView);
        } else {
            logs.ViewAlarm.ClearDatas();
            logs.ViewAlarm.setSeqNo(seqNo);
            logs.ViewAlarm.setContext(ProgramStoreContext());
            logs.ViewAlarm.ReLoad();
        }
        ShowTrendGraph(graph, c.type, logs, {});
        // The graph shows what the file holds rather than the head's count, so the last value
        // equals the record count; 300 alarm samples fall below 362, so there is no marker.
        EXPECT_EQ(graph.SampleCount(), c.records);
        EXPECT_EQ(graph.valueY(0, qint16(c.records - 1)), float(c.records));
        EXPECT_TRUE(graph.EventFlag(1000, 360).isEmpty());
    }
}

} // namespace
} // namespace tq
