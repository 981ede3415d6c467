// The heading rows of the window's grids stay shown through what the user does to the
// pages around them: a dialog over the Set page, a click into its alarm grid, leaving and
// coming back to the Data View page, and the data view window opened over it.
#include "download_fixture.h"
#include "import/import_pipeline.h"
#include "program_folder.h"
#include "ui/browser/data_page.h"
#include "ui/dataview/data_view_page.h"
#include "ui/dataview/frmIntermittence.h"
#include "ui/instrument/frmFsDialog.h"
#include "widgets/heading_rows.h"

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace tq::test {
namespace {

// Runs `act` on the first visible top-level window of type T once the event loop runs,
// that is, inside the modal loop of the window the caller opens next.
template <typename T> void whenShown(const std::function<void(T &)> &act) {
    QTimer::singleShot(0, [act] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<T *>(w); window && window->isVisible()) {
                act(*window);
                return;
            }
        ADD_FAILURE() << "no window opened";
    });
}

void expectHeadingsShown(const FlexGrid &grid, const std::string &where) {
    EXPECT_EQ(HeadingRowsFault(grid).toStdString(), "")
        << where << ": " << grid.objectName().toStdString();
}

class SetPageGridHeadingsTest : public DownloadWindowTest {
protected:
    FlexGrid &grid() { return *window->setPage().vfgOption; }
};

TEST_F(SetPageGridHeadingsTest, StayAfterDetailSettingsCloses) {
    load();
    window->cmdInst_Click(MenuButton::Set);
    settle();
    expectHeadingsShown(grid(), "opened");
    const std::vector<std::pair<const char *, std::function<void(frmFsDialog &)>>> closings{
        {"OK", [](frmFsDialog &dialog) { dialog.cmdOK_Click(); }},
        {"Cancel", [](frmFsDialog &dialog) { dialog.cmdCancel_Click(); }},
        {"Escape", [](frmFsDialog &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
    };
    for (const auto &[how, close] : closings) {
        whenShown(close);
        window->setPage().cmdOptionDisp[DisplayButton::DetailSettings]->click();
        settle();
        expectHeadingsShown(grid(), std::string("closed with ") + how);
    }
}

// A click on an editable cell makes it current, a double click opens its editor; neither
// scrolls the headings away, on the page as opened nor after Detail Settings refilled it.
TEST_F(SetPageGridHeadingsTest, StayWhenAnAlarmCellIsClicked) {
    connect();
    press(DownCommand::InstrumentInformation);
    window->cmdInst_Click(MenuButton::Set);
    settle();
    constexpr int kGasRow = 2;
    constexpr int kAlarmColumn = 2;
    for (const bool refilled : {false, true}) {
        if (refilled) {
            whenShown<frmFsDialog>([](frmFsDialog &dialog) { dialog.cmdOK_Click(); });
            window->setPage().cmdOptionDisp[DisplayButton::DetailSettings]->click();
            settle();
        }
        const std::string state = refilled ? "after Detail Settings, " : "";
        ASSERT_EQ(grid().Rows(), 3);
        QWidget *cells = grid().viewport();
        const QPoint alarm =
            grid().visualRect(grid().model()->index(kGasRow, kAlarmColumn)).center();
        QTest::mouseClick(cells, Qt::LeftButton, {}, alarm);
        settle();
        EXPECT_EQ(grid().Row(), kGasRow);
        EXPECT_EQ(grid().Col(), kAlarmColumn);
        expectHeadingsShown(grid(), state + "one click");
        QTest::mouseDClick(cells, Qt::LeftButton, {}, alarm);
        settle();
        EXPECT_TRUE(grid().Editing());
        expectHeadingsShown(grid(), state + "editor open");
        grid().FinishEditing(true);
        settle();
        expectHeadingsShown(grid(), state + "edit ended");
    }
}

class DataViewGridHeadingsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        load();
        ASSERT_NO_FATAL_FAILURE(storeDataViewLogs());
        window->cmdInst_Click(MenuButton::Data);
        settle();
    }

    // The first log of `type` chosen on the Data page and shown by View Data.
    void viewFirstLogOf(LogType type) {
        window->cmdInst_Click(MenuButton::Data);
        clickTypeFolder(type);
        ASSERT_EQ(window->SelectedLogType(), type);
        window->dataPage().cmdDetail->click();
        settle();
    }

    void expectTablesShowHeadings(const std::string &where) {
        const DataViewPage &page = window->dataViewPage();
        for (const FlexGrid *grid : {page.vfgSummary, page.vfgBrowse}) {
            ASSERT_TRUE(grid->isVisible()) << where << ": " << grid->objectName().toStdString();
            expectHeadingsShown(*grid, where);
        }
    }
};

TEST_F(DataViewGridHeadingsTest, StayAfterReturnAndViewDataAgain) {
    for (LogType type : {LogType::IntervalTrend, LogType::AlarmTrend}) {
        viewFirstLogOf(type);
        expectTablesShowHeadings("first shown");
        window->dataViewPage().cmdBrowse[BrowseCommand::Return]->click();
        settle();
        viewFirstLogOf(type);
        expectTablesShowHeadings("shown again after Return");
    }
}

TEST_F(DataViewGridHeadingsTest, StayAfterTheDataViewWindowCloses) {
    viewFirstLogOf(LogType::IntervalTrend);
    DataViewRequest request;
    request.seqNo = test::FirstStoredSeqNo(Globals().DatabasePath, LogType::AlarmTrend);
    whenShown<frmIntermittence>([](frmIntermittence &dataView) {
        for (const FlexGrid *grid : {dataView.vfgSummary, dataView.vfgBrowse})
            expectHeadingsShown(*grid, "data view window");
        dataView.cmdBrowse[BrowseCommand::Return]->click();
    });
    window->ShowDataViewWindow(request);
    settle();
    expectTablesShowHeadings("data view window closed");
}

} // namespace
} // namespace tq::test
