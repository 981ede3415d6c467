// What the user can do while a run holds the link, against the detector simulator: the
// commands that write to the detector or wait for a box are not offered and a click that
// still arrives is refused in words; Exit ends the run or lets it go on; an export keeps out of the
// download's progress window.
#include "download_fixture.h"

#include "core/program_state.h"
#include "core/settings_file.h"
#include "ui/browser/data_page.h"
#include "ui/dataview/data_view_page.h"
#include "widgets/flex_grid.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace tq::test {
namespace {

// Message boxes that run `whileOpen` before they answer, as the event loop of a box does
// while the person reads it.
class OpenBoxDialogs : public ScriptedDialogs {
public:
    std::function<void(int messageId)> whileOpen;
    BoxAnswer ShowMessage(const MessageBoxRequest &request) override {
        if (whileOpen)
            whileOpen(request.messageId);
        return ScriptedDialogs::ShowMessage(request);
    }
};

class CommandsDuringRunsTest : public DownloadWindowTest {
protected:
    // How often the simulator received a command beginning with `prefix`.
    qsizetype sent(const char *prefix) const {
        qsizetype count = 0;
        for (const QString &command : sim->commands())
            count += command.startsWith(QLatin1String(prefix)) ? 1 : 0;
        return count;
    }
    bool waitForAutomaticModeEnd() {
        return waitFor([this] { return screenHasText(5410) || screenHasText(5411); }, 120000);
    }
};

enum class Run { CompleteDownload, AutomaticMode, Update };

struct RunCase {
    const char *name;
    Run run;
};

// Whatever holds the link, nothing that writes to the detector is offered; a click that
// arrives before the enables caught up asks nothing, says why and sends nothing.
TEST_F(CommandsDuringRunsTest, NothingWritesToTheDetectorWhileARunHoldsTheLink) {
    const RunCase cases[] = {{"complete download", Run::CompleteDownload},
                             {"automatic mode", Run::AutomaticMode},
                             {"update", Run::Update}};
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        m_probed = false;
        dialogs.shown.clear();
        Setup setup;
        setup.autoLoad = c.run == Run::AutomaticMode;
        start(setup);
        if (c.run != Run::AutomaticMode) {
            ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
            settle();
        }
        // Once the run holds the link and has read the detector, inside its wait.
        bool probed = false;
        QObject::connect(&window->uclPV7130(), &uclPvif::StsTransmit, window.get(), [&] {
            if (m_probed || !window->downloadCommands().Running() ||
                !window->LinkInstrument().CommFlags())
                return;
            m_probed = true;
            QTimer::singleShot(0, window.get(), [&] {
                const qsizetype boxesBefore = dialogs.shown.size();
                EXPECT_TRUE(writingSetCommands().empty());
                EXPECT_EQ(downloadCommands(), kNoCommands);
                window->setPage().cmdOption_Click(SetCommand::Update);
                window->setPage().cmdOption_Click(SetCommand::DateTimeSet);
                window->downloadCommands().cmdDown_Click(DownCommand::PowerOff);
                const QList<int> ids = dialogs.ids().mid(boxesBefore);
                EXPECT_EQ(ids, (QList<int>{30330, 30330}));
                for (const MessageBoxRequest &box : dialogs.shown.mid(boxesBefore))
                    EXPECT_EQ(box.title, LoadMessage(5310));
                EXPECT_TRUE(screenHas(30330, kLogRed));
                probed = true;
            });
        });
        switch (c.run) {
        case Run::CompleteDownload:
            press(DownCommand::CompleteDownload);
            EXPECT_EQ(serialLogCount(5555), 1);
            break;
        case Run::AutomaticMode:
            ASSERT_TRUE(waitForAutomaticModeEnd());
            break;
        case Run::Update:
            m_probed = true; // not while the detector is read
            press(DownCommand::InstrumentInformation);
            m_probed = false;
            window->LinkInstrument().setUserID(QStringLiteral("U9"));
            window->setPage().cmdOption_Click(SetCommand::Update);
            EXPECT_EQ(dialogs.ids().first(), 5309);
            EXPECT_EQ(dialogs.ids().last(), 5311);
            break;
        }
        EXPECT_TRUE(probed);
        EXPECT_FALSE(dialogs.ids().contains(5347)) << "no question for a refused command";
        EXPECT_EQ(sent("HC,W,"), 0);
        EXPECT_EQ(sent("DW,W,"), c.run == Run::Update ? 1 : 0);
        EXPECT_EQ(sent("RO,W,"), c.run == Run::AutomaticMode ? 1 : 0);
        window.reset();
        sim.reset();
    }
}

