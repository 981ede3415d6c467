/*
 * Feeds text record lines, one at a time, through an IntervalTextLines bound to a clsIntervals
 * collection, then checks what the log under key "01 L" holds. The checks cover header fields,
 * pending slot-0 samples and events, summary statistics, error flags, the messages written to
 * SerialLog.log, and the FailLine text that test mode collects. The fixture hands the collection
 * the TrendStoreTest store in SetUp, before any line arrives. Several tests clear the collection
 * and the serial log between cases so that counts and messages belong to one case only.
 */
#include "trend_test_support.h"

#include "core/errors.h"
#include "logs/trend/ascii_log_lines.h"
#include "logs/trend/interval_text_lines.h"
#include "logs/trend/log_items.h"
#include "logs/trend/run_length.h"
#include "logs/trend/trend_file.h"

#include <QFileInfo>

#include <vector>

namespace tq {
namespace {

using H = LogHeaderItem;
using G = GasInfoItem;

// "/01AD" and the date, time and interval fields, padded with blanks to width.
QString logStart(const QString &fields, qsizetype width = 24) {
    // The leading slash is not counted in a record's width: rejected lines show up without it
    // (line.mid(1)), hence width + 1. leftJustified only pads and never cuts, so
    // logStart("2405011230000010") is 21 characters padded to 25.
    return (QStringLiteral("/01AD") + fields).leftJustified(width + 1, QLatin1Char(' '));
}

// "/01AB" and a serial number, long enough for the record but without a sampling character.
QString serialLine(const QString &serial) {
    // 17 is the slash plus 16 characters: "/01ABSN-1" is 9 characters padded with 8 blanks.
    // Compared with the 24-character line in UserStationSerialAndSampling, this stops well before
    // the character that sets Sampling.
    return ("/01AB" + serial).leftJustified(17, QLatin1Char(' '));
}

class IntervalLines : public test::TrendStoreTest {
protected:
    void SetUp() override {
        TrendStoreTest::SetUp();
        // The collection must have the store before lines create logs; StoredLogIsADuplicate and
        // the folder check depend on it.
        logs.setContext(store);
    }
    // Normal mode (testMode false); every line must be accepted, and the failing line is printed
    // with the assertion.
    void feed(const QStringList &input) {
        for (const QString &line : input)
            EXPECT_TRUE(lines.SetDatas(line, false)) << line.toStdString();
    }
    // Log 01 of serial number SN-1, started 2024-05-01 12:30:00 with samples every 10 s, gas
    // CO with one decimal.
    clsIntervals::ItemPtr startedLog() {
        // The serial line must come first: the log name built from the start line ends in the
        // serial number ("iv01123000_SN-1").
        feed({serialLine("SN-1"), logStart("2405011230000010")});
        // A log's key is the two characters after the slash plus " L".
        const clsIntervals::ItemPtr log = logs.Item("01 L");
        // Gas information is set only after the start line has created the log; Point 1 gives
        // samples one decimal place.
        log->setGasListInfo(0, qint32(G::Name), QStringLiteral("CO"));
        log->setGasListInfo(0, qint32(G::Point), 1);
        return log;
    }
    QString serialLog() const { return QString::fromUtf8(test::readFile(path("SerialLog.log"))); }

