/*
 * Checks that SampleRuns, which takes samples as runs of one value at a fixed interval, yields
 * exactly the trend-file records that TrendFileWriter makes when every sample is written on its
 * own. Each parameter case lists runs, which recordByRecord expands one sample at a time and
 * asRuns passes whole; the two record counts and record bytes must match. writeRecords is also
 * checked against a larger, already-filled buffer.
 */
#include "logs/trend/sample_runs.h"

#include "core/errors.h"
#include "logs/trend/trend_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace tq {
namespace {

// A run covers the record numbers first to first + count - 1, all with value, each stamped start +
// n * interval seconds.
struct Run {
    qint32 first;
    qint32 count;
    float value;
    Date start;
    qint32 interval;
};

struct RunsCase {
    const char *name;
    std::vector<Run> runs;
};

const Date kStart = Date::fromParts(2021, 3, 5, 10, 0, 0);

// The trend file as writing record after record makes it.
TrendFileWriter recordByRecord(const std::vector<Run> &runs) {
    TrendFileWriter file;
    for (const Run &run : runs) {
        // The time uses the record number n, so record 1 lies one interval after start, not at it.
        for (qint32 n = run.first; n < run.first + run.count; ++n)
            file.PutTrendPoint(n, run.start.addSeconds(qint64(n) * run.interval), run.value);
    }
    return file;
}

SampleRuns asRuns(const std::vector<Run> &runs) {
    SampleRuns samples;
    for (const Run &run : runs)
        samples.addRun(run.first, run.count, run.value, run.start, run.interval);
    return samples;
}

// Cases cover gaps between runs, a later run overwriting earlier records, an empty run, reading
// codes, dates before the day-count epoch, and intervals long enough to cross a century or reach
// the calendar's end.
const RunsCase kCases[] = {
    {"OneRun", {{1, 3, 10.0f, kStart, 60}}},
    {"RunsOneAfterAnother", {{1, 255, 0.0f, kStart, 10}, {256, 255, 2.5f, kStart, 10}}},
    {"RecordsNoRunWroteStayZero", {{1, 1, 5.0f, kStart, 60}, {4, 2, 7.0f, kStart, 60}}},
    {"ALaterRunOverwrites", {{1, 5, 1.0f, kStart, 60}, {3, 1, 9.0f, kStart, 60}}},
    {"NoRecords", {{1, 0, 1.0f, kStart, 60}}},
    {"ReadingCodes", {{1, 2, -121.0f, kStart, 1}, {3, 2, -101.0f, kStart, 1}}},
    // Before 1899-12-30 the day count's fraction counts forward from a negative day.
    {"DaysBeforeTheEpoch", {{1, 40, 0.5f, Date(-5.25), 7919}}},
    {"LongestIntervalIntoTheNextCentury",
     {{1, 300, 3.0f, Date::fromParts(2099, 12, 31, 23, 59, 59), 65535}}},
    {"TheCalendarsEnd", {{1, 3, 1.0f, Date(Date::kEndDay - 0.5), 65535}}},
};

class SampleRunsTest : public ::testing::TestWithParam<RunsCase> {};

// The records of runs are those of writing every sample on its own: to the byte, also in a
// buffer that a larger file used before.
TEST_P(SampleRunsTest, RecordsAreThoseOfWritingEverySample) {
    const RunsCase &c = GetParam();
    const TrendFileWriter expected = recordByRecord(c.runs);
    const SampleRuns samples = asRuns(c.runs);
    EXPECT_EQ(samples.recordCount(), expected.recordCount());
    EXPECT_EQ(samples.records(), expected.records());

    // The 0x5A filler and the 1000-record size must both disappear: writeRecords has to leave the
    // buffer exactly the expected records, with no old bytes or length left over.
    QByteArray reused(1000 * kTrendRecordSize, '\x5A');
    samples.writeRecords(reused);
    EXPECT_EQ(reused, expected.records());
}

INSTANTIATE_TEST_SUITE_P(Runs, SampleRunsTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SampleRunsTest, RecordsCountFromOne) {
    SampleRuns samples;
    // Record numbers start at 1, so record 0 throws and adds nothing.
    EXPECT_THROW(samples.addRun(0, 1, 1.0f, kStart, 60), TqError);
    EXPECT_EQ(samples.recordCount(), 0);
    samples.addRun(2, 1, 1.0f, kStart, 60);
    // clear() drops a run that had been added, leaving no records and empty bytes.
    samples.clear();
    EXPECT_EQ(samples.recordCount(), 0);
    EXPECT_TRUE(samples.records().isEmpty());
}

} // namespace
} // namespace tq
