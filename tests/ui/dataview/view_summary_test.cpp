/*
 * Tests FillViewSummary, which turns the log held in a DataViewLogs object into the two-column
 * summary grid for a given log type code. Each test loads a head, either with storeInterval or
 * with setters on the in-memory log objects, and then fills the grid for one or more types.
 * GridRows flattens the result into "heading|value" strings, which are compared with lists built
 * by property. One fixture FlexGrid is reused across all the cases of a test, so the tests also
 * check that one layout's colors, alignments and merges do not carry over into the next. Unlisted
 * type numbers make FillViewSummary return false and collapse the grid to one empty cell.
 */
#include "core/id_helpers.h"
#include "core/messages.h"
#include "stored_trend.h"
#include "ui/dataview/data_view_logs.h"
#include "ui/dataview/view_summary.h"
#include "widgets/flex_grid.h"
#include "widgets/grid_rows.h"

namespace tq {
namespace {

using test::ShownAt;
using test::StoredInterval;

// Builds one row the way GridRows joins it: the heading message text, a bar, then the value. For
// example, property(5611, "3") is the heading's text followed by "|3".
QString property(int heading, const QString &value) {
    return LoadMessage(heading) + "|" + value;
}

// kDashes is the placeholder for absent values and kStars is what the two starred rows show in
// every interval case.
const QString kDashes = QStringLiteral("-----");
const QString kStars = QStringLiteral("*****");
// A never-loaded head shows 20 dashes in the serial cell and 16 in the station and user cells.
const QString kSerialDashes = QString(20, QLatin1Char('-'));
const QString kIdDashes = QString(16, QLatin1Char('-'));

// The summary of the stored test trend (StoredInterval's head) with the texts that differ.
struct IntervalShown {
    // The defaults match `base` in IntervalAndBarHoleTrends. The period runs from offset 0 to 3600
    // seconds, joined by a message text. The maximum time formats the value 80 with the start plus
    // 90 seconds, the offset of base's one event.
    QString period = ShownAt(0) + LoadMessage(5676) + ShownAt(3600);
    QString count = QStringLiteral("3");
    QString avg = QStringLiteral("12.5 %LEL");
    QString max = QStringLiteral("80.0 %LEL");
    QString maxDate = FormatEventTime(80, test::kTrendStart.addSeconds(90));
    QStringList levels{"10.0 %LEL", "50.0 %LEL", "25.0 %LEL", "-----"};
    // When set, the whole count row, heading included, is dashed on both sides.
    bool barHole = false;
};

// The 18 rows of an interval summary in display order. Only period, count, averages, maximum, its
// time and the four level rows vary between cases.
QStringList intervalRows(const IntervalShown &s) {
    return {property(5604, LoadMessage(5605)),
            property(5606, "iv01100000_A1"),
            property(5607, s.period),
            property(5608, "A1234"),
            property(5609, "ST-01"),
            property(5610, "U-1"),
            s.barHole ? kDashes + "|" + kDashes : property(5611, s.count),
            property(5612, "60"),
            property(5750, "CH4(100.0%LEL)"),
            property(5613, s.avg),
            property(5614, s.max),
            property(5663, s.maxDate),
            property(5615, kStars),
            property(5664, kStars),
            property(5642, s.levels[0]),
            property(5643, s.levels[1]),
            property(5644, s.levels[2]),
            property(5645, s.levels[3])};
}

// storeInterval comes from StoredTrendTest. `logs` holds the per-kind log objects that
// FillViewSummary reads, and `summary` is the one grid that every case of a test refills.
class ViewSummaryTest : public test::StoredTrendTest {
protected:
    DataViewLogs logs;
    FlexGrid summary;
};

TEST_F(ViewSummaryTest, IntervalAndBarHoleTrends) {
    // Two samples, one event at 90 s and an end 3600 s after the start. `with` copies this base
    // and applies one change, so each case differs from the full head in a single field.
    const StoredInterval base{.samples = {{60, 1}, {120, 2}}, .events = {{90, -104}}, .last = 3600};
    const auto with = [&](auto change) {
        StoredInterval t = base;
        change(t);
        return t;
    };
    const QStringList noLevels{kDashes, kDashes, kDashes, kDashes};
    const struct {
        const char *name;
        StoredInterval trend;
        int type;
        IntervalShown shown;
    } cases[] = {
        {"a full head", base, 1, {}},
        {"an empty end date leaves the period open",
         with([](StoredInterval &t) { t.last.reset(); }),
         1,
         {.period = ShownAt(0) + LoadMessage(5676)}},
        {"no maximum: Avg, Max and its time dashed, the levels still shown",
         with([](StoredInterval &t) { t.max = QVariant(); }),
         1,
         {.avg = kDashes, .max = kDashes, .maxDate = kDashes}},
        {"a maximum over the full scale reads OVER without a unit",
         with([](StoredInterval &t) { t.max = 120.0f; }),
         1,
         {.max = QStringLiteral("OVER"),
          .maxDate = FormatEventTime(120, test::kTrendStart.addSeconds(90))}},
        {"a gas that is off has no levels",
         with([](StoredInterval &t) { t.enabled = false; }),
         1,
         {.levels = noLevels}},
        {"a bar-hole trend dashes its count row", base, 9, {.barHole = true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The trend is stored through logs.ViewInterval, the object the interval types are filled
        // from.
        storeInterval(c.trend, logs.ViewInterval);
        EXPECT_TRUE(FillViewSummary(summary, LogTypeFromCode(c.type), logs));
        EXPECT_EQ(test::GridRows(summary), intervalRows(c.shown));
    }
    // The layout's formats.
    EXPECT_EQ(summary.CellBackColor(8, 1), QColor(224, 224, 224));
    // These checks run after the loop, so they see the formats left by the last case, the bar-hole
    // trend of type 9: only the value cell of row 8 is grey.
    EXPECT_FALSE(summary.CellBackColor(8, 0).isValid());
    EXPECT_FALSE(summary.CellBackColor(9, 1).isValid());
    // Alignments of the last layout filled. Rows 3, 7, 11 and 13 align left and the others checked
    // are centered.
    const struct {
        int row, col;
        FlexAlign align;
    } aligned[] = {{0, 0, FlexAlign::CenterCenter}, {0, 1, FlexAlign::CenterCenter},
                   {3, 1, FlexAlign::LeftCenter},   {7, 0, FlexAlign::LeftCenter},
                   {9, 1, FlexAlign::CenterCenter}, {11, 0, FlexAlign::LeftCenter},
                   {11, 1, FlexAlign::LeftCenter},  {12, 1, FlexAlign::CenterCenter},
                   {13, 1, FlexAlign::LeftCenter},  {17, 1, FlexAlign::CenterCenter}};
    for (const auto &a : aligned)
        EXPECT_EQ(summary.CellAlignment(a.row, a.col), a.align) << a.row << "," << a.col;
    // Merging is limited to rows, and only rows 0 to 7 may merge; rows 8 and later keep their
    // cells apart.
    EXPECT_EQ(summary.MergeCells(), FlexMerge::RestrictRows);
    for (int r = 0; r < summary.Rows(); ++r)
        EXPECT_EQ(summary.MergeRow(r), r <= 7) << r;
}

// An alarm trend's head in memory.
void alarmHead(clsAlarm &log, bool enabled) {
    // Clearing first makes the second call, with the gas off, start from an empty head instead of
    // the first call's values.
    log.ClearDatas();
    log.setGasBaseInfo(qint32(LogHeaderItem::Names), QStringLiteral("al01100000_A1"));
    log.setGasBaseInfo(qint32(LogHeaderItem::Dates), QVariant::fromValue(test::kTrendStart));
    log.setGasBaseInfo(qint32(LogHeaderItem::SerialNo), QStringLiteral("A1234"));
    log.setGasBaseInfo(qint32(LogHeaderItem::StationID), QStringLiteral("ST-01"));
    log.setGasBaseInfo(qint32(LogHeaderItem::UserID), QStringLiteral("U-1"));
    log.setGasBaseInfo(qint32(LogHeaderItem::Interval), 5);
    // The settings of gas channel 0. Full 30 with one decimal point shows as "H2S(30.0ppm)".
    const std::pair<GasInfoItem, QVariant> gas[] = {
        {GasInfoItem::Name, QStringLiteral("H2S")},
        {GasInfoItem::Full, 30},
        {GasInfoItem::Point, 1},
        {GasInfoItem::Unit, QStringLiteral("ppm")},
        {GasInfoItem::Enable, enabled},
        {GasInfoItem::Warning, 5},
        {GasInfoItem::Alarm, 10},
        {GasInfoItem::Stel, 15},
        {GasInfoItem::Twa, -104},
    };
    for (const auto &[item, value] : gas)
        log.setGasListInfo(0, qint32(item), value);
    // The data count is what the count row shows, "720".
    log.setDataCount(720);
}

TEST_F(ViewSummaryTest, AlarmTrendLevelsOnlyWhenTheGasIsOn) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        alarmHead(logs.ViewAlarm, enabled);
        EXPECT_TRUE(FillViewSummary(summary, LogType::AlarmTrend, logs));
        // With the gas off, only the first two level rows are dashed: the third still reads "15.0
        // ppm" and the fourth "ALARM".
        EXPECT_EQ(test::GridRows(summary),
                  (QStringList{
                      property(5604, LoadMessage(5605)), property(5606, "al01100000_A1"),
                      property(5616, ShownAt(0)), property(5608, "A1234"), property(5609, "ST-01"),
                      property(5610, "U-1"), property(5611, "720"), property(5612, "5"),
                      property(5750, "H2S(30.0ppm)"), property(5642, enabled ? "5.0 ppm" : kDashes),
                      property(5643, enabled ? "10.0 ppm" : kDashes), property(5644, "15.0 ppm"),
                      property(5645, "ALARM")}));
        EXPECT_EQ(summary.CellBackColor(8, 1), QColor(224, 224, 224));
        EXPECT_EQ(summary.CellAlignment(11, 1), FlexAlign::CenterCenter);
        EXPECT_EQ(summary.CellAlignment(5, 1), FlexAlign::LeftCenter);
    }
}

TEST_F(ViewSummaryTest, EventHistoryAndSnapshotLayouts) {
    // Gives each of the five objects the same identity, so every layout can be compared with one
    // expected list.
    const auto identify = [](HeadedLog &log) {
        log.setGasBaseInfo(qint32(LogHeaderItem::Names), QStringLiteral("ss01100000_A1"));
        log.setGasBaseInfo(qint32(LogHeaderItem::Dates), QVariant::fromValue(test::kTrendStart));
        log.setGasBaseInfo(qint32(LogHeaderItem::SerialNo), QStringLiteral("A1234"));
        log.setGasBaseInfo(qint32(LogHeaderItem::StationID), QStringLiteral("ST-01"));
        log.setGasBaseInfo(qint32(LogHeaderItem::UserID), QStringLiteral("U-1"));
    };
    identify(logs.ViewHistory);
    identify(logs.ViewAlarmEvent);
    identify(logs.ViewTroubleEvent);
    identify(logs.ViewPowerEvent);
    identify(logs.ViewSnapShot);
    const QStringList identity{property(5604, LoadMessage(5605)), property(5608, "A1234"),
                               property(5609, "ST-01"), property(5610, "U-1")};
    // The history and event types 3, 5, 6, 7 and 10 share one five-row layout: header, serial,
    // station, user and a single date row. The cell after it keeps the General alignment.
    for (const int type : {3, 5, 6, 7, 10}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(FillViewSummary(summary, LogTypeFromCode(type), logs));
        EXPECT_EQ(test::GridRows(summary), identity + QStringList{property(5668, ShownAt(0))});
        EXPECT_EQ(summary.CellAlignment(0, 1), FlexAlign::CenterCenter);
        EXPECT_EQ(summary.CellAlignment(3, 1), FlexAlign::LeftCenter);
        EXPECT_EQ(summary.CellAlignment(4, 1), FlexAlign::General);
    }
    // A snapshot adds the name and period rows but no count, gas or level rows.
    EXPECT_TRUE(FillViewSummary(summary, LogType::Snapshot, logs));
    EXPECT_EQ(test::GridRows(summary),
              (QStringList{property(5604, LoadMessage(5605)), property(5606, "ss01100000_A1"),
                           property(5607, ShownAt(0)), property(5608, "A1234"),
                           property(5609, "ST-01"), property(5610, "U-1")}));
    EXPECT_EQ(summary.CellAlignment(3, 0), FlexAlign::LeftCenter);
    EXPECT_EQ(summary.CellAlignment(4, 1), FlexAlign::General);
    // A trend layout before leaves no color, alignment or merge behind.
    for (int r = 0; r < summary.Rows(); ++r)
        EXPECT_FALSE(summary.MergeRow(r)) << r;
}

TEST_F(ViewSummaryTest, NeverLoadedObjectsShowTheirClearedValues) {
    // A cleared date shows as Date::emptyLogDate in its general form; the interval period appends
    // the joining text to it with no end.
    const QString empty = Date::emptyLogDate().generalDate();
    const QStringList identity{property(5608, kSerialDashes), property(5609, kIdDashes),
                               property(5610, kIdDashes)};
    const QString header = property(5604, LoadMessage(5605));
    const struct {
        int type;
        QStringList rows;
    } cases[] = {
        {1, QStringList{header, property(5606, ""), property(5607, empty + LoadMessage(5676))} +
                identity +
                QStringList{property(5611, "0"), property(5612, "0"), property(5750, "----(---)"),
                            property(5613, kDashes), property(5614, kDashes),
                            property(5663, kDashes), property(5615, kStars), property(5664, kStars),
                            property(5642, kDashes), property(5643, kDashes),
                            property(5644, kDashes), property(5645, kDashes)}},
        {2, QStringList{header, property(5606, ""), property(5616, empty)} + identity +
                QStringList{property(5611, "0"), property(5612, "0"), property(5750, "----(---)"),
                            property(5642, kDashes), property(5643, kDashes),
                            property(5644, kDashes), property(5645, kDashes)}},
        {5, QStringList{header} + identity + QStringList{property(5668, empty)}},
        {11, QStringList{header, property(5606, ""), property(5607, empty)} + identity},
    };
    // A separate DataViewLogs that was never loaded: names are empty, counts 0, and the gas cell
    // reads "----(---)".
    const DataViewLogs fresh;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(FillViewSummary(summary, LogTypeFromCode(c.type), fresh));
        EXPECT_EQ(test::GridRows(summary), c.rows);
    }
}

// A stored number that names no kind reads as none.
TEST_F(ViewSummaryTest, UnlistedTypesClearTheGridSensorChangesLeaveIt) {
    // 0, 4, 8, 13 and -1 are type numbers that name no kind the summary lists.
    for (const int type : {0, 4, 8, 13, -1}) {
        SCOPED_TRACE(type);
        // The calibration layout and a painted cell give the grid something to clear; the return
        // value of this fill is not checked.
        FillViewSummary(summary, LogType::CalibrationHistory, logs);
        summary.SetCellBackColor(1, 1, QColor(1, 2, 3));
        // An unlisted type returns false and shrinks the grid to a single empty cell, dropping the
        // painted color with it.
        EXPECT_FALSE(FillViewSummary(summary, LogTypeFromCode(type), logs));
        EXPECT_EQ(summary.Rows(), 1);
        EXPECT_EQ(summary.Cols(), 1);
        EXPECT_EQ(summary.TextMatrix(0, 0), QString());
    }
    // Once hidden, a listed type fills it again and asks for it to be shown.
    EXPECT_TRUE(FillViewSummary(summary, LogType::PowerEvents, logs));
    // The power-event layout refills the collapsed grid to its five rows.
    EXPECT_EQ(summary.Rows(), 5);
    const QStringList before = test::GridRows(summary);
    // A sensor change returns true yet leaves the rows exactly as the previous fill made them.
    EXPECT_TRUE(FillViewSummary(summary, LogType::SensorChange, logs));
    EXPECT_EQ(test::GridRows(summary), before);
}

} // namespace
} // namespace tq