// The page commands that wait for a box (a password, a question, a print) are not offered
// while a run holds the link; a click that still arrives opens nothing and says why.
TEST_F(CommandsDuringRunsTest, PageCommandsThatWaitForABoxAreRefusedDuringARun) {
    connect();
    press(DownCommand::CompleteDownload);
    LatestCalPage &calibrations = window->latestCalPage();
    calibrations.ShowLatestCalList();
    ASSERT_GT(calibrations.vfgHistory->Rows(), 1) << "the download stored a calibration";
    calibrations.vfgHistory->SetRow(1);
    QAction *deleteEntry = calibrations.mnuHistDels()->actions().first();
    QAction *deleteLogs = window->dataPage().mnuDelete;
    deleteLogs->setData(QStringLiteral("0 #"));
    storeDataViewLogs();
    window->cmdInst_Click(MenuButton::Data);
    clickTypeFolder(LogType::AlarmTrend);
    window->dataPage().cmdDetail->click();
    QPushButton *printLog = window->dataViewPage().cmdBrowse[BrowseCommand::Print];

    struct Click {
        const char *name;
        std::function<bool()> offered;
        std::function<void()> click;
    };
    const auto displayOffered = [this](DisplayButton button) {
        return [this, button] { return window->setPage().cmdOptionDisp[button]->isEnabled(); };
    };
    const auto displayClick = [this](DisplayButton button) {
        return [this, button] { window->setPage().cmdOptionDisp_Click(button); };
    };
    const Click clicks[] = {
        {"data page delete", [&] { return deleteLogs->isEnabled(); },
         [&] { window->dataPage().mnuDelete_Click(); }},
        {"last calibration delete", [&] { return deleteEntry->isEnabled(); },
         [&] { calibrations.mnuHistDel_Click(); }},
        {"last calibration print", [&] { return calibrations.cmdLastCal->isEnabled(); },
         [&] { calibrations.cmdLastCal_Click(); }},
        {"data view print", [&] { return printLog->isEnabled(); },
         [&] { window->dataViewPage().cmdBrowse_Click(BrowseCommand::Print); }},
        {"set page font", displayOffered(DisplayButton::Font), displayClick(DisplayButton::Font)},
        {"set page trend color", displayOffered(DisplayButton::GraphColorSlot0),
         displayClick(DisplayButton::GraphColorSlot0)},
        {"set page station list", displayOffered(DisplayButton::DetailSettings),
         displayClick(DisplayButton::DetailSettings)},
    };
    for (const Click &c : clicks)
        EXPECT_TRUE(c.offered()) << c.name << " offered before the run";
    bool probed = false;
    QList<QWidget *> modalsOpened;
    QWidget *modalBefore = nullptr; // the download's own progress window, if modal
    QTimer modalWatch;
    modalWatch.setInterval(20);
    QObject::connect(&modalWatch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != modalBefore) {
            modalsOpened.append(modal);
            modal->close();
        }
    });
    atFirstBlock([&] {
        const qsizetype boxesBefore = dialogs.shown.size();
        modalBefore = QApplication::activeModalWidget();
        modalWatch.start();
        for (const Click &c : clicks) {
            SCOPED_TRACE(c.name);
            EXPECT_FALSE(c.offered());
            const size_t linesBefore = logLines(window->downloadPage().rtbLog).size();
            c.click();
            const auto lines = logLines(window->downloadPage().rtbLog);
            ASSERT_EQ(lines.size(), linesBefore + 1);
            EXPECT_EQ(lines.back(), std::make_pair(LoadMessage(30330), kLogRed));
        }
        modalWatch.stop();
        EXPECT_EQ(dialogs.shown.size(), boxesBefore);
        EXPECT_TRUE(modalsOpened.isEmpty());
        probed = true;
    });
    press(DownCommand::CompleteDownload);
    EXPECT_TRUE(probed);
    for (const Click &c : clicks)
        EXPECT_TRUE(c.offered()) << c.name << " offered again once the run ended";
}

struct LostDuringQuestionCase {
    const char *name;
    SetCommand command;
};

