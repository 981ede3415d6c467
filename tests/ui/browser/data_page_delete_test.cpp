#include "core/messages.h"
#include "core/program_state.h"
#include "data_page_fixture.h"
#include "deletion_fixture.h"
#include "ui/browser/log_summary.h"
#include "ui/common/frmPassword.h"
#include "widgets/flex_grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace tq {
namespace {

// How the person at the prompt answers.
enum class Prompt { Right, Wrong, CloseBox };

class DataPageDeleteTest : public test::DeletionTest, public test::DataPageFixture {
protected:
    void SetUp() override {
        DeletionTest::SetUp();
        Globals().ProgramPassword = QStringLiteral("vog");
        makePage();
        // Delete is chosen from the popup.
        page->popupHook = [this](const QPoint &) { page->mnuDelete->trigger(); };
        page->chkLog[LogGrouping::SerialNo]->setChecked(true);
        page->chkLog[LogGrouping::UserId]->setChecked(true);
        ASSERT_TRUE(buildTree());
        page->tvwLog->expandAll();
    }

    QStringList treeKeys() const {
        QStringList keys;
        for (QTreeWidgetItemIterator it(page->tvwLog); *it; ++it)
            keys << DataPage::keyOf(*it);
        return keys;
    }
    void click(const QString &treeKey) {
        QTreeWidgetItem *node = item(page->tvwLog, treeKey);
        page->tvwLog->setCurrentItem(node);
        page->tvwLog_NodeClick(node);
    }
    // A right-click on a tree node or, for a stored log, on its row of the list; Delete; the
    // prompt answered.
    void deleteByMenu(const QString &key, Prompt prompt = Prompt::Right) {
        QTimer::singleShot(0, [prompt] {
            auto *dialog = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (prompt != Prompt::CloseBox) {
                dialog->txtPass->setText(prompt == Prompt::Right ? "VOG" : "vog ");
                dialog->cmdPass[PassCommand::Continue]->click();
            }
            if (dialog->isVisible())
                dialog->close();
        });
        const bool storedLog = page->tree().find(key) < 0;
        QTreeWidget *view = storedLog ? page->lvwLog : page->tvwLog;
        const QPoint where = view->visualItemRect(item(view, key)).center();
        if (storedLog)
            page->lvwLog_MouseDown(Qt::RightButton, where);
        else
            page->tvwLog_MouseDown(Qt::RightButton, where);
    }
    bool buttons() const { return page->cmdDetail->isEnabled() && page->cmdLogInst->isEnabled(); }
    QStringList grid() const {
        QStringList texts;
        for (int r = 0; r < page->vfgLog->Rows(); ++r)
            for (int c = 0; c < page->vfgLog->Cols(); ++c)
                texts << page->vfgLog->TextMatrix(r, c);
        return texts;
    }
    QStringList emptyFolderGrid() const {
        FlexGrid folder;
        FillFolderSummary(folder);
        QStringList texts;
        for (int r = 0; r < folder.Rows(); ++r)
            for (int c = 0; c < folder.Cols(); ++c)
                texts << folder.TextMatrix(r, c);
        return texts;
    }
    // The selected log is gone: no selection, the folder form, no View Data or Instrument.
    void expectSelectionMended() {
        EXPECT_EQ(selection.SelectedLogType, std::nullopt);
        EXPECT_EQ(selection.SelectedSeqNo, 0);
        EXPECT_FALSE(page->cmdDetail->isEnabled());
        EXPECT_FALSE(page->cmdLogInst->isEnabled());
        EXPECT_EQ(grid(), emptyFolderGrid());
    }
};

TEST_F(DataPageDeleteTest, RefusalsChangeNothing) {
    const QString typeFolder = QStringLiteral("A1234U-105/09 I");
    struct Scope {
        QString key;
        int question;
    };
    struct Refusal {
        const char *name;
        Prompt prompt;
        bool no;
        QList<int> boxes; // besides the question
    };
    for (const Scope &scope : {Scope{"0 #", 5317}, Scope{"A1234 S", 5339}, Scope{typeFolder, 5339},
                               Scope{"1 G", 5327}}) {
        for (const Refusal &refusal : {Refusal{"a wrong password", Prompt::Wrong, false, {7101}},
                                       Refusal{"No", Prompt::Right, true, {}},
                                       Refusal{"the close box", Prompt::CloseBox, false, {}}}) {
            SCOPED_TRACE(scope.key.toStdString() + ", " + refusal.name);
            click(typeFolder);
            const QString before = snapshot();
            const QStringList tree = treeKeys();
            dialogs.shown.clear();
            if (refusal.no)
                dialogs.answers = {BoxAnswer::No};
            deleteByMenu(scope.key, refusal.prompt);
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(treeKeys(), tree);
            EXPECT_FALSE(page->LogTreeStale());
            EXPECT_EQ(dialogs.ids(), refusal.no ? QList<int>{scope.question} : refusal.boxes);
        }
    }
}

TEST_F(DataPageDeleteTest, OneLogLeavesTheTreeAndMendsTheSelection) {
    click(QStringLiteral("A1234U-105/09 I"));
    ASSERT_EQ(listKeys(), (QStringList{"1 G", "2 G"}));
    ASSERT_EQ(selection.SelectedSeqNo, 1);
    const QStringList tree = treeKeys();

    // Another log than the selected one: the selection stays.
    deleteByMenu(QStringLiteral("2 G"));
    EXPECT_EQ(dialogs.ids(), QList<int>{5327});
    EXPECT_EQ(dialogs.shown[0].text, LoadMessage(5327, {QStringLiteral("X_2")}));
    EXPECT_EQ(dialogs.shown[0].title, LoadMessage(5328));
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Question);
    EXPECT_EQ(listKeys(), QStringList{"1 G"});
    EXPECT_EQ(tableRows(), expectedRows({2}));
    EXPECT_EQ(files(), expectedFiles({2}));

