/*
 * Tests the Data View page's View Data command and the controls that act after it, over the
 * DataViewTest fixture, whose table and graph fills count their runs and can be made to throw. A
 * parameterized test runs View Data for each log type and checks the frame caption, which view
 * option ends up checked, which options and boxes are enabled, and how many fills ran. The other
 * tests cover nothing selected, the summary after a fill without a log, alarm-trend captions and
 * scrolling, switching between table and graph, Event Only, Condensed, the graph boxes and zoom,
 * Return, and a failing fill. Two helpers set the view options directly and read back which one is
 * checked.
 */
#include "data_view_fixture.h"
#include "graph/uclVtmGraph.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace tq {
namespace {

using test::DataViewTest;

// Keep leaves the options as they are; None means neither option is checked.
enum class View { Keep, None, Table, Graph };

// Sets the options without running the page's click handlers, so no fill happens here.
void choose(DataViewPage &page, View view) {
    if (view == View::Keep)
        return;
    // Auto-exclusivity is switched off so both options can be cleared together, which View::None
    // needs.
    for (QRadioButton *option : page.optBrowse)
        option->setAutoExclusive(false);
    page.optBrowse[BrowseView::Table]->setChecked(view == View::Table);
    page.optBrowse[BrowseView::Graph]->setChecked(view == View::Graph);
    // Restored so that later setChecked calls in the tests act as normal radio buttons again.
    for (QRadioButton *option : page.optBrowse)
        option->setAutoExclusive(true);
}

// Table is tested first; the result is None only when neither option is checked.
View shownView(const DataViewPage &page) {
    if (page.optBrowse[BrowseView::Table]->isChecked())
        return View::Table;
    return page.optBrowse[BrowseView::Graph]->isChecked() ? View::Graph : View::None;
}

// One row of the parameter table, named by `name` in the generated test names.
struct TypeCase {
    const char *name;
    int type;
    int nth;          // which log of the type
    int previousType; // viewed first; 0 none
    View chosen;      // the option selected before View Data
    int caption;      // the type caption of the frame
    View shown;
    bool tableEnabled;
    bool graphEnabled;
    bool boxesEnabled; // Event Only and Condensed
    bool summaryButton;
    int browseFills; // run by this View Data
    int graphFills;
};

class DataViewTypeTest : public DataViewTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(DataViewTypeTest, ViewDataPreparesThePageForTheType) {
    const TypeCase &c = GetParam();
    // Only the NextLogAfterBarHoleOnTable row uses this: it views the bar hole first, which leaves
    // neither option checked, and then expects type 11 to open on Table.
    if (c.previousType)
        viewData(c.previousType);
    choose(*page, c.chosen);
    // The counts are taken after the earlier view so the checks below see only this View Data's
    // fills and page shows.
    const int browseBefore = browseFills;
    const int graphBefore = graphFills;
    const int pagesBefore = pagesShown;
    viewData(c.type, c.nth);

    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(frame.title(), captionOf(c.caption));
    EXPECT_EQ(shownView(*page), c.shown);
    EXPECT_EQ(page->optBrowse[BrowseView::Table]->isEnabled(), c.tableEnabled);
    EXPECT_EQ(page->optBrowse[BrowseView::Graph]->isEnabled(), c.graphEnabled);
    EXPECT_EQ(page->chkEvent->isEnabled(), c.boxesEnabled);
    EXPECT_EQ(page->chkOutline->isEnabled(), c.boxesEnabled);
    for (BrowseCommand command : {BrowseCommand::Print, BrowseCommand::Export})
        EXPECT_TRUE(page->cmdBrowse[command]->isEnabled()) << int(command);
    EXPECT_EQ(page->cmdBrowse[BrowseCommand::Summary]->isEnabled(), c.summaryButton);
    EXPECT_EQ(browseFills - browseBefore, c.browseFills);
    EXPECT_EQ(graphFills - graphBefore, c.graphFills);
    // View Data itself leaves BrowseFilled clear; the later switch in
    // TableAndGraphSwitchesFillOnceAfterALoad is what sets it.
    EXPECT_FALSE(page->BrowseFilled());
    // The showPage hook counts one call and also lays the page out again.
    EXPECT_EQ(pagesShown - pagesBefore, 1);
    // The page's own visibility rules: the table with Table, the graph with Graph.
    page->layOut(13000, 8000, LoadMessage(101));
    EXPECT_EQ(!page->vfgBrowse->isHidden(), c.shown == View::Table);
    EXPECT_EQ(!page->vtmGraph->isHidden(), c.shown == View::Graph);
    EXPECT_EQ(!page->chkEvent->isHidden(), c.shown == View::Table);
    EXPECT_EQ(!page->cmbBrowse->isHidden(), c.shown == View::Graph);
    // A bar hole shows neither table nor graph, yet its summary stays visible.
    if (c.type == 9) {
        EXPECT_FALSE(page->vfgSummary->isHidden());
    }
}

// Short names so each row of the table below fits on a line or two.
constexpr bool Y = true;
constexpr bool N = false;

// Every row expects one table fill, and a graph fill only where the graph option is enabled. For
// example, IntervalOfFourValidSamples takes the second interval log with Graph chosen, ends on
// Table with Graph disabled, and runs no graph fill.
INSTANTIATE_TEST_SUITE_P(
    Types, DataViewTypeTest,
    ::testing::Values(
        TypeCase{"IntervalOnTable", 1, 0, 0, View::Table, 5624, View::Table, Y, Y, Y, Y, 1, 1},
        TypeCase{"IntervalKeepsGraph", 1, 0, 0, View::Graph, 5624, View::Graph, Y, Y, Y, Y, 1, 1},
        TypeCase{"IntervalOfFourValidSamples", 1, 1, 0, View::Graph, 5624, View::Table, Y, N, Y, Y,
                 1, 0},
        TypeCase{"BarHoleNeitherView", 9, 0, 0, View::Table, 5677, View::None, N, N, N, N, 1, 0},
        TypeCase{"NextLogAfterBarHoleOnTable", 11, 0, 9, View::Keep, 5679, View::Table, Y, N, N, Y,
                 1, 0},
        TypeCase{"AlarmKeepsGraph", 2, 0, 0, View::Graph, 5625, View::Graph, Y, Y, N, Y, 1, 1},
        TypeCase{"Calibration", 3, 0, 0, View::Graph, 5673, View::Table, Y, N, N, Y, 1, 0},
        TypeCase{"BumpTest", 10, 0, 0, View::Graph, 5678, View::Table, Y, N, N, Y, 1, 0},
        TypeCase{"AlarmEvents", 5, 0, 0, View::Graph, 5627, View::Table, Y, N, N, Y, 1, 0},
        TypeCase{"TroubleEvents", 6, 0, 0, View::Graph, 5628, View::Table, Y, N, N, Y, 1, 0},
        TypeCase{"PowerEvents", 7, 0, 0, View::Graph, 5629, View::Table, Y, N, N, Y, 1, 0},
        TypeCase{"SnapShot", 11, 0, 0, View::Graph, 5679, View::Table, Y, N, N, Y, 1, 0},
        TypeCase{"SensorChange", 12, 0, 0, View::Graph, 5630, View::Table, Y, N, N, Y, 1, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// With no log selected, View Data shows message 5301 under title 5302 and neither shows the page
// nor fills anything.
TEST_F(DataViewTest, NothingSelectedSaysSoAndOpensNothing) {
    viewData(0);
    EXPECT_EQ(dialogs.ids(), QList<int>({5301}));
    EXPECT_EQ(dialogs.shown[0].title, LoadMessage(5302));
    EXPECT_EQ(pagesShown, 0);
    EXPECT_EQ(browseFills, 0);

    // Loading with nothing selected resets the page and loads nothing.
    viewData(1);
    // Graph is chosen after a real load, so the checks below show that ShowDataView resets it to
    // Table.
    choose(*page, View::Graph);
    select(0);
    page->ShowDataView();
    EXPECT_EQ(dialogs.ids(), QList<int>({5301, 5301}));
    EXPECT_EQ(frame.title(), LoadMessage(5151));
    EXPECT_EQ(shownView(*page), View::Table);
    EXPECT_FALSE(page->optBrowse[BrowseView::Graph]->isEnabled());
    for (BrowseCommand command :
         {BrowseCommand::Print, BrowseCommand::Export, BrowseCommand::Summary})
        EXPECT_FALSE(page->cmdBrowse[command]->isEnabled()) << int(command);
    EXPECT_FALSE(page->chkEvent->isEnabled());
    EXPECT_FALSE(page->chkOutline->isEnabled());
    // This count is the fill from viewData(1); the ShowDataView call with nothing selected adds
    // none.
    EXPECT_EQ(browseFills, 1);
}

// A fill with no log selected hides the summary; the next log viewed shows it again.
TEST_F(DataViewTest, AFillWithoutALogHidesTheSummaryUntilTheNextLog) {
    viewData(11);
    ASSERT_FALSE(page->vfgSummary->isHidden());
    // Switching to the table with nothing selected runs a fill without a log, and that fill hides
    // the summary.
    select(0);
    page->optBrowse[BrowseView::Table]->setChecked(true);
    page->optBrowse_Click(BrowseView::Table);
    EXPECT_TRUE(page->vfgSummary->isHidden());
    viewData(11);
    EXPECT_FALSE(page->vfgSummary->isHidden());
}

// Sampling 2 makes the alarm trend take the interval trend's caption, 5624 instead of 5625.
TEST_F(DataViewTest, AlarmTrendOfSamplingTwoIsCaptionedAsIntervalTrend) {
    const qint64 seqNo = seqOf(2);
    Database(Globals().DatabasePath)
        .execute(QStringLiteral("Update Log_head Set Sampling = 2 Where SeqNo = ?"), {seqNo});
    viewData(2);
    EXPECT_EQ(frame.title(), captionOf(5624));
}

TEST_F(DataViewTest, AlarmTrendTableOpensWithTheAlarmRowInTheMiddle) {
    // The frame is shown so that TopRow and BottomRow describe rows that are actually on screen.
    frame.show();
    choose(*page, View::Table);
    viewData(2);
    FlexGrid &table = *page->vfgBrowse;
    ASSERT_EQ(table.Rows(), 721);
    EXPECT_LE(table.TopRow(), 361);
    EXPECT_GE(table.BottomRow(), 361);
    // TopRow plus BottomRow within 2 of 722 means row 361 sits in the middle of the visible rows,
    // give or take one row.
    EXPECT_LE(std::abs(table.TopRow() + table.BottomRow() - 2 * 361), 2);

    // Recorded as an interval trend (Sampling 2): from its first row.
    Database(Globals().DatabasePath)
        .execute(QStringLiteral("Update Log_head Set Sampling = 2 Where SeqNo = ?"), {seqOf(2)});
    viewData(2);
    // With Sampling 2 the same log opens scrolled to its first row.
    EXPECT_EQ(table.TopRow(), 1);
}

TEST_F(DataViewTest, TableAndGraphSwitchesFillOnceAfterALoad) {
    choose(*page, View::Table);
    viewData(1);
    ASSERT_EQ(browseFills, 1);
    ASSERT_EQ(graphFills, 1);

    page->optBrowse[BrowseView::Graph]->setChecked(true);
    page->optBrowse_Click(BrowseView::Graph);
    // View Data already filled the graph once; the first switch to it fills it a second time.
    EXPECT_EQ(graphFills, 2); // the first switch to the graph fills it again
    EXPECT_TRUE(page->BrowseFilled());
    EXPECT_FALSE(page->chkBrowse[GraphBox::Event]->isHidden());
    EXPECT_FALSE(page->chkBrowse[GraphBox::Cursor]->isHidden());
    page->optBrowse[BrowseView::Table]->setChecked(true);
    page->optBrowse_Click(BrowseView::Table);
    // The table filled by View Data is reused when switching back.
    EXPECT_EQ(browseFills, 1); // the table is not filled again
    page->optBrowse[BrowseView::Graph]->setChecked(true);
    page->optBrowse_Click(BrowseView::Graph);
    EXPECT_EQ(graphFills, 2); // only the boxes follow the log
    EXPECT_EQ(layouts, 3);

    // Opened on the graph, the first switch to the table fills it.
    viewData(1);
    // The reload opens on the graph, the last option chosen, and runs one fill of each kind.
    EXPECT_EQ(browseFills, 2);
    EXPECT_EQ(graphFills, 3);
    page->optBrowse[BrowseView::Table]->setChecked(true);
    page->optBrowse_Click(BrowseView::Table);
    // The first switch to the table after this load refills it; the graph is not filled again on
    // the way back.
    EXPECT_EQ(browseFills, 3);
    page->optBrowse[BrowseView::Graph]->setChecked(true);
    page->optBrowse_Click(BrowseView::Graph);
    EXPECT_EQ(graphFills, 3);
}

// Ticking Event Only reloads the table once and disables Condensed.
TEST_F(DataViewTest, EventOnlyRefillsAndLocksCondensed) {
    viewData(1);
    const int fills = browseFills;
    page->chkEvent->setChecked(true);
    page->chkEvent_Click();
    EXPECT_EQ(browseFills, fills + 1);
    EXPECT_FALSE(page->chkOutline->isEnabled());
    // Opening an interval trend again enables Condensed while Event Only stays ticked.
    viewData(1);
    // Event Only stays ticked across the reload, yet Condensed is enabled again.
    EXPECT_TRUE(page->chkEvent->isChecked());
    EXPECT_TRUE(page->chkOutline->isEnabled());
    page->chkEvent->setChecked(false);
    page->chkEvent_Click();
    EXPECT_TRUE(page->chkOutline->isEnabled());
}

TEST_F(DataViewTest, CondensedFollowsTheBoxAndReloads) {
    // With CompletelyView off, View Data turns CondensedView on and ticks the Condensed box.
    Globals().CompletelyView = false;
    viewData(1);
    EXPECT_TRUE(Globals().CondensedView);
    EXPECT_TRUE(page->chkOutline->isChecked());
    const int fills = browseFills;
    const int layoutsBefore = layouts;
    // Shown so the last check can confirm that the reload leaves the frame visible.
    frame.show();
    page->chkOutline->setChecked(false);
    page->chkOutline_Click();
    EXPECT_FALSE(Globals().CondensedView);
    EXPECT_EQ(browseFills, fills + 1);
    EXPECT_EQ(layouts, layoutsBefore + 1);
    EXPECT_FALSE(frame.isHidden()); // the reload keeps the page open
}

TEST_F(DataViewTest, GraphBoxesShowAndHideSeriesMarksAndCursor) {
    choose(*page, View::Graph);
    viewData(1);
    uclVtmGraph &graph = *page->vtmGraph;
    // The graph is rebuilt with one gas series of 40 points, each X value a further 1/1440 step,
    // so the boxes act on a known series.
    graph.Clear();
    graph.AddSample(QStringLiteral("CH4"), 65280);
    for (qint16 p = 0; p < 40; ++p)
        graph.setValueX(p, 45000 + p / 1440.0);
    graph.setSampleCount(40);
    clickGraphBox(GraphBox::Event, true);
    EXPECT_TRUE(graph.EventVisible(0));
    EXPECT_TRUE(graph.EventVisible(1000));
    // Unticking a gas box hides that series and its event marks; ticking it again brings both
    // back.
    clickGraphBox(GraphBox::Gas0, false);
    EXPECT_FALSE(graph.SampleVisible(0));
    EXPECT_FALSE(graph.EventVisible(0));
    clickGraphBox(GraphBox::Gas0, true);
    EXPECT_TRUE(graph.SampleVisible(0));
    EXPECT_TRUE(graph.EventVisible(0));
    clickGraphBox(GraphBox::Event, false);
    EXPECT_FALSE(graph.EventVisible(0));
    EXPECT_FALSE(graph.EventVisible(1000));
    clickGraphBox(GraphBox::Cursor, true);
    EXPECT_TRUE(graph.CursorVisible());

    // A zoom chosen while the graph is hidden is set without a redraw.
    page->vtmGraph->setVisible(false);
    // Index 1 selects the item "3", so the zoom becomes 3 even though the graph is hidden.
    page->cmbBrowse->clear();
    page->cmbBrowse->addItems({QStringLiteral("1"), QStringLiteral("3")});
    page->cmbBrowse->setCurrentIndex(1);
    page->cmbBrowse_Click();
    EXPECT_EQ(graph.Zoom(), 3);
}

TEST_F(DataViewTest, ReturnShowsTheDataPage) {
    viewData(1);
    // Clipboard does not show the data page; only Return does, and Clipboard ends up hidden.
    page->cmdBrowse_Click(BrowseCommand::Clipboard);
    EXPECT_EQ(dataPagesShown, 0);
    page->cmdBrowse_Click(BrowseCommand::Return);
    EXPECT_EQ(dataPagesShown, 1);
    EXPECT_TRUE(page->cmdBrowse[BrowseCommand::Clipboard]->isHidden());
}

TEST_F(DataViewTest, AFailedFillRestoresThePageAndSaysSoOnce) {
    frame.show();
    // The browse fill now throws a database error whose text is "disk gone".
    failFill = true;
    viewData(1);
    // One dialog is shown, and its text is the readable message rather than the database's own
    // text.
    EXPECT_EQ(dialogs.ids(), QList<int>({30021}));
    // In words; the database's own text goes to the serial log only.
    EXPECT_TRUE(dialogs.shown[0].text.contains(LoadMessage(30029)));
    EXPECT_FALSE(dialogs.shown[0].text.contains(QStringLiteral("disk gone")));
    // After the failure the wait cursor is gone, the grid redraws again, and both grids are cut
    // back to their fixed rows.
    EXPECT_FALSE(page->window()->cursor().shape() == Qt::WaitCursor);
    EXPECT_TRUE(page->vfgBrowse->Redraw());
    EXPECT_FALSE(frame.isHidden());
    EXPECT_FALSE(page->BrowseFilled());
    EXPECT_EQ(page->vfgBrowse->Rows(), page->vfgBrowse->FixedRows());
    EXPECT_EQ(page->vfgSummary->Rows(), page->vfgSummary->FixedRows());

    // A failed switch to the table leaves BrowseFilled clear for the next try.
    failFill = false;
    // This View Data succeeds on the graph, so the table is still unfilled when the failing switch
    // comes.
    choose(*page, View::Graph);
    viewData(1);
    failFill = true;
    page->optBrowse[BrowseView::Table]->setChecked(true);
    page->optBrowse_Click(BrowseView::Table);
    EXPECT_EQ(dialogs.ids(), QList<int>({30021, 30021}));
    EXPECT_FALSE(page->BrowseFilled());
    EXPECT_FALSE(page->window()->cursor().shape() == Qt::WaitCursor);
    failFill = false;
    // Retrying the same switch with the fill working now sets BrowseFilled.
    page->optBrowse_Click(BrowseView::Table);
    EXPECT_TRUE(page->BrowseFilled());
}

} // namespace
} // namespace tq
