/*
 * Checks the record tables FillLogSummary writes into a FlexGrid for each record family of stored
 * logs, read back as text rows whose cells are joined by '|'. Each test stores a log head through
 * the StoredLogsTest fixture and gives it a gas unless told not to. It then inserts records
 * pointing at the head's SeqNo through RelNo and lists the log by a key of its SeqNo and a family
 * letter. The checks cover the heading row, newest-first order, the empty rows and closing total
 * of an eleven-record log, and the dashes and blanks shown for missing values.
 */
#include "core/database.h"
#include "core/date.h"
#include "stored_logs.h"
#include "ui/browser/log_summary.h"
#include "widgets/flex_grid.h"
#include "widgets/grid_rows.h"

namespace tq {
namespace {

using test::HeadRow;

// The general date of record i (record i is i hours after midnight, the newest the largest).
QString recordDate(int i) {
    return Date::fromParts(2009, 5, 1, i).generalDate();
}
// The same hour in the text form the Dates column is stored in, so a record inserted with
// recordDateText(i) lists with recordDate(i).
QString recordDateText(int i) {
    return Date::fromParts(2009, 5, 1, i).toSqlText();
}

class RecordListTest : public test::StoredLogsTest {
protected:
    // Lists the log under a key such as "4 b" (SeqNo 4, letter b) into the fixture's single grid,
    // so the merge check in the first test reads the listing made last.
    QStringList list(qint64 seqNo, const char *letter) {
        FillLogSummary(grid, db(), dataFolder(),
                       QStringLiteral("%1 %2").arg(seqNo).arg(QLatin1String(letter)));
        return test::GridRows(grid);
    }
    // Stores a head of the given type and returns its SeqNo. With gas, its first gas is CH4 in
    // %LEL with full scale 100 and point 1, which the rows below expect as CH4(100.0%LEL); without
    // it the gas cells show dashes, as EdgeRecords checks.
    qint64 head(int type, bool gas = true) {
        const qint64 seqNo = store({.type = type});
        if (gas)
            db().execute(QStringLiteral("Update Log_head Set Gas1Name = 'CH4', Gas1Unit = '%LEL', "
                                        "Gas1Full = 100, Gas1Point = 1 Where SeqNo = ?"),
                         {seqNo});
        return seqNo;
    }
    FlexGrid grid;
};

TEST_F(RecordListTest, TenRecordsAllShowElevenEndInTheirTotal) {
    // One family: its key letter, its head type, an insert bound to a SeqNo and a date, its
    // headings, a record row, the row count of an eleven-record listing, and that listing's last
    // row.
    struct Family {
        const char *letter;
        int type;
        QString insert; // ? RelNo, ? Dates
        QStringList headings;
        QString record; // the text of a record row, with %1 for its date
        int rowsOfEleven;
        QString closing;
    };
    const std::vector<Family> families{
        {"Q",
         12,
         "Insert Into SensorChange (RelNo, Dates, Gas1Model, Gas1SerialNO, Gas1Name, Gas1Unit, "
         "Gas1Full, Gas1Point) Values (?, ?, 'M1', 'S9', 'H2S', 'ppm', 200, 0)",
         {"DateTime", "Model", "SensorNO", "Gas"},
         "%1|M1|S9|H2S(200ppm)",
         11,
         "...|Total 11 Datas||"},
        {"P",
         7,
         "Insert Into Power_Event (RelNo, Dates, Power_Type) Values (?, ?, 1)",
         {"DateTime", "Power"},
         "%1|ON",
         11,
         "...|Total 11 Datas"},
        {"W",
         6,
         "Insert Into Trouble_Event (RelNo, Dates, GasName, Alarm_Type) Values (?, ?, 'CH4', -132)",
         {"DateTime", "Gas/Body", "Event"},
         "%1|CH4|Fail(Sens.)",
         11,
         "...|Total|11 Datas"},
        {"V",
         5,
         "Insert Into Alarm_Event (RelNo, Dates, GasName, Alarm_Type) Values (?, ?, 'CH4', -104)",
         {"DateTime", "Gas", "Event"},
         "%1|CH4|ALARM",
         11,
         "...|Total|11 Datas"},
        {"H",
         3,
         "Insert Into cHistory (RelNo, Dates, Gas1Before, Gas1After, Gas1Unit) Values (?, ?, 50, "
         "-101, '%LEL')",
         {"DateTime", "Gas", "Before", "After"},
         "%1|CH4(100.0%LEL)|50.0 %LEL|----- ",
         14,
         "...|Total|11|Datas"},
        {"b",
         10,
         "Insert Into Bump (RelNo, Dates, Gas1Before, Gas1After, Gas1Unit, Gas1Judge) Values (?, "
         "?, 48, -118, '%LEL', 2)",
         {"DateTime", "Gas", "Test Result", "Concentration", "Judge"},
         "%1|CH4(100.0%LEL)|48.0 %LEL|----- %LEL|PASS",
         14,
         "...|Total|11|Datas|"},
    };
    for (const Family &f : families) {
        SCOPED_TRACE(f.letter);
        for (int count : {10, 11}) {
            // A new head for each count keeps the ten-record and eleven-record listings apart.
            const qint64 seqNo = head(f.type);
            for (int i = 1; i <= count; ++i)
                db().execute(f.insert, {seqNo, recordDateText(i)});
            const QStringList rows = list(seqNo, f.letter);
            EXPECT_EQ(rows.front(), f.headings.join(QLatin1Char('|')));
            // Ten records fill the listing: the heading plus 10 rows. With eleven, an 11-row
            // family shows records 11 down to 4 in rows 1 to 8, then one empty row and the closing
            // row. A 14-row family shows records 11 down to 2, then two empty rows and the closing
            // row.
            const int shown = count == 10 ? 10 : (f.rowsOfEleven == 11 ? 8 : 10);
            ASSERT_EQ(rows.size(), count == 10 ? 11 : f.rowsOfEleven);
            // Row r holds record count+1-r, so the newest record comes first.
            for (int r = 1; r <= shown; ++r)
                EXPECT_EQ(rows[r], f.record.arg(recordDate(count + 1 - r))) << r;
            if (count == 11) {
                // An empty row has every cell blank, with one '|' fewer than there are headings.
                const QString empty(f.headings.size() - 1, u'|');
                for (int r = shown + 1; r < rows.size() - 1; ++r)
                    EXPECT_EQ(rows[r], empty) << r;
                EXPECT_EQ(rows.back(), f.closing);
            }
            for (int r = 0; r < grid.Rows(); ++r)
                EXPECT_FALSE(grid.MergeRow(r));
        }
    }
}

TEST_F(RecordListTest, EdgeRecords) {
    // A bump test without a first reading, a calibration value of -101.
    const qint64 bump = head(10);
    db().execute(QStringLiteral("Insert Into Bump (RelNo, Dates, Gas1Before, Gas1After, "
                                "Gas1Unit, Gas1Judge) Values (?, ?, -101, 50, '%LEL', 2)"),
                 {bump, recordDateText(1)});
    // value(1) is the first record row after the heading and yields an empty string when the
    // listing is shorter, so a missing row fails the comparison instead of indexing out of range.
    EXPECT_EQ(list(bump, "b").value(1),
              recordDate(1) + QStringLiteral("|CH4(100.0%LEL)|----- |50.0 %LEL|-----"));
    // A head without a gas: dashes in the value columns, no judgment.
    const qint64 noGas = head(10, false);
    db().execute(QStringLiteral("Insert Into Bump (RelNo, Dates, Gas1Before, Gas1After, "
                                "Gas1Unit, Gas1Judge) Values (?, ?, 40, 50, '%LEL', 1)"),
                 {noGas, recordDateText(2)});
    EXPECT_EQ(list(noGas, "b").value(1), recordDate(2) + QStringLiteral("|----(---)|-----|-----|"));
    // A log without records: its headings and one empty row; a power-off event.
    const qint64 power = head(7);
    // A log with no records lists its headings and one row of two blank cells.
    EXPECT_EQ(list(power, "P"), (QStringList{"DateTime|Power", "|"}));
    db().execute(
        QStringLiteral("Insert Into Power_Event (RelNo, Dates, Power_Type) Values (?, ?, 0)"),
        {power, recordDateText(3)});
    EXPECT_EQ(list(power, "P").value(1), recordDate(3) + QStringLiteral("|OFF"));
    // A calibration stored without its date: an empty cell, no date made up.
    const qint64 undated = head(3);
    db().execute(QStringLiteral("Insert Into cHistory (RelNo, Dates, Gas1Before, Gas1After, "
                                "Gas1Unit) Values (?, Null, 50, 52, '%LEL')"),
                 {undated});
    EXPECT_EQ(list(undated, "H").value(1), QStringLiteral("|CH4(100.0%LEL)|50.0 %LEL|52.0 %LEL"));
}

} // namespace
} // namespace tq
