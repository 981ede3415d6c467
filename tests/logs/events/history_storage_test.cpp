/*
 * Tests how clsHistory stores decoded history blocks in the database and reloads them, and how
 * clsHistorys builds histories from text lines. Decoded builds a block from an EventBlockSpec plus
 * record bytes, decodes the header and then records up to a 0xFF byte or the block's end, and
 * attaches an instrument and the store, which HistoryUpdate needs. Each store finds or makes a
 * Log_Head row, matched by user, station, serial and kind, and writes detail rows to the table of
 * that kind (cHistory, Bump or SensorChange), linked to the head by RelNo. ReLoad reads a head by
 * SeqNo with its entries, newest first. Text lines go through SetDatas(slot, line, checkMode), and
 * refused lines in check mode collect in FailLine.
 */
#include "history_fixtures.h"

#include "core/errors.h"
#include "logs/events/clsHistorys.h"

#include <QFile>

namespace tq::test {
namespace {

QByteArray DateBytes(int year, int month, int day, int hour, int minute, int second) {
    // The year is written as an offset from 2000, so 2024 gives 24; the other parts go in as
    // given.
    return bytes({year - 2000, month, day, hour, minute, second});
}

QByteArray Calibration(int before, int after) {
    // A 0x60 byte, then the before and after counts as big-endian 16-bit values; 500 gives 0x01,
    // 0xF4.
    return bytes({0x60, before >> 8, before & 0xFF, after >> 8, after & 0xFF});
}

QByteArray SensorChange(quint8 slot, const QByteArray &model, const QByteArray &serial) {
    // 0x80 plus the slot, then model and serial, each padded to 10 characters with spaces.
    return char(0x80 + slot) + model.leftJustified(10, ' ') + serial.leftJustified(10, ' ');
}

EventBlockSpec Header(const QByteArray &user = "U1",
                      const QByteArray &date = DateBytes(2024, 2, 28, 9, 15, 0)) {
    // Identity fields and date are set over the one-gas header; the user and date defaults make
    // repeated calls match the same head.
    EventBlockSpec layout = OneGasHeader();
    layout.user = user;
    layout.station = "S1";
    layout.serial = "N1";
    layout.date = date;
    return layout;
}

// A history decoded from one block for the store, with an instrument, as the import hands it
// over.
clsHistory Decoded(const StoreContext &store, const EventBlockSpec &layout,
                   const QByteArray &records) {
    const QByteArray block = BlockWithRecords(layout, records);
    clsHistory history;
    qint32 st = 0;
    history.SetHeader(block, st);
    // Skips the two bytes between the header and the first record.
    st += 2;
    // The loop relies on SetData moving st past each record; a 0xFF byte ends the records.
    while (st < block.size() && quint8(block.at(st)) != 0xFF)
        history.SetData(block, st);
    // HistoryUpdate throws without an instrument, as FailedStoreKeepsTheOldHead shows.
    history.setInstrument(std::make_shared<clsInstrument>());
    history.setContext(store);
    return history;
}

class HistoryStoreTest : public LogStoreTest {};

TEST_F(HistoryStoreTest, FirstStoreWritesHeadAndDetailRows) {
    // Raw 500 and 522 with Gas1Desit 0.1 store as 50 and 52.2; the head's gas maximum holds -101
    // and 1900-01-01 as no reading.
    Decoded(store, Header(), Calibration(500, 522)).HistoryUpdate();
    EXPECT_EQ(rows("Log_Head", "SeqNo=1 And Names='Calibration Histories' And Types=3 And "
                               "Sampling=0 And FolderID='-----' And UserID='U1' And "
                               "StationID='S1' And SerialNo='N1' And Gas1Name='CH4' And "
                               "Gas1Max=-101 And Gas1MaxDate='1900-01-01 00:00:00'"),
              1);
    EXPECT_EQ(rows("cHistory", "SeqNo=1 And RelNo=1 And UserID='U1' And StationID='S1' And "
                               "SerialNo='N1' And Dates='2024-02-28 09:15:00' And "
                               "Gas1Name='CH4' And Gas1Desit=0.1 And Gas1Point=1 And "
                               "Gas1Unit='%LEL' And Gas1Enable=1 And Gas1Before=50 And "
                               "Gas1After=52.2"),
              1);
}

TEST_F(HistoryStoreTest, StoresCollectUnderOneHeadPerIdentityAndKind) {
    Decoded(store, Header(), Calibration(500, 522)).HistoryUpdate();
    Decoded(store, Header(), Calibration(500, 522)).HistoryUpdate(); // the same download again
    // The repeated download finds the same head and the same dated entry, so nothing is added.
    EXPECT_EQ(rows("Log_Head"), 1);
    EXPECT_EQ(rows("cHistory"), 1);

    // Same identity, later date and LogNo 9: head 1 is reused and its LogNo updated, and a second
    // cHistory row links to it by RelNo 1.
    EventBlockSpec later = Header("U1", DateBytes(2024, 3, 1, 8, 0, 0));
    later.logNo = 9;
    Decoded(store, later, Calibration(100, 101)).HistoryUpdate();
    EXPECT_EQ(rows("Log_Head", "SeqNo=1 And LogNo=9"), 1);
    EXPECT_EQ(rows("cHistory", "SeqNo=2 And RelNo=1 And Dates='2024-03-01 08:00:00'"), 1);

    // A different user makes a new head, SeqNo 2, and its entry takes the next cHistory SeqNo, 3.
    Decoded(store, Header("U2"), Calibration(500, 522)).HistoryUpdate();
    EXPECT_EQ(rows("Log_Head", "SeqNo=2 And UserID='U2'"), 1);
    EXPECT_EQ(rows("cHistory", "SeqNo=3 And RelNo=2"), 1);

    Decoded(store, Header("U3"), {}).HistoryUpdate(); // no entry: a calibration head alone
    EXPECT_EQ(rows("Log_Head", "SeqNo=3 And Types=3"), 1);
    // The head alone adds no detail row.
    EXPECT_EQ(rows("cHistory"), 3);
}

TEST_F(HistoryStoreTest, SensorChangesOfOneDateAreAllStored) {
    // Two changes for the same slot carry the same header date.
    const QByteArray records =
        SensorChange(0, "MODEL-A", "SER-1") + SensorChange(0, "MODEL-B", "SER-2");
    Decoded(store, Header(), records).HistoryUpdate();
    // The second download adds nothing, but both changes of the first are kept, though their dates
    // match.
    Decoded(store, Header(), records).HistoryUpdate();
    EXPECT_EQ(rows("Log_Head", "Names='Sensor Change' And Types=12 And Sampling=2"), 1);
    EXPECT_EQ(rows("SensorChange"), 2);
    // Model and serial are stored with their padding.
    EXPECT_EQ(rows("SensorChange", "Gas1Change=0 And Gas1Model='MODEL-B   ' And "
                                   "Gas1SerialNO='SER-2     ' And Gas1Full=10"),
              1);
}

TEST_F(HistoryStoreTest, BumpTestsKeepTheirJudgment) {
    // Raw 100 and 101 become 10 and 10.1, and the record's judgment is stored as Gas1Judge 2.
    Decoded(store, Header(), bytes({0x70, 0x00, 0x64, 0x00, 0x65, 0x01})).HistoryUpdate();
    EXPECT_EQ(rows("Log_Head", "Names='Bump Test' And Types=10 And Sampling=1"), 1);
    EXPECT_EQ(rows("Bump", "Gas1Before=10 And Gas1After=10.1 And Gas1Judge=2"), 1);
}

TEST_F(HistoryStoreTest, IdentifiersAndEmptyTexts) {
    // The apostrophe checks that text values are quoted when the head is looked up and written.
    EventBlockSpec layout = Header("O'Neil");
    layout.station = "";
    layout.gases[0].name = "";
    layout.gases[0].format = 0x41; // unit " "
    Decoded(store, layout, Calibration(1, 2)).HistoryUpdate();
    Decoded(store, layout, Calibration(1, 2)).HistoryUpdate();
    // Even with empty texts, the second store finds the first head.
    EXPECT_EQ(rows("Log_Head"), 1);
    // An empty gas name is stored as one space in the head but as an empty string in the detail
    // row.
    EXPECT_EQ(value("Select Gas1Name From Log_Head").toString(), " ");
    EXPECT_EQ(value("Select Gas1Name From cHistory").toString(), "");
    // The quote is doubled in the SQL; an empty station is stored as 16 dashes.
    EXPECT_EQ(rows("cHistory", "UserID='O''Neil' And StationID='----------------'"), 1);
}

TEST_F(HistoryStoreTest, KeysGoPast32767) {
    // New keys are the highest key in each table plus one, so 70000 and 40000 lead to 70001 and
    // 40001, past the 16-bit range.
    Database(dbPath).execute("Insert Into Log_Head (SeqNo, Types) Values (70000, 1)");
    Database(dbPath).execute("Insert Into cHistory (SeqNo, RelNo) Values (40000, 70000)");
    Decoded(store, Header(), Calibration(1, 2)).HistoryUpdate();
    EXPECT_EQ(rows("Log_Head", "SeqNo=70001 And Types=3"), 1);
    EXPECT_EQ(rows("cHistory", "SeqNo=40001 And RelNo=70001"), 1);
}

TEST_F(HistoryStoreTest, FailedStoreKeepsTheOldHead) {
    Decoded(store, Header(), Calibration(1, 2)).HistoryUpdate();
    const QString dates = value("Select Dates From Log_Head").toString();
    // Without cHistory, writing the detail row fails.
    Database(dbPath).execute("Drop Table cHistory");
    EventBlockSpec later = Header("U1", DateBytes(2024, 3, 1, 8, 0, 0));
    later.logNo = 9;
    // The failure throws and the head keeps LogNo 7 and its old date, so the head change does not
    // outlast the failed detail write.
    EXPECT_THROW(Decoded(store, later, Calibration(1, 2)).HistoryUpdate(), TqError);
    EXPECT_EQ(rows("Log_Head", "SeqNo=1 And LogNo=7"), 1);
    EXPECT_EQ(value("Select Dates From Log_Head").toString(), dates);

    clsHistory noInstrument = Decoded(store, Header("U9"), Calibration(1, 2));
    // Without an instrument the store throws before any new head is written.
    noInstrument.setInstrument(nullptr);
    EXPECT_THROW(noInstrument.HistoryUpdate(), TqError);
    EXPECT_EQ(rows("Log_Head"), 1);
}

class HistoryReloadTest : public LogStoreTest {};

TEST_F(HistoryReloadTest, CalibrationRoundTrip) {
    Decoded(store, Header(), Calibration(500, 522)).HistoryUpdate();
    clsHistory view;
    view.setContext(store);
    // SeqNo picks the head that ReLoad reads.
    view.setSeqNo(1);
    ASSERT_TRUE(view.ReLoad());
    EXPECT_EQ(view.DataCount(), 1);
    EXPECT_EQ(view.Dates(0), Date::fromParts(2024, 2, 28, 9, 15, 0));
    // The stored 50 and 52.2 come back as they were written; a calibration stores judgment 0.
    EXPECT_FLOAT_EQ(view.Before(0, 0), 50.0f);
    EXPECT_FLOAT_EQ(view.After(0, 0), 52.2f);
    EXPECT_EQ(view.GasName(0, 0), "CH4");
    // The entry keeps its detail row's SeqNo.
    EXPECT_EQ(view.entry(0, 0).SeqNo, 1);
    EXPECT_FLOAT_EQ(view.Judge(0, 0), 0.0f);
    EXPECT_EQ(view.header().UserID, "U1");
    EXPECT_EQ(view.header().FolderID, "-----");
    EXPECT_EQ(view.gas(0).Unit, "%LEL");
    EXPECT_EQ(view.gas(0).Point, 1);
}

TEST_F(HistoryReloadTest, BumpRowsComeNewestFirst) {
    Database db(dbPath);
    // The user is stored with spaces around it, which ReLoad trims.
    db.execute("Insert Into Log_Head (SeqNo, Types, UserID) Values (4, 10, '  U4 ')");
    // The rows go in out of date order.
    db.execute("Insert Into Bump (SeqNo, RelNo, Dates, Gas1Judge) Values "
               "(1, 4, '2024-01-01 10:00:00', 2), (2, 4, '2024-01-01 12:00:00', Null), "
               "(3, 4, '2024-01-01 11:00:00', 1)");
    clsHistory view;
    view.setContext(store);
    view.setSeqNo(4);
    ASSERT_TRUE(view.ReLoad());
    EXPECT_EQ(view.header().UserID, "U4");
    ASSERT_EQ(view.DataCount(), 3);
    // ReLoad orders entries by date, newest first.
    EXPECT_EQ(view.Dates(0), Date::fromParts(2024, 1, 1, 12, 0, 0));
    EXPECT_EQ(view.Dates(1), Date::fromParts(2024, 1, 1, 11, 0, 0));
    EXPECT_EQ(view.Dates(2), Date::fromParts(2024, 1, 1, 10, 0, 0));
    // Entry 0 is the 12:00 row, whose Null judgment reads as -101; Before was never written and
    // reads -101 too.
    EXPECT_FLOAT_EQ(view.Judge(0, 0), -101.0f);
    EXPECT_FLOAT_EQ(view.Judge(0, 1), 1.0f);
    EXPECT_FLOAT_EQ(view.Before(0, 0), -101.0f);
}

// A head or an entry stored without a date reloads without one: no date is made up, the
// header holds the "no date" value.
TEST_F(HistoryReloadTest, NullDatesReloadAsNoDate) {
    Database db(dbPath);
    db.execute("Insert Into Log_Head (SeqNo, Types, Dates) Values (2, 3, Null)");
    db.execute("Insert Into cHistory (SeqNo, RelNo, Dates, Gas1Before) Values "
               "(1, 2, '2024-01-01 10:00:00', 1), (2, 2, Null, 2)");
    clsHistory view;
    view.setContext(store);
    view.setSeqNo(2);
    ASSERT_TRUE(view.ReLoad());
    // A Null head date reloads as noDate, which KnownDate reports as no date.
    EXPECT_EQ(KnownDate(view.header().Dates), std::nullopt);
    EXPECT_EQ(view.header().Dates, Date::noDate());
    ASSERT_EQ(view.DataCount(), 2);
    EXPECT_EQ(view.Dates(0), Date::fromParts(2024, 1, 1, 10, 0, 0));
    // A Null entry date gives no date, while the entry's readings are still read.
    EXPECT_EQ(view.Dates(1), std::nullopt);
    EXPECT_FLOAT_EQ(view.Before(0, 1), 2.0f);

    // A second ReLoad picks up the changed head date.
    db.execute("Update Log_Head Set Dates = '2024-06-01 12:00:00'");
    ASSERT_TRUE(view.ReLoad());
    EXPECT_EQ(KnownDate(view.header().Dates), Date::fromParts(2024, 6, 1, 12, 0, 0));
}

TEST_F(HistoryReloadTest, MoreRowsThanTheTableKeepsTheNewest) {
    Database db(dbPath);
    db.execute("Insert Into Log_Head (SeqNo, Types) Values (1, 3)");
    const Date first = Date::fromParts(2024, 1, 1);
    Transaction transaction(db);
    // 400 rows one minute apart, each with Before equal to its index.
    for (int i = 0; i < 400; ++i)
        db.execute("Insert Into cHistory (SeqNo, RelNo, Dates, Gas1Before) Values (?, 1, ?, ?)",
                   {i + 1, QVariant::fromValue(first.addSeconds(i * 60)), float(i)});
    transaction.commit();
    clsHistory view;
    view.setContext(store);
    view.setSeqNo(1);
    ASSERT_TRUE(view.ReLoad());
    // Only the newest kEntries rows are kept: entry 0 is the last row, Before 399, and entry 300
    // holds Before 99.
    EXPECT_EQ(view.DataCount(), clsHistory::kEntries);
    EXPECT_FLOAT_EQ(view.Before(0, 0), 399.0f);
    EXPECT_FLOAT_EQ(view.Before(0, 300), 99.0f);
}

TEST_F(HistoryReloadTest, MissingHeadShowsNothingOfTheLogBefore) {
    Decoded(store, Header(), Calibration(500, 522)).HistoryUpdate();
    clsHistory view;
    view.setContext(store);
    view.setSeqNo(1);
    ASSERT_TRUE(view.ReLoad());
    // A head that is not found makes ReLoad answer false and resets entries and header to defaults
    // instead of keeping SeqNo 1's data.
    view.setSeqNo(8);
    EXPECT_FALSE(view.ReLoad());
    EXPECT_EQ(view.DataCount(), 0);
    EXPECT_EQ(view.header().UserID, QString(16, '-'));
    EXPECT_FLOAT_EQ(view.Before(0, 0), -101.0f);
    // Without the database file ReLoad also answers false.
    QFile::remove(dbPath);
    EXPECT_FALSE(view.ReLoad());
}

// Characters 3-8 the date, 9-14 the time, 15-19 and 20-24 the readings, 25-34 the name.
QString Line(const QString &date, const QString &time, const QString &before, const QString &after,
             const QString &name = QStringLiteral("CH4")) {
    // For example Line("240228", "091500", " 50.0", " 52.2") is "01240228091500 50.0 52.2" with
    // "CH4" padded to 10 characters, 34 in all.
    return QStringLiteral("01") + date + time + before + after + name.leftJustified(10, ' ');
}

class HistoryLineTest : public LogStoreTest {};

TEST_F(HistoryLineTest, LinesOfOneTimeShareAnEntry) {
    clsHistorys histories;
    histories.setContext(store);
    // Slots 0 and 1 of the same date and time fill one entry, one gas each.
    EXPECT_TRUE(histories.SetDatas(0, Line("240228", "091500", " 50.0", " 52.2"), false));
    EXPECT_TRUE(histories.SetDatas(1, Line("240228", "091500", "  1.0", "  2.0", "O2"), false));
    ASSERT_EQ(histories.Count(), 1);
    // All text lines go to one member found under kLineMemberKey.
    const auto member = histories.Item(clsHistorys::kLineMemberKey);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->Dcount(), 1);
    EXPECT_EQ(member->Dates(0), Date::fromParts(2024, 2, 28, 9, 15, 0));
    EXPECT_FLOAT_EQ(member->After(0, 0), 52.2f);
    EXPECT_FLOAT_EQ(member->Before(1, 0), 1.0f);
    EXPECT_EQ(member->GasName(1, 0), "O2");
    EXPECT_FALSE(member->Error());
}

TEST_F(HistoryLineTest, ShortLinesAndUnknownSlotsAreRefused) {
    clsHistorys histories;
    histories.setContext(store);
    // A 20-character line is too short.
    EXPECT_FALSE(histories.SetDatas(0, QString(20, '1'), true));
    const QString line = Line("240228", "091500", " 50.0", " 52.2");
    // Only slots 0 and 1 are taken; in store mode the refusal is not written to FailLine.
    EXPECT_FALSE(histories.SetDatas(2, line, false));
    EXPECT_EQ(histories.FailLine(), "");
    // A negative slot is refused, and in check mode the line follows the CRLF.
    EXPECT_FALSE(histories.SetDatas(-1, line, true));
    EXPECT_EQ(histories.FailLine(), "\r\n" + line);
    EXPECT_EQ(histories.Count(), 0);
}

TEST_F(HistoryLineTest, ImproperDatesAndCheckMode) {
    clsHistorys histories;
    histories.setContext(store);
    // Check mode makes the member but stores no entry.
    EXPECT_TRUE(histories.SetDatas(0, Line("240228", "091500", " 50.0", " 52.2"), true));
    const auto member = histories.Item(clsHistorys::kLineMemberKey);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->Dcount(), 0);

