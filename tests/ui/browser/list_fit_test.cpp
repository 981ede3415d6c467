// The Data page's list fitted to its room: the widths' rule, and lists at the sizes and
// fonts the window takes, long and short.
#include "core/font_settings.h"
#include "data_page_fixture.h"
#include "stored_logs.h"
#include "ui/browser/fitted_rows.h"
#include "ui/browser/list_fit.h"
#include "widgets/twips.h"

#include "widgets/cell_room.h"
#include "widgets/text_wrap.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <set>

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
        // A summary shown lays the page out again, as the window does.
        makePage(
            {.layOutWindow = [this] { page->layOut(m_pageSize.width(), m_pageSize.height()); }});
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
        m_pageSize = {window.width() * 15 * 0.88 - 240, window.height() * 15 - 180.0};
        frame.resize(TwipsToPixelsX(m_pageSize.width()), TwipsToPixelsY(m_pageSize.height()));
        QFont font = page->font();
        font.setPointSizeF(points);
        page->lvwLog->setFont(font);
        page->layOut(m_pageSize.width(), m_pageSize.height());
        ASSERT_TRUE(buildTree());
        page->tvwLog_NodeClick(node(QStringLiteral("05/09 I")));
        QCoreApplication::processEvents();
    }

    // Rows whose texts need more lines than they have, one line each: every row of the list,
    // wherever it stands.
    std::string rowsCuttingTheirTexts() const {
        QStringList cut;
        const QTreeWidget &list = *page->lvwLog;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = list.topLevelItem(row);
            for (int col = 0; col < list.columnCount(); ++col) {
                const int room = list.columnWidth(col) - RoomBesideText(list, item->icon(col));
                const int need = WrappedTextHeight(list.font(), item->text(col), room);
                if (need > list.visualItemRect(item).height())
                    cut << QStringLiteral("row %1 column %2 \"%3\": %4 px of %5")
                               .arg(row)
                               .arg(col)
                               .arg(item->text(col))
                               .arg(need)
                               .arg(list.visualItemRect(item).height());
            }
        }
        return cut.join(QLatin1Char('\n')).toStdString();
    }

    // A log listed last whose identifiers have `idCharacters` wide characters: with as many
    // as the longest of storeLogs it takes more lines than the logs at the top, though none
    // of its texts is the longest of its column.
    static test::HeadRow wideIdentifiers(int idCharacters) {
        const QString wide(idCharacters, QLatin1Char('W'));
        return {.serial = QString(11, QLatin1Char('W')),
                .station = wide,
                .user = wide,
                .names = QStringLiteral("zz")};
    }

    // The page's size in twips.
    QSizeF m_pageSize{13000, 8000};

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
    EXPECT_EQ(rowsCuttingTheirTexts(), "");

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

// The rows take the height of the rows at the top where their texts fit it, which the list
// tells from their characters without laying each out; a row far below that needs more keeps
// its own, whatever its text's length.
TEST_F(ListFitTest, RowsTakeTheCommonHeightAndThoseThatNeedMoreTheirOwn) {
    storeLogs(300);
    for (double points : {9.0, double(kLargestFontSize)}) {
        ASSERT_NO_FATAL_FAILURE(listAt(QSize(776, 550), points));
        const QTreeWidget &list = *page->lvwLog;
        EXPECT_TRUE(list.uniformRowHeights()) << points;
        EXPECT_EQ(rowsCuttingTheirTexts(), "") << points;
    }
    store(wideIdentifiers(12));
    for (double points : {9.0, double(kLargestFontSize)}) {
        ASSERT_NO_FATAL_FAILURE(listAt(QSize(776, 550), points));
        const QTreeWidget &list = *page->lvwLog;
        const QTreeWidgetItem *wide = list.topLevelItem(list.topLevelItemCount() - 1);
        ASSERT_EQ(DataPage::plainTextOf(wide, 0), QStringLiteral("zz"));
        EXPECT_FALSE(list.uniformRowHeights()) << points;
        EXPECT_GT(list.visualItemRect(wide).height(),
                  list.visualItemRect(list.topLevelItem(0)).height())
            << points;
        EXPECT_EQ(rowsCuttingTheirTexts(), "") << points;
    }
}

