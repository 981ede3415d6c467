/*
 * Tests ShowBrowseData, which fills a summary grid and a record table for the log picked by a type
 * code and a sequence number. The fixture stores one log of each family: an interval trend and the
 * alarm view's data in their view objects, a bump test loaded into the history view, and event and
 * sensor-change logs kept only in the database under keys above 32767. formerTable marks the
 * table, so a test can tell whether a call rewrote it. The tests check which types fill the table
 * and only while Table is selected, the summary's rows for each type, the bar hole trend, and
 * which types read the database.
 */
#include "core/errors.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "stored_trend.h"
#include "ui/dataview/browse_data.h"
#include "ui/dataview/data_view_logs.h"
#include "widgets/flex_grid.h"
#include "widgets/grid_rows.h"

namespace tq {
namespace {

// The record table's heading row: two message columns and then the type's own columns, joined with
// '|' as GridRows joins the cells of a row.
QString heading(const QString &columns) {
    return LoadMessage(5620) + "|" + LoadMessage(5621) + "|" + columns;
}

// A log of every family, in its object or, for event and sensor-change logs, stored only.
class BrowseDataTest : public test::StoredTrendTest {
protected:
    void SetUp() override {
        StoredTrendTest::SetUp();
        // Two samples and one event stored into the interval view.
        storeInterval({.samples = {{60, 1}, {120, 2}}, .events = {{90, -104}}}, logs.ViewInterval);
        // Ten entries: the alarm trend's table is a heading row and ten data rows, 11 rows in all.
        logs.ViewAlarm.setDataCount(10);
        // A bump test of one entry: the calibration layout takes two rows of it, the bump
        // layout three.
        const qint64 bump = store({.type = 10});
        db().execute(QStringLiteral("Insert Into Bump (RelNo, Dates, Gas1Before, Gas1After, "
                                    "Gas1Judge) Values (?, '2009-05-01 09:00:00', 1, 2, 2)"),
                     {bump});
        // The history view is cleared and reloaded from the database on the bump's sequence
        // number.
        logs.ViewHistory.ClearDatas();
        logs.ViewHistory.setSeqNo(bump);
        logs.ViewHistory.setContext(ProgramStoreContext());
        logs.ViewHistory.ReLoad();
        // Event logs under keys above 32767.
        addEvent(5, 40005,
                 "Insert Into Alarm_Event (RelNo, Dates, GasName, Alarm_Type) "
                 "Values (?, '2009-05-01 09:00:00', 'CH4', -104)");
        addEvent(6, 40006,
                 "Insert Into Trouble_Event (RelNo, Dates, GasName, Alarm_Type) "
                 "Values (?, '2009-05-01 09:00:00', 'BODY', -132)");
        addEvent(7, 40007,
                 "Insert Into Power_Event (RelNo, Dates, Power_Type) "
                 "Values (?, '2009-05-01 09:00:00', 1)");
        addEvent(12, 40012,
                 "Insert Into SensorChange (RelNo, Dates, Gas1Model, Gas1SerialNO, "
                 "Gas1Name, Gas1Unit, Gas1Full, Gas1Point) "
                 "Values (?, '2009-05-01 09:00:00', 'M1', 'S9', 'H2S', 'ppm', 30, 0)");
    }
    // Stores a log head of the given type under seqNo, then runs the insert with seqNo bound as
    // its RelNo, so the detail row belongs to that log.
    void addEvent(int type, qint64 seqNo, const char *insert) {
        store({.type = type, .seqNo = seqNo});
        db().execute(QLatin1String(insert), {seqNo});
    }
    // The table as a former fill left it.
    void formerTable() {
        // Two rows of "old" cells; GridRows gives them as kFormer.
        table.Clear();
        table.SetCols(2);
        table.SetRows(2);
        for (int r = 0; r < 2; ++r)
            SetGridRow(table, r, 0, true, {QStringLiteral("old")});
    }
    // The sequence number is 40000 plus the type, the keys that addEvent gave the event and
    // sensor-change logs (type 5 reads 40005).
    bool show(int type, bool tableSelected) {
        return ShowBrowseData(summary, table, logs,
                              {.logType = LogTypeFromCode(type),
                               .seqNo = 40000 + type,
                               .tableSelected = tableSelected});
    }