// The detector goes while "Update Ready?" is open: Yes sends nothing and says why.
TEST_F(CommandsDuringRunsTest, ADetectorLostWhileTheQuestionIsOpenIsSentNothing) {
    const LostDuringQuestionCase cases[] = {{"update", SetCommand::Update},
                                            {"date/time set", SetCommand::DateTimeSet}};
    for (const LostDuringQuestionCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenBoxDialogs boxes;
        connect();
        press(DownCommand::InstrumentInformation);
        window->LinkInstrument().setUserID(QStringLiteral("U9"));
        boxes.whileOpen = [this](int id) {
            if (id != 5309)
                return;
            sim->kill();
            EXPECT_TRUE(waitFor([this] { return !window->uclPV7130().Connected(); }));
        };
        window->setPage().cmdOption_Click(c.command);
        EXPECT_EQ(boxes.ids(), (QList<int>{5309, 30331}));
        EXPECT_EQ(boxes.shown.last().title, LoadMessage(5310));
        EXPECT_FALSE(screenHasText(5428)) << "no upload began";
        EXPECT_FALSE(screenHasText(30301));
        window.reset();
        sim.reset();
    }
}

// How long a box or chooser is held open during a dump, and the block requests that must
// reach the detector meanwhile: ten times the link's time-out.
constexpr int kBoxHeldMs = 20000;
constexpr int kBlocksWhileOpen = 50;

// A simulator that waits 5 ms before each reply: a dump of a second or more.
const QStringList kSlowReplies{QStringLiteral("--delay"), QStringLiteral("5")};
// A line of 19,200 baud: a block takes 0.27 s, so the dump outlasts a box held open.
const QStringList kSlowLine{QStringLiteral("--baud"), QStringLiteral("19200")};

// One interval trend of 54,001 samples: a table export of it lets the event loop run many
// times.
const char *const kLongTrend = R"({"interval": {"logs": [{"log_no": 1, "user": "U1",
    "station": "LONG", "serial": "L1", "interval": 10, "date": "2024-05-06 11:50:00",
    "gases": [{"name": "CH4", "decimals": 1, "unit": "%LEL", "full": 100,
    "resolution": 0.1, "warning": 10, "alarm": 20, "stel": "FF FF", "twa": "FF FF",
    "ratio": 1.0}],
    "body": [{"samples": {"values": [1.0, 2.5, 4.0], "run": 4, "count": 54001}}]}]}})";

enum class Phase { Dump, Import };

struct EndQuestionCase {
    const char *name; // run, phase and answer
    bool automatic;
    Phase phase; // when the question opens
    int holdMs;  // held open at least this long
    BoxAnswer answer;
};

const EndQuestionCase kEndQuestionCases[] = {
    {"CompleteDownloadDumpNo", false, Phase::Dump, kBoxHeldMs, BoxAnswer::No},
    {"CompleteDownloadDumpYes", false, Phase::Dump, 0, BoxAnswer::Yes},
    {"AutomaticModeWithDataRemovalDumpNo", true, Phase::Dump, kBoxHeldMs, BoxAnswer::No},
    {"AutomaticModeWithDataRemovalDumpYes", true, Phase::Dump, 0, BoxAnswer::Yes},
    {"CompleteDownloadImportNo", false, Phase::Import, 0, BoxAnswer::No},
    {"CompleteDownloadImportYes", false, Phase::Import, 0, BoxAnswer::Yes},
};

// "End ?" asked during a run stays open while the run goes on: the dump keeps asking for
// blocks (for 20 s, a slow line here), an import goes on to its end. No changes
// nothing: the download is stored whole and the automatic mode clears and switches off. Yes
// stops the run, which sends the detector nothing more, and the window closes once it has
// returned, the settings written and the lock released.
class EndQuestionTest : public CommandsDuringRunsTest,
                        public ::testing::WithParamInterface<EndQuestionCase> {};

