#include "core/messages.h"
#include "core/program_state.h"
#include "data_page_fixture.h"
#include "stored_logs.h"

#include "widgets/flex_grid.h"
#include "widgets/twips.h"
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace tq {
namespace {

using test::HeadRow;

class DataPageTest : public test::StoredLogsTest, public test::DataPageFixture {
protected:
    void SetUp() override {
        StoredLogsTest::SetUp();
        makePage(DataPage::WindowHooks{
            .layOutWindow = [this] { ++layouts; },
            .enableMenuButtons = [this](bool enabled) { menuEnabled.append(enabled); }});
        page->popupHook = [this](const QPoint &) {
            popups.append(page->mnuDelete->data().toString());
        };
    }

    // The tree built, grouping boxes as given.
    void build(const ControlArray<bool, LogGrouping> &boxes = {}) {
        for (LogGrouping grouping : AllIndices<LogGrouping>())
            page->chkLog[grouping]->setChecked(boxes[grouping]);
        ASSERT_TRUE(buildTree());
    }
    QStringList gridRow(int row) const {
        QStringList texts;
        for (int c = 0; c < page->vfgLog->Cols(); ++c)
            texts << page->vfgLog->TextMatrix(row, c);
        return texts;
    }
    QPoint where(QTreeWidget *view, QTreeWidgetItem *item) {
        return view->visualItemRect(item).center();
    }
    bool buttons() const { return page->cmdDetail->isEnabled() && page->cmdLogInst->isEnabled(); }

    int layouts = 0;
    QList<bool> menuEnabled;
    QStringList popups;
};

TEST_F(DataPageTest, TreeClicksListSummarizeAndSelect) {
    store({.names = "B", .seqNo = 8});
    store({.names = "a", .seqNo = 9});
    store({.type = 9, .names = "BAR", .seqNo = 20});
    build();
    struct Case {
        const char *name;
        QString key;
        QStringList list;
        LogSelection selection;
        bool buttons;
    };
    const std::vector<Case> cases{
        {"a type folder selects its first log",
         "05/09 I",
         {"9 G", "8 G"},
         {LogType::IntervalTrend, 9},
         true},
        {"a grouping node lists its folders and selects nothing",
         "05/09 M",
         {"05/09 I", "05/09 J"},
         {},
         false},
        {"the root lists the month folders", "0 #", {"05/09 M"}, {}, false},
        {"the lower-case a is a bar-hole trend",
         "05/09 J",
         {"20 a"},
         {LogType::BarHoleTrend, 20},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selection = {LogType::PowerEvents, 77};
        page->tvwLog_NodeClick(node(c.key));
        EXPECT_EQ(listKeys(), c.list);
        EXPECT_EQ(selection.SelectedLogType, c.selection.SelectedLogType);
        EXPECT_EQ(selection.SelectedSeqNo, c.selection.SelectedSeqNo);
        EXPECT_EQ(DataPage::keyOf(page->lvwLog->currentItem()), c.list.front());
        EXPECT_EQ(buttons(), c.buttons);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(DataPageTest, FoldersWithoutLogsToShow) {
    store({.type = 2, .sampling = 2, .seqNo = 4});
    store({.type = 3, .seqNo = 5});
    build();
    // Every log left out: empty list, the folder form, no selection.
    selection = {LogType::CalibrationHistory, 5};
    page->tvwLog_NodeClick(node("05/09 A"));
    EXPECT_TRUE(listKeys().isEmpty());
    EXPECT_EQ(gridRow(0), (QStringList{LoadMessage(5604), LoadMessage(5605)}));
    EXPECT_EQ(gridRow(1), (QStringList{LoadMessage(5622), LoadMessage(5623)}));
    EXPECT_FALSE(buttons());
    EXPECT_EQ(selection.SelectedSeqNo, 0);
    // A folder whose logs went since the tree was built: the selection stays.
    db().execute(QStringLiteral("Delete From Log_head Where SeqNo = 5"));
    selection = {LogType::CalibrationHistory, 5};
    page->tvwLog_NodeClick(node("05/09 D"));
    EXPECT_TRUE(listKeys().isEmpty());
    // The heading, on two lines where the list is narrow.
    EXPECT_EQ(page->lvwLog->headerItem()->text(4).remove(QLatin1Char('\n')),
              QStringLiteral("Date/Time"));
    EXPECT_FALSE(buttons());
    EXPECT_EQ(selection.SelectedSeqNo, 5);
}

TEST_F(DataPageTest, ListClicksSelectStoredLogsOnly) {
    const struct {
        const char *key;
        LogSelection selection;
    } cases[] = {{"17 H", {LogType::CalibrationHistory, 17}},
                 {"5 b", {LogType::BumpTest, 5}},
                 {"6 c", {LogType::Snapshot, 6}},
                 {"9 a", {LogType::BarHoleTrend, 9}},
                 {"05/09 A", {LogType::IntervalTrend, 2}},
                 {"05/09 J", {LogType::IntervalTrend, 2}},
                 {"0 #", {LogType::IntervalTrend, 2}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        selection = {LogType::IntervalTrend, 2};
        auto *item = new QTreeWidgetItem(QStringList{"x"});
        item->setData(0, Qt::UserRole, QString::fromLatin1(c.key));
        page->lvwLog->addTopLevelItem(item);
        page->lvwLog_ItemClick(item);
        EXPECT_EQ(selection.SelectedLogType, c.selection.SelectedLogType);
        EXPECT_EQ(selection.SelectedSeqNo, c.selection.SelectedSeqNo);
    }
    EXPECT_EQ(layouts, int(std::size(cases)));
}

TEST_F(DataPageTest, PressesRecordTheLastKeyAndRightClicksOpenTheMenu) {
    store({.seqNo = 3});
    build();
    page->tvwLog->expandAll();
    page->tvwLog_NodeClick(node("05/09 I"));
    QTreeWidgetItem *row = page->lvwLog->topLevelItem(0);
    page->lvwLog_MouseDown(Qt::LeftButton, where(page->lvwLog, row));
    EXPECT_EQ(page->LastHitKey(), QStringLiteral("3 G"));
    page->tvwLog_MouseDown(Qt::LeftButton, QPoint(5, 5000)); // empty space
    EXPECT_EQ(page->LastHitKey(), QStringLiteral("3 G"));
    // The right button on a list row: summary and selection, then the menu with its key.
    selection = {};
    page->lvwLog_MouseDown(Qt::RightButton, where(page->lvwLog, row));
    EXPECT_EQ(popups, QStringList{"3 G"});
    EXPECT_EQ(selection.SelectedSeqNo, 3);
    EXPECT_EQ(page->lvwLog->currentItem(), row);
    // The right button on the root: its key in the menu, the list of the root, the summary
    // as it was.
    const QStringList before = gridRow(0);
    page->tvwLog_MouseDown(Qt::RightButton, where(page->tvwLog, node("0 #")));
    EXPECT_EQ(popups.last(), QStringLiteral("0 #"));
    EXPECT_EQ(listKeys(), QStringList{"05/09 M"});
    EXPECT_EQ(gridRow(0), before);
    EXPECT_EQ(page->LastHitKey(), QStringLiteral("3 G"));
}

TEST_F(DataPageTest, AClickAnywhereOnANodesRowChoosesIt) {
    store({.seqNo = 3});
    store({.type = 12, .names = "CHANGE", .seqNo = 4});
    build();
    frame.show();
    page->tvwLog->expandAll();
    QCoreApplication::processEvents();
    QTreeWidget &tree = *page->tvwLog;
    // Right of a short name, at the tree's far edge, and beside a long one.
    for (const char *key : {"05/09 M", "05/09 I", "0 #"}) {
        SCOPED_TRACE(key);
        const QRect row = tree.visualItemRect(node(key));
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                          QPoint(tree.viewport()->width() - 2, row.center().y()));
        EXPECT_EQ(DataPage::keyOf(tree.currentItem()), QString::fromLatin1(key));
        EXPECT_EQ(page->LastHitKey(), QString::fromLatin1(key));
    }
    EXPECT_FALSE(tree.horizontalScrollBar()->isVisible());
}

TEST_F(DataPageTest, ColumnClicksSortThenReverse) {
    store({.serial = "b"});
    store({.serial = "C"});
    store({.serial = "a"});
    store({.serial = "B", .folder = "06/09"});
    build({true, false, false});
    // "b" and "B" are one serial number, shown as the spelling that sorts first.
    page->tvwLog_NodeClick(node("0 #"));
    EXPECT_FALSE(page->listSorted());
    EXPECT_EQ(listKeys(), (QStringList{"a S", "B S", "C S"}));
    page->lvwLog_ColumnClick(2);
    EXPECT_EQ(listKeys(), (QStringList{"a S", "B S", "C S"}));
    page->lvwLog_ColumnClick(0);
    EXPECT_EQ(listKeys(), (QStringList{"C S", "B S", "a S"}));
    page->tvwLog_NodeClick(node("B05/09 I"));
    page->lvwLog_ColumnClick(1);
    EXPECT_FALSE(page->listAscending());
    page->tvwLog_NodeClick(node("B05/09 I"));
    EXPECT_TRUE(page->listSorted());
    EXPECT_TRUE(page->listAscending());
}

// A node's children stand in the list in the tree's order, which the first click on a
// heading keeps as the list's ascending order and the next one reverses, in either
// language: months by year, then month; type folders in their fixed order; serial numbers
// in the language's collation (letters before kana, kana by their reading whatever their
// width or kind, letter case aside).
TEST_F(DataPageTest, TheListOrdersANodesChildrenAsTheTreeDoes) {
    store({.serial = QStringLiteral("\uFF71"), .folder = "12/09"}); // half-width katakana a
    store({.serial = "b", .folder = "01/10", .type = 2});
    store({.serial = QStringLiteral("\u3044"), .folder = "01/10"}); // hiragana i
    store({.serial = QStringLiteral("\u30A6"), .folder = "05/10"}); // katakana u
    store({.serial = "A", .folder = "01/10"});
    const struct {
        const char *name;
        ControlArray<bool, LogGrouping> boxes;
        QString key;
        QStringList children;
    } cases[] = {
        {"months", {}, "0 #", {"12/09 M", "01/10 M", "05/10 M"}},
        {"type folders", {}, "01/10 M", {"01/10 I", "01/10 A"}},
        {"serial numbers",
         {true, false, false},
         "0 #",
         {"A S", "b S", QStringLiteral("\uFF71 S"), QStringLiteral("\u3044 S"),
          QStringLiteral("\u30A6 S")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        build(c.boxes);
        QStringList treeChildren;
        for (int i = 0; i < node(c.key)->childCount(); ++i)
            treeChildren << DataPage::keyOf(node(c.key)->child(i));
        EXPECT_EQ(treeChildren, c.children);
        page->tvwLog_NodeClick(node(c.key));
        EXPECT_EQ(listKeys(), c.children);
        page->lvwLog_ColumnClick(0);
        EXPECT_EQ(listKeys(), c.children);
        page->lvwLog_ColumnClick(0);
        QStringList reversed = c.children;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(listKeys(), reversed);
    }
}

// Each newly chosen log shows its summary from the first row; the same log summarized
// again keeps its place.
TEST_F(DataPageTest, ANewlyChosenLogIsSummarizedFromItsFirstRow) {
    store({.names = "FIRST", .seqNo = 8});
    store({.names = "SECOND", .seqNo = 9});
    build();
    frame.show();
    // A summary grid too low for its rows.
    page->vfgLog->resize(page->vfgLog->width(), 90);
    page->tvwLog_NodeClick(node("05/09 I"));
    FlexGrid &grid = *page->vfgLog;
    const int last = grid.Rows() - 1;
    ASSERT_GT(last, grid.BottomRow()) << "the summary scrolls";
    grid.SetTopRow(last);
    ASSERT_GT(grid.TopRow(), grid.FixedRows());
    const int scrolled = grid.TopRow();
    page->lvwLog_ItemClick(listRow("9 G"));
    EXPECT_EQ(grid.TopRow(), grid.FixedRows());
    grid.SetTopRow(last);
    page->ShowLogSummary(QStringLiteral("9 G"));
    EXPECT_EQ(grid.TopRow(), scrolled);
}

// A rebuild after a download chooses the node the list showed and reads it anew, keeping
// the summarized log; when that node is gone, or the tree cannot be read, the list and
// summary are emptied: tree, list and summary never show different things.
TEST_F(DataPageTest, ARebuiltTreeKeepsTheListInStep) {
    store({.names = "B", .seqNo = 8});
    store({.names = "C", .seqNo = 9});
    store({.type = 2, .names = "ALARM", .seqNo = 10});
    build();
    page->tvwLog_NodeClick(node("05/09 I"));
    page->lvwLog_ItemClick(listRow("8 G"));
    const QStringList summaryOf8 = gridRow(1);

    // A download adds a log to the folder.
    store({.names = "A", .seqNo = 11});
    ASSERT_TRUE(buildTree());
    const QTreeWidgetItem *current = page->tvwLog->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(DataPage::keyOf(current), QStringLiteral("05/09 I"));
    EXPECT_TRUE(current->parent()->isExpanded());
    EXPECT_EQ(listKeys(), (QStringList{"11 G", "8 G", "9 G"}));
    EXPECT_EQ(DataPage::keyOf(page->lvwLog->currentItem()), QStringLiteral("8 G"));
    EXPECT_EQ(gridRow(1), summaryOf8);
    EXPECT_EQ(selection.SelectedSeqNo, 8);

    // The summarized log went: the folder's first log.
    db().execute(QStringLiteral("Delete From Log_head Where SeqNo = 8"));
    ASSERT_TRUE(buildTree());
    EXPECT_EQ(listKeys(), (QStringList{"11 G", "9 G"}));
    EXPECT_EQ(selection.SelectedSeqNo, 11);
    EXPECT_TRUE(buttons());

    // The folder went: nothing listed, summarized or selected.
    db().execute(QStringLiteral("Delete From Log_head Where Types = 1"));
    ASSERT_TRUE(buildTree());
    EXPECT_EQ(page->tvwLog->currentItem(), nullptr);
    EXPECT_TRUE(listKeys().isEmpty());
    EXPECT_EQ(gridRow(1), (QStringList{LoadMessage(5622), LoadMessage(5623)}));
    EXPECT_EQ(selection.SelectedSeqNo, 0);
    EXPECT_FALSE(buttons());

    // A tree that cannot be read shows the root alone, and the list nothing.
    page->tvwLog_NodeClick(node("05/09 A"));
    ASSERT_EQ(listKeys(), QStringList{"10 K"});
    QFile::rename(Globals().DatabasePath, Globals().DatabasePath + QStringLiteral(".gone"));
    EXPECT_FALSE(buildTree());
    EXPECT_EQ(dialogs.ids(), QList<int>{30001});
    EXPECT_TRUE(listKeys().isEmpty());
    EXPECT_EQ(selection.SelectedSeqNo, 0);
    EXPECT_FALSE(buttons());
}

// Another program holds the database, readers kept out, when the page is filled anew (the
// Data button after a download): one wait of the busy timeout, one box that says so, and the
// old tree's list emptied.
TEST_F(DataPageTest, ADatabaseHeldByAnotherProgramIsWaitedForAndToldOnce) {
    store({.names = "B", .seqNo = 8});
    build();
    page->tvwLog_NodeClick(node("05/09 I"));
    ASSERT_EQ(listKeys(), QStringList{"8 G"});
    page->setLogTreeStale(true);
    const test::HeldDatabase held(databasePath(), 12);
    ASSERT_TRUE(held.holding());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(page->BuildLogTree());
    page->RefreshLogPage();
    EXPECT_LT(clock.elapsed(), 9000);
    EXPECT_EQ(dialogs.ids(), QList<int>{30001});
    EXPECT_EQ(dialogs.shown.front().text, LoadMessage(30001, {LoadMessage(30013)}));
    EXPECT_TRUE(listKeys().isEmpty());
    EXPECT_TRUE(page->LogTreeStale());
}

TEST_F(DataPageTest, GroupingBoxesRebuildAndReportAFailure) {
    store({});
    const QString path = Globals().DatabasePath;
    Globals().DatabasePath.clear();
    page->chkLog[LogGrouping::SerialNo]->setChecked(true);
    page->chkLog_Click(LogGrouping::SerialNo);
    EXPECT_TRUE(page->LogTreeStale());
    EXPECT_TRUE(menuEnabled.isEmpty());

    Globals().DatabasePath = path;
    page->chkLog_Click(LogGrouping::SerialNo);
    EXPECT_FALSE(page->LogTreeStale());
    EXPECT_EQ(DataPage::keyOf(page->tvwLog->currentItem()), QStringLiteral("0 #"));
    EXPECT_EQ(listKeys(), QStringList{"A1234 S"});
    EXPECT_EQ(menuEnabled, (QList<bool>{false, true}));

    // A database that cannot be read: the boxes and buttons come back, the failure is told
    // and the tree stays stale.
    Globals().DatabasePath = path + QStringLiteral(".missing");
    page->chkLog_Click(LogGrouping::StationId);
    EXPECT_TRUE(page->LogTreeStale());
    EXPECT_EQ(dialogs.ids(), QList<int>{30001});
    EXPECT_EQ(dialogs.shown.front().title, LoadMessage(5101));
    EXPECT_EQ(menuEnabled.last(), true);
    for (QCheckBox *box : page->chkLog)
        EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(page->tvwLog->topLevelItemCount(), 1); // the root stays
}

TEST_F(DataPageTest, ATreeThatIsNotStaleReadsNoDatabase) {
    store({});
    build();
    const int nodes = page->tree().nodes().size();
    QFile::rename(Globals().DatabasePath, Globals().DatabasePath + QStringLiteral(".gone"));
    EXPECT_TRUE(page->BuildLogTree());
    EXPECT_EQ(int(page->tree().nodes().size()), nodes);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The Instrument button lies where nothing covers it and inside the page, at the first
// start's size and larger: beside View Data when its design place is taken.
TEST_F(DataPageTest, TheInstrumentButtonIsUncoveredAtEverySize) {
    frame.show();
    const QList<QSize> windows{{776, 550}, {1000, 700}, {1280, 800}, {1920, 1200}};
    for (const QSize &window : windows) {
        // The page frame the window gives the Data page at that size.
        const double pw = window.width() * 15 * 0.88 - 240;
        const double ph = window.height() * 15 - 180;
        frame.resize(TwipsToPixelsX(pw), TwipsToPixelsY(ph));
        page->layOut(pw, ph);
        const QRect button = page->cmdLogInst->geometry();
        EXPECT_TRUE(page->rect().contains(button)) << window.width();
        for (const QWidget *other : std::initializer_list<const QWidget *>{
                 page->tvwLog, page->fraLog, page->lvwLog, page->vfgLog, page->cmdDetail})
            EXPECT_FALSE(other->geometry().intersects(button))
                << window.width() << " " << other->objectName().toStdString();
        EXPECT_GE(button.width(), page->cmdLogInst->minimumSizeHint().width()) << window.width();
        EXPECT_EQ(page->childAt(button.center()), page->cmdLogInst) << window.width();
    }
}

} // namespace
} // namespace tq