    DataViewLogs logs;
    FlexGrid summary;
    FlexGrid table;
};

const QStringList kFormer{QStringLiteral("old|old"), QStringLiteral("old|old")};

TEST_F(BrowseDataTest, EachTypeFillsItsTableOnlyWhileTableIsSelected) {
    const QString empty = QStringLiteral("----(---)");
    const struct {
        int type;
        QString heading; // of the record table; empty: the table is left as it was
        int rows;
        bool summaryShown;
    } cases[] = {
        {1, heading("CH4(100.0%LEL)"), 4, true},
        {2, heading(empty), 11, true},
        {3, heading("|" + empty), 3, true},
        {10, heading("|" + empty), 4, true},
        {11, heading(empty), 3, true},
        {5, heading("Gas|Event"), 2, true},
        {6, heading("Gas/Body|Event"), 2, true},
        {7, heading("Power"), 2, true},
        {12, heading("Model|SensorNO|Gas"), 2, true},
        {4, QString(), 2, false},
        {8, QString(), 2, false},
    };
    // Each type is shown twice, with Table and with Graph selected, from a fresh former table.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        for (const bool tableSelected : {true, false}) {
            SCOPED_TRACE(tableSelected);
            formerTable();
            summary.Clear();
            summary.SetRows(1);
            // The return value tells whether the summary was shown; types 4 and 8 return false.
            EXPECT_EQ(show(c.type, tableSelected), c.summaryShown);
            // Redraw must be back on after every call, whether or not the table was filled.
            EXPECT_TRUE(table.Redraw());
            // With Graph selected, or for a type without a table, the former table must be left as
            // it was.
            if (!tableSelected || c.heading.isEmpty()) {
                EXPECT_EQ(test::GridRows(table), kFormer);
                continue;
            }
            const QStringList rows = test::GridRows(table);
            EXPECT_EQ(rows.first(), c.heading);
            EXPECT_EQ(table.Rows(), c.rows);
        }
    }
}

TEST_F(BrowseDataTest, TheSummaryFollowsTheTypeTheSensorChangeTableWritesItsOwn) {
    show(1, false);
    // The interval trend's summary has 18 rows; the alarm trend's, shown next, has 13.
    EXPECT_EQ(summary.Rows(), 18);
    EXPECT_EQ(summary.TextMatrix(6, 1), QStringLiteral("3"));
    show(2, false);
    EXPECT_EQ(summary.Rows(), 13);
    // With Graph a sensor-change log keeps the former summary; with Table its head fills it.
    show(12, false);
    EXPECT_EQ(summary.Rows(), 13);
    show(12, true);
    EXPECT_EQ(summary.Rows(), 4);
    EXPECT_EQ(summary.TextMatrix(1, 1), QStringLiteral("A1234"));
    // A sensor-change log whose head row is gone: an empty summary.
    ShowBrowseData(summary, table, logs,
                   {.logType = LogType::SensorChange, .seqNo = 999, .tableSelected = true});
    EXPECT_EQ(test::GridRows(summary), QStringList{LoadMessage(5604) + "|" + LoadMessage(5605)});
    // Type 4 shows no summary and leaves it one row long, and type 3 then fills it with 5 rows.
    EXPECT_FALSE(show(4, true));
    EXPECT_EQ(summary.Rows(), 1);
    EXPECT_TRUE(show(3, true));
    EXPECT_EQ(summary.Rows(), 5);
}

TEST_F(BrowseDataTest, ABarHoleTrendClearsTheTableWhicheverOptionIsSelected) {
    for (const bool tableSelected : {true, false}) {
        SCOPED_TRACE(tableSelected);
        formerTable();
        // The bar hole trend empties every cell of the table with either option, and marks summary
        // row 6 with dashes.
        EXPECT_TRUE(show(9, tableSelected));
        for (const QString &row : test::GridRows(table))
            EXPECT_EQ(row, QStringLiteral("|"));
        EXPECT_EQ(summary.TextMatrix(6, 1), QStringLiteral("-----"));
        EXPECT_TRUE(table.Redraw());
    }
}

TEST_F(BrowseDataTest, OnlyEventAndSensorTablesOpenTheDatabaseRedrawBackOnAfterAFailure) {
    // Points the program at a database file that does not exist, so any call that opens it fails.
    Globals().DatabasePath = path(QStringLiteral("gone.mdb"));
    // These types fill their tables from the stored view objects and never throw.
    for (const int type : {1, 2, 3, 9, 10, 11}) {
        SCOPED_TRACE(type);
        EXPECT_NO_THROW(show(type, true));
    }
    for (const int type : {5, 6, 7, 12}) {
        SCOPED_TRACE(type);
        EXPECT_NO_THROW(show(type, false));
        formerTable();
        // Event and sensor-change tables read the database only with Table selected, and the
        // failure arrives as a TqError.
        EXPECT_THROW(show(type, true), TqError);
        // Redraw is turned back on even though the fill threw.
        EXPECT_TRUE(table.Redraw());
    }
}

} // namespace
} // namespace tq