TEST_P(EndQuestionTest, LetsTheRunGoOnUntilAnswered) {
    const EndQuestionCase &c = GetParam();
    HeldDialogs boxes;
    boxes.held = {5373};
    Setup setup{c.holdMs > 0 ? kSlowLine : kSlowReplies};
    setup.autoLoad = c.automatic;
    setup.autoRemove = c.automatic;
    start(setup);
    const int &blocks = countBlocks();
    int blocksAtOpen = -1;
    int blocksWhileOpen = -1;
    bool exitOffered = false;
    bool openDuringRun = false;
    bool runEndedWhileOpen = false;
    QElapsedTimer held;
    const auto running = [this] { return window->downloadCommands().Running(); };
    const auto importing = [this] {
        return window->downloadCommands().state() == DownloadCommands::State::Importing;
    };
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (blocksAtOpen < 0) {
            if (c.phase == Phase::Dump ? blocks == 0 : !importing())
                return;
            QPushButton *exit = window->controls().cmdInst[MenuButton::Exit];
            exitOffered = exit->isEnabled();
            exit->click();
            openDuringRun = boxes.isOpen(5373) && window->isVisible() && running();
            blocksAtOpen = blocks;
            held.start();
        }
        if (!boxes.isOpen(5373) || held.elapsed() < c.holdMs)
            return;
        if (c.phase == Phase::Dump ? blocks - blocksAtOpen < kBlocksWhileOpen
                                   : c.answer == BoxAnswer::No && running())
            return;
        blocksWhileOpen = blocks - blocksAtOpen;
        runEndedWhileOpen = !running();
        boxes.answer(5373, c.answer);
    });
    watcher.start();
    if (c.automatic) {
        ASSERT_TRUE(waitForAutomaticModeEnd());
    } else {
        ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
        settle();
        press(DownCommand::CompleteDownload);
    }
    EXPECT_TRUE(waitFor([&] { return !boxes.isOpen(5373); }, 90000));
    watcher.stop();
    const bool closes = c.answer == BoxAnswer::Yes;
    EXPECT_TRUE(exitOffered);
    EXPECT_TRUE(openDuringRun);
    EXPECT_EQ(boxes.ids(), QList<int>{5373});
    if (c.phase == Phase::Dump) {
        EXPECT_GE(blocksWhileOpen, kBlocksWhileOpen);
    } else {
        EXPECT_EQ(runEndedWhileOpen, !closes) << "the import went on to its end";
    }
    EXPECT_TRUE(waitFor([this, closes] { return window->isVisible() != closes; }, 5000));
    EXPECT_EQ(window->databaseLock().isLocked(), !closes);
    if (closes) {
        EXPECT_TRUE(readFile(SettingsFilePath()).contains("Execute Count"));
    }
    EXPECT_EQ(serialLog().contains(LoadMessage(30333)), closes);
    // Stored whole after No; after Yes during the dump nothing stored. Nothing cleared,
    // nothing switched off after Yes.
    if (!closes || c.phase == Phase::Dump) {
        EXPECT_EQ(storedTypes().empty(), closes);
    }
    const bool switchedOff = c.automatic && !closes;
    EXPECT_EQ(sent("XC,W,") > 0, switchedOff);
    EXPECT_EQ(sent("RO,W,") > 0, switchedOff);
}

INSTANTIATE_TEST_SUITE_P(Runs, EndQuestionTest, ::testing::ValuesIn(kEndQuestionCases),
                         [](const ::testing::TestParamInfo<EndQuestionCase> &info) {
                             return std::string(info.param.name);
                         });

// A table export started on the Data View page during a dump shows a progress window of its
// own: the download keeps its window, its progress text and its Cancel, which still cancels.
TEST_F(CommandsDuringRunsTest, AnExportDuringADumpLeavesTheDownloadItsProgressWindow) {
    connect();
    storeDataViewLogs();
    window->cmdInst_Click(MenuButton::Data);
    clickTypeFolder(LogType::AlarmTrend);
    window->dataPage().cmdDetail->click();
    const QString exported = path(QStringLiteral("alarm.csv"));
    dialogs.chosen = {exported, 1};
    const std::string storedBefore = storedTypes();

    // The export at the first block; at the block after it, the download's Cancel.
    QPointer<frmUpload> download;
    QString lastBlock;
    int blocks = 0;
    bool cancelOffered = false;
    const auto exportNow = [&] {
        download = window->Upload().Form();
        ASSERT_NE(download, nullptr);
        window->dataViewPage().cmdBrowse[BrowseCommand::Export]->click();
        EXPECT_TRUE(QFileInfo::exists(exported));
    };
    const auto cancelNow = [&] {
        ASSERT_NE(download, nullptr);
        EXPECT_EQ(window->Upload().Form(), download.data());
        EXPECT_EQ(download->windowTitle(), LoadMessage(6056));
        EXPECT_TRUE(download->isVisible());
        // The block just read shows, at the progress window's own pace.
        EXPECT_TRUE(
            waitFor([&] { return download && download->lblUpload()->text() == lastBlock; }, 2000));
        ASSERT_NE(download, nullptr);
        QPushButton *cancel = download->cmdUpload();
        cancelOffered = cancel->isVisible() && cancel->isEnabled();
        cancel->click();
    };
    QObject::connect(&window->uclPV7130(), &uclPvif::DumpMessage, window.get(),
                     [&](const QString &text) {
                         if (!text.startsWith(QStringLiteral("Get FLASH Image ")))
                             return;
                         lastBlock = text;
                         ++blocks;
                         if (blocks == 1)
                             QTimer::singleShot(0, window.get(), exportNow);
                         else if (blocks == 2)
                             QTimer::singleShot(0, window.get(), cancelNow);
                     });
    press(DownCommand::CompleteDownload);
    EXPECT_TRUE(cancelOffered);
    EXPECT_EQ(window->downloadCommands().state(), DownloadCommands::State::Canceled);
    EXPECT_EQ(storedTypes(), storedBefore) << "the canceled download stored nothing";
    EXPECT_EQ(window->Upload().Form(), nullptr);
    EXPECT_EQ(dialogs.ids(), QList<int>{}) << "no failure told";
}

