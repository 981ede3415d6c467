// What the user can do while a run holds the link, against the detector simulator: the
// commands that write to the detector are not offered and a click that still arrives is
// refused in words; Exit ends the run or lets it go on; an export keeps out of the
// download's progress window.
#include "download_fixture.h"

#include "core/program_state.h"
#include "core/settings_file.h"
#include "ui/dataview/data_view_page.h"

#include <QEventLoop>
#include <QFileInfo>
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
    // Runs `probe` once, inside the nested wait of the run, at the first flash block the
    // link asks for.
    void atFirstBlock(const std::function<void()> &probe) {
        QObject::connect(&window->uclPV7130(), &uclPvif::DumpMessage, window.get(),
                         [this, probe](const QString &text) {
                             if (m_probed || !text.startsWith(QStringLiteral("Get FLASH Image ")))
                                 return;
                             m_probed = true;
                             QTimer::singleShot(0, window.get(), probe);
                         });
    }
    // How often the simulator received a command beginning with `prefix`.
    qsizetype sent(const char *prefix) const {
        qsizetype count = 0;
        for (const QString &command : sim->commands())
            count += command.startsWith(QLatin1String(prefix)) ? 1 : 0;
        return count;
    }
    bool waitForAutomaticModeEnd() {
        return waitFor([this] { return screenHasText(5410) || screenHasText(5411); }, 60000);
    }

    bool m_probed = false;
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

struct ExitCase {
    const char *name;
    bool automatic;
    BoxAnswer answer;
};

// Exit during a download asks "End ?" once. The dump waits while the question is open
// (longer here than the link's time-out) and goes on whole after No; Yes cancels the run,
// which sends the detector nothing more, and the window closes once the run has returned,
// the settings written and the lock released.
TEST_F(CommandsDuringRunsTest, ExitDuringADownloadEndsItOrLetsItGoOn) {
    const ExitCase cases[] = {
        {"complete download, no", false, BoxAnswer::No},
        {"complete download, yes", false, BoxAnswer::Yes},
        {"automatic mode with data removal, yes", true, BoxAnswer::Yes},
    };
    for (const ExitCase &c : cases) {
        SCOPED_TRACE(c.name);
        m_probed = false;
        OpenBoxDialogs boxes;
        boxes.answers = {c.answer};
        boxes.whileOpen = [](int id) {
            if (id != 5373)
                return;
            QEventLoop box;
            QTimer::singleShot(2500, &box, &QEventLoop::quit);
            box.exec();
        };
        Setup setup;
        setup.autoLoad = c.automatic;
        setup.autoRemove = c.automatic;
        start(setup);
        bool exitOffered = false;
        atFirstBlock([&] {
            QPushButton *exit = window->controls().cmdInst[MenuButton::Exit];
            exitOffered = exit->isEnabled();
            exit->click();
            EXPECT_TRUE(window->isVisible()) << "not while the run is on the stack";
        });
        if (c.automatic) {
            ASSERT_TRUE(waitForAutomaticModeEnd());
        } else {
            ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
            settle();
            press(DownCommand::CompleteDownload);
        }
        const bool closes = c.answer == BoxAnswer::Yes;
        EXPECT_TRUE(exitOffered);
        EXPECT_EQ(boxes.ids(), QList<int>{5373});
        EXPECT_TRUE(waitFor([this, closes] { return window->isVisible() != closes; }, 5000));
        EXPECT_EQ(window->databaseLock().isLocked(), !closes);
        EXPECT_EQ(readFile(SettingsFilePath()).contains("Execute Count"), closes);
        EXPECT_EQ(serialLog().contains(LoadMessage(30333)), closes);
        // Downloaded whole and stored after No; after Yes nothing stored, nothing cleared,
        // nothing switched off.
        EXPECT_EQ(storedTypes().empty(), closes);
        EXPECT_EQ(sent("XC,W,"), 0);
        EXPECT_EQ(sent("RO,W,"), 0);
        window.reset();
        sim.reset();
        QFile::remove(Globals().DatabasePath);
        QFile::remove(path(QStringLiteral("SerialLog.log")));
    }
}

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

} // namespace
} // namespace tq::test
