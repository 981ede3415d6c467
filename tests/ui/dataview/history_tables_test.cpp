/*
 * Checks how the Data View tables lay out stored histories and snapshots in a FlexGrid: the text
 * of each row, cell alignment and cell background. HistoryTableTest stores a history head with one
 * CH4 gas and its entries in the database, reloads it into a clsHistory and hands it to
 * FillHistoryTable. Calibration histories (type 3) take two rows per entry and bump tests (type
 * 10) take three. The snapshot test builds a clsSnapShot in memory and fills its table with
 * FillSnapShotTable.
 */
#include "core/date.h"
#include "core/gas_format.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "logs/events/clsHistory.h"
#include "logs/events/clsSnapShot.h"
#include "logs/trend/log_header.h"
#include "stored_logs.h"
#include "ui/dataview/data_view_logs.h"
#include "ui/dataview/history_tables.h"
#include "ui/dataview/view_summary.h"
#include "widgets/flex_grid.h"
#include "widgets/grid_rows.h"

namespace tq {
namespace {

// The entry time for an hour of the fixed test day, in the text form the inserts store.
QString at(int hour) {
    return Date::fromParts(2009, 5, 1, hour).toSqlText();
}
// The same time as the tables print it, so the expected rows follow the locale's date format.
QString shown(int hour) {
    return Date::fromParts(2009, 5, 1, hour).generalDate();
}
// The expected header row: two message texts, an empty third cell, then the gas name with its full
// scale and unit.
QString heading() {
    return LoadMessage(5620) + "|" + LoadMessage(5621) + "||CH4(100.0%LEL)";
}

class HistoryTableTest : public test::StoredLogsTest {
protected:
    // A stored history of `type` with one CH4 gas, reloaded as the Data View page does.
    const clsHistory &reload(int type, const char *insert,
                             const std::vector<std::tuple<int, float, float, int>> &entries) {
        // Stores a head row of the given type and gives its first gas a name, unit, full scale 100
        // and one decimal, which heading() and the formatted values depend on.
        const qint64 seqNo = store({.type = type});
        db().execute(QStringLiteral("Update Log_head Set Gas1Name = 'CH4', Gas1Unit = '%LEL', "
                                    "Gas1Full = 100, Gas1Point = 1 Where SeqNo = ?"),
                     {seqNo});
        // Each tuple is (hour, before, after, judge); only the bump-test insert (type 10) has a
        // fifth judge column, so other types drop the judge.
        for (const auto &[hour, before, after, judge] : entries) {
            QVariantList values{seqNo, at(hour), before, after};
            if (type == 10)
                values << judge;
            db().execute(QLatin1String(insert), values);
        }
        // The log is a fixture member, so the returned reference stays valid after the call and
        // later fills can reuse it.
        log.setSeqNo(seqNo);
        log.setContext(ProgramStoreContext());
        EXPECT_TRUE(log.ReLoad());
        return log;
    }
    // A cell counts as shaded when any back colour has been set on it.
    bool shaded(int row, int col) const { return table.CellBackColor(row, col).isValid(); }
    clsHistory log;
    FlexGrid table;
};

TEST_F(HistoryTableTest, CalibrationEntriesTakeTwoRowsWordsLeftNumbersWithUnit) {
    const char *insert =
        "Insert Into cHistory (RelNo, Dates, Gas1Before, Gas1After) Values (?, ?, ?, ?)";
    // Entries stored at hours 9 and 10 come out newest first, so row 1 is the hour-10 entry
    // numbered 1; the last argument false selects the two-row calibration layout.
    FillHistoryTable(table, reload(3, insert, {{9, -104, 50, 0}, {10, -101, 49.5f, 0}}), false);
    const QString before = LoadMessage(5633);
    const QString after = LoadMessage(5634);
    EXPECT_EQ(test::GridRows(table),
              (QStringList{heading(), "1|" + shown(10) + "|" + before + "|-----",
                           "||" + after + "|49.5 %LEL", "2|" + shown(9) + "|" + before + "|ALARM",
                           "||" + after + "|50.0 %LEL"}));
    const struct {
        int row;
        FlexAlign align;
    } value[] = {{1, FlexAlign::CenterCenter},
                 {2, FlexAlign::CenterCenter},
                 {3, FlexAlign::LeftCenter},
                 {4, FlexAlign::CenterCenter}};
    // Only row 3's word is left-aligned; row 1's dashes and the numeric after-values stay centred.
    for (const auto &v : value)
        EXPECT_EQ(table.CellAlignment(v.row, 3), v.align) << v.row;
    EXPECT_EQ(table.CellAlignment(1, 0), FlexAlign::CenterCenter);
    EXPECT_EQ(table.CellAlignment(1, 1), FlexAlign::LeftCenter);
    EXPECT_EQ(table.CellAlignment(0, 1), FlexAlign::CenterCenter);
    // Column 0, the entry number, is never shaded; columns 1 to 3 are shaded on odd rows, which is
    // the first row of each two-row entry.
    for (int r = 1; r <= 4; ++r) {
        EXPECT_FALSE(shaded(r, 0)) << r;
        for (int c = 1; c < 4; ++c)
            EXPECT_EQ(shaded(r, c), r % 2 == 1) << r << "," << c;
    }
    // The shading used is a fixed light grey.
    EXPECT_EQ(table.CellBackColor(1, 1), QColor(240, 240, 240));
}

TEST_F(HistoryTableTest, BumpTestsTakeThreeRowsTheJudgeRowPlain) {
    const char *insert = "Insert Into Bump (RelNo, Dates, Gas1Before, Gas1After, Gas1Judge) "
                         "Values (?, ?, ?, ?, ?)";
    // Judge 1 at hour 9 shows as FAIL and judge 0 at hour 10 as dashes; true selects the three-row
    // bump layout.
    FillHistoryTable(table, reload(10, insert, {{9, 48, 50, 1}, {10, 51, 50, 0}}), true);
    const QString result = LoadMessage(5682);
    const QString gas = LoadMessage(5681);
    const QString judge = LoadMessage(5683);
    EXPECT_EQ(test::GridRows(table),
              (QStringList{heading(), "1|" + shown(10) + "|" + result + "|51.0 %LEL",
                           "||" + gas + "|50.0 %LEL", "||" + judge + "|-----",
                           "2|" + shown(9) + "|" + result + "|48.0 %LEL", "||" + gas + "|50.0 %LEL",
                           "||" + judge + "|FAIL"}));
    // Column 2 is unshaded only on the third row of each entry (rows 3 and 6), the judge row.
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(shaded(r, 2), r % 3 != 0) << r;
    // A FAIL judge is left-aligned, while the dashes in row 3 stay centred.
    EXPECT_EQ(table.CellAlignment(6, 3), FlexAlign::LeftCenter);
    EXPECT_EQ(table.CellAlignment(3, 3), FlexAlign::CenterCenter);

    // Refilling the same grid with a single entry judged 2 replaces every row, so row 3 is now
    // that entry's judge row and shows PASS.
    FillHistoryTable(table, reload(10, insert, {{8, 48, 50, 2}}), true);
    EXPECT_EQ(test::GridRows(table).value(3), "||" + judge + "|PASS");
}

TEST_F(HistoryTableTest, AHistoryWithoutEntriesShowsItsHeadingAlone) {
    // Leftover rows and a colour from an earlier fill must go: after filling an empty history only
    // the header remains.
    table.SetRows(9);
    table.SetCellBackColor(4, 2, QColor(1, 2, 3));
    FillHistoryTable(table, reload(3, "", {}), false);
    EXPECT_EQ(test::GridRows(table), QStringList{heading()});
}

// A history stored without a date, in its head or in an entry, shows an empty cell there in
// the summary and in the table, as an event log does: no date is made up.
TEST_F(HistoryTableTest, NullDatesShowEmptyCells) {
    const struct {
        int type;
        const char *table;
        const char *insert;
    } kinds[] = {
        {3, "cHistory",
         "Insert Into cHistory (RelNo, Dates, Gas1Before, Gas1After) Values (?, ?, ?, ?)"},
        {10, "Bump",
         "Insert Into Bump (RelNo, Dates, Gas1Before, Gas1After, Gas1Judge) "
         "Values (?, ?, ?, ?, ?)"},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.type);
        // Both entries get judge 2, which type 3 ignores because its insert has no judge column.
        reload(kind.type, kind.insert, {{9, 48, 50, 2}, {10, 48, 50, 2}});
        // The head date and then the hour-10 entry date are nulled after the first reload, so the
        // fresh DataViewLogs below has to read the nulls back from the database.
        db().execute(QStringLiteral("Update Log_head Set Dates = Null Where SeqNo = ?"),
                     {log.SeqNo()});
        db().execute(QStringLiteral("Update %1 Set Dates = Null Where Dates = ?")
                         .arg(QLatin1String(kind.table)),
                     {at(10)});
        DataViewLogs logs;
        logs.ViewHistory.setSeqNo(log.SeqNo());
        logs.ViewHistory.setContext(ProgramStoreContext());
        ASSERT_TRUE(logs.ViewHistory.ReLoad());

        FlexGrid summary;
        FillViewSummary(summary, LogTypeFromCode(kind.type), logs);
        // Summary row 4 is expected to hold the date label with an empty value cell.
        EXPECT_EQ(test::GridRows(summary).value(4), LoadMessage(5668) + "|");
        FillHistoryTable(table, logs.ViewHistory, kind.type == 10);
        const QStringList rows = test::GridRows(table);
        // Rows per entry: the dated hour-9 entry comes first with its date, and the undated one
        // follows as entry 2 with an empty date cell.
        const int perEntry = kind.type == 10 ? 3 : 2;
        EXPECT_TRUE(rows.value(1).startsWith("1|" + shown(9) + "|")) << rows.value(1).toStdString();
        EXPECT_TRUE(rows.value(1 + perEntry).startsWith("2||"))
            << rows.value(1 + perEntry).toStdString();
    }
}

// Each case sets one CH4 reading and its event flags. The table has a header, a reading row and a
// status row, and only the status cell in column 2 carries a colour.
TEST(SnapShotTable, TheReadingAndItsAlarmStatusInItsColor) {
    const struct {
        const char *name;
        float value;
        int flags;
        QString reading;
        QString status;
        QColor color;
    } cases[] = {
        {"an alarm", 52.5f, 0x02, QStringLiteral("52.5 %LEL"), QStringLiteral("ALARM"),
         QColor(255, 0, 0)},
        {"no data", 3, 0xFF, QStringLiteral("3.0 %LEL"), QStringLiteral("-----"), QColor()},
        {"no alarm", 0, 0x00, QStringLiteral("0.0 %LEL"), QStringLiteral("-----"), QColor()},
        {"over the full scale", 120, 0x80, QStringLiteral("OVER"), QStringLiteral("OVER"),
         QColor(255, 64, 64)},
        {"a warning", 20, 0x01, QStringLiteral("20.0 %LEL"), QStringLiteral("WARNING"),
         QColor(255, 128, 0)},
        {"a status reading", -132, 0x08, FormatGasValue(-132, 1), QStringLiteral("STEL"),
         QColor(255, 192, 192)},
        {"flags beyond 16 bits", 3, 65429, QStringLiteral("3.0 %LEL"), QString(), QColor()},
    };
    // Flags 0xFF and 0 both give uncoloured dashes, flags past 16 bits give an empty status, and
    // an over-range reading prints OVER in place of the number.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clsSnapShot log;
        log.setGasListInfo(0, qint32(GasInfoItem::Name), QStringLiteral("CH4"));
        log.setGasListInfo(0, qint32(GasInfoItem::Unit), QStringLiteral("%LEL"));
        log.setGasListInfo(0, qint32(GasInfoItem::Full), 100);
        log.setGasListInfo(0, qint32(GasInfoItem::Point), 1);
        // A fixed date, so the reading row's date cell can be predicted.
        log.setGasBaseInfo(qint32(LogHeaderItem::Dates),
                           QVariant::fromValue(Date::fromParts(2009, 5, 1, 10)));
        log.setGasValue(0, c.value);
        log.setGasEvent(0, 0, c.flags);
        FlexGrid table;
        FillSnapShotTable(table, log);
        EXPECT_EQ(
            test::GridRows(table),
            (QStringList{LoadMessage(5620) + "|" + LoadMessage(5621) + "|CH4(100.0%LEL)",
                         "1|" + Date::fromParts(2009, 5, 1, 10).generalDate() + "|" + c.reading,
                         "||" + c.status}));
        EXPECT_EQ(table.CellBackColor(2, 2), c.color);
        // The reading cell above the status is never coloured, whatever the flags.
        EXPECT_FALSE(table.CellBackColor(1, 2).isValid());
        EXPECT_EQ(table.CellAlignment(1, 1), FlexAlign::LeftCenter);
        EXPECT_EQ(table.CellAlignment(1, 2), FlexAlign::CenterCenter);
    }
}

} // namespace
} // namespace tq