// The export's Save As opened during a dump stays open while the dump goes on; the file
// chosen then is written, and the download is stored.
TEST_F(CommandsDuringRunsTest, SaveAsOpenDuringADumpLetsItGoOn) {
    HeldDialogs boxes;
    boxes.holdChooser = true;
    connect({kSlowLine});
    storeDataViewLogs();
    window->cmdInst_Click(MenuButton::Data);
    clickTypeFolder(LogType::AlarmTrend);
    window->dataPage().cmdDetail->click();
    const QString exported = path(QStringLiteral("alarm.csv"));
    const std::string storedBefore = storedTypes();
    const int &blocks = countBlocks();
    int blocksAtOpen = -1;
    int blocksWhileOpen = -1;
    QElapsedTimer held;
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (blocksAtOpen < 0) {
            if (blocks == 0)
                return;
            window->dataViewPage().cmdBrowse[BrowseCommand::Export]->click();
            EXPECT_TRUE(boxes.chooserOpen());
            blocksAtOpen = blocks;
            held.start();
            return;
        }
        if (!boxes.chooserOpen() || held.elapsed() < kBoxHeldMs ||
            blocks - blocksAtOpen < kBlocksWhileOpen)
            return;
        blocksWhileOpen = blocks - blocksAtOpen;
        boxes.choose({exported, 1});
    });
    watcher.start();
    press(DownCommand::CompleteDownload);
    watcher.stop();
    EXPECT_GE(blocksWhileOpen, kBlocksWhileOpen);
    EXPECT_FALSE(boxes.chooserOpen());
    EXPECT_TRUE(QFileInfo(exported).size() > 0);
    EXPECT_NE(storedTypes(), storedBefore) << "the download stored its logs";
    EXPECT_EQ(boxes.ids(), QList<int>{}) << "no failure told";
}

// "End ?" answered Yes while a long table is written stops the export, its file as before,
// and the window unloads (settings written, lock released) only once it has returned.
TEST_F(CommandsDuringRunsTest, EndAnsweredYesDuringAnExportStopsItBeforeTheWindowUnloads) {
    load();
    const ImportRun run = RunImports(BuildImage(QString::fromUtf8(kLongTrend)),
                                     std::make_shared<clsInstrument>(), ProgramStoreContext());
    ASSERT_TRUE(run.EveryImportSucceeded());
    window->dataPage().setLogTreeStale(true);
    window->cmdInst_Click(MenuButton::Data);
    clickTypeFolder(LogType::IntervalTrend);
    window->dataPage().cmdDetail->click();
    window->dataViewPage().optBrowse[BrowseView::Table]->setChecked(true);
    const QString exported = path(QStringLiteral("long.csv"));
    writeFile(exported, "old");
    dialogs.chosen = {exported, 1};

    bool exporting = false;
    bool askedWhileExporting = false;
    bool unloadedWhileExporting = true;
    QTimer::singleShot(0, window.get(), [&] {
        askedWhileExporting = exporting;
        window->close();
        unloadedWhileExporting = !window->isVisible() || !window->databaseLock().isLocked() ||
                                 QFileInfo::exists(SettingsFilePath());
    });
    exporting = true;
    window->dataViewPage().cmdBrowse[BrowseCommand::Export]->click();
    exporting = false;
    EXPECT_TRUE(askedWhileExporting);
    EXPECT_FALSE(unloadedWhileExporting);
    EXPECT_EQ(dialogs.ids(), QList<int>({5307, 5373}));
    EXPECT_EQ(readFile(exported), QByteArray("old"));
    EXPECT_TRUE(waitFor([this] { return !window->isVisible(); }, 5000));
    EXPECT_FALSE(window->databaseLock().isLocked());
    EXPECT_TRUE(readFile(SettingsFilePath()).contains("Execute Count"));
    EXPECT_EQ(logLines(window->downloadPage().rtbLog).back().first, LoadMessage(30333));
}

} // namespace
} // namespace tq::test
