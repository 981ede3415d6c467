#include "ui/dataview/data_view_window_layout.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

// The client size that gives a frame of fw by fh twips.
DataViewLayoutInput frameOf(double fw, double fh, bool summary, bool graph = false) {
    DataViewLayoutInput in;
    in.clientWidth = (fw + 240) / 0.88;
    in.clientHeight = fh + 180;
    in.summaryVisible = summary;
    in.graphView = graph;
    return in;
}

void expectRect(const QRectF &got, double left, double top, double width, double height) {
    EXPECT_NEAR(got.left(), left, 1);
    EXPECT_NEAR(got.top(), top, 1);
    EXPECT_NEAR(got.width(), width, 1);
    EXPECT_NEAR(got.height(), height, 1);
}

TEST(DataViewWindowLayout, WorkedExampleWithTheSummary) {
    const DataViewGeometry g = LayOutDataViewWindow(frameOf(10000, 7000, true));
    expectRect(g.fraMenu, 0, 120, 10000, 7000);
    expectRect(g.vfgSummary, 120, 612, 9760, 2100);
    expectRect(g.vfgBrowse, 120, 2832, 9760, 4048);
    expectRect(g.vtmGraph, 120, 2832, 9760, 3368);
    EXPECT_NEAR(g.chkBrowse[GraphBox::Gas0].y(), 6320, 1);
    EXPECT_NEAR(g.chkBrowse[GraphBox::Event].y(), 6572, 1);
    EXPECT_NEAR(g.lblTitle1.y(), 6572, 1);
    // The boxes stand in quarters of the frame; the zoom list after its label.
    EXPECT_NEAR(g.chkBrowse[GraphBox::Gas1].x(), 2500, 1);
    EXPECT_NEAR(g.chkBrowse[GraphBox::Gas2].x(), 5000, 1);
    EXPECT_NEAR(g.chkBrowse[GraphBox::Gas3].x(), 7500, 1);
    EXPECT_NEAR(g.chkBrowse[GraphBox::Gas4].x(), 2500, 1);
    EXPECT_NEAR(g.chkBrowse[GraphBox::Cursor].x(), 7500, 1);
    EXPECT_NEAR(g.cmbBrowse.x(), 120 + 444 + 240, 1);
    // 60 between Print, Export and Summary; 240 between Summary and Return.
    expectRect(g.cmdBrowse[BrowseCommand::Return], 8708.8, 240, 1171.2, 252);
    expectRect(g.cmdBrowse[BrowseCommand::Summary], 7297.6, 240, 1171.2, 252);
    expectRect(g.cmdBrowse[BrowseCommand::Export], 6066.4, 240, 1171.2, 252);
    expectRect(g.cmdBrowse[BrowseCommand::Print], 4835.2, 240, 1171.2, 252);
    // The option row.
    EXPECT_NEAR(g.optBrowse[BrowseView::Table].x(), 120, 1);
    EXPECT_NEAR(g.optBrowse[BrowseView::Graph].x(), 120 + 1092 + 120, 1);
    EXPECT_NEAR(g.chkEvent.x(), 120 + 1092 + 120 + 972 + 120, 1);
}

TEST(DataViewWindowLayout, WithoutTheSummaryTableAndGraphMoveUp) {
    const DataViewGeometry g = LayOutDataViewWindow(frameOf(10000, 7000, false));
    // Both start at 612 and end where they end with the summary: 120 and 800 above the
    // frame's bottom edge.
    expectRect(g.vfgBrowse, 120, 612, 9760, 6268);
    expectRect(g.vtmGraph, 120, 612, 9760, 5588);
    EXPECT_NEAR(g.chkBrowse[GraphBox::Gas0].y(), 6320, 1);
}

TEST(DataViewWindowLayout, ButtonsFollowTheTableAndScaleWithIt) {
    for (double fw : {11000.0, 16000.0, 30000.0}) {
        SCOPED_TRACE(fw);
        const DataViewGeometry g = LayOutDataViewWindow(frameOf(fw, 8000, true, true));
        const double tableWidth = g.vfgBrowse.width();
        EXPECT_NEAR(g.cmdBrowse[BrowseCommand::Return].width(), 0.12 * tableWidth, 1e-6);
        EXPECT_NEAR(g.cmdBrowse[BrowseCommand::Return].right(), g.vfgBrowse.right(), 1e-6);
        EXPECT_NEAR(g.cmdBrowse[BrowseCommand::Summary].right() + 240,
                    g.cmdBrowse[BrowseCommand::Return].left(), 1e-6);
        EXPECT_NEAR(g.cmdBrowse[BrowseCommand::Export].right() + 60,
                    g.cmdBrowse[BrowseCommand::Summary].left(), 1e-6);
        EXPECT_NEAR(g.cmdBrowse[BrowseCommand::Print].right() + 60,
                    g.cmdBrowse[BrowseCommand::Export].left(), 1e-6);
        // The strip right of the frame: 12 % of the window's width and 240.
        const DataViewLayoutInput in = frameOf(fw, 8000, true, true);
        EXPECT_NEAR(in.clientWidth - g.fraMenu.right(), 0.12 * in.clientWidth + 240, 1e-6);
    }
}

TEST(DataViewWindowLayout, WiderOptionsPushTheRowOn) {
    DataViewLayoutInput in = frameOf(10000, 7000, true);
    in.optionWidths = {1500, 1300};
    in.optionHeight = 300;
    const DataViewGeometry g = LayOutDataViewWindow(in);
    EXPECT_NEAR(g.optBrowse[BrowseView::Graph].x(), 120 + 1500 + 120, 1e-6);
    EXPECT_NEAR(g.chkEvent.x(), 120 + 1500 + 120 + 1300 + 120, 1e-6);
    // The content starts 120 below the options.
    EXPECT_NEAR(g.vfgSummary.top(), 240 + 300 + 120, 1e-6);
}

// A caption taller than its design room moves every row down by what it overhangs; the
// table, the graph and their boxes still end where they end without it.
TEST(DataViewWindowLayout, ACaptionOverhangMovesTheRowsDown) {
    for (const bool summary : {true, false}) {
        SCOPED_TRACE(summary);
        DataViewLayoutInput in = frameOf(10000, 7000, summary, true);
        const DataViewGeometry plain = LayOutDataViewWindow(in);
        in.captionOverhang = 90;
        const DataViewGeometry g = LayOutDataViewWindow(in);
        EXPECT_NEAR(g.optBrowse[BrowseView::Table].y(), 240 + 90, 1e-6);
        EXPECT_NEAR(g.chkEvent.y(), 240 + 90, 1e-6);
        for (BrowseCommand command : {BrowseCommand::Print, BrowseCommand::Export,
                                      BrowseCommand::Summary, BrowseCommand::Return})
            EXPECT_NEAR(g.cmdBrowse[command].top(), 240 + 90, 1e-6) << int(command);
        EXPECT_NEAR(g.vfgBrowse.top(), plain.vfgBrowse.top() + 90, 1e-6);
        EXPECT_NEAR(g.vfgBrowse.bottom(), plain.vfgBrowse.bottom(), 1e-6);
        EXPECT_NEAR(g.vtmGraph.bottom(), plain.vtmGraph.bottom(), 1e-6);
        EXPECT_NEAR(g.chkBrowse[GraphBox::Gas0].y(), plain.chkBrowse[GraphBox::Gas0].y(), 1e-6);
        if (summary) {
            EXPECT_NEAR(g.vfgSummary.top(), plain.vfgSummary.top() + 90, 1e-6);
        }
    }
}

} // namespace
} // namespace tq
