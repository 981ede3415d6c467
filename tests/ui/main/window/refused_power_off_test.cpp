// A detector that does not take the power-off, by command and in the automatic mode, against
// the detector simulator: the window tells it, the link polls the line again and the detector
// that answers is served as a new connection; the automatic mode does not download it again
// while it stays on the line, and watches it meanwhile. A detector removed during a run has
// left the line: nothing was refused.
#include "download_fixture.h"

#include "core/program_state.h"
#include "ui/main/status_lamp.h"

#include <QTimer>

namespace tq::test {
namespace {

const QString kPowerOff = QStringLiteral("RO,W,");
const QString kConnectPoll = QStringLiteral("RC,R,");
const QString kSerialRead = QStringLiteral("IN,R,");
const Commands kPowerOffOnly{DownCommand::PowerOff};

class RefusedPowerOffTest : public DownloadWindowTest {
protected:
    static Setup ignoring(bool automatic) {
        Setup setup{{QStringLiteral("--ignore-power-off")}};
        setup.autoLoad = automatic;
        return setup;
    }

    QColor lamp(Lamp which) const { return window->downloadPage().shpStatus[which]->colors().fill; }

    // What the detector received after the last power-off it was sent.
    QStringList sinceLastPowerOff() const {
        const QStringList commands = sim->commands();
        const qsizetype last = commands.lastIndexOf(kPowerOff);
        return last < 0 ? QStringList() : commands.mid(last + 1);
    }

    // On the screen in red; in the serial log the power-off failed, never finished.
    void expectRefusalTold() const {
        EXPECT_TRUE(screenHas(5408, kLogRed));
        EXPECT_TRUE(screenHas(30327, kLogRed));
        const QString log = serialLog();
        EXPECT_TRUE(log.contains(LoadMessage(30326)));
        EXPECT_FALSE(log.contains(LoadMessage(5507)));
    }

    // A connect poll reaches the detector within a few seconds, and it is connected again.
    void expectPolledAndConnected() {
        EXPECT_TRUE(waitFor([this] { return sinceLastPowerOff().contains(kConnectPoll); }, 5000))
            << "no connect poll after the refused power-off";
        ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }, 5000));
        settle();
        EXPECT_EQ(lamp(Lamp::SerialPort), kLampOnColors.fill);
        EXPECT_EQ(lamp(Lamp::Connect), kLampOnColors.fill);
    }

    // The automatic mode ran through on a detector that refuses the power-off, which then
    // answered again and was found served: the log says so and Power Off is offered.
    void servedAndStillOn(const Setup &setup) {
        start(setup);
        ASSERT_TRUE(waitFor([this] { return !sinceLastPowerOff().isEmpty(); }, 90000));
        expectRefusalTold();
        ASSERT_NO_FATAL_FAILURE(expectPolledAndConnected());
        ASSERT_TRUE(waitFor([this] { return screenHas(30328, kLogRed); }, 5000));
        settle();
        EXPECT_EQ(downloadCommands(), kPowerOffOnly);
    }

    qsizetype screenCount(int message) const {
        qsizetype count = 0;
        for (const auto &[text, color] : screenLines())
            count += text.trimmed() == LoadMessage(message).trimmed() ? 1 : 0;
        return count;
    }
};

TEST_F(RefusedPowerOffTest, ByCommandTheFirstCommandsComeBack) {
    connect(ignoring(false));
    press(DownCommand::PowerOff);
    ASSERT_EQ(sim->commands().count(kPowerOff), 4) << "one power-off and its three re-sends";
    expectRefusalTold();
    // Not connected until the detector answers again; the port is still there.
    EXPECT_EQ(downloadCommands(), kNoCommands);
    EXPECT_EQ(lamp(Lamp::SerialPort), kLampOnColors.fill);
    EXPECT_EQ(lamp(Lamp::Connect), kLampOffColors.fill);
    EXPECT_TRUE(window->controls().cmdInst[MenuButton::Exit]->isEnabled());

    ASSERT_NO_FATAL_FAILURE(expectPolledAndConnected());
    EXPECT_EQ(downloadCommands(), kFirstCommands);
    EXPECT_TRUE(screenHas(5432, kLogBlue));
    press(DownCommand::InstrumentInformation);
    EXPECT_TRUE(screenHas(5415, kLogGreen));
    EXPECT_EQ(downloadCommands(), kAllCommands);
}

