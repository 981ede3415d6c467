// A run stores logs while the Data page shows them, and with Automatic Data Removal clears
// the detector afterwards: a Delete on the page then reads the tree and list again and says
// so before it asks, so that a Yes never removes logs that the page did not show. A run that
// stores nothing new is said to have had the page read again, never to have stored logs.
#include "download_fixture.h"

#include "core/log_schema.h"
#include "program_folder.h"
#include "ui/common/frmPassword.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace tq {
namespace {

enum class Run { CompleteDownload, AutomaticWithDataRemoval, CompleteDownloadOfStoredLogs };

class DeleteAfterRunTest : public test::DownloadWindowTest,
                           public testing::WithParamInterface<Run> {
protected:
    QStringList treeKeys() const {
        QStringList keys;
        for (QTreeWidgetItemIterator it(window->dataPage().tvwLog); *it; ++it)
            keys << DataPage::keyOf(*it);
        return keys;
    }
    QStringList listKeys() const {
        QStringList keys;
        const QTreeWidget *list = window->dataPage().lvwLog;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            keys << DataPage::keyOf(list->topLevelItem(i));
        return keys;
    }
    // A right-click on the tree's root, Delete, and the right password.
    void deleteEverything() {
        DataPage &page = window->dataPage();
        page.popupHook = [&page](const QPoint &) { page.mnuDelete->trigger(); };
        QTimer::singleShot(0, [] {
            auto *prompt = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            prompt->txtPass->setText(QStringLiteral("VOG"));
            prompt->cmdPass[PassCommand::Continue]->click();
        });
        QTreeWidgetItem *root = page.tvwLog->topLevelItem(0);
        page.tvwLog_MouseDown(Qt::RightButton, page.tvwLog->visualItemRect(root).center());
    }
};

// Without and with the automatic mode and its data removal, and a detector whose logs are
// all stored already.
TEST_P(DeleteAfterRunTest, DeleteAsksAboutWhatTheRunStoredAndShowsItFirst) {
    const bool automatic = GetParam() == Run::AutomaticWithDataRemoval;
    const bool storesNothing = GetParam() == Run::CompleteDownloadOfStoredLogs;
    // The interval trends were stored before; the run brings the other families, or, after a
    // download of the same detector, nothing.
    CreateLogDatabase(path(QStringLiteral("TQ6200.mdb")));
    ASSERT_TRUE(RunImports(test::BuildImage(QStringLiteral("interval_basic")),
                           std::make_shared<clsInstrument>(), test::StoreIn(dir.path()))
                    .EveryImportSucceeded());
    start({.simulatorOptions = {},
           .image = test::FullImage(),
           .autoLoad = automatic,
           .autoRemove = automatic});
    if (storesNothing) {
        ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
        press(DownCommand::CompleteDownload);
        settle();
    }
    Globals().ProgramPassword = QStringLiteral("vog");
    DataPage &page = window->dataPage();
    window->cmdInst_Click(MenuButton::Data);
    const std::string before = storedTypes();
    ASSERT_TRUE(storesNothing || before == "1|2\n9|1") << before;
    const QStringList treeBefore = treeKeys();
    page.tvwLog_NodeClick(page.tvwLog->topLevelItem(0));

    if (automatic) {
        ASSERT_TRUE(waitFor([this] { return screenHasText(5410) || screenHasText(5411); }, 60000));
        EXPECT_TRUE(sim->commands().contains(QStringLiteral("XC,W,"))) << "the detector cleared";
    } else {
        ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
        press(DownCommand::CompleteDownload);
    }
    settle();
    const std::string stored = storedTypes();
    ASSERT_EQ(stored == before, storesNothing);
    ASSERT_TRUE(page.LogTreeStale());
    EXPECT_EQ(treeKeys(), treeBefore) << "the run only marks the page";

    // No: the page shows every stored log, as it did at the question, and keeps them.
    dialogs.shown.clear();
    dialogs.answers = {BoxAnswer::Ok, BoxAnswer::No};
    deleteEverything();
    const int told = storesNothing ? 30090 : 30007;
    ASSERT_EQ(dialogs.ids(), (QList<int>{told, 5317}));
    EXPECT_EQ(dialogs.shown[0].text, LoadMessage(told));
    EXPECT_EQ(dialogs.shown[0].title, LoadMessage(5318));
    EXPECT_FALSE(page.LogTreeStale());
    EXPECT_EQ(storedTypes(), stored);
    if (storesNothing) {
        EXPECT_EQ(treeKeys(), treeBefore);
    } else {
        EXPECT_GT(treeKeys().size(), treeBefore.size());
    }
    QStringList rootChildren;
    for (int child : page.tree().node(0).children)
        rootChildren << page.tree().node(child).key;
    EXPECT_EQ(listKeys(), rootChildren);
    EXPECT_EQ(DataPage::keyOf(page.tvwLog->currentItem()), QStringLiteral("0 #"));

    // Asked again on the page as it now stands: the question alone, and Yes deletes.
    dialogs.shown.clear();
    deleteEverything();
    EXPECT_EQ(dialogs.ids(), QList<int>{5317});
    EXPECT_EQ(storedTypes(), "");
}

INSTANTIATE_TEST_SUITE_P(Runs, DeleteAfterRunTest,
                         testing::Values(Run::CompleteDownload, Run::AutomaticWithDataRemoval,
                                         Run::CompleteDownloadOfStoredLogs),
                         [](const testing::TestParamInfo<Run> &info) {
                             switch (info.param) {
                             case Run::CompleteDownload:
                                 return "CompleteDownload";
                             case Run::AutomaticWithDataRemoval:
                                 return "AutomaticWithDataRemoval";
                             case Run::CompleteDownloadOfStoredLogs:
                                 break;
                             }
                             return "CompleteDownloadOfStoredLogs";
                         });

} // namespace
} // namespace tq
