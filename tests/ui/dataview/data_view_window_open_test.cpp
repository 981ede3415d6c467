// Opening the data view window: what it takes from the opener, the view it settles on for
// the log it loads, and where its controls stand.
#include "core/messages.h"
#include "core/program_title.h"
#include "data_view_window_fixture.h"
#include "ui/common/frame_caption.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

namespace tq {
namespace {

using OpenTest = test::DataViewWindowTest;

// One pixel of the screen in twips, the precision of a placed control.
double pixel() {
    return TwipsPerPixelY() + 0.01;
}

TEST_F(OpenTest, SettlesTheViewFromTheLogAndTheOpenersOption) {
    struct Case {
        const char *name;
        int samples; // 0: no log with that SeqNo
        int sampling;
        bool pageShowsGraph;
        bool graphView;
        bool graphEnabled;
        int kindMessage;
        const char *icon;
    };
    const Case cases[] = {
        {"4 samples, the page on Graph", 4, 0, true, false, false, 5625, "AlarmG"},
        {"5 samples, the page on Graph", 5, 0, true, true, true, 5625, "Alarm0"},
        {"5 samples, the page on Table", 5, 0, false, false, true, 5625, "AlarmG"},
        {"interval sampling on Graph", 720, 2, true, true, true, 5624, "Interval0"},
        {"interval sampling on Table", 720, 2, false, false, true, 5624, "IntervalG"},
        {"sampling 1 on Graph", 720, 1, true, true, true, 5625, "Alarm0"},
        {"missing log", 0, 0, true, false, false, 5625, "AlarmG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 seqNo =
            c.samples ? storeAlarm({.samples = c.samples, .sampling = c.sampling}) : 9999;
        open(seqNo, opening(c.pageShowsGraph));

        EXPECT_EQ(window->optBrowse[BrowseView::Graph]->isChecked(), c.graphView);
        EXPECT_EQ(window->optBrowse[BrowseView::Table]->isChecked(), !c.graphView);
        EXPECT_EQ(window->optBrowse[BrowseView::Graph]->isEnabled(), c.graphEnabled);
        EXPECT_EQ(shown(window->vtmGraph), c.graphView);
        EXPECT_EQ(shown(window->vfgBrowse), !c.graphView);
        EXPECT_EQ(shown(window->lblTitle1), c.graphView);
        EXPECT_EQ(shown(window->cmbBrowse), c.graphView);
        for (GraphBox box : {GraphBox::Gas0, GraphBox::Event, GraphBox::Cursor})
            EXPECT_EQ(shown(window->chkBrowse[box]), c.graphView) << int(box);
        // Never shown, in any view.
        for (GraphBox box : {GraphBox::Gas1, GraphBox::Gas2, GraphBox::Gas3, GraphBox::Gas4})
            EXPECT_FALSE(shown(window->chkBrowse[box])) << int(box);
        EXPECT_FALSE(shown(window->chkEvent));
        EXPECT_FALSE(window->chkEvent->isEnabled());
        EXPECT_FALSE(shown(window->cmdBrowse[BrowseCommand::Clipboard]));
        EXPECT_TRUE(shown(window->fraMenu));

        EXPECT_EQ(window->fraMenu->title(),
                  LoadMessage(5151) + '(' + LoadMessage(c.kindMessage) + ')');
        EXPECT_EQ(window->windowIcon().cacheKey(),
                  SmallIcon(QString::fromLatin1(c.icon)).cacheKey());
        EXPECT_EQ(window->vfgBrowse->Rows(), c.samples + 1);
        EXPECT_EQ(window->RecordKind(), LogType::AlarmTrend);
        EXPECT_EQ(window->alarm().SeqNo(), seqNo);
    }
}

TEST_F(OpenTest, TakesTitleSizeCaptionsAndSummaryFromTheOpener) {
    const qint64 seqNo = storeAlarm({});
    open(seqNo, opening(false, false));
    const QString part =
        LoadMessage(101) == QLatin1String("JP") ? QStringLiteral("07318") : QStringLiteral("07319");
    EXPECT_EQ(window->windowTitle(), ProgramWindowTitle());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" [P.No.") + part + ']'));
    if (LoadMessage(101) != QLatin1String("JP")) {
        EXPECT_EQ(window->windowTitle(),
                  QStringLiteral("TQ-6200  - Data Logger Management Program [P.No.07319]"));
    }
    EXPECT_NEAR(W(window.get()), 12000, pixel());
    EXPECT_NEAR(H(window.get()), 9000, pixel());
    const std::array<std::pair<QAbstractButton *, int>, 8> captions{{
        {window->optBrowse[BrowseView::Table], 5152},
        {window->optBrowse[BrowseView::Graph], 5153},
        {window->chkBrowse[GraphBox::Event], 5154},
        {window->chkBrowse[GraphBox::Cursor], 5155},
        {window->cmdBrowse[BrowseCommand::Print], 5161},
        {window->cmdBrowse[BrowseCommand::Export], 5158},
        {window->cmdBrowse[BrowseCommand::Summary], 5159},
        {window->cmdBrowse[BrowseCommand::Return], 9101},
    }};
    for (const auto &[control, message] : captions)
        EXPECT_EQ(control->text(), LoadMessage(message)) << message;
    EXPECT_EQ(window->lblTitle1->text(), LoadMessage(5156));
    EXPECT_TRUE(window->fraMenu->font().bold());

