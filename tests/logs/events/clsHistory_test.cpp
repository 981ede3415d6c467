/*
 * Tests clsHistory, which decodes one history block: SetHeader reads the block header, and then
 * each SetData call decodes one record and moves the shared position past it. Records of the same
 * block land in one entry per slot, held in a table of 301 entries by two slots with fixed blank
 * values. The HistoryAreaTest fixture places such blocks every 0x100 bytes from the history area's
 * start in an erased flash image. It then checks how clsHistorys.ReadBinaryLog splits them into
 * histories and where it stops.
 */
#include "history_fixtures.h"

#include "core/errors.h"
#include "logs/events/clsHistorys.h"
#include "logs/trend/gas_title.h"
#include "logs/trend/log_items.h"

#include <QDir>

namespace tq::test {
namespace {

constexpr qint32 kHistoryArea = 0x70000;
using H = LogHeaderItem;
using G = GasInfoItem;

// Builds a 21-byte record: a code byte, the model padded to ten bytes with NUL and the serial
// padded to ten with spaces. leftJustified does not cut longer input.
QByteArray SensorChange(quint8 code, const QByteArray &model, const QByteArray &serial) {
    return char(code) + model.leftJustified(10, '\0') + serial.leftJustified(10, ' ');
}

EventBlockSpec NoDecimalsHeader() {
    EventBlockSpec layout = OneGasHeader();
    // With this format, raw readings are not divided. With OneGasHeader, raw 500 reads 50.0, so a
    // divisor of 10 applies.
    layout.gases[0].format = 0x10;
    return layout;
}

// A history object holding the decoded header of layout.
clsHistory WithHeader(const EventBlockSpec &layout = OneGasHeader()) {
    clsHistory history;
    qint32 st = 0;
    // The header is decoded from a block without records, so the position only serves the call.
    history.SetHeader(BlockWithRecords(layout, {}), st);
    return history;
}

// Decodes the records at the start of bytes; returns the position after them.
qint32 DecodeRecords(clsHistory &history, const QByteArray &bytes, qint32 records) {
    qint32 st = 0;
    // A calibration record takes 5 bytes: the code and two 16-bit big-endian readings.
    for (qint32 i = 0; i < records; ++i)
        history.SetData(bytes, st);
    return st;
}

const Date kBlockDate = Date::fromParts(2020, 3, 31, 23, 59, 0);

TEST(HistoryDecoding, CalibrationRecordMakesOneEntry) {
    clsHistory history = WithHeader();
    // 0x01F4 = 500 gives 50.0 and 0x020A = 522 gives 52.2 with one decimal. The entry takes the
    // block header's date.
    EXPECT_EQ(DecodeRecords(history, bytes({0x60, 0x01, 0xF4, 0x02, 0x0A}), 1), 5);
    EXPECT_EQ(history.Dcount(), 1);
    EXPECT_EQ(history.kind(), HistoryKind::Calibration);
    EXPECT_EQ(history.Dates(0), kBlockDate);
    EXPECT_FLOAT_EQ(history.Before(0, 0), 50.0f);
    EXPECT_FLOAT_EQ(history.After(0, 0), 52.2f);
    EXPECT_EQ(history.GasName(0, 0), "CH4");
    EXPECT_FLOAT_EQ(history.Judge(0, 0), 0.0f);
    EXPECT_EQ(GetGasTitle(history, 0), "CH4(10.0%LEL)");
}

struct BumpCase {
    quint8 judgment;
    float judge;
};

class HistoryBumpTest : public ::testing::TestWithParam<BumpCase> {};

// A bump record adds a judgment byte to the calibration layout, 6 bytes in all, and the stored
// judge is that byte plus one (1 gives 2.0, 0 gives 1.0).
TEST_P(HistoryBumpTest, JudgmentPlusOne) {
    clsHistory history = WithHeader(NoDecimalsHeader());
    EXPECT_EQ(DecodeRecords(history, bytes({0x70, 0x00, 0x64, 0x00, 0x64, GetParam().judgment}), 1),
              6);
    EXPECT_EQ(history.kind(), HistoryKind::BumpTest);
    EXPECT_EQ(history.GasBaseInfo(qint32(H::Sampling)).toInt(), 1);
    EXPECT_FLOAT_EQ(history.Before(0, 0), 100.0f);
    EXPECT_FLOAT_EQ(history.After(0, 0), 100.0f);
    EXPECT_FLOAT_EQ(history.Judge(0, 0), GetParam().judge);
}

INSTANTIATE_TEST_SUITE_P(Judgments, HistoryBumpTest,
                         ::testing::Values(BumpCase{1, 2.0f}, BumpCase{0, 1.0f}));

// The readings 0xFFFF, 0xDDDD and 0xFEFE come out as -101, -121 and -118 whatever the decimal
// point, with no divisor applied. 0x0000 reads as plain 0.
TEST(HistoryDecoding, ReadingCodesWhateverThePoint) {
    clsHistory history = WithHeader();
    DecodeRecords(history, bytes({0x60, 0xFF, 0xFF, 0xDD, 0xDD}), 1);
    EXPECT_FLOAT_EQ(history.Before(0, 0), -101.0f);
    EXPECT_FLOAT_EQ(history.After(0, 0), -121.0f);
    DecodeRecords(history, bytes({0x60, 0xFE, 0xFE, 0x00, 0x00}), 1);
    EXPECT_FLOAT_EQ(history.Before(0, 0), -118.0f);
    EXPECT_FLOAT_EQ(history.After(0, 0), 0.0f);
}

TEST(HistoryDecoding, SensorChangesAreEntriesOfTheirOwn) {
    clsHistory history = WithHeader();
    const QByteArray records =
        SensorChange(0x83, "ABC", "SER0000001") + SensorChange(0x80, "XYZ", "SER0000002");
    // The two 21-byte records take 42 bytes, and each sensor change gets an entry of its own. The
    // judge follows the code's difference from 0x80 (0x83 gives 3, 0x80 gives 0). The model's NUL
    // padding reads back as spaces.
    EXPECT_EQ(DecodeRecords(history, records, 2), 42);
    EXPECT_EQ(history.Dcount(), 2);
    EXPECT_EQ(history.kind(), HistoryKind::SensorChange);
    EXPECT_FLOAT_EQ(history.Judge(0, 0), 3.0f);
    EXPECT_EQ(history.entry(0, 0).Model, "ABC       ");
    EXPECT_EQ(history.entry(0, 0).SerialNo, "SER0000001");
    EXPECT_FLOAT_EQ(history.Judge(0, 1), 0.0f);
    EXPECT_EQ(history.entry(0, 1).Model, "XYZ       ");
    EXPECT_EQ(history.Dates(1), kBlockDate);
    EXPECT_FLOAT_EQ(history.Before(0, 0), -101.0f); // untouched
}

TEST(HistoryDecoding, RecordsOfOneBlockShareAnEntry) {
    clsHistory history = WithHeader();
    // The second record of slot 0 overwrites the first: raw 30 and 40 give 3.0 and 4.0.
    DecodeRecords(history, bytes({0x60, 0x00, 0x0A, 0x00, 0x14, 0x60, 0x00, 0x1E, 0x00, 0x28}), 2);
    EXPECT_EQ(history.Dcount(), 1);
    EXPECT_FLOAT_EQ(history.Before(0, 0), 3.0f);
    EXPECT_FLOAT_EQ(history.After(0, 0), 4.0f);

    // Slot 1 without gas information: no divisor, no name.
    DecodeRecords(history, bytes({0x61, 0x00, 0x0A, 0x00, 0x14}), 1);
    EXPECT_EQ(history.Dcount(), 1);
    EXPECT_FLOAT_EQ(history.Before(1, 0), 10.0f);
    EXPECT_EQ(history.GasName(1, 0), "");
}

// The record is still consumed, since the position moves 5 bytes, but no entry is made.
TEST(HistoryDecoding, RecordForASlotWithoutGasIsSkipped) {
    EventBlockSpec layout = OneGasHeader();
    layout.gases.clear();
    clsHistory history = WithHeader(layout);
    EXPECT_EQ(DecodeRecords(history, bytes({0x60, 0x01, 0xF4, 0x02, 0x0A}), 1), 5);
    EXPECT_EQ(history.Dcount(), 0);
}

TEST(HistoryDecoding, BadCodesAndIndexesThrow) {
    // Codes outside the calibration and bump ranges tested here are rejected.
    for (const int code : {0x5F, 0x62, 0x72}) {
        clsHistory history = WithHeader();
        qint32 st = 0;
        EXPECT_THROW(history.SetData(bytes({code, 0, 1, 0, 1, 0}), st), TqError) << code;
    }
    clsHistory history = WithHeader();
    qint32 st = 0;
    // A sensor change needs 21 bytes but only two are given, so decoding throws and adds no entry.
    EXPECT_THROW(history.SetData(bytes({0x80, 0x41}), st), TqError); // past the block
    EXPECT_EQ(history.Dcount(), 0);
    // Entries run from 0 to 300 and slots from 0 to 1, so the indexes just past those ends throw.
    EXPECT_THROW(history.Dates(301), TqError);
    EXPECT_THROW(history.Before(2, 0), TqError);
    EXPECT_THROW(history.setJudge(0, 301, 1), TqError);
}

TEST(HistoryAccessors, CodesRoundingAndReset) {
    clsHistory history = WithHeader();
    EXPECT_TRUE(IsEmptyVariant(history.GasListInfo(1, qint32(G::Name))));
    // Item 16, H::Last and -1 lie outside the item ranges and give null, while a known item of a
    // slot without gas gives an empty value.
    EXPECT_TRUE(IsNullVariant(history.GasListInfo(0, 16)));
    EXPECT_TRUE(IsNullVariant(history.GasBaseInfo(qint32(H::Last))));
    EXPECT_TRUE(IsNullVariant(history.GasBaseInfo(-1)));
    // setJudge rounds half to even: both 1.5 and 2.5 store 2.0.
    history.setJudge(0, 0, 1.5f);
    EXPECT_FLOAT_EQ(history.Judge(0, 0), 2.0f);
    history.setJudge(0, 0, 2.5f);
    EXPECT_FLOAT_EQ(history.Judge(0, 0), 2.0f);
    EXPECT_THROW(history.setJudge(0, 0, 40000.0f), TqError);

    history.ClearDatas();
    // ClearDatas resets the header's texts to dashes (16 for the user ID, 20 for the serial
    // number) and its date to the empty log date.
    EXPECT_EQ(history.GasBaseInfo(qint32(H::UserID)).toString(), QString(16, '-'));
    EXPECT_EQ(history.GasBaseInfo(qint32(H::SerialNo)).toString(), QString(20, '-'));
    EXPECT_EQ(history.GasBaseInfo(qint32(H::Dates)).value<Date>(), Date::emptyLogDate());
    EXPECT_EQ(history.Dates(0), Date(0.0));
    EXPECT_EQ(history.GasListInfo(0, qint32(G::Point)).toInt(), -101);
    EXPECT_FLOAT_EQ(history.Judge(0, 0), 0.0f);
}

// Where nothing was written the entry table reads its blank cells: no value in slot 0,
// 0 in slot 1. A reset blanks slot 0 again and keeps slot 1.
TEST(HistoryAccessors, UnwrittenCellsAndTheReset) {
    clsHistory history;
    EXPECT_FLOAT_EQ(history.Before(0, 300), -101.0f);
    EXPECT_FLOAT_EQ(history.After(1, 300), 0.0f);
    history.setBefore(0, 5, 1.5f);
    history.setBefore(1, 7, 2.5f);
    history.setGasName(1, 7, QStringLiteral("CO"));
    EXPECT_FLOAT_EQ(history.Before(0, 4), -101.0f);
    EXPECT_FLOAT_EQ(history.After(0, 5), -101.0f);
    EXPECT_FLOAT_EQ(history.Before(0, 5), 1.5f);
    EXPECT_FLOAT_EQ(history.Before(1, 6), 0.0f);
    // An entry written only through a setter keeps sequence number -1.
    EXPECT_EQ(history.entry(0, 5).SeqNo, -1);

    history.ClearDatas();
    EXPECT_FLOAT_EQ(history.Before(0, 5), -101.0f);
    EXPECT_FLOAT_EQ(history.Before(1, 7), 2.5f);
    EXPECT_EQ(history.GasName(1, 7), QStringLiteral("CO"));
}

TEST(HistorySerialLog, AppendsTheLineWithoutATime) {
    QTemporaryDir folder;
    clsHistory history = WithHeader();
    history.setContext({folder.path(), QString(), QString(), false});
    history.SetSerialLog(QStringLiteral("abc"));
    // The line goes to SerialLog.log in the context's folder with CRLF and no timestamp.
    EXPECT_EQ(readFile(QDir(folder.path()).filePath("SerialLog.log")), "abc\r\n");
}

class HistoryAreaTest : public LogStoreTest {
protected:
    // Blocks are written into an erased image one after another, and result, when given, receives
    // ReadBinaryLog's outcome.
    clsHistorys read(const QList<QByteArray> &blocks, bool *result = nullptr) {
        QByteArray image = ErasedImage();
        for (qsizetype i = 0; i < blocks.size(); ++i)
            PutBlock(image, kHistoryArea + qint32(i) * 0x100, blocks[i]);
        clsHistorys histories;
        histories.setContext(store);
        const bool ok = histories.ReadBinaryLog(imageFile(image));
        if (result)
            *result = ok;
        return histories;
    }
};

// 31 calibration records and two EE EE marks fill the records up to byte 254.
QByteArray RecordsTo255() {
    // 2 + 31 × 5 + 2 = 159 bytes, which with the record start reaches byte 254 (asserted below).
    // Values i and i + 1 make the last record read 3.0 and 3.1.
    QByteArray records = bytes({0xEE, 0xEE});
    for (int i = 0; i < 31; ++i)
        records += bytes({0x60, 0x00, i, 0x00, i + 1});
    return records + bytes({0xEE, 0xEE});
}

TEST_F(HistoryAreaTest, RecordsRunToAnFfByteOrTheBlockEnd) {
    bool ok = false;
    // An image with nothing in the history area reads successfully as zero histories.
    clsHistorys empty = read({}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.family(), LogFamily::History);

    ASSERT_EQ(EventRecordStart(OneGasHeader()) + RecordsTo255().size(), 255);
    QByteArray fullBlock;
    // 32 records take 160 bytes, so the last one ends exactly at the block end.
    for (int i = 0; i < 32; ++i)
        fullBlock += bytes({0x60, 0x00, i, 0x00, i + 1});
    const QList<QByteArray> blocks = {
        BlockWithRecords(OneGasHeader(), bytes({0x60, 0x00, 0x0A, 0x00, 0x14, 0xEE, 0xEE}) +
                                             SensorChange(0x80, "M", "S")),
        BlockWithRecords(OneGasHeader(), RecordsTo255()), // byte 255 stays FF
        BlockWithRecords(OneGasHeader(), fullBlock),      // records end at byte 256
    };
    clsHistorys histories = read(blocks, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(histories.Count(), 3);
    EXPECT_EQ(histories.Item(1)->Dcount(), 2); // the calibration entry, then a sensor change
    EXPECT_EQ(histories.Item(1)->kind(), HistoryKind::SensorChange);
    EXPECT_EQ(histories.Item(2)->Dcount(), 1);
    EXPECT_FLOAT_EQ(histories.Item(2)->Before(0, 0), 3.0f);
    // Items are numbered from 1. Its last record holds raw 31 and 32, so 3.2 proves that the
    // record ending at byte 256 was decoded.
    EXPECT_FLOAT_EQ(histories.Item(3)->After(0, 0), 3.2f);
}

TEST_F(HistoryAreaTest, DecodesTheImageBuildersHistories) {
    // The image is built from this JSON. The second history's bump did not pass, so its judge is 0
    // + 1 = 1.0.
    const QString image = BuildImage(R"({"histories": [
        {"date": "2024-02-28 09:15:00", "gases": [{"name": "CH4", "decimals": 1}],
         "records": [{"calibration": {"before": 50, "after": 52.2}}, {"mark": true},
                     {"calibration": {"slot": 1, "before": 1, "after": 2}}]},
        {"gases": [{"name": "CO"}],
         "records": [{"bump": {"first": 100, "second": 99, "passed": false}}]},
        {"records": [{"sensor_change": {"slot": 0, "model": "M1", "serial": "S1"}},
                     {"sensor_change": {"slot": 0, "model": "M2", "serial": "S2"}}]}]})");
    clsHistorys histories;
    histories.setContext(store);
    ASSERT_TRUE(histories.ReadBinaryLog(image));
    ASSERT_EQ(histories.Count(), 3);
    const auto calibration = histories.Item(1);
    EXPECT_EQ(calibration->kind(), HistoryKind::Calibration);
    EXPECT_EQ(calibration->Dcount(), 1);
    EXPECT_FLOAT_EQ(calibration->After(0, 0), 52.2f);
    EXPECT_FLOAT_EQ(calibration->After(1, 0), 2.0f); // no gas block for slot 1: no divisor
    const auto bump = histories.Item(2);
    EXPECT_EQ(bump->kind(), HistoryKind::BumpTest);
    EXPECT_FLOAT_EQ(bump->Judge(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(bump->After(0, 0), 99.0f);
    const auto sensors = histories.Item(3);
    EXPECT_EQ(sensors->kind(), HistoryKind::SensorChange);
    EXPECT_EQ(sensors->Dcount(), 2);
    EXPECT_EQ(sensors->entry(0, 1).Model, "M2        ");
}

TEST_F(HistoryAreaTest, RecordPastTheBlockEndFailsTheArea) {
    bool ok = true;
    // The middle block's code 0x60 at byte 255 starts a record that runs past the block's end.
    const QList<QByteArray> blocks = {
        BlockWithRecords(OneGasHeader(), bytes({0x60, 0x00, 0x0A, 0x00, 0x14})),
        BlockWithRecords(OneGasHeader(), RecordsTo255() + bytes({0x60})),
        BlockWithRecords(OneGasHeader(), bytes({0x60, 0x00, 0x0A, 0x00, 0x14})),
    };
    clsHistorys histories = read(blocks, &ok);
    // Reading fails, and only the history before the bad block is kept; the third block is not
    // reached.
    EXPECT_FALSE(ok);
    EXPECT_EQ(histories.Count(), 1);
}

} // namespace
} // namespace tq::test