// A folder that mixes long identifiers with short ones, near the top and far below: every
// row is as high as its own texts laid out, never as the tallest row near it, at the fit of
// the listing and after the list is resized with its last rows in view.
TEST_F(ListFitTest, EveryRowIsAsHighAsItsOwnTexts) {
    for (int n = 0; n < 300; ++n)
        store(
            {// Short serial numbers too: a narrow column breaks a long one in every row, and
             // then every row would be as high in some language.
             .serial = n % 7 == 0 ? QStringLiteral("TQ62-00012%1").arg(n % 10)
                                  : QStringLiteral("T%1").arg(n % 10),
             .station =
                 n % 3 == 0 ? QStringLiteral("BOILERROOMNUMBER") : QStringLiteral("BR %1").arg(n),
             .user = n % 5 == 0
                         ? QStringLiteral("OPERATOR-LONG-%1").arg(n % 100, 2, 10, QLatin1Char('0'))
                         : QStringLiteral("OP"),
             .names = QStringLiteral("iv05080030_TQ62-00012%1_%2").arg(n % 10).arg(n)});
    const auto rowsNotAsHighAsTheirTexts = [this](bool mixed) {
        const QTreeWidget &list = *page->lvwLog;
        const auto &rows = *static_cast<const FittedRows *>(list.itemDelegate());
        const int oneLine = rows.padding() + list.fontMetrics().height();
        QStringList wrong;
        std::set<int> heights;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            const int laidOut = std::max(oneLine, rows.measuredHeight(row));
            const int shown = list.visualItemRect(list.topLevelItem(row)).height();
            heights.insert(shown);
            if (shown != laidOut)
                wrong << QStringLiteral("row %1: %2 px, its texts %3")
                             .arg(row)
                             .arg(shown)
                             .arg(laidOut);
        }
        // Listed at the window's first size, the folder holds rows of different heights.
        if (mixed && heights.size() < 2)
            wrong << QStringLiteral("every row %1 px").arg(*heights.begin());
        return wrong.join(QLatin1Char('\n')).toStdString();
    };
    for (double points : {9.0, double(kLargestFontSize)}) {
        ASSERT_NO_FATAL_FAILURE(listAt(QSize(776, 550), points));
        // At the largest size in Japanese every row of this folder needs as many lines; the
        // smallest size mixes heights in both languages.
        EXPECT_EQ(rowsNotAsHighAsTheirTexts(points == 9.0), "") << points << " pt, listed";
        QTreeWidget &list = *page->lvwLog;
        list.scrollToBottom();
        QCoreApplication::processEvents();
        m_pageSize = {820 * 15 * 0.88 - 240, 580 * 15 - 180.0};
        frame.resize(TwipsToPixelsX(m_pageSize.width()), TwipsToPixelsY(m_pageSize.height()));
        page->layOut(m_pageSize.width(), m_pageSize.height());
        QCoreApplication::processEvents();
        EXPECT_EQ(rowsNotAsHighAsTheirTexts(false), "") << points << " pt, resized at the end";
        EXPECT_EQ(rowsCuttingTheirTexts(), "") << points;
    }
}

// A column a person widens or narrows keeps its width when a row's summary lays the page
// out again, and its rows take the lines their texts need at that width.
TEST_F(ListFitTest, AColumnAPersonResizesKeepsItsWidthAndItsRowsShowTheirTexts) {
    storeLogs(300);
    ASSERT_NO_FATAL_FAILURE(listAt(QSize(776, 550), 9));
    QTreeWidget &list = *page->lvwLog;
    list.header()->resizeSection(2, list.columnWidth(2) / 2);
    const int narrower = list.columnWidth(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsCuttingTheirTexts(), "");
    page->lvwLog_ItemClick(list.topLevelItem(1));
    EXPECT_EQ(list.columnWidth(2), narrower);
    EXPECT_EQ(rowsCuttingTheirTexts(), "");
}

// The processor time the calling process has used, in seconds.
double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The least processor time of three runs of `work`.
template <typename Work> double leastOfThree(Work work) {
    double least = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = processorSeconds();
        work();
        least = std::min(least, processorSeconds() - start);
    }
    return least;
}

// End and Home on a folder of 10,000 logs with long names and identifiers, through the list's
// own keys, cost no more than a quarter of listing the folder: with rows of one height, and
// with a row far below that needs more (a serial number of wide letters, fewer than the
// narrow ones of the longest).
TEST_F(ListFitTest, AJumpToEitherEndOfALongListCostsLittleBesideItsListing) {
    db().execute(QStringLiteral(
        "With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 10000) "
        "Insert Into Log_head (SeqNo, Names, SerialNo, StationID, UserID, FolderID, Types, "
        "Dates, Sampling) Select i, printf('iv05080030_TQ62-%06d_%d', i % 40, i), Case i When "
        "1 Then 'iiiiiiiiiiiiiiiiiiii' Else printf('TQ62-%06d', i % 40) End, Case i % 2 When 0 "
        "Then "
        "'BOILERROOMNUMBER' Else 'BOILER ROOM ' || (i % 200) End, "
        "printf('OPERATOR-LONG-%02d', i % 100), '05/09', 1, '2009-05-01 10:00:00', 0 From n"));
    for (bool oneTallerRow : {false, true}) {
        if (oneTallerRow)
            store({.serial = QString(19, QLatin1Char('W')), .names = QStringLiteral("zz")});
        ASSERT_NO_FATAL_FAILURE(listAt(QSize(776, 550), kLargestFontSize));
        QTreeWidget &list = *page->lvwLog;
        ASSERT_EQ(list.uniformRowHeights(), !oneTallerRow);
        const double listing = leastOfThree([&] {
            page->tvwLog_NodeClick(node(QStringLiteral("05/09 I")));
            QCoreApplication::processEvents();
        });
        bool toEnd = true;
        const double press = leastOfThree([&] {
            QTest::keyClick(&list, toEnd ? Qt::Key_End : Qt::Key_Home);
            QCoreApplication::processEvents();
            toEnd = !toEnd;
        });
        EXPECT_EQ(list.currentItem(), list.topLevelItem(list.topLevelItemCount() - 1));
        EXPECT_LE(4 * press, listing) << "a press " << press << " s, the listing " << listing
                                      << " s, one taller row: " << oneTallerRow;
    }
}

} // namespace
} // namespace tq