    // Without the page's summary the table starts below the options (moved down with them
    // by what the caption needs) and takes the room.
    const double top = 612 + CaptionOverhang(*window->fraMenu, 240);
    EXPECT_FALSE(shown(window->vfgSummary));
    EXPECT_NEAR(T(window->vfgBrowse), top, pixel());
    EXPECT_NEAR(B(window->vfgBrowse), H(window->fraMenu) - 120, 2 * pixel());

    // With it, the summary takes 30 % of the frame above the table.
    open(seqNo, opening(false, true));
    EXPECT_TRUE(shown(window->vfgSummary));
    EXPECT_NEAR(T(window->vfgSummary), top, pixel());
    EXPECT_NEAR(H(window->vfgSummary), 0.3 * H(window->fraMenu), 2 * pixel());
    EXPECT_NEAR(T(window->vfgBrowse), B(window->vfgSummary) + 120, 2 * pixel());
}

// The gas box of the opener counts again when the log is loaded; Event and Cursor follow the
// opener's boxes.
TEST_F(OpenTest, BoxesFollowTheOpener) {
    const qint64 seqNo = storeAlarm({.samples = 720});
    DataViewOpening o = opening(true);
    o.boxes = {true, false, false, false, false, false, true};
    open(seqNo, o);
    EXPECT_FALSE(window->chkBrowse[GraphBox::Event]->isChecked());
    EXPECT_TRUE(window->vtmGraph->CursorVisible());
    EXPECT_FALSE(window->vtmGraph->EventVisible(0));
    EXPECT_FALSE(window->vtmGraph->EventVisible(1000));

    o.boxes = {true, false, false, false, false, true, false};
    open(seqNo, o);
    EXPECT_TRUE(window->chkBrowse[GraphBox::Event]->isChecked());
    EXPECT_FALSE(window->vtmGraph->CursorVisible());
    EXPECT_TRUE(window->vtmGraph->EventVisible(0));
    EXPECT_TRUE(window->vtmGraph->EventVisible(1000));
}

TEST_F(OpenTest, LayoutSpringsBackAndKeepsStillWhenMinimized) {
    open({.samples = 720}, true);
    window->show();
    window->resize(TwipsToPixelsX(8000), TwipsToPixelsY(6000));
    EXPECT_NEAR(W(window.get()), 11640, pixel());
    EXPECT_NEAR(H(window.get()), 8250, pixel());
    // Return is 12 % of the table's width and ends at its right edge.
    EXPECT_NEAR(W(window->cmdBrowse[BrowseCommand::Return]), 0.12 * W(window->vfgBrowse),
                2 * pixel());
    EXPECT_NEAR(R(window->cmdBrowse[BrowseCommand::Return]), R(window->vfgBrowse), 2 * pixel());

    const QRect before = window->vtmGraph->geometry();
    window->setWindowState(Qt::WindowMinimized);
    window->Form_Resize();
    EXPECT_EQ(window->vtmGraph->geometry(), before);
}

// Table view hides every box the graph fill showed; graph view brings back those of the
// log's gas and Event and Cursor.
TEST_F(OpenTest, TableViewShowsNoCheckBox) {
    open({.samples = 720}, true);
    ASSERT_TRUE(shown(window->chkBrowse[GraphBox::Gas0]));
    window->optBrowse[BrowseView::Table]->setChecked(true);
    for (QCheckBox *box : window->chkBrowse)
        EXPECT_FALSE(shown(box)) << box->objectName().toStdString();
    EXPECT_FALSE(shown(window->cmbBrowse));
    window->optBrowse[BrowseView::Graph]->setChecked(true);
    for (GraphBox box : {GraphBox::Gas0, GraphBox::Event, GraphBox::Cursor})
        EXPECT_TRUE(shown(window->chkBrowse[box])) << int(box);
    EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
}

// A log that cannot be read is said so; the window opens on an empty alarm trend.
TEST_F(OpenTest, AnUnreadableLogOpensEmptyAfterSayingSo) {
    const qint64 seqNo = storeAlarm({.samples = 720});
    db().execute(QStringLiteral("Drop Table Log_head"));
    open(seqNo, opening(true));
    EXPECT_EQ(dialogs.ids(), QList<int>({30201}));
    EXPECT_TRUE(dialogs.shown.first().text.startsWith(LoadMessage(30201, {QString()})));
    EXPECT_EQ(window->alarm().DataCount(), 0);
    EXPECT_EQ(window->vfgBrowse->Rows(), 1);
    EXPECT_TRUE(window->optBrowse[BrowseView::Table]->isChecked());
    EXPECT_FALSE(window->optBrowse[BrowseView::Graph]->isEnabled());
    EXPECT_EQ(window->fraMenu->title(), LoadMessage(5151) + '(' + LoadMessage(5625) + ')');
    EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
}

} // namespace
} // namespace tq
