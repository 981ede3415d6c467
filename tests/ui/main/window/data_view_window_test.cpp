// The Data page's View Data and Instrument buttons in the main window, over imported logs.
#include "core/database.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "import/import_pipeline.h"
#include "main_window_fixture.h"
#include "ui/browser/data_page.h"
#include "ui/dataview/data_view_page.h"

#include <QTreeWidget>

namespace tq {
namespace {

class DataViewWindowTest : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        load();
        ASSERT_NO_FATAL_FAILURE(storeDataViewLogs());
        window->cmdInst_Click(MenuButton::Data);
    }

    // The visible page frame; Count when none is.
    Page shownPage() const {
        for (Page page : AllIndices<Page>())
            if (!window->controls().fraMenu[page]->isHidden())
                return page;
        return Page::Count;
    }
};

TEST_F(DataViewWindowTest, ViewDataOpensTheDataViewPageAndReturnGoesBack) {
    clickTypeFolder(LogType::IntervalTrend);
    ASSERT_EQ(window->SelectedLogType(), LogType::IntervalTrend);
    window->dataPage().cmdDetail->click();
    EXPECT_EQ(shownPage(), Page::DataView);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    const QString caption =
        LoadMessage(5151) + QLatin1Char('(') + LoadMessage(5624) + QLatin1Char(')');
    EXPECT_EQ(window->controls().fraMenu[Page::DataView]->title(), caption);
    // The page's controls are found by their names from the window.
    EXPECT_EQ(control<FlexGrid>("vfgBrowse"), window->dataViewPage().vfgBrowse);
    EXPECT_EQ(control<QPushButton>("cmdBrowse_4")->text(), LoadMessage(9101));
    window->dataViewPage().cmdBrowse[BrowseCommand::Return]->click();
    EXPECT_EQ(shownPage(), Page::Data);

    // An alarm trend's table opens with the alarm record, row 361, in the middle.
    clickTypeFolder(LogType::AlarmTrend);
    window->dataPage().cmdDetail->click();
    const FlexGrid &table = *window->dataViewPage().vfgBrowse;
    ASSERT_EQ(table.Rows(), 721);
    EXPECT_GT(table.TopRow(), 300);
    EXPECT_LE(std::abs(table.TopRow() + table.BottomRow() - 2 * 361), 2);
}

TEST_F(DataViewWindowTest, InstrumentShowsTheStoredRecordReadAfresh) {
    // Nothing selected in the list yet: the box, and the page stays.
    window->dataPage().lvwLog->setCurrentItem(nullptr);
    window->dataPage().cmdLogInst_Click();
    EXPECT_EQ(dialogs.ids(), QList<int>({5359}));
    EXPECT_EQ(dialogs.shown[0].title, LoadMessage(5360));
    EXPECT_EQ(shownPage(), Page::Data);

    clickTypeFolder(LogType::IntervalTrend);
    window->dataPage().cmdLogInst->click();
    EXPECT_EQ(shownPage(), Page::InstrumentInformation);
    EXPECT_EQ(window->controls().fraMenu[Page::InstrumentInformation]->title(), LoadMessage(5058));
    EXPECT_EQ(control<QLabel>("lblInst_3")->text(), QStringLiteral("X1"));
    // The menu button shows the link's instrument again, not the stored record.
    window->cmdInst_Click(MenuButton::InstrumentInformation);
    EXPECT_EQ(window->controls().fraMenu[Page::InstrumentInformation]->title(), LoadMessage(5057));

    // A log whose head row is gone shows no instrument, not the one before.
    window->cmdInst_Click(MenuButton::Data);
    clickTypeFolder(LogType::AlarmTrend);
    Database(Globals().DatabasePath)
        .execute(QStringLiteral("Delete From Log_head Where SeqNo = ?"), {window->SelectedSeqNo()});
    window->dataPage().cmdLogInst->click();
    EXPECT_EQ(dialogs.ids(), QList<int>({5359, 5359}));
    EXPECT_EQ(shownPage(), Page::Data);
    window->cmdInst_Click(MenuButton::InstrumentInformation);
    EXPECT_EQ(window->controls().fraMenu[Page::InstrumentInformation]->title(), LoadMessage(5057));
}

} // namespace
} // namespace tq
