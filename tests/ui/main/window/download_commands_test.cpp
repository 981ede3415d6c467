// The Download page's commands, pressed against the detector simulator.
#include "download_fixture.h"

#include "core/program_state.h"

#include <QEvent>
#include <QRegularExpression>

namespace tq {
namespace {

using test::DownloadWindowTest;
using test::kAllCommands;
using test::kFirstCommands;
using test::kNoCommands;

// Every family of the full image, by Types: interval trend, alarm trend, calibration
// history, alarm events, trouble events, power events, bar-hole trend, snapshot, sensor
// change.
const std::string kEveryType = "1|2\n2|3\n3|1\n5|2\n6|1\n7|1\n9|1\n11|2\n12|1";

// What the progress window showed each time it was painted.
class ProgressTexts : public QObject {
public:
    ProgressTexts() { qApp->installEventFilter(this); }
    ~ProgressTexts() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            if (const auto *form = qobject_cast<frmUpload *>(watched))
                texts << form->lblUpload()->text();
        return false;
    }
    QStringList texts;
};

class DownloadCommandsTest : public DownloadWindowTest {
protected:
    bool anyRedLine() const {
        for (const auto &[text, color] : screenLines())
            if (color == kLogRed)
                return true;
        return false;
    }
};

TEST_F(DownloadCommandsTest, CommandsFollowTheConnectionAndEachCommand) {
    start({});
    EXPECT_EQ(downloadCommands(), kNoCommands);
    ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
    EXPECT_EQ(downloadCommands(), kFirstCommands);
    // Download Logger Data and Clear Logger Data come only with a detector that was read.
    press(DownCommand::InstrumentInformation);
    EXPECT_TRUE(screenHas(5415, kLogGreen));
    EXPECT_EQ(downloadCommands(), kAllCommands);
    press(DownCommand::DownloadLoggerData);
    EXPECT_EQ(downloadCommands(), kAllCommands);
    EXPECT_EQ(storedTypes(), kEveryType);
    press(DownCommand::ClearLoggerData);
    EXPECT_TRUE(screenHas(5434, kLogGreen));
    EXPECT_TRUE(sim->commands().contains(QStringLiteral("XC,W,")));
    EXPECT_EQ(downloadCommands(), kAllCommands);
    EXPECT_FALSE(anyRedLine());
    EXPECT_EQ(window->Upload().Form(), nullptr);
    // After a power-off nothing is available until the next connection.
    press(DownCommand::PowerOff);
    EXPECT_TRUE(poweredOff());
    EXPECT_EQ(downloadCommands(), kNoCommands);
    EXPECT_TRUE(window->controls().cmdInst[MenuButton::Exit]->isEnabled());
}

TEST_F(DownloadCommandsTest, CompleteDownloadStoresEveryFamily) {
    connect();
    press(DownCommand::CompleteDownload);
    EXPECT_EQ(storedTypes(), kEveryType);
    EXPECT_TRUE(window->downloadCommands().LastDownloadImportedAll());
    for (int complete : {5415, 5420, 5469, 5425, 5449, 5454, 5459})
        EXPECT_TRUE(screenHas(complete, kLogGreen)) << complete;
    EXPECT_FALSE(anyRedLine());
    EXPECT_EQ(serialLogCount(5554), 1);
    EXPECT_EQ(serialLogCount(5555), 1);
    EXPECT_EQ(downloadCommands(), kAllCommands);
    EXPECT_EQ(window->Upload().Form(), nullptr);
}

TEST_F(DownloadCommandsTest, CancelInTheProgressWindowEndsTheCompleteDownload) {
    for (const test::CompleteDownloadStep &c : test::CompleteDownloadSteps()) {
        SCOPED_TRACE(c.name);
        connect();
        c.atFirstSign(window->uclPV7130(), [this] {
            if (frmUpload *form = window->Upload().Form(); form && !form->Canceled())
                form->cmdUpload()->click();
        });
        press(DownCommand::CompleteDownload);
        EXPECT_EQ(serialLogCount(5554), 1);
        EXPECT_EQ(serialLogCount(5555), 1);
        EXPECT_FALSE(screenHasText(5466));
        expectCanceledAt(c);
    }
}

// Frames and blocks the simulator answers before the first flash block of a complete
// download, read from the frame log of a complete download.
int answersBeforeTheDump(const QString &simulatorLog) {
    int answers = 0;
    for (const QString &line : QString::fromUtf8(test::readFile(simulatorLog)).split('\n')) {
        if (line.contains(QLatin1String(" TX block")))
            return answers;
        if (line.contains(QLatin1String(" TX ")))
            ++answers;
    }
    return -1;
}

struct RetryCase {
    const char *name;
    bool secondTimeout;
};

TEST_F(DownloadCommandsTest, ABlockTimeOutIsTriedOnceMore) {
    // A complete download that logs its frames tells when the first block is asked for.
    const QString frameLog = path(QStringLiteral("frames.log"));
    connect({{QStringLiteral("--log"), frameLog}});
    press(DownCommand::CompleteDownload);
    // A few blocks in, so that an extra poll or resent reply of a loaded machine still
    // leaves the fault on a block.
    const int faultyBlock = answersBeforeTheDump(frameLog) + 4;
    ASSERT_GT(faultyBlock, 4);
    window.reset();
    sim.reset();
    QFile::remove(Globals().DatabasePath);
    Globals() = ProgramState();

    const RetryCase cases[] = {{"one time-out", false}, {"two time-outs", true}};
    for (const RetryCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A negative answer to one block leaves it short, so it times out once; a block that
        // is never answered times out on both attempts.
        const QStringList fault =
            c.secondTimeout ? QStringList{QStringLiteral("--drop-block"), QStringLiteral("0")}
                            : QStringList{QStringLiteral("--nak"), QString::number(faultyBlock)};
        connect({fault});
        ProgressTexts progress;
        press(DownCommand::CompleteDownload);
        EXPECT_TRUE(progress.texts.contains(QStringLiteral("One more time !")));
        EXPECT_EQ(serialLog().count(QStringLiteral("= timeout =")), c.secondTimeout ? 2 : 1);
        EXPECT_EQ(screenHas(5466, kLogRed), c.secondTimeout);
        EXPECT_EQ(storedTypes(), c.secondTimeout ? std::string() : kEveryType);
        EXPECT_EQ(downloadCommands(), c.secondTimeout ? kFirstCommands : kAllCommands);
        window.reset();
        sim.reset();
        QFile::remove(Globals().DatabasePath);
    }
}

struct QuestionCase {
    const char *name;
    DownCommand command;
    int question;
    const char *detectorCommand; // what a Yes would have sent
};

// "No" sends nothing and leaves the commands and the log as they were; not even the clock
// warning is shown.
TEST_F(DownloadCommandsTest, NoToTheClearOrPowerOffQuestionSendsNothing) {
    connect();
    press(DownCommand::InstrumentInformation);
    window->LinkInstrument().setSysDateOffset(Date(2.0));
    const QuestionCase cases[] = {{"clear", DownCommand::ClearLoggerData, 5343, "XC,W,"},
                                  {"power off", DownCommand::PowerOff, 5347, "RO,W,"}};
    for (const QuestionCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto linesBefore = screenLines();
        const QStringList sentBefore = sim->commands();
        dialogs.answers = {BoxAnswer::No};
        press(c.command);
        EXPECT_EQ(dialogs.shown.last().messageId, c.question);
        EXPECT_EQ(dialogs.shown.last().title, LoadMessage(c.question + 1));
        settle(200);
        EXPECT_EQ(sim->commands(), sentBefore);
        EXPECT_FALSE(sim->commands().contains(QLatin1String(c.detectorCommand)));
        EXPECT_EQ(screenLines(), linesBefore);
        EXPECT_EQ(downloadCommands(), kAllCommands);
    }
}

struct ClearEndCase {
    const char *name;
    QStringList simulatorOptions;
    QByteArray settings; // more lines of the settings file
    int screen;          // the words in red
    int serialLog;       // the clear's closing line
    bool detectorCleared;
    bool connectedAfter;
    // Late answers to the confirm's re-sends, out before the next command.
    int lateAnswersMs = 0;
    // The serial log tells why, beside its closing line.
    QString why{};
};

// A clear that the detector did not confirm is told as what happened: refused (it answered
// NAK), or not known (its answer came too late or not at all, or the line ended after it took
// the command, whether or not the confirm could still be sent), never as done or failed. The
// detector holds what no download stored meanwhile: no clear is offered until a download has
// stored every log, or until the next connection.
TEST_F(DownloadCommandsTest, AClearThatIsNotConfirmedIsToldAsWhatHappened) {
    const ClearEndCase cases[] = {
        // The clear arrives, and the converter goes before the detector takes it in.
        {"line lost before any answer",
         {QStringLiteral("--pull-cable-at"), QStringLiteral("XC,W")},
         {},
         30371,
         30372,
         false,
         false},
        // Past the confirm's two seconds and three re-sends.
        {"confirm answered late",
         {QStringLiteral("--late"), QStringLiteral("XC,C=8500")},
         {},
         30371,
         30372,
         true,
         true,
         8000},
        // The third answer is the clear's, after the connect poll's and the serial-number
        // read's that proves the detector.
        {"refused", {QStringLiteral("--nak"), QStringLiteral("3")}, {}, 30373, 30374, false, true},
        // The confirm waits a second after the answer; the converter goes meanwhile.
        {"converter gone before the confirm",
         {QStringLiteral("--pull-cable-after-answer"), QStringLiteral("XC,W")},
         "Delay\t10\r\n",
         30375,
         30376,
         false,
         false,
         0,
         QStringLiteral("<<< Not connected: XC,C, >>>")},
        {"line lost after the confirm left",
         {QStringLiteral("--pull-cable-at"), QStringLiteral("XC,C")},
         {},
         30375,
         30376,
         false,
         false},
    };
    for (const ClearEndCase &c : cases) {
        SCOPED_TRACE(c.name);
        Setup setup{c.simulatorOptions};
        setup.settings = c.settings;
        connect(setup);
        ASSERT_TRUE(window->uclPV7130().ReplyReceived());
        window->downloadCommands().cmdDown_Click(DownCommand::ClearLoggerData);
        EXPECT_TRUE(screenHas(5433, kLogGreen));
        EXPECT_TRUE(screenHas(c.screen, kLogRed));
        for (int other : {5434, 5435, 30371, 30373, 30375})
            EXPECT_EQ(screenHasText(other), other == c.screen) << other;
        const QString log = serialLog();
        EXPECT_TRUE(log.contains(LoadMessage(c.serialLog)));
        for (int other : {5557, 5558, 5559, 30372, 30374, 30376})
            EXPECT_EQ(log.contains(LoadMessage(other)), other == c.serialLog) << other;
        EXPECT_TRUE(c.why.isEmpty() || log.contains(c.why)) << c.why.toStdString();
        // What the detector did: a late answer's clear is done by the time it answers.
        if (c.detectorCleared) {
            waitFor([this] { return sim->events().contains(QStringLiteral("data clear")); }, 15000);
        }
        settle(c.lateAnswersMs);
        EXPECT_EQ(sim->events().contains(QStringLiteral("data clear")), c.detectorCleared);
        EXPECT_EQ(window->uclPV7130().Connected(), c.connectedAfter);
        if (c.connectedAfter) {
            // Reading the detector again offers no clear; a download that stores every log
            // does.
            press(DownCommand::InstrumentInformation);
            EXPECT_EQ(downloadCommands(), test::kAllButClearCommands);
            press(DownCommand::DownloadLoggerData);
            EXPECT_EQ(downloadCommands(), kAllCommands);
            EXPECT_EQ(sim->commands().count(QStringLiteral("XC,W,")), 1);
        } else {
            EXPECT_EQ(downloadCommands(), kNoCommands);
            EXPECT_TRUE(
                window->downloadPage().chkAutoLoad[AutoLoadBox::AutomaticDownload]->isEnabled());
        }
        window.reset();
        sim.reset();
        QFile::remove(path(QStringLiteral("SerialLog.log")));
    }
}

// A complete download that fails as the line drops: the automatic-mode boxes take clicks
// again at once, and the mode can be switched on for the next detector.
TEST_F(DownloadCommandsTest, AfterADownloadThatLostTheLineTheAutomaticModeCanBeSwitched) {
    connect({{QStringLiteral("--pull-cable-after"), QStringLiteral("1")}});
    press(DownCommand::CompleteDownload);
    ASSERT_TRUE(waitFor([this] { return !window->uclPV7130().Connected(); }));
    EXPECT_TRUE(screenHas(5416, kLogRed) || screenHas(5417, kLogRed));
    QCheckBox *download = window->downloadPage().chkAutoLoad[AutoLoadBox::AutomaticDownload];
    ASSERT_TRUE(download->isEnabled());
    download->click();
    EXPECT_EQ(dialogs.shown.last().messageId, 5303);
    EXPECT_TRUE(Globals().AutoLoadMode);
    EXPECT_TRUE(download->isChecked());
    EXPECT_TRUE(window->downloadPage().chkAutoLoad[AutoLoadBox::AutomaticDataRemoval]->isEnabled());
    EXPECT_EQ(downloadCommands(), kNoCommands);
}

// The pages are filled once the latest calibration has been read, so no reply of the
// detector arrives after they show the instrument.
TEST_F(DownloadCommandsTest, InstrumentPagesAreFilledAfterTheLastReply) {
    connect();
    QLabel *serialNumber = control<QLabel>("lblInst_3");
    int repliesAfterFilling = 0;
    QObject::connect(&window->uclPV7130(), &uclPvif::StsTransmit, window.get(), [&] {
        if (!serialNumber->text().isEmpty())
            ++repliesAfterFilling;
    });
    press(DownCommand::InstrumentInformation);
    EXPECT_FALSE(serialNumber->text().isEmpty());
    EXPECT_EQ(repliesAfterFilling, 0);
    EXPECT_TRUE(sim->commands().contains(QStringLiteral("SO,R,")));
}

// A read that fails has emptied the instrument: the pages show nothing of the detector, and
// nothing can be written to it until a read succeeds.
TEST_F(DownloadCommandsTest, AFailedReadLeavesNothingShownOrToWrite) {
    connect();
    press(DownCommand::InstrumentInformation);
    QLabel *serialNumber = window->downloadPage().lblStatus[StatusLabel::SerialNo];
    ASSERT_FALSE(serialNumber->text().isEmpty());
    ASSERT_EQ(writingSetCommands().size(), 3u);
    bool canceled = false;
    QObject::connect(&window->uclPV7130(), &uclPvif::StsTransmit, window.get(), [&] {
        if (!std::exchange(canceled, true))
            window->downloadCommands().progressCancel();
    });
    press(DownCommand::InstrumentInformation);
    EXPECT_TRUE(screenHas(5462, kLogRed));
    EXPECT_TRUE(serialNumber->text().isEmpty());
    EXPECT_TRUE(control<QLabel>("lblInst_3")->text().isEmpty());
    EXPECT_TRUE(writingSetCommands().empty());
    // The download commands are as before the command.
    EXPECT_EQ(downloadCommands(), kAllCommands);
}

// Clear Logger Data erases the detector's only copy of its logs: a download that did not
// store every log leaves it off, reading the detector again does not bring it back, and a
// later download that stores every log does.
TEST_F(DownloadCommandsTest, ClearLoggerDataWaitsForADownloadThatStoredEveryLog) {
    connect();
    const auto refuseStores = [](bool refuse) {
        test::Sqlite(Globals().DatabasePath,
                     refuse
                         ? QStringLiteral("create trigger refuse before insert on Log_Head begin "
                                          "select raise(abort, 'refused'); end;")
                         : QStringLiteral("drop trigger refuse;"));
    };
    const test::Commands &allButClear = test::kAllButClearCommands;
    refuseStores(true);
    press(DownCommand::CompleteDownload);
    EXPECT_FALSE(window->downloadCommands().LastDownloadImportedAll());
    EXPECT_EQ(downloadCommands(), allButClear);
    press(DownCommand::InstrumentInformation);
    EXPECT_EQ(downloadCommands(), allButClear);

    refuseStores(false);
    press(DownCommand::DownloadLoggerData);
    EXPECT_TRUE(window->downloadCommands().LastDownloadImportedAll());
    EXPECT_EQ(storedTypes(), kEveryType);
    EXPECT_EQ(downloadCommands(), kAllCommands);

    // The next download that stores nothing takes it away again.
    refuseStores(true);
    press(DownCommand::DownloadLoggerData);
    EXPECT_EQ(downloadCommands(), allButClear);
    EXPECT_FALSE(sim->commands().contains(QStringLiteral("XC,W,")));
}

struct ProgressCase {
    DownCommand command;
    // The label at the first reply; 0 where the flash download has already written its
    // progress there.
    int label;
    bool cancelButton;
};

// Each command shows the progress window titled "Download", with the label and Cancel
// button of the busy state it stored.
TEST_F(DownloadCommandsTest, TheProgressWindowFollowsTheCommandsBusyState) {
    connect();
    press(DownCommand::InstrumentInformation);
    const ProgressCase cases[] = {{DownCommand::InstrumentInformation, 6004, false},
                                  {DownCommand::CompleteDownload, 6004, true},
                                  {DownCommand::DownloadLoggerData, 0, true}};
    for (const ProgressCase &c : cases) {
        SCOPED_TRACE(int(c.command));
        QString title;
        QString label;
        bool cancelButton = false;
        const QMetaObject::Connection seen =
            QObject::connect(&window->uclPV7130(), &uclPvif::StsTransmit, window.get(), [&] {
                const frmUpload *form = window->Upload().Form();
                if (!form || !title.isEmpty())
                    return;
                title = form->windowTitle();
                label = form->lblUpload()->text();
                cancelButton = form->cmdUpload()->isVisible();
            });
        press(c.command);
        QObject::disconnect(seen);
        EXPECT_EQ(title, LoadMessage(6056));
        if (c.label != 0) {
            EXPECT_EQ(label, LoadMessage(c.label));
        }
        EXPECT_EQ(cancelButton, c.cancelButton);
    }
}

} // namespace
} // namespace tq