// A detector stuck sending the flash block it was asked for never answers again: the
// power-off pressed after the download was canceled finds the line out of order, no read
// proves it in order, and the power-off never leaves. It is told as not sent, never as
// refused.
TEST_F(RefusedPowerOffTest, ByCommandAPowerOffThatNeverLeftIsToldAsNotSent) {
    Setup setup{{QStringLiteral("--endless-block"), QStringLiteral("0")}};
    // A short time-out, so that the busy line is given up on sooner.
    setup.settings = "Timeout\t1\r\n";
    connect(setup);
    const CompleteDownloadStep &loggerStep = CompleteDownloadSteps().back();
    ASSERT_FALSE(loggerStep.instrumentStep);
    loggerStep.atFirstSign(window->uclPV7130(), [this] {
        if (frmUpload *form = window->Upload().Form(); form && !form->Canceled())
            form->cmdUpload()->click();
    });
    press(DownCommand::CompleteDownload);
    ASSERT_TRUE(window->Upload().Canceled());
    // Canceled, the download is not read again, nor said to have failed.
    EXPECT_EQ(serialLog().count(LoadMessage(5569).section(QLatin1Char('('), 0, 0)), 1);
    EXPECT_FALSE(screenHasText(5466));
    press(DownCommand::PowerOff);
    EXPECT_TRUE(screenHas(5408, kLogRed));
    EXPECT_TRUE(screenHas(30377, kLogRed));
    EXPECT_FALSE(screenHasText(30327));
    const QString log = serialLog();
    EXPECT_TRUE(log.contains(LoadMessage(30378)));
    EXPECT_FALSE(log.contains(LoadMessage(30326)));
    EXPECT_FALSE(sim->commands().contains(kPowerOff));
    EXPECT_FALSE(poweredOff());
}

// A close asked while the power-off goes unanswered is refused in a box that stays open while
// the power-off goes on to its end; the window stays and holds the lock.
TEST_F(RefusedPowerOffTest, TheRefusalToCloseDoesNotHoldThePowerOff) {
    HeldDialogs boxes;
    boxes.held = {30332};
    connect(ignoring(false));
    bool refusedDuringPowerOff = false;
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (refusedDuringPowerOff ||
            window->downloadCommands().state() != DownloadCommands::State::PoweringOff ||
            !sim->commands().contains(kPowerOff))
            return;
        window->close();
        refusedDuringPowerOff = boxes.isOpen(30332);
    });
    watcher.start();
    press(DownCommand::PowerOff);
    watcher.stop();
    EXPECT_TRUE(refusedDuringPowerOff);
    EXPECT_TRUE(boxes.isOpen(30332)) << "the power-off ended while the refusal was open";
    EXPECT_EQ(sim->commands().count(kPowerOff), 4);
    expectRefusalTold();
    boxes.answer(30332, BoxAnswer::Ok);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->databaseLock().isLocked());
}

