/*
 * Tests how latest-calibration entries become table rows and how they are read from and deleted in
 * the log database. BuildLatestCalList turns LatestCalibration entries into headings plus rows of
 * cells and per-cell marks for one of three views, judging due dates against a fixed now and a
 * 7-day window. The database tests fill cLatestHist through SQL in SetUp, then go through
 * ReadLatestCalibrations and DeleteLatestCalibration.
 */
#include "core/instrument/latest_calibrations.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/log_schema.h"
#include "core/messages.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

const Date kNow = Date::fromParts(2024, 6, 15, 12, 0, 0);

// An entry downloaded `downloadDaysAgo` and calibrated `calibratedDaysAgo` with a limit
// of 90 days.
LatestCalibration entry(const QString &serial, double calibratedDaysAgo, double downloadDaysAgo = 1,
                        bool enabled = true) {
    LatestCalibration e;
    e.SerialNo = serial;
    e.UserID = QStringLiteral("USER");
    e.StationID = QStringLiteral("ST");
    // Both dates count back from kNow in whole seconds; entry("E", 86) leaves 90 − 86 = 4 days
    // until due, inside the 7-day window.
    e.WriteDates = kNow.addSeconds(-qint64(downloadDaysAgo * 86400));
    e.CalLimit = 90;
    e.Gas1Name = QStringLiteral("CO");
    e.Gas1Point = 1;
    e.Gas1Enable = enabled;
    e.Gas1CalDate = kNow.addSeconds(-qint64(calibratedDaysAgo * 86400));
    e.Gas1Before = 48.5f;
    e.Gas1After = 50;
    e.Gas1AutoCal = -101;
    return e;
}

QStringList column(const LatestCalList &list, int col) {
    QStringList out;
    for (const LatestCalRow &r : list.rows)
        out.append(r.cells.value(col));
    return out;
}

