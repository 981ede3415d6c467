// The Data page's list fitted to its room: the widths' rule, and lists at the sizes and
// fonts the window takes, long and short.
#include "core/font_settings.h"
#include "data_page_fixture.h"
#include "stored_logs.h"
#include "ui/browser/list_fit.h"
#include "widgets/twips.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTreeWidget>

#include <cctype>

namespace tq {
namespace {

struct WidthCase {
    const char *name;
    int room;
    std::vector<int> shares;
    std::vector<ListColumnNeeds> needs;
    std::vector<int> expected;
};

class ListColumnWidthsTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ListColumnWidthsTest, TheNameKeepsItsLineBeforeOtherColumnsBreak) {
    const WidthCase &c = GetParam();
    EXPECT_EQ(ListColumnWidths(c.room, c.shares, c.needs), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListColumnWidthsTest,
    ::testing::Values(WidthCase{"every text on one line, shares kept",
                                300,
                                {100, 100, 100},
                                {{50, 20}, {60, 20}, {70, 20}},
                                {100, 100, 100}},
                      WidthCase{"one line for all, room moved to the name",
                                300,
                                {100, 100, 100},
                                {{180, 20}, {50, 20}, {60, 20}},
                                {180, 55, 65}},
                      // The name whole; the others share what is left by what each lacks.
                      WidthCase{"the others break, the name does not",
                                320,
                                {100, 100, 120},
                                {{200, 40}, {100, 40}, {100, 60}},
                                {200, 52, 68}},
                      WidthCase{"the name breaks only with the others at their least",
                                300,
                                {100, 100, 100},
                                {{260, 40}, {100, 50}, {100, 60}},
                                {190, 50, 60}},
                      WidthCase{"leasts beyond the room scroll sideways",
                                100,
                                {34, 33, 33},
                                {{260, 40}, {100, 50}, {100, 60}},
                                {40, 50, 60}},
                      WidthCase{"no columns", 100, {}, {}, {}}),
    [](const auto &info) {
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// A type folder of many logs with long names, listed at the window's sizes and fonts.
class ListFitTest : public test::StoredLogsTest, public test::DataPageFixture {
protected:
    void SetUp() override {
        StoredLogsTest::SetUp();
        makePage();
        frame.show();
    }

    void storeLogs(int count) {
        for (int n = 0; n < count; ++n)
            store({.serial = QStringLiteral("TQ62-00012%1").arg(n % 10),
                   .station = QStringLiteral("BOILER ROOM %1").arg(n),
                   .user = QStringLiteral("OPERATOR-%1").arg(n),
                   .names = QStringLiteral("iv05080030_TQ62-00012%1_%2").arg(n % 10).arg(n)});
    }

    // The page at a window's size with the list's font at `points`, the folder listed.
    void listAt(QSize window, double points) {
        const double pw = window.width() * 15 * 0.88 - 240;
        const double ph = window.height() * 15 - 180;
        frame.resize(TwipsToPixelsX(pw), TwipsToPixelsY(ph));
        QFont font = page->font();
        font.setPointSizeF(points);
        page->lvwLog->setFont(font);
        page->layOut(pw, ph);
        ASSERT_TRUE(buildTree());
        page->tvwLog_NodeClick(node(QStringLiteral("05/09 I")));
        QCoreApplication::processEvents();
    }

    std::string where(QSize window, double points) const {
        return std::to_string(window.width()) + "x" + std::to_string(window.height()) + " at " +
               std::to_string(int(points)) + " pt";
    }
};

TEST_F(ListFitTest, LongAndShortListsKeepTheirColumnsAndSeveralRowsInView) {
    for (int count : {3, 300}) {
        db().execute(QStringLiteral("Delete From Log_head"));
        storeLogs(count);
        for (QSize window : {QSize(776, 550), QSize(1280, 800)})
            for (double points : {9.0, double(kLargestFontSize)}) {
                ASSERT_NO_FATAL_FAILURE(listAt(window, points));
                const std::string at = where(window, points) + ", " + std::to_string(count);
                const QTreeWidget &list = *page->lvwLog;
                ASSERT_EQ(list.topLevelItemCount(), count) << at;
                const int columns = list.header()->length();
                // The date's column whole beside a vertical scroll bar.
                if (count > 100) {
                    EXPECT_TRUE(list.verticalScrollBar()->isVisible()) << at;
                }
                if (window.width() >= 1280) {
                    EXPECT_LE(columns, list.viewport()->width()) << at;
                }
                // No row in more lines than the list shows; three rows in view (two in the
                // wider Japanese font at 12 points), user IDs without blanks
                // ("OPERATOR-120") broken rather than leave fewer.
                for (int row = 0; row < 3; ++row)
                    EXPECT_LE(list.visualItemRect(list.topLevelItem(row)).height(),
                              list.viewport()->height())
                        << at;
                const bool japanese = QLocale::system().language() == QLocale::Japanese;
                const int lastInView = japanese && points >= kLargestFontSize ? 1 : 2;
                EXPECT_LE(list.visualItemRect(list.topLevelItem(lastInView)).bottom(),
                          list.viewport()->height())
                    << at;
                // A name breaks only where the columns after it have no more to give.
                const int nameLine = list.fontMetrics().horizontalAdvance(
                                         DataPage::plainTextOf(list.topLevelItem(0), 0)) +
                                     16;
                if (list.columnWidth(0) < nameLine) {
                    EXPECT_GE(columns, list.viewport()->width()) << at;
                }
            }
    }
}

TEST_F(ListFitTest, EveryRowOfALongListFitsTheListOrScrollsByPixels) {
    // Far below the first hundred, the longest station of all.
    storeLogs(300);
    const QString station = QStringLiteral("NORTH GATE PUMP HOUSE BOILER ROOM 7");
    store({.station = station, .names = QStringLiteral("zz")});
    ASSERT_NO_FATAL_FAILURE(listAt(QSize(776, 550), 9));
    QTreeWidget &list = *page->lvwLog;
    QTreeWidgetItem *longStation = list.topLevelItem(list.topLevelItemCount() - 1);
    ASSERT_EQ(DataPage::plainTextOf(longStation, 2), station);
    // It was measured with the rows in view: its row takes no more than a third of the
    // list, as they do.
    list.scrollToItem(longStation);
    QCoreApplication::processEvents();
    EXPECT_LE(list.visualItemRect(longStation).height(), list.viewport()->height() / 3);
    EXPECT_EQ(list.verticalScrollMode(), QAbstractItemView::ScrollPerItem);

    // A row that the fit did not measure (its name changed since) and that is taller than
    // the list, once shown, makes the list scroll by pixels to show its end.
    QTreeWidgetItem *changed = list.topLevelItem(200);
    changed->setText(0, BreakableListText(QString(150, QLatin1Char('W')), true));
    list.scrollToItem(changed);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_GT(list.visualItemRect(changed).height(), list.viewport()->height());
    EXPECT_EQ(list.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
}

} // namespace
} // namespace tq
