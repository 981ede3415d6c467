// Logs whose head was stored without a date, viewed on the Data View page.
#include "data_view_fixture.h"
#include "widgets/grid_rows.h"

namespace tq {
namespace {

using test::DataViewTest;

// The date cell of the summary is empty and nothing else changes: no date is made up, and
// the page shows what it showed of the same log with its date. A snapshot's table shows the
// head's date too; an interval trend keeps its end, and its events, stored without a base
// date under such a head, are still listed.
TEST_F(DataViewTest, LogsStoredWithoutADateShowAnEmptyDateCell) {
    const struct {
        int type;
        int summaryRow; // the row of the head's date
        int tableRow;   // a table row showing it too; 0 none
    } cases[] = {{1, 2, 0}, {2, 2, 0},  {3, 4, 0},  {5, 4, 0}, {6, 4, 0},
                 {7, 4, 0}, {10, 4, 0}, {11, 2, 1}, {12, 3, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        viewData(c.type);
        QStringList summary = test::GridRows(*page->vfgSummary);
        QStringList table = test::GridRows(*page->vfgBrowse);
        const qint64 seqNo = seqOf(c.type);
        {
            Database db(Globals().DatabasePath);
            const QString dates = db.query(QStringLiteral("Select Dates From Log_head "
                                                          "Where SeqNo = ?"),
                                           {seqNo})
                                      .first()
                                      .date(QStringLiteral("Dates"))
                                      .generalDate();
            summary[c.summaryRow].replace(dates, QString());
            if (c.tableRow)
                table[c.tableRow].replace(dates, QString());
            db.execute(QStringLiteral("Update Log_head Set Dates = Null Where SeqNo = ?"), {seqNo});
            db.execute(QStringLiteral("Update Interval_Event Set BaseDate = Null Where RelNo = ?"),
                       {seqNo});
        }
        viewData(c.type);
        EXPECT_TRUE(dialogs.shown.isEmpty());
        EXPECT_EQ(test::GridRows(*page->vfgSummary), summary);
        EXPECT_EQ(test::GridRows(*page->vfgBrowse), table);
    }
}

} // namespace
} // namespace tq
