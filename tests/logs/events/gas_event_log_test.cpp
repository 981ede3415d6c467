/*
 * Tests how the alarm and trouble event classes decode one binary event log block. A block built
 * from an EventBlockSpec is read by SetHeader, which moves a shared offset past the header, and
 * then by one SetData call per record, each moving the same offset on. The decoded values are read
 * back through GasBaseInfo and GasListInfo, indexed by LogHeaderItem and GasInfoItem, or through
 * header() and gas(). Further tests cover the fixed-size entry table, accessors outside it, and
 * what ClearDatas keeps.
 */
#include "event_fixtures.h"

#include "core/gas_format.h"
#include "logs/events/clsAlarmEvent.h"
#include "logs/events/clsTroubleEvent.h"
#include "logs/trend/log_items.h"

namespace tq::test {
namespace {

using H = LogHeaderItem;
using G = GasInfoItem;

// Both helpers cast the enum to the integer index the log takes; gas reads slot 0.
QVariant header(const GasEventLog &log, H item) {
    return log.GasBaseInfo(qint32(item));
}
QVariant gas(const GasEventLog &log, G item) {
    return log.GasListInfo(0, qint32(item));
}

// Decodes the block's header and records as the area reader does.
void decode(GasEventLog &log, const EventBlockSpec &layout) {
    const QByteArray block = EventBlock(layout);
    qint32 st = 0;
    // SetHeader stops two bytes short of the first record, as the check against EventRecordStart
    // shows.
    log.SetHeader(block, st);
    ASSERT_EQ(st + 2, EventRecordStart(layout));
    // Without this skip SetData would start on the two bytes before the records.
    st += 2;
    // The count comes from the spec, so SetData is called once per record built into the block.
    for (qsizetype i = 0; i < layout.records.size(); ++i)
        log.SetData(block, st);
}

TEST(GasEventHeaderTest, DecodesIdentityGasAndDate) {
    EventBlockSpec layout;
    layout.gases[0].format = 0x12; // P = 2, %LEL
    // 0x2710 is 10000; with two decimal places it reads as 100.0.
    layout.gases[0].full = 0x2710;
    // 0x0064 is 100, which reads as 1.0; the other three raw values come back as the negative
    // numbers asserted below instead of scaled readings.
    layout.gases[0].levels = {0x0064, 0xFEFE, 0xFFFF, 0xDDDD};
    layout.gases[0].ratio = 0xFFFF;
    // The serial is cut at the 0x03 byte: header() keeps it padded with spaces to 20 characters,
    // while GasBaseInfo answers it trimmed.
    layout.serial = QByteArray("ABCDEFGH1234\x03xyzabcd");
    clsAlarmEvent log;
    decode(log, layout);
    EXPECT_EQ(header(log, H::LogNo).toInt(), 7);
    EXPECT_EQ(header(log, H::UserID).toString(), QStringLiteral("USER1"));
    EXPECT_EQ(header(log, H::StationID).toString(), QStringLiteral("ST1"));
    EXPECT_EQ(log.header().SerialNo, QStringLiteral("ABCDEFGH1234        "));
    EXPECT_EQ(header(log, H::SerialNo).toString(), QStringLiteral("ABCDEFGH1234"));
    EXPECT_EQ(header(log, H::Interval).toInt(), 60);
    EXPECT_EQ(header(log, H::Dates).value<Date>(), Date::fromParts(2020, 3, 31, 23, 59, 0));
    EXPECT_EQ(gas(log, G::Point).toInt(), 2);
    EXPECT_EQ(gas(log, G::Unit).toString(), QStringLiteral("%LEL"));
    EXPECT_FLOAT_EQ(gas(log, G::Full).toFloat(), 100.0f);
    EXPECT_FLOAT_EQ(gas(log, G::Warning).toFloat(), 1.0f);
    EXPECT_FLOAT_EQ(gas(log, G::Alarm).toFloat(), -118.0f);
    EXPECT_FLOAT_EQ(gas(log, G::Stel).toFloat(), -101.0f);
    EXPECT_FLOAT_EQ(gas(log, G::Twa).toFloat(), -121.0f);
    // 65535 goes through DecodeRawCount before the division by 100.
    EXPECT_FLOAT_EQ(gas(log, G::Ratio).toFloat(), DecodeRawCount(65535) / 100.0f);
    EXPECT_TRUE(gas(log, G::Enable).toBool());
    // No name, folder or sampling flag comes from an event block.
    EXPECT_EQ(header(log, H::Names).toString(), QString());
    EXPECT_EQ(header(log, H::Sampling).toInt(), 0);
}

struct EndCodeCase {
    // The byte written as the block's end code.
    quint8 endCode;
    // Whether the six range items are expected after the end code.
    bool rangeBlock;
};

class EventEndCodeTest : public ::testing::TestWithParam<EndCodeCase> {};

TEST_P(EventEndCodeTest, OnlyRangeEndCodesReadSixRangeItems) {
    EventBlockSpec layout;
    layout.endCode = GetParam().endCode;
    layout.ranges = {0xDDDD, 2, 3, 4, 5, 6}; // taken as they are: no reading codes
    layout.records = {{0x70, 0x00}};
    clsTroubleEvent log;
    decode(log, layout);
    // Without a range end code all six items read as zero.
    const std::array<qint32, 6> expected = GetParam().rangeBlock
                                               ? std::array<qint32, 6>{0xDDDD, 2, 3, 4, 5, 6}
                                               : std::array<qint32, 6>{};
    for (qint32 i = 0; i < 6; ++i)
        EXPECT_EQ(header(log, H(qint32(H::LEL_lo) + i)).toInt(), expected[i]) << i;
    // The record takes the header date whatever the end code, so it was found at the same place
    // either way.
    EXPECT_EQ(log.Dates(0), Date::fromParts(2020, 3, 31, 23, 59, 0));
}

// The range codes 8, 40 and 72 are 32 apart, as are the refused codes 9, 41 and 73.
INSTANTIATE_TEST_SUITE_P(EndCodes, EventEndCodeTest,
                         ::testing::Values(EndCodeCase{8, true}, EndCodeCase{40, true},
                                           EndCodeCase{72, true}, EndCodeCase{9, false},
                                           EndCodeCase{41, false}, EndCodeCase{73, false},
                                           EndCodeCase{0, false}, EndCodeCase{0xFF, false}));

TEST(GasEventHeaderTest, SlotOneIsDecodedButNotReachable) {
    // With these codes slot 1's name is decoded, yet GasListInfo answers an invalid variant for
    // slot 1.
    for (quint8 code : {quint8(35), quint8(67)}) {
        EventBlockSpec layout;
        layout.gases = {GasBlockSpec{}, GasBlockSpec{}};
        layout.gases[1].code = code;
        layout.gases[1].name = "H2S";
        clsAlarmEvent log;
        decode(log, layout);
        EXPECT_EQ(log.gas(1).Name, QStringLiteral("H2S"));
        EXPECT_FALSE(log.GasListInfo(1, 0).isValid()); // Empty
    }
}

TEST(GasEventHeaderTest, SlotTwoFailsAfterTheEarlierFields) {
    for (quint8 code : {quint8(4), quint8(36), quint8(68)}) {
        EventBlockSpec layout;
        layout.gases = {GasBlockSpec{}, GasBlockSpec{}};
        layout.gases[1].code = code;
        clsAlarmEvent log;
        const QByteArray block = EventBlock(layout);
        qint32 st = 0;
        // Slot 2 with these codes makes SetHeader throw; the asserts below show the fields decoded
        // before the throw stay set.
        EXPECT_THROW(log.SetHeader(block, st), TqError);
        EXPECT_EQ(header(log, H::LogNo).toInt(), 7);
        EXPECT_EQ(header(log, H::Interval).toInt(), 60);
        EXPECT_EQ(gas(log, G::Name).toString(), QStringLiteral("CH4"));
    }
}

TEST(GasEventHeaderTest, BlankSerialAndImpossibleDate) {
    EventBlockSpec layout;
    // An all-zero serial reads as 20 dashes, and an empty user as 16 dashes.
    layout.serial = QByteArray(20, '\0');
    layout.user = "";
    layout.date = QByteArray("\x14\x0D\x20\x00\x00\x00", 6); // month 13
    // The three records decode to the gas numbers and reading codes listed in expected.
    layout.records = {{0x70, 0x20}, {0x7F, 0x00}, {0x71, 0x06}};
    clsTroubleEvent log;
    decode(log, layout);
    EXPECT_EQ(log.header().SerialNo, QString(20, '-'));
    EXPECT_EQ(log.header().UserID, QString(16, '-'));
    ASSERT_EQ(log.DataCount(), 3);
    const struct {
        qint16 gasNo, events;
    } expected[] = {{0, CodeValue(ReadingCode::FailAlkaline)},
                    {15, CodeValue(ReadingCode::Normal)},
                    {1, CodeValue(ReadingCode::WarningOff)}};
    for (qint32 i = 0; i < 3; ++i) {
        EXPECT_EQ(log.GasNo(i), expected[i].gasNo);
        EXPECT_EQ(log.Events(i), expected[i].events);
        // With a month-13 header date, every record gets the empty log date.
        EXPECT_EQ(log.Dates(i), Date::emptyLogDate());
    }
}

TEST(GasEventLogTest, TheEntryTableHolds1025Records) {
    clsAlarmEvent log;
    // Two bytes read from offset 0 of a two-byte array: one record.
    const QByteArray record("\x70\x00", 2);
    // 1025 records fill the table.
    for (qint32 i = 0; i < 1025; ++i) {
        qint32 st = 0;
        log.SetData(record, st);
    }
    qint32 st = 0;
    // The 1026th record throws and the count stays at 1025.
    EXPECT_THROW(log.SetData(record, st), TqError);
    EXPECT_EQ(log.DataCount(), 1025);
    qint32 past = 1; // a record that does not fit in the block
    // From offset 1 only one byte is left, so the read throws.
    EXPECT_THROW(log.SetData(record, past), TqError);
}

TEST(GasEventLogTest, AccessorsOutsideTheTableAnswerDefaults) {
    clsTroubleEvent log;
    // 1023 is inside the table.
    log.setDates(1023, Date::fromParts(2021, 1, 2));
    EXPECT_EQ(log.Dates(1023), Date::fromParts(2021, 1, 2));
    // Outside the table Dates answers the current time, within an hour, while DateTimes answers a
    // zero date.
    EXPECT_NEAR(log.Dates(1024).days(), Date::now().days(), 1.0 / 24);
    EXPECT_NEAR(log.Dates(-1).days(), Date::now().days(), 1.0 / 24);
    EXPECT_EQ(log.DateTimes(1024), Date(0.0));
    // A write outside the table is dropped and GasNo answers 0.
    log.setGasNo(2000, 5);
    EXPECT_EQ(log.GasNo(2000), 0);
    log.setDataCount(5000);
    EXPECT_EQ(log.DataCount(), 1024);
    log.setDataCount(-3);
    EXPECT_EQ(log.DataCount(), -3);
    // Indexes 3 and 18 answer a null variant, and a write to index 3 is not kept.
    EXPECT_TRUE(IsNullVariant(log.GasBaseInfo(3)));
    EXPECT_TRUE(IsNullVariant(log.GasBaseInfo(18)));
    log.setGasBaseInfo(3, QVariant::fromValue(Date::fromParts(2020, 1, 1)));
    EXPECT_TRUE(IsNullVariant(log.GasBaseInfo(3)));
}

TEST(GasEventLogTest, ClearDatasKeepsLogNoErrorAndKey) {
    clsAlarmEvent log;
    // The default spec gives LogNo 7.
    decode(log, EventBlockSpec{});
    log.setError(true);
    log.setKey(QStringLiteral("1 L"));
    log.setGasNo(0, 1);
    // ClearDatas resets entries and header to their defaults but keeps LogNo, Error and Key.
    log.ClearDatas();
    EXPECT_EQ(header(log, H::LogNo).toInt(), 7);
    EXPECT_TRUE(log.Error());
    EXPECT_EQ(log.Key(), QStringLiteral("1 L"));
    EXPECT_EQ(log.GasNo(0), 0);
    EXPECT_EQ(log.DataCount(), 0);
    // Defaults: serial 20 dashes, gas numbers -101, maximum date the empty log date.
    EXPECT_EQ(header(log, H::SerialNo).toString(), QString(20, '-'));
    EXPECT_FLOAT_EQ(gas(log, G::Full).toFloat(), -101.0f);
    EXPECT_EQ(gas(log, G::Point).toInt(), -101);
    EXPECT_EQ(gas(log, G::MaxDate).value<Date>(), Date::emptyLogDate());
}

} // namespace
} // namespace tq::test