TEST_F(RefusedPowerOffTest, TheAutomaticModeServesTheDetectorOnceUntilItLeaves) {
    Setup setup = ignoring(true);
    setup.link = link();
    // Exit and the close box during the automatic power-off are refused at once, in words.
    std::optional<bool> exitOffered;
    start(setup);
    QObject::connect(&window->uclPV7130(), &uclPvif::StsTransmit, window.get(), [&] {
        if (exitOffered ||
            window->downloadCommands().state() != DownloadCommands::State::PoweringOff)
            return;
        exitOffered = window->controls().cmdInst[MenuButton::Exit]->isEnabled();
        QTimer::singleShot(0, window.get(), [this] { window->close(); });
    });
    ASSERT_TRUE(waitFor([this] { return !sinceLastPowerOff().isEmpty(); }, 90000));
    expectRefusalTold();
    EXPECT_EQ(exitOffered, std::optional<bool>(false));
    EXPECT_EQ(dialogs.ids(), QList<int>{30332});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(sim->commands().count(kPowerOff), 4) << "the power-off was cut off";
    // Every log was stored: the run does not end on the download's failure.
    EXPECT_TRUE(waitFor([this] { return screenHas(30350, kLogAutoEnd); }, 5000));
    EXPECT_FALSE(screenHasText(5411));
    EXPECT_EQ(serialLogCount(5511), 1);

    ASSERT_NO_FATAL_FAILURE(expectPolledAndConnected());
    // Served already: the log says so, Power Off is offered, and the detector hears nothing
    // but the polls and the reads of its serial number that watch it.
    ASSERT_TRUE(waitFor([this] { return screenHas(30328, kLogRed); }, 5000));
    EXPECT_EQ(downloadCommands(), kPowerOffOnly);
    settle(4500);
    EXPECT_EQ(serialLogCount(5501), 1);
    const QStringList heard = sinceLastPowerOff();
    EXPECT_EQ(heard.count(kConnectPoll) + heard.count(kSerialRead), heard.size())
        << heard.join(' ').toStdString();
    EXPECT_GE(heard.count(kSerialRead), 2) << "not watched";
    EXPECT_EQ(screenCount(30328), 1);
    EXPECT_EQ(lamp(Lamp::Connect), kLampOnColors.fill);

    // It leaves the line, and the detector plugged in next is served.
    ASSERT_NO_FATAL_FAILURE(unplug());
    ASSERT_NO_FATAL_FAILURE(plugBackIn());
    EXPECT_TRUE(waitFor([this] { return poweredOff(); }, 60000))
        << "the next detector was not served";
    EXPECT_TRUE(waitFor([this] { return screenHas(5410, kLogAutoEnd); }, 20000));
    EXPECT_EQ(serialLogCount(5501), 2);
}

// Switched off at its key on a converter that keeps its lines up: the watch finds it silent,
// the connection ends, and once the connect polls go unanswered too the detector counts as
// gone. Switched on again, it is served anew.
TEST_F(RefusedPowerOffTest, ADetectorThatFallsSilentEndsTheConnection) {
    Setup setup = ignoring(true);
    setup.simulatorOptions << QStringLiteral("--next-serial")
                           << QStringLiteral("6200A1234567        ");
    setup.linesSetByTest = true;
    ASSERT_NO_FATAL_FAILURE(servedAndStillOn(setup));

    sim->switchOffAtKey();
    ASSERT_TRUE(waitFor([this] { return !window->uclPV7130().Connected(); }, 20000));
    ASSERT_TRUE(waitFor([this] { return screenHasText(5405); }, 10000));
    settle();
    EXPECT_EQ(lamp(Lamp::SerialPort), kLampOnColors.fill);
    EXPECT_EQ(lamp(Lamp::Connect), kLampOffColors.fill);
    EXPECT_EQ(downloadCommands(), kNoCommands);

    sim->putAnotherInPlace();
    lines->changeLines(ModemLine::Cts);
    EXPECT_TRUE(waitFor([this] { return serialLogCount(5501) == 2; }, 10000))
        << "the same detector back on was not served";
}