    // The selected log, after a click on it.
    page->lvwLog_ItemClick(item(page->lvwLog, QStringLiteral("1 G")));
    ASSERT_EQ(selection.SelectedSeqNo, 1);
    deleteByMenu(QStringLiteral("1 G"));
    EXPECT_TRUE(listKeys().isEmpty());
    EXPECT_EQ(tableRows(), expectedRows({1, 2}));
    EXPECT_EQ(treeKeys(), tree) << "the emptied folder stays until the next rebuild";
    EXPECT_FALSE(page->LogTreeStale());
    expectSelectionMended();
    // A later sort does not bring the row back.
    page->lvwLog_ColumnClick(0);
    EXPECT_TRUE(listKeys().isEmpty());
}

TEST_F(DataPageDeleteTest, AFolderRebuildsTheTreeAndListsTheFormerParent) {
    click(QStringLiteral("A1234U-105/09 I"));
    ASSERT_EQ(selection.SelectedSeqNo, 1);
    deleteByMenu(QStringLiteral("A1234U-105/09 I"));
    EXPECT_EQ(dialogs.ids(), QList<int>{5339});
    EXPECT_EQ(dialogs.shown[0].title, LoadMessage(5340));
    EXPECT_EQ(tableRows(), expectedRows({1, 2}));
    EXPECT_FALSE(treeKeys().contains(QStringLiteral("A1234U-105/09 I")));
    EXPECT_EQ(DataPage::keyOf(page->tvwLog->currentItem()), QStringLiteral("A1234U-105/09 M"));
    EXPECT_EQ(listKeys().first(), QStringLiteral("A1234U-105/09 J"));
    EXPECT_FALSE(page->LogTreeStale());
    expectSelectionMended();
}

// A run stores logs in the folder while its question is open: Yes removes the logs the
// question found, and the rebuilt tree still shows the folder, now listing the logs stored
// since, with their trend files.
TEST_F(DataPageDeleteTest, LogsStoredWhileTheQuestionIsOpenStay) {
    test::HeldDialogs held;
    held.held = {5339};
    QTimer run;
    QObject::connect(&run, &QTimer::timeout, [&] {
        if (!held.isOpen(5339))
            return;
        run.stop();
        add({.names = "X3", .dates = "2009-05-20 08:00:00", .seqNo = 40});
        add({.names = "X", .dates = "2009-05-21 08:00:00", .seqNo = 41});
        held.answer(5339, BoxAnswer::Yes);
    });
    run.start(10);
    click(QStringLiteral("A1234U-105/09 I"));
    deleteByMenu(QStringLiteral("A1234U-105/09 I"));

    EXPECT_EQ(held.ids(), QList<int>{5339});
    EXPECT_EQ(tableRows(), expectedRows({1, 2}));
    EXPECT_EQ(files(), expectedFiles({1, 2}));
    EXPECT_EQ(DataPage::keyOf(page->tvwLog->currentItem()), QStringLiteral("A1234U-105/09 M"));
    EXPECT_TRUE(listKeys().contains(QStringLiteral("A1234U-105/09 I")));
    expectSelectionMended();
    click(QStringLiteral("A1234U-105/09 I"));
    QStringList stored = listKeys();
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"40 G", "41 G"}));
}