    // Hour 25, minute 61: the entry gets the day alone, the member is marked, "OVER " reads as
    // -107 and the line is logged.
    const QString badTime = Line("240301", "256100", "OVER ", " 52.2");
    EXPECT_TRUE(histories.SetDatas(0, badTime, false));
    EXPECT_TRUE(member->Error());
    ASSERT_EQ(member->Dcount(), 1);
    EXPECT_EQ(member->Dates(0), Date::fromParts(2024, 3, 1));
    EXPECT_FLOAT_EQ(member->Before(0, 0), -107.0f);
    EXPECT_EQ(readFile(path("SerialLog.log")),
              ("<<< improper date in clsHistory.SetDatas() >>> " + badTime + "\r\n").toUtf8());

    // Month 13 gives no date, so no entry is made, yet SetDatas answers true.
    EXPECT_TRUE(histories.SetDatas(0, Line("241399", "091500", " 50.0", " 52.2"), false));
    EXPECT_EQ(member->Dcount(), 1); // no date, no entry
}

TEST_F(HistoryLineTest, LinesGoToTheirOwnMemberAndStopWhenFull) {
    clsHistorys histories;
    histories.setContext(store);
    // A member added under another key gets no lines; the line member is made beside it, giving
    // two.
    histories.Add(QStringLiteral("327680 L"), 0);
    EXPECT_TRUE(histories.SetDatas(0, Line("240228", "091500", " 50.0", " 52.2"), false));
    EXPECT_EQ(histories.Count(), 2);
    const auto member = histories.Item(clsHistorys::kLineMemberKey);
    ASSERT_TRUE(member);
    const Date start = Date::fromParts(2024, 1, 1);
    // The loop starts at 1 because the first line already made one entry, and adds one day each to
    // reach kLineEntries.
    for (int i = 1; i < clsHistory::kLineEntries; ++i) {
        const Date day = start.addDays(i);
        ASSERT_TRUE(
            histories.SetDatas(0, Line(day.format("yyMMdd"), "120000", " 50.0", " 52.2"), false));
    }
    EXPECT_EQ(member->Dcount(), clsHistory::kLineEntries);
    // When full, a line for a new time is refused.
    EXPECT_FALSE(histories.SetDatas(0, Line("250101", "000000", " 50.0", " 52.2"), false));
    // A line for a time already held is still taken: it joins that entry, so the count does not
    // grow.
    EXPECT_TRUE(histories.SetDatas(1, Line("240228", "091500", "  1.0", "  2.0"), false));
    EXPECT_EQ(member->Dcount(), clsHistory::kLineEntries);
}

} // namespace
} // namespace tq::test
