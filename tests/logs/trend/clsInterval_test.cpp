/*
 * Tests clsInterval on its own, with no text lines or image involved. One fixture gives it the
 * header a log start would leave, then feeds 4-byte binary records through SetData and trailers
 * through SetTrailer. The checks look at pending slot-0 samples, events, statistics and end date.
 * Standalone tests cover a fresh object's defaults, the event table built by AddEvents, the
 * sample/event order from getOrder and the Serch methods, priorityEvent, the sample-table
 * accessors and GetGasTitle.
 */
#include "logs/trend/clsInterval.h"

#include "core/errors.h"
#include "core/gas_format.h"
#include "logs/trend/gas_title.h"
#include "logs/trend/log_items.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace tq {
namespace {

using test::bytes;

const Date kStart = Date::fromParts(2021, 3, 5, 10, 0, 0);

// A log as its header would leave it: start 10:00:00, interval 60 s, slot 0 with one decimal.
class IntervalLogTest : public ::testing::Test {
protected:
    // Start 10:00:00, interval 60 s and Point 1 are what sample times, event offsets and
    // one-decimal values are computed from.
    void SetUp() override {
        log.setGasBaseInfo(qint32(LogHeaderItem::Dates), QVariant::fromValue(kStart));
        log.setGasBaseInfo(qint32(LogHeaderItem::Interval), 60);
        log.setGasListInfo(0, qint32(GasInfoItem::Point), 1);
    }
    // Every record starts at offset 0 and must move st by 4, even when it cannot be decoded.
    bool record(std::initializer_list<int> raw) {
        qint32 st = 0;
        const bool decoded = log.SetData(bytes(raw), st);
        EXPECT_EQ(st, 4);
        return decoded;
    }
    QList<float> values() const {
        QList<float> out;
        for (qint64 n = 1; n <= log.pendingSamples().recordCount(); ++n)
            out.append(GetTrendPoint(log.pendingSamples().records(), n));
        return out;
    }