// A run stores logs while the page shows the key's folder, after the popup opened and before
// Delete is chosen: the page marks itself stale and nothing more. Delete then reads the tree
// and list again and says so before it asks anything, so that its question, and a Yes, are
// about what the page shows; No changes nothing.
struct StaleCase {
    const char *name;
    QString key;
    QString listed; // the node the list shows
    int question;
    QString newEntry;         // of the list, once read again
    std::set<qint64> deleted; // by a Yes
};

void PrintTo(const StaleCase &c, std::ostream *out) {
    *out << c.name;
}

class DataPageStaleDeleteTest : public DataPageDeleteTest,
                                public testing::WithParamInterface<std::tuple<StaleCase, bool>> {};

TEST_P(DataPageStaleDeleteTest, ShowsWhatARunStoredBeforeItAsks) {
    const auto &[c, yes] = GetParam();
    click(c.listed);
    ASSERT_FALSE(listKeys().contains(c.newEntry));
    QString stored;
    page->popupHook = [&](const QPoint &) {
        add({.names = "X3", .dates = "2009-05-20 08:00:00", .seqNo = 40});
        add({.type = 6, .names = "TE2", .seqNo = 41});
        page->setLogTreeStale(true);
        stored = snapshot();
        page->mnuDelete->trigger();
    };
    dialogs.shown.clear();
    dialogs.answers = {BoxAnswer::Ok, yes ? BoxAnswer::Yes : BoxAnswer::No};
    deleteByMenu(c.key);

    ASSERT_EQ(dialogs.ids(), (QList<int>{30007, c.question}));
    EXPECT_EQ(dialogs.shown[0].text, LoadMessage(30007));
    EXPECT_EQ(dialogs.shown[0].title, dialogs.shown[1].title);
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Information);
    EXPECT_FALSE(page->LogTreeStale());
    if (!yes) {
        EXPECT_EQ(snapshot(), stored);
        EXPECT_EQ(DataPage::keyOf(page->tvwLog->currentItem()), c.listed);
        EXPECT_TRUE(listKeys().contains(c.newEntry)) << "shown as it was asked";
    } else {
        EXPECT_EQ(tableRows(), expectedRows(c.deleted));
    }
}

const QString kTypeFolder = QStringLiteral("A1234U-105/09 I");
const QString kMonthFolder = QStringLiteral("A1234U-105/09 M");

INSTANTIATE_TEST_SUITE_P(
    Cases, DataPageStaleDeleteTest,
    testing::Combine(testing::ValuesIn(std::vector<StaleCase>{
                         {"a type folder", kTypeFolder, kTypeFolder, 5339, "40 G", {1, 2, 40}},
                         {"a folder with a new type folder",
                          kMonthFolder,
                          kMonthFolder,
                          5339,
                          "A1234U-105/09 B",
                          {1, 2, 3, 4, 5, 6, 7, 8, 9, 40, 41}},
                         {"a stored log", "1 G", kTypeFolder, 5327, "40 G", {1}},
                     }),
                     testing::Bool()));

// A run that stored no log (a detector downloaded again) marks the page stale too: a Delete
// then says that the page was read again, never that logs were stored. Logs stored are told
// also when a log the page deleted freed the key the next one takes.
TEST_F(DataPageDeleteTest, DeleteOnAStalePageSaysLogsWereStoredOnlyWhenSomeWere) {
    const auto runThenDelete = [this](const std::function<void()> &run, int told) {
        page->popupHook = [this, run](const QPoint &) {
            run();
            page->setLogTreeStale(true);
            page->mnuDelete->trigger();
        };
        dialogs.shown.clear();
        dialogs.answers = {BoxAnswer::Ok, BoxAnswer::No};
        deleteByMenu(kTypeFolder);
        ASSERT_EQ(dialogs.ids(), (QList<int>{told, 5339}));
        EXPECT_EQ(dialogs.shown[0].text, LoadMessage(told));
        EXPECT_EQ(dialogs.shown[0].title, dialogs.shown[1].title);
        EXPECT_FALSE(page->LogTreeStale());
    };
    click(kTypeFolder);
    const QString before = snapshot();
    runThenDelete([] {}, 30090);
    EXPECT_EQ(snapshot(), before);

    // A log stored, shown, and deleted by itself: the next run stores one under its key.
    const test::HeadRow log{.names = "X3", .dates = "2009-05-20 08:00:00", .seqNo = 15};
    add(log);
    page->setLogTreeStale(true);
    ASSERT_TRUE(buildTree());
    click(kTypeFolder);
    page->popupHook = [this](const QPoint &) { page->mnuDelete->trigger(); };
    dialogs.shown.clear();
    dialogs.answers = {BoxAnswer::Yes};
    deleteByMenu(QStringLiteral("15 G"));
    ASSERT_EQ(dialogs.ids(), QList<int>{5327});
    ASSERT_EQ(snapshot(), before);
    runThenDelete([&] { add(log); }, 30007);
}