// Another detector in its place, announced by a line change that leaves one line on, is
// served at once; with the automatic mode switched off, the connected detector offers what
// any other does.
TEST_F(RefusedPowerOffTest, AnotherDetectorInItsPlaceIsServedAtOnce) {
    Setup setup = ignoring(true);
    setup.linesSetByTest = true;
    ASSERT_NO_FATAL_FAILURE(servedAndStillOn(setup));

    sim->putAnotherInPlace();
    lines->changeLines(ModemLine::Cts);
    EXPECT_TRUE(waitFor([this] { return serialLogCount(5501) == 2; }, 10000))
        << "the other detector was not served at once";
    // That one refuses the power-off too, and is found served in its turn.
    ASSERT_TRUE(waitFor([this] { return screenCount(30328) == 2; }, 90000));
    settle();
    EXPECT_EQ(downloadCommands(), kPowerOffOnly);

    dialogs.answers = {BoxAnswer::Yes};
    window->downloadPage().chkAutoLoad[AutoLoadBox::AutomaticDownload]->click();
    settle();
    EXPECT_FALSE(Globals().AutoLoadMode);
    EXPECT_EQ(downloadCommands(), kFirstCommands);
    EXPECT_EQ(lamp(Lamp::Connect), kLampOnColors.fill);
    press(DownCommand::InstrumentInformation);
    EXPECT_TRUE(screenHas(5415, kLogGreen));
    EXPECT_EQ(downloadCommands(), kAllCommands);
}

// A detector whose serial number comes after the reply time-out answers the read sent again,
// and its answer to the first read comes after the program's next command: that answer
// completes nothing, so the power-off it refuses is told refused, and it is served once.
TEST_F(RefusedPowerOffTest, ALateAnswerCompletesNoOtherCommand) {
    Setup setup = ignoring(true);
    // Half a second past the two-second time-out.
    setup.simulatorOptions << QStringLiteral("--late") << QStringLiteral("IN,R=2500");
    start(setup);
    ASSERT_TRUE(waitFor([this] { return !sinceLastPowerOff().isEmpty(); }, 90000));
    expectRefusalTold();
    EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< Reply to another command: dropped >>>")));
    ASSERT_TRUE(waitFor([this] { return screenHas(30328, kLogRed); }, 20000));
    // Watched meanwhile, and never served again.
    settle(15000);
    EXPECT_EQ(serialLogCount(5501), 1);
    EXPECT_EQ(sim->commands().count(kPowerOff), 4);
    EXPECT_TRUE(window->uclPV7130().Connected());
    EXPECT_EQ(downloadCommands(), kPowerOffOnly);
}

// The converter pulled out in the middle of the image download: nothing was stored or cleared, and
// no power-off could be sent, so none was refused. Plugged back, the detector is served again.
TEST_F(RefusedPowerOffTest, AConverterPulledOutDuringARunLeavesTheLine) {
    Setup setup;
    setup.autoLoad = true;
    setup.autoRemove = true;
    setup.link = link();
    start(setup);
    bool pulled = false;
    int blocks = 0;
    QObject::connect(
        &window->uclPV7130(), &uclPvif::DumpMessage, window.get(), [&](const QString &text) {
            if (pulled || !text.startsWith(QLatin1String("Get FLASH Image ")) || ++blocks < 20)
                return;
            pulled = true;
            QFile::remove(link());
            sim->kill();
        });
    ASSERT_TRUE(waitFor([this] { return screenHasText(5411); }, 90000));
    EXPECT_TRUE(pulled);
    EXPECT_TRUE(screenHas(30325, kLogRed));
    EXPECT_FALSE(screenHasText(5408));
    EXPECT_FALSE(screenHasText(30327));
    EXPECT_FALSE(sim->commands().contains(kPowerOff));
    EXPECT_FALSE(sim->commands().contains(QStringLiteral("XC,W,")));
    EXPECT_EQ(storedTypes(), std::string());
    EXPECT_EQ(lamp(Lamp::SerialPort), kLampOffColors.fill);
    EXPECT_EQ(lamp(Lamp::Connect), kLampOffColors.fill);

    ASSERT_NO_FATAL_FAILURE(plugBackIn());
    EXPECT_TRUE(waitFor([this] { return poweredOff(); }, 60000))
        << "the detector plugged back was not served";
    EXPECT_FALSE(screenHasText(30328));
    EXPECT_TRUE(waitFor([this] { return screenHas(5410, kLogAutoEnd); }, 20000));
    EXPECT_EQ(serialLogCount(5501), 2);
}

} // namespace
} // namespace tq::test