    clsInterval log;
};

TEST_F(IntervalLogTest, SampleRunsAndEvents) {
    // 0x0064 = 100 with one decimal is 10.0, and the last byte 3 is the run length: samples at 60,
    // 120 and 180 s.
    EXPECT_TRUE(record({0x00, 0x64, 0x80, 0x03}));
    EXPECT_EQ(values(), QList<float>({10, 10, 10}));
    EXPECT_EQ(GetTrendTime(log.pendingSamples().records(), 1), kStart.addSeconds(60));
    EXPECT_EQ(GetTrendTime(log.pendingSamples().records(), 3), kStart.addSeconds(180));

    // An event's offset is counted from the last sample: 180 + 0x1E (30) = 210 s. Status 1 becomes
    // Warning and status 2 Alarm.
    EXPECT_TRUE(record({0x00, 0x1E, 0x0F, 0x01}));
    // 0x03E8 = 1000 is above 900, so it is taken modulo the interval: 1000 % 60 = 40, and 180 + 40
    // = 220 s.
    EXPECT_TRUE(record({0x03, 0xE8, 0x00, 0x02}));
    ASSERT_EQ(log.EventCount(), 2);
    EXPECT_EQ(log.EventDateTimes(0), kStart.addSeconds(210));
    EXPECT_EQ(log.GasEvent(0, 0).toFloat(), CodeValue(ReadingCode::Warning));
    EXPECT_EQ(log.EventDateTimes(1), kStart.addSeconds(220));
    EXPECT_EQ(log.GasEvent(0, 1).toFloat(), CodeValue(ReadingCode::Alarm));

    // 0xDDDD gives -121 twice, 0xFFFF gives -101, 0x0000 gives a real 0.0, and run length 0
    // appends nothing.
    EXPECT_TRUE(record({0xDD, 0xDD, 0x80, 0x02}));
    EXPECT_TRUE(record({0xFF, 0xFF, 0x80, 0x01}));
    EXPECT_TRUE(record({0x00, 0x00, 0x80, 0x01})); // a true zero
    EXPECT_TRUE(record({0x00, 0x05, 0x80, 0x00})); // a run of 0 writes nothing
    EXPECT_EQ(values(), QList<float>({10, 10, 10, -121, -121, -101, 0}));
}

// Each of these records returns false but still advances st by 4, including the three-byte one.
TEST_F(IntervalLogTest, RecordsThatCannotBeDecodedAreSkipped) {
    struct Case {
        const char *name;
        QByteArray raw;
    };
    const std::vector<Case> cases = {
        {"sample of slot 5", bytes({0x00, 0x10, 0x85, 0x01})},
        {"event of slot 2", bytes({0x00, 0x10, 0x02, 0x01})},
        {"record past the buffer", bytes({0x00, 0x10, 0x80})},
    };
    for (const Case &c : cases) {
        qint32 st = 0;
        EXPECT_FALSE(log.SetData(c.raw, st)) << c.name;
        EXPECT_EQ(st, 4) << c.name;
    }
    // With interval 0 an offset above 900 cannot be reduced, so the event is dropped.
    log.setGasBaseInfo(qint32(LogHeaderItem::Interval), 0);
    EXPECT_FALSE(record({0x03, 0xE8, 0x00, 0x02})); // an offset above 900 without interval
    EXPECT_EQ(log.EventCount(), 0);
}

TEST_F(IntervalLogTest, SamplesOfOtherSlotsNeverOverwriteSlotZero) {
    record({0x00, 0x64, 0x80, 0x02});
    const QByteArray before = log.pendingSamples().records();
    // A slot-1 sample leaves the slot-0 records byte for byte as they were; the next slot-0 sample
    // follows the earlier two.
    record({0x00, 0x05, 0x81, 0x03}); // slot 1
    EXPECT_EQ(log.pendingSamples().records(), before);
    record({0x00, 0x64, 0x80, 0x01});
    EXPECT_EQ(values(), QList<float>({10, 10, 10}));
}

TEST_F(IntervalLogTest, SlotWithoutGasInformationHasNoValues) {
    // Point -101 marks a slot without gas information, so its samples are stored as -101.
    log.setGasListInfo(0, qint32(GasInfoItem::Point), -101);
    EXPECT_TRUE(record({0x00, 0x64, 0x80, 0x01}));
    EXPECT_EQ(values(), QList<float>({-101}));
}

// The layout is: code, Avr, Max 0x012C (300, shown as 30.0), max date 2021-03-05 10:05:00, Min
// 0x000A (1.0), and a min date whose first bytes are 0xDDDD.
QByteArray statistics(int code, std::initializer_list<int> avr) {
    return bytes({code}) + bytes(avr) + bytes({0x01, 0x2C}) + bytes({21, 3, 5, 10, 5, 0}) +
           bytes({0x00, 0x0A}) + bytes({0xDD, 0xDD, 0, 0, 0, 0});
}

TEST_F(IntervalLogTest, TrailerStatisticsAndEndDate) {
    // Between the 0xEEEE start and the 0x26 end date (11:00:00) come two entries: code 0x20 for
    // slot 0, and code 0x07 whose Avr 0xFEFE replaces slot 0's Avr with -118.
    const QByteArray trailer = bytes({0xEE, 0xEE, 0, 0}) + statistics(0x20, {0x01, 0x2C}) +
                               statistics(0x07, {0xFE, 0xFE}) + bytes({0x26, 21, 3, 5, 11, 0, 0});
    qint32 st = 0;
    // SetTrailer returns false here yet consumes the whole trailer.
    EXPECT_FALSE(log.SetTrailer(trailer, st));
    EXPECT_EQ(st, trailer.size());
    // The entry with an unknown code belongs to the slot before it.
    EXPECT_FLOAT_EQ(log.gas(0).Avr, -118.0f);
    EXPECT_FLOAT_EQ(log.gas(0).Max, 30.0f);
    EXPECT_EQ(log.gas(0).MaxDate, Date::fromParts(2021, 3, 5, 10, 5, 0));
    EXPECT_FLOAT_EQ(log.gas(0).Min, 1.0f);
    EXPECT_EQ(log.gas(0).MinDate.days(), 2.0);
    EXPECT_EQ(log.header().Last, Date::fromParts(2021, 3, 5, 11, 0, 0));
    EXPECT_FALSE(log.header().StoredValueSeen); // not in sampling mode

    // Code 0x22 names a slot the log refuses; a trailer one byte short also throws.
    const QByteArray badSlot = bytes({0xEE, 0xEE, 0, 0}) + statistics(0x22, {0, 0});
    st = 0;
    EXPECT_THROW(log.SetTrailer(badSlot, st), TqError);
    st = 0;
    EXPECT_THROW(log.SetTrailer(trailer.left(trailer.size() - 1), st), TqError);
}

TEST_F(IntervalLogTest, SamplingModeNeedsOneNumericStatistic) {
    log.setGasBaseInfo(qint32(LogHeaderItem::Sampling), 1);
    // In sampling mode both statistics here are coded (0xFFFF, 0xDDDD), so StoredValueSeen stays
    // false.
    const QByteArray coded =
        bytes({0xEE, 0xEE, 0,    0,    0x60, 0xFF, 0xFF, 0xFF, 0xFF, 0xDD, 0xDD, 0, 0, 0, 0,
               0xFF, 0xFF, 0xDD, 0xDD, 0,    0,    0,    0,    0x66, 0xDD, 0xDD, 0, 0, 0, 0});
    qint32 st = 0;
    log.SetTrailer(coded, st);
    EXPECT_FALSE(log.header().StoredValueSeen);
    QByteArray numeric = coded;
    numeric[7] = 0x00; // the maximum becomes 00 FF
    st = 0;
    log.SetTrailer(numeric, st);
    EXPECT_TRUE(log.header().StoredValueSeen);
}

// The defaults of a new object, read through plain indices.
TEST(IntervalObjectTest, FreshObject) {
    clsInterval log;
    EXPECT_EQ(log.GasBaseInfo(6).toString(), QString(20, '-'));
    EXPECT_EQ(log.GasBaseInfo(2).value<Date>().days(), 2.0);
    EXPECT_EQ(log.GasListInfo(0, 3).toInt(), -101);
    EXPECT_TRUE(IsEmptyVariant(log.GasListInfo(1, 0)));
    EXPECT_TRUE(IsNullVariant(log.GasBaseInfo(18)));
    EXPECT_EQ(GetGasTitle(log, 0), "----(---)");
}

// A second event at the same time in the same slot gets a new entry (1). An event of another slot
// at that time shares the last entry, whose other slots read -101.
TEST(IntervalObjectTest, AddEventsSharesAnEntryPerTimeAcrossSlots) {
    clsInterval log;
    const Date t = Date::fromParts(2021, 1, 1, 10, 0, 0);
    EXPECT_EQ(log.AddEvents(0, t, -103, t), 0);
    EXPECT_EQ(log.AddEvents(0, t, -104, t), 1);
    EXPECT_EQ(log.AddEvents(1, t, -105, t), 1);
    EXPECT_EQ(log.EventCount(), 2);
    EXPECT_EQ(log.GasEvent(1, 1).toFloat(), -105.0f);
    EXPECT_EQ(log.GasEvent(1, 0).toFloat(), -101.0f);
    // Slot 2 throws both when adding and when reading; entry 2 does not exist yet and reads as
    // empty.
    EXPECT_THROW(log.AddEvents(2, t, -103, t), TqError);
    EXPECT_THROW(log.GasEvent(2, 0), TqError);
    EXPECT_TRUE(IsEmptyVariant(log.GasEvent(0, 2)));

    // Fills the table up to kEventEntries entries; one more throws.
    for (int i = 2; i < clsInterval::kEventEntries; ++i)
        log.AddEvents(0, t.addSeconds(i), -103, t);
    EXPECT_THROW(log.AddEvents(0, t.addSeconds(5000), -103, t), TqError);
}

TEST(IntervalObjectTest, GetOrderMergesSamplesAndEvents) {
    clsInterval log;
    const Date ten = Date::fromParts(2021, 1, 1, 10, 0, 0);
    log.AddValue(0, ten, 1);
    log.AddValue(0, ten.addSeconds(60), 2);
    log.AddEvents(0, ten.addSeconds(60), -103, ten);
    log.setGetOrder(0);
    std::vector<qint32> order;
    // getOrder yields positive sample numbers and negative event numbers in time order, and 0 at
    // the end. At equal times the sample comes first here: 1, 2, -1.
    for (qint32 o = log.getOrder(); o != 0; o = log.getOrder())
        order.push_back(o);
    EXPECT_EQ(order, std::vector<qint32>({1, 2, -1}));
    // An event wins a tie in SerchValue.
    EXPECT_EQ(log.SerchValue(ten.addSeconds(30)), -1);
    // A time before the first sample finds nothing (0); an exact event time finds event 1.
    EXPECT_EQ(log.SerchDatas(ten.addSeconds(-1), 0), 0);
    EXPECT_EQ(log.SerchEvent(ten.addSeconds(60), 0), -1);

    clsInterval events;
    events.AddEvents(0, ten, -103, ten);
    events.AddEvents(0, ten.addSeconds(1), -103, ten);
    events.setGetOrder(0);
    // A log with events only gives -1, -2, then 0.
    EXPECT_EQ(events.getOrder(), -1);
    EXPECT_EQ(events.getOrder(), -2);
    EXPECT_EQ(events.getOrder(), 0);
}

TEST(IntervalObjectTest, PriorityEvent) {
    using RC = ReadingCode;
    struct Case {
        qint32 newEvent, curEvent;
        bool expected;
    };
    for (const Case &c : std::vector<Case>{{CodeValue(RC::Normal), CodeValue(RC::Warning), true},
                                           {CodeValue(RC::Alarm), CodeValue(RC::Warning), false},
                                           {CodeValue(RC::Over), CodeValue(RC::Alarm), true},
                                           {CodeValue(RC::Warning), CodeValue(RC::Alarm), false},
                                           {CodeValue(RC::Normal), CodeValue(RC::Stel), false},
                                           {CodeValue(RC::Stel), CodeValue(RC::Twa), true},
                                           {CodeValue(RC::Alarm), CodeValue(RC::Twa), false},
                                           {CodeValue(RC::Twa), CodeValue(RC::Over), true},
                                           {CodeValue(RC::Over), CodeValue(RC::Over), false},
                                           {-110, CodeValue(RC::Stel), true},
                                           {CodeValue(RC::Alarm), CodeValue(RC::Normal), true}})
        EXPECT_EQ(clsInterval::priorityEvent(c.newEvent, c.curEvent), c.expected)
            << c.newEvent << " over " << c.curEvent;
}

TEST(IntervalObjectTest, SampleTableAccessors) {
    clsInterval log;
    // setDataCount leaves the count 0 for 54000 and for -1, and takes 2.
    log.setDataCount(54000);
    EXPECT_EQ(log.DataCount(), 0);
    log.setDataCount(-1);
    EXPECT_EQ(log.DataCount(), 0);
    log.setDataCount(2);
    log.setGasValue(0, 1, 7.5);
    EXPECT_FLOAT_EQ(log.GasValue(0, 1).toFloat(), 7.5f);
    // Index 1 was set; index 2 is within the count but reads as empty.
    EXPECT_TRUE(IsEmptyVariant(log.GasValue(0, 2)));
    EXPECT_THROW(log.GasValue(5, 0), TqError);
    EXPECT_EQ(log.DateTimes(-1).days(), 0.0);
}

TEST(GasTitleTest, LogsInstrumentsAndOtherObjects) {
    clsInterval log;
    log.setGasListInfo(0, qint32(GasInfoItem::Name), "CH4");
    log.setGasListInfo(0, qint32(GasInfoItem::Full), 100);
    log.setGasListInfo(0, qint32(GasInfoItem::Point), 0);
    log.setGasListInfo(0, qint32(GasInfoItem::Unit), "%LEL");
    // The title is the name with full scale and unit in brackets; full scale uses Point decimals,
    // so Point 0 gives "100".
    EXPECT_EQ(GetGasTitle(log, 0), "CH4(100%LEL)");
    EXPECT_EQ(GetGasTitle(log, 1), "----(---)");
    // An unnamed slot or an object that is neither a log nor an instrument gets the dash
    // placeholder.
    EXPECT_EQ(GetGasTitle(QString("not a log"), 0), "----(---)");

    clsInstrument instrument;
    instrument.setGasName(0, QString());
    EXPECT_EQ(GetGasTitle(instrument, 0), "----(---)");
    instrument.setGasName(0, "O2");
    instrument.setGasUnit(0, "vol%");
    instrument.setGasFullScale(0, 25);
    instrument.setGasPoint(0, 1);
    // For an instrument, Point 1 gives "25.0".
    EXPECT_EQ(GetGasTitle(instrument, 0), "O2(25.0vol%)");
}

} // namespace
} // namespace tq