// A stale page whose tree cannot be read again says so and asks nothing.
TEST_F(DataPageDeleteTest, DeleteOnAStalePageThatCannotBeReadAsksNothing) {
    click(QStringLiteral("A1234U-105/09 I"));
    page->popupHook = [this](const QPoint &) {
        db().execute(QStringLiteral("Alter Table Log_head Rename To Gone"));
        page->setLogTreeStale(true);
        page->mnuDelete->trigger();
    };
    dialogs.shown.clear();
    const QPoint where =
        page->tvwLog->visualItemRect(item(page->tvwLog, QStringLiteral("A1234U-105/09 I")))
            .center();
    page->tvwLog_MouseDown(Qt::RightButton, where);
    EXPECT_EQ(dialogs.ids(), QList<int>{30001});
    EXPECT_TRUE(page->LogTreeStale());
    EXPECT_TRUE(listKeys().isEmpty());
    db().execute(QStringLiteral("Alter Table Gone Rename To Log_head"));
    EXPECT_EQ(tableRows(), expectedRows({}));
    EXPECT_EQ(files(), expectedFiles({}));
}

TEST_F(DataPageDeleteTest, ABranchEmptiedWholeListsTheRoot) {
    deleteByMenu(QStringLiteral("B5678U-105/09 M"));
    EXPECT_EQ(tableRows(), expectedRows({10}));
    EXPECT_EQ(files(), expectedFiles({10}));
    EXPECT_EQ(listKeys(), QStringList{"A1234 S"});
    EXPECT_FALSE(treeKeys().contains(QStringLiteral("B5678 S")));
}

TEST_F(DataPageDeleteTest, EveryLogLeavesTheRootAndAnEmptyDataFolder) {
    click(QStringLiteral("A1234U-105/09 I"));
    deleteByMenu(QStringLiteral("0 #"));
    EXPECT_EQ(dialogs.ids(), QList<int>{5317});
    EXPECT_EQ(dialogs.shown[0].title, LoadMessage(5318));
    EXPECT_EQ(tableRows(), expectedRows(all()));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    EXPECT_EQ(treeKeys(), QStringList{"0 #"});
    EXPECT_TRUE(listKeys().isEmpty());
    expectSelectionMended();
}

TEST_F(DataPageDeleteTest, FailuresAreToldOnceUnderTheScopesTitle) {
    // Every log with a data folder that is not the one beside the database: nothing goes.
    Globals().DataFolder = path(QStringLiteral("Other"));
    const QString before = snapshot();
    deleteByMenu(QStringLiteral("0 #"));
    EXPECT_EQ(dialogs.ids(), (QList<int>{5317, 30011}));
    EXPECT_EQ(dialogs.shown[1].title, LoadMessage(5318));
    EXPECT_TRUE(dialogs.shown[1].text.startsWith(LoadMessage(30011, {}).trimmed()));
    EXPECT_EQ(snapshot(), before);
    Globals().DataFolder = dataFolder();

    // A trend file in a month folder that links out of Data/ is left and named.
    QDir().mkpath(path(QStringLiteral("outside")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), dataFolder() + "/09/07"));
    add({.folder = "07/09", .names = "L", .seqNo = 30});
    page->setLogTreeStale(true);
    page->BuildLogTree();
    page->tvwLog->expandAll();
    click(QStringLiteral("A1234U-107/09 I"));
    dialogs.shown.clear();
    deleteByMenu(QStringLiteral("30 G"));
    EXPECT_EQ(dialogs.ids(), (QList<int>{5327, 30012}));
    EXPECT_EQ(dialogs.shown[1].title, LoadMessage(5328));
    EXPECT_TRUE(dialogs.shown[1].text.contains(dataFolder() + "/09/07/L.Dat"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("outside/L.Dat"))));
    EXPECT_EQ(tableRows(), expectedRows({30}));
}

} // namespace
} // namespace tq