    clsIntervals logs;
    IntervalTextLines lines{logs};
};

TEST_F(IntervalLines, LogStart) {
    const clsIntervals::ItemPtr log = startedLog();
    EXPECT_EQ(log->GasBaseInfo(qint32(H::Dates)).value<Date>(),
              Date::fromParts(2024, 5, 1, 12, 30, 0));
    EXPECT_EQ(log->GasBaseInfo(qint32(H::Interval)).toInt(), 10);
    // "iv", then the day and time of the start fields: day 01, 12:30:00, then "_" and the serial.
    EXPECT_EQ(log->GasBaseInfo(qint32(H::Names)).toString(), "iv01123000_SN-1");
    // FolderID is month/year of the start date: May 2024 gives "05/24".
    EXPECT_EQ(log->GasBaseInfo(qint32(H::FolderID)).toString(), "05/24");
    EXPECT_FALSE(QFileInfo::exists(store.DataFolder + "/24")) << "folders are made by the store";
    EXPECT_FALSE(log->Error());
}

TEST_F(IntervalLines, ImproperLogStart) {
    // Month 13 makes the start date improper.
    const QString line = logStart("2413011230000010");
    // The sample lines after a failed start still return true but are not stored.
    feed({line, "/01A1", "!$%&"});
    const clsIntervals::ItemPtr log = logs.Item("01 L");
    EXPECT_TRUE(log->Error());
    // The message is followed by the line without its slash and a CRLF.
    EXPECT_EQ(serialLog(), "<<< improper date in SetDataAD() >>> " + line.mid(1) + "\r\n");
    EXPECT_EQ(log->pendingSamples().recordCount(), 0);
}

TEST_F(IntervalLines, TestModeListsRejectedLines) {
    // At width 20 the start record is too short to be taken.
    const QString shortStart = logStart("2405011230000010", 20);
    // In test mode a rejected line returns false and is appended to FailLine instead of raising an
    // error.
    EXPECT_FALSE(lines.SetDatas(shortStart, true));
    EXPECT_FALSE(lines.SetDatas("/01AEshort", true));
    EXPECT_TRUE(lines.SetDatas("/01AAUSER      STATION   ", true));
    // Each rejected line is added as CRLF plus the line without its slash; the accepted AA line
    // leaves no trace here.
    EXPECT_EQ(logs.FailLine(), "\r\n" + shortStart.mid(1) + "\r\n01AEshort");
    // Test mode accepts the AA line without storing its fields, so UserID keeps its 16-dash
    // default.
    EXPECT_EQ(logs.Item("01 L")->GasBaseInfo(qint32(H::UserID)).toString(),
              QString(16, QChar('-')));
}

TEST_F(IntervalLines, UserStationSerialAndSampling) {
    // The AA line holds two 10-character fields, user then station, with trailing blanks trimmed;
    // apostrophes and slashes stay in the values.
    feed({"/01AAO'Brien   Tank 'A'  ", "/01ABSN'1/A          0 1"});
    const clsIntervals::ItemPtr log = logs.Item("01 L");
    EXPECT_EQ(log->GasBaseInfo(qint32(H::UserID)).toString(), "O'Brien");
    EXPECT_EQ(log->GasBaseInfo(qint32(H::StationID)).toString(), "Tank 'A'");
    EXPECT_EQ(log->GasBaseInfo(qint32(H::SerialNo)).toString(), "SN'1/A");
    EXPECT_EQ(log->GasBaseInfo(qint32(H::Sampling)).toInt(), 1);
    feed({serialLine("SN'1/A")}); // no sampling character: Sampling keeps its value
    EXPECT_EQ(log->GasBaseInfo(qint32(H::Sampling)).toInt(), 1);
}

TEST_F(IntervalLines, SamplesAndEvents) {
    const clsIntervals::ItemPtr log = startedLog();
    const Date start = Date::fromParts(2024, 5, 1, 12, 30, 0);
    // Two sample lines after "/01A1" give five samples in total.
    feed({"/01A1", "!$%&", QString(QChar(67)) + "!!"});
    const QByteArray &records = log->pendingSamples().records();
    ASSERT_EQ(log->pendingSamples().recordCount(), 5);
    const std::vector<float> values = {0.1f, 51.5f, 0, 0, 0};
    // Sample n is stamped start + n × interval, so the first sample lies one interval after the
    // start: n=1 gives 12:30:10.
    for (qint64 n = 1; n <= 5; ++n) {
        EXPECT_FLOAT_EQ(GetTrendPoint(records, n), values[n - 1]) << n;
        EXPECT_EQ(GetTrendTime(records, n), start.addSeconds(10 * n)) << n;
    }
    // An event line after 5 samples, status 1, 3 seconds on.
    feed({QString("/01A101").leftJustified(24, QChar(' ')) + "0003"});
    ASSERT_EQ(log->EventCount(), 1);
    EXPECT_EQ(log->EventDateTimes(0), start.addSeconds(53));
    // Status 1 is stored in slot 0 as -103.
    EXPECT_FLOAT_EQ(log->GasEvent(0, 0).toFloat(), -103);
}

// A log started again after the collection was cleared counts its samples from the start,
// also when its new object takes the old one's place in memory.
TEST_F(IntervalLines, ClearedCollectionCountsSamplesAfresh) {
    startedLog();
    feed({"/01A1", "!$%&"});
    const qint64 first = logs.Item("01 L")->pendingSamples().recordCount();
    ASSERT_GT(first, 0);
    for (int round = 0; round < 3; ++round) {
        // Clear drops the logs, so the log made by startedLog is new each round and must count
        // from zero.
        logs.Clear();
        const clsIntervals::ItemPtr log = startedLog();
        feed({"/01A1", "!$%&"});
        EXPECT_EQ(log->pendingSamples().recordCount(), first) << round;
    }
}

const QString kAmplifyingLine = test::AmplifyingSampleLine();
// 13 * 4095 + (11 * 64 + 62) samples: exactly the sample table of a stored trend.
const QString kFullTableLine =
    QString("\x7f\x7f!$").repeated(13) + QChar(64 + 11) + QChar(64 + 62) + "!$";

TEST_F(IntervalLines, SampleLinePastTheTableIsRefusedWhole) {
    // 13 × 4095 + 11 × 64 + 62 = 53235 + 766 = 54001, which must equal kSampleEntries.
    ASSERT_EQ(RunLengthSampleCount(RunLengthGroups(kFullTableLine)), clsInterval::kSampleEntries);
    // Each case gives the lines fed before the bad one, the bad line, and how many samples are
    // kept: a refused line adds none of its samples, while the samples kept before it stay.
    const std::vector<test::SampleOverrunCase> cases = {
        {"amplifying line", {}, kAmplifyingLine, 0},
        {"one past a full table", {kFullTableLine}, "!$", clsInterval::kSampleEntries},
        {"a line that crosses the end", {"!$"}, kFullTableLine, 1},
    };
    for (const test::SampleOverrunCase &c : cases) {
        // Clearing the collection, removing the serial log and making a new IntervalTextLines
        // keeps each case apart, so startsWith sees only this case's message.
        logs.Clear();
        QFile::remove(path("SerialLog.log"));
        IntervalTextLines fresh{logs};
        const clsIntervals::ItemPtr log = startedLog();
        for (const QString &line : QStringList{"/01A1"} + c.before)
            EXPECT_TRUE(fresh.SetDatas(line, false)) << c.name;
        ASSERT_FALSE(log->Error()) << c.name;
        // In normal mode the overrunning line still returns true; the refusal shows as the log's
        // Error flag and an error 6 entry in the serial log.
        EXPECT_TRUE(fresh.SetDatas(c.line, false)) << c.name;
        EXPECT_TRUE(log->Error()) << c.name;
        EXPECT_EQ(log->pendingSamples().recordCount(), c.kept) << c.name;
        EXPECT_TRUE(serialLog().startsWith("<<< error catch in SetDataA0() >>> 6:")) << c.name;
    }
}

// Each log keeps no more than its table, but every new key starts a log: the lines given to
// one collection together make no more samples than the interval area of an image holds.
TEST_F(IntervalLines, TheInputAsAWholeHoldsNoMoreSamplesThanAnImage) {
    // 16384 × 255 = 4177920; divided by 54001 this gives 77 full logs with 19843 samples left
    // over.
    ASSERT_EQ(kIntervalAreaSamples, 16384 * 255);
    ASSERT_EQ(RunLengthSampleCount(RunLengthGroups(test::SampleLineOf(54001))), 54001);
    // Slot 1 samples count as well; they are only counted, not kept, so this runs quickly.
    const qint64 fullLogs = kIntervalAreaSamples / clsInterval::kSampleEntries; // 77
    const qint64 rest = kIntervalAreaSamples % clsInterval::kSampleEntries;
    // Keys are two digits, "00" to "76", then "77" to "79" for the cases.
    const auto key = [](qint64 n) { return QString::number(n).rightJustified(2, QChar('0')); };
    for (qint64 n = 0; n < fullLogs; ++n)
        feed(test::SampleLogLines(key(n), "A2", clsInterval::kSampleEntries));
    for (qint64 n = 0; n < fullLogs; ++n)
        EXPECT_FALSE(logs.Item(key(n) + " L")->Error()) << n;
    // No serial log yet: none of the 77 full logs was refused.
    ASSERT_FALSE(QFile::exists(path("SerialLog.log")));

    struct Case {
        qint64 samples;
        bool taken;
    };
    // One more full log is too many; the rest fits exactly, and then not one sample more.
    const Case cases[] = {{clsInterval::kSampleEntries, false}, {rest, true}, {1, false}};
    qint64 n = fullLogs;
    for (const Case &c : cases) {
        feed(test::SampleLogLines(key(n), "A2", c.samples));
        EXPECT_EQ(logs.Item(key(n) + " L")->Error(), !c.taken) << c.samples;
        ++n;
    }
    EXPECT_TRUE(serialLog().startsWith("<<< error catch in SetDataA0() >>> 6:"));
    // One line each for the two refused cases.
    EXPECT_EQ(serialLog().count("\r\n"), 2);
}

TEST_F(IntervalLines, TestModeRefusesASampleLinePastTheTable) {
    startedLog();
    // In test mode nothing is stored, so the pending record count stays 0 throughout.
    EXPECT_TRUE(lines.SetDatas("/01A1", true));
    // This line alone runs past the table and is refused. The full-table line after it is then
    // accepted, so the refused line's samples were not counted.
    EXPECT_FALSE(lines.SetDatas(kAmplifyingLine, true));
    EXPECT_TRUE(lines.SetDatas(kFullTableLine, true));
    EXPECT_EQ(logs.FailLine(), "\r\n" + kAmplifyingLine);
    EXPECT_EQ(logs.Item("01 L")->pendingSamples().recordCount(), 0);
}

TEST_F(IntervalLines, RecordLineWithoutTypeContinuesThePreviousRecord) {
    const clsIntervals::ItemPtr log = startedLog();
    feed({"/01A1", "/!$"}); // position 3 is no "A": a line of the previous record, 01A1
    EXPECT_EQ(log->pendingSamples().recordCount(), 0); // it is an event line of 5 characters
    feed({"!$"});
    EXPECT_EQ(log->pendingSamples().recordCount(), 1);
}

TEST_F(IntervalLines, SlotsThatAreNotKept) {
    // A 27-character "/01A3" record fails at once; the 5-character form fails only when a sample
    // line follows. Both leave an error 9 message.
    for (const bool longRecord : {true, false}) {
        logs.Clear();
        QFile::remove(path("SerialLog.log"));
        const clsIntervals::ItemPtr log = startedLog();
        const QString record =
            longRecord ? QString("/01A301").leftJustified(27, QChar('0')) : QString("/01A3");
        feed({record});
        EXPECT_EQ(log->Error(), longRecord);
        feed({"!$"});
        EXPECT_TRUE(log->Error());
        EXPECT_TRUE(serialLog().startsWith("<<< error catch in SetDataA0() >>> 9:"));
    }
}

TEST_F(IntervalLines, Slot1SamplesStayOutOfTheTrendFile) {
    const clsIntervals::ItemPtr log = startedLog();
    // Samples after "/01A2" are not kept; only the one sample after "/01A1" reaches the records.
    feed({"/01A2", "!$%&", "/01A1", "!$"});
    EXPECT_EQ(log->pendingSamples().recordCount(), 1);
    EXPECT_FLOAT_EQ(GetTrendPoint(log->pendingSamples().records(), 1), 0.1f);
}

// One summary line, whether SetDataAE accepts it, and the Avr, Max and MaxDate slot 0 should hold
// afterwards.
struct SummaryCase {
    const char *name;
    QString line;
    bool answer;
    float avr;
    float max;
    Date maxDate;
};

TEST_F(IntervalLines, GasSummary) {
    // "OVER" and asterisks turn into Max -107 and the empty log date. Month 13 of 2024 runs over
    // into January 2025. A bad date or time makes SetDataAE return false after Avr and Max are
    // set. With a bad time the date part is still stored.
    const std::vector<SummaryCase> cases = {
        {"date and time", "01AE 12.5 30.0240502101520", true, 12.5f, 30,
         Date::fromParts(2024, 5, 2, 10, 15, 20)},
        {"placeholders", "01AE  1.0 OVER************", true, 1, -107, Date::emptyLogDate()},
        {"month runs over", "01AH  1.0  2.0241301000000", true, 1, 2, Date::fromParts(2025, 1, 1)},
        {"bad date", "01AE  1.0  2.0xx0101000000", false, 1, 2, Date::fromParts(2000, 1, 1)},
        {"bad time", "01AE  1.0  2.0240101xx0000", false, 1, 2, Date::fromParts(2024, 1, 1)},
    };
    const clsIntervals::ItemPtr log = startedLog();
    for (const SummaryCase &c : cases) {
        // MaxDate and Min are reset before each case: a case that cannot read its date shows the
        // 2000-01-01 left here. Min is always overwritten with -101.
        log->setGasListInfo(0, qint32(G::MaxDate),
                            QVariant::fromValue(Date::fromParts(2000, 1, 1)));
        log->setGasListInfo(0, qint32(G::Min), 3.0f);
        EXPECT_EQ(lines.SetDataAE(*log, c.line, false), c.answer) << c.name;
        EXPECT_FLOAT_EQ(log->GasListInfo(0, qint32(G::Avr)).toFloat(), c.avr) << c.name;
        EXPECT_FLOAT_EQ(log->GasListInfo(0, qint32(G::Max)).toFloat(), c.max) << c.name;
        EXPECT_EQ(log->GasListInfo(0, qint32(G::MaxDate)).value<Date>(), c.maxDate) << c.name;
        EXPECT_FLOAT_EQ(log->GasListInfo(0, qint32(G::Min)).toFloat(), -101) << c.name;
    }
}

TEST_F(IntervalLines, SummaryOfASlotThatIsNotKept) {
    // AI is a slot that is not kept: test mode accepts the line, and normal mode throws TqError.
    const QString line = "/01AI  1.0  2.0240101000000";
    EXPECT_TRUE(lines.SetDatas(line, true));
    EXPECT_THROW(lines.SetDatas(line, false), TqError);
    EXPECT_FALSE(lines.SetDatas("/01AE  1.0  2.0xx0101000000", true));
}

TEST_F(IntervalLines, StoredLogIsADuplicate) {
    // Both collections share this instrument.
    const std::shared_ptr<clsInstrument> instrument = std::make_shared<clsInstrument>();
    logs.setInstruments(instrument);
    const clsIntervals::ItemPtr first = startedLog();
    feed({"/01A1", "!$%&"});
    // Update writes one Log_Head row and a 24-byte trend file for the samples of "!$%&".
    first->Update();
    EXPECT_EQ(rows("Log_Head"), 1);
    EXPECT_EQ(QFileInfo(trendFile("05/24", "iv01123000_SN-1")).size(), 24);

    // A second collection with the same store and instrument reads the same log again.
    clsIntervals again;
    again.setContext(store);
    again.setInstruments(instrument);
    IntervalTextLines second{again};
    for (const QString &line :
         {serialLine("SN-1"), logStart("2405011230000010"), QString("/01A1"), QString("!$")})
        second.SetDatas(line, false);
    // The log is flagged Duplicate and keeps no samples.
    EXPECT_TRUE(again.Item("01 L")->Duplicate());
    EXPECT_EQ(again.Item("01 L")->pendingSamples().recordCount(), 0);
}

} // namespace
} // namespace tq