TEST(LatestCalList, NeedCalibrationListsOnlyDueEntriesByTheirPlace) {
    const QList<LatestCalibration> entries = {
        entry("A", 10),           entry("B", 95), entry("C", 10, 100),
        entry("D", 10, 1, false), entry("E", 86), // 4 days left, window 7
    };
    const LatestCalList need = BuildLatestCalList(entries, LatestCalView::NeedCalibration, 7, kNow);
    // The first cell is the entry's 1-based place in the input, not a row count: B, 5 days
    // overdue, and E, 4 days left, keep numbers 2 and 5 while A, C and D are left out.
    EXPECT_EQ(column(need, 0), (QStringList{"2", "5"}));
    EXPECT_EQ(need.rows[0].marks[4], ListMark::Red);
    EXPECT_EQ(need.rows[1].marks[4], ListMark::Orange);
    EXPECT_EQ(need.headings, LoadMessage(5661, {QStringLiteral("CO")}).split(QLatin1Char('|')));

    const LatestCalList dates =
        BuildLatestCalList(entries, LatestCalView::CalibrationDate, 7, kNow);
    // The calibration-date view keeps all five; cell 4 holds the calibration date and cell 5 the
    // download date, where C's 100-day-old download is marked.
    EXPECT_EQ(column(dates, 0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(dates.rows[3].cells[4], QStringLiteral("-----")) << "gas not in use";
    EXPECT_EQ(dates.rows[3].marks[4], ListMark::None);
    EXPECT_EQ(dates.rows[2].marks[5], ListMark::StaleDownload) << "downloaded 100 days ago";
    EXPECT_EQ(dates.rows[0].marks[5], ListMark::None);
    EXPECT_EQ(dates.rows[0].cells[4], entries[0].Gas1CalDate.generalDate());
    EXPECT_EQ(dates.rows[0].cells[5], entries[0].WriteDates.generalDate());
}

TEST(LatestCalList, CalibrationRecordShowsReadingsAndDueText) {
    const QList<LatestCalibration> entries = {entry("A", 10), entry("B", 95),
                                              entry("C", 10, 1, false)};
    const LatestCalList list =
        BuildLatestCalList(entries, LatestCalView::CalibrationRecord, 7, kNow);
    EXPECT_EQ(list.headings, LoadMessage(5662).split(QLatin1Char('|')));
    // Row A: readings shown with one decimal, so 50 becomes 50.0, the auto value -101 shown as
    // dashes, and 90 − 10 = 80 days left in the due text.
    EXPECT_EQ(list.rows[0].cells, (QStringList{"1", "A", "USER", "ST", "CO", "48.5", "50.0",
                                               "-----", LoadMessage(5638, {80})}));
    EXPECT_EQ(list.rows[0].marks[8], ListMark::None);
    EXPECT_EQ(list.rows[1].cells[8], LoadMessage(5637));
    EXPECT_EQ(list.rows[1].marks[8], ListMark::Red);
    // A disabled gas keeps its name, but dashes replace both readings, the auto value and the due
    // text.
    EXPECT_EQ(list.rows[2].cells.mid(4), (QStringList{"CO", "-----", "-----", "-----", "-----"}));
}

TEST(LatestCalList, EmptyTableHeadings) {
    // With no entries the need-calibration view has no headings at all, while the record view
    // keeps its nine.
    EXPECT_TRUE(BuildLatestCalList({}, LatestCalView::NeedCalibration, 7, kNow).headings.isEmpty());
    EXPECT_EQ(BuildLatestCalList({}, LatestCalView::CalibrationRecord, 7, kNow).headings.size(), 9);
}

class LatestCalDatabaseTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        CreateLogDatabase(db);
        // Apostrophes in serial and user test that text is matched exactly; two rows share serial
        // and user and differ only in station.
        add("O'NEIL", "U'1", "ST1", Date::fromParts(2024, 1, 2));
        add("O'NEIL", "U'1", "ST2", Date::fromParts(2024, 1, 3));
        add("SN2", "U'1", "ST1", Date::fromParts(2024, 1, 1));
    }
    void add(const QString &serial, const QString &user, const QString &station, Date written) {
        Database(db).execute(
            QStringLiteral("INSERT INTO cLatestHist (SerialNo, UserID, StationID, WriteDates, "
                           "Gas1Enable) VALUES (?, ?, ?, ?, ?)"),
            {serial, user, station, DateParam(written), true});
    }
    QString db = path(QStringLiteral("TQ6200.mdb"));
};

TEST_F(LatestCalDatabaseTest, ReadsNewestFirstAndDeletesOnlyTheRowPicked) {
    QList<LatestCalibration> entries = ReadLatestCalibrations(db);
    ASSERT_EQ(entries.size(), 3);
    // Rows come newest WriteDates first: ST2, then ST1, then SN2, following the days written in
    // SetUp.
    EXPECT_EQ(entries[0].StationID, QStringLiteral("ST2"));
    EXPECT_EQ(entries[2].SerialNo, QStringLiteral("SN2"));
    EXPECT_TRUE(entries[0].Gas1Enable);
    EXPECT_EQ(entries[0].Gas1CalDate, Date::noDate()) << "a Null date reads as no date";

    DeleteLatestCalibration(db, entries[1]); // O'NEIL / U'1 / ST1
    entries = ReadLatestCalibrations(db);
    // Only the chosen row went: the same serial and user at ST2 and another serial at ST1 remain,
    // so the delete matches all three identifiers.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].StationID, QStringLiteral("ST2")) << "the other station stays";
    EXPECT_EQ(entries[1].SerialNo, QStringLiteral("SN2"));
}

TEST_F(LatestCalDatabaseTest, AMissingDatabaseIsAnErrorToTheCaller) {
    // A path with no file throws TqError instead of returning an empty list.
    EXPECT_THROW(ReadLatestCalibrations(path(QStringLiteral("none.mdb"))), TqError);
}

} // namespace
} // namespace tq
