/*
 * Checks that the intermittence window, shown modally with a data-view request, loads the alarm
 * trend whose SeqNo it is handed, fills its browse grid and closes through its Return button.
 * SetUp points the program folder at a temporary directory, creates the log database and runs the
 * data_view imports, so the first stored alarm-trend SeqNo exists. The second half points
 * DatabasePath at a folder so that the read fails.
 */
#include "core/log_schema.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "import/import_pipeline.h"
#include "program_folder.h"
#include "test_support.h"
#include "ui/dataview/frmIntermittence.h"
#include "ui/main/window/scripted_dialogs.h"
#include "widgets/flex_grid.h"

#include <QDir>
#include <QPushButton>
#include <QTimer>

namespace tq {
namespace {

class IntermittenceWindowTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        test::UseProgramFolder(dir.path());
        CreateLogDatabase(Globals().DatabasePath);
        ASSERT_TRUE(RunImports(test::BuildImage(QStringLiteral("data_view")),
                               std::make_shared<clsInstrument>(), ProgramStoreContext())
                        .EveryImportSucceeded());
    }
    // Records message boxes instead of showing them, so the test can compare their ids.
    test::ScriptedDialogs dialogs;
};

TEST_F(IntermittenceWindowTest, ShowsTheAlarmTrendHandedOverAndReturnCloses) {
    ProgramState &g = Globals();
    DataViewRequest request;
    // Taken from the database the imports just filled, so the window has a real alarm trend to
    // load.
    request.seqNo = test::FirstStoredSeqNo(g.DatabasePath, LogType::AlarmTrend);
    frmIntermittence window;
    EXPECT_EQ(window.parent(), nullptr);
    // Return closes the modal window once it is up.
    QTimer::singleShot(0, &window, [&] { window.cmdBrowse[BrowseCommand::Return]->click(); });
    window.Show(request, {});
    // Show returns only after the modal window has closed, so by this point it is hidden again.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.alarm().SeqNo(), request.seqNo);
    EXPECT_EQ(window.vfgBrowse->Rows(), 721);
    EXPECT_EQ(window.cmdBrowse[BrowseCommand::Return]->text(), LoadMessage(9101));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // A log it cannot read is said so, and the window opens on an empty alarm trend.
    g.DatabasePath = dir.path(); // a folder, no database
    QTimer::singleShot(0, &window, [&] { window.cmdBrowse[BrowseCommand::Return]->click(); });
    EXPECT_EQ(window.Show(request, {}), int(QDialog::Accepted));
    // Exactly one box is expected, and the window still opens and closes as before.
    EXPECT_EQ(dialogs.ids(), QList<int>({30201}));
    EXPECT_EQ(window.alarm().DataCount(), 0);
    EXPECT_EQ(window.vfgBrowse->Rows(), 1);
}

} // namespace
} // namespace tq
