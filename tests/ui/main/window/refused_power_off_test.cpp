// A detector that does not take the power-off, by command and in the automatic mode, against
// the detector simulator: the window tells it, the link polls the line again and the detector
// that answers is served as a new connection; the automatic mode does not download it again
// until it has left the line.
#include "download_fixture.h"

#include "ui/main/status_lamp.h"

#include <QTimer>

namespace tq::test {
namespace {

const QString kPowerOff = QStringLiteral("RO,W,");
const QString kConnectPoll = QStringLiteral("RC,R,");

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
    start(setup);
    ASSERT_TRUE(waitFor([this] { return screenHasText(5411); }, 60000));
    expectRefusalTold();
    EXPECT_TRUE(screenHas(5411, kLogRed));

    ASSERT_NO_FATAL_FAILURE(expectPolledAndConnected());
    // Served already: the log says so, and the detector hears nothing but connect polls.
    EXPECT_TRUE(screenHas(30328, kLogRed));
    EXPECT_EQ(downloadCommands(), kNoCommands);
    settle(2500);
    EXPECT_EQ(serialLogCount(5501), 1);
    const QStringList heard = sinceLastPowerOff();
    EXPECT_EQ(heard.count(kConnectPoll), heard.size()) << heard.join(' ').toStdString();

    // It leaves the line, and the detector plugged in next is served.
    ASSERT_NO_FATAL_FAILURE(unplug());
    sim = std::make_unique<Simulator>(
        QStringList{QStringLiteral("--link"), link(), QStringLiteral("--image"), FullImage()});
    ASSERT_FALSE(sim->device().isEmpty());
    EXPECT_TRUE(waitFor(
        [this] { return sim->state().value(QStringLiteral("powered_off")).toBool(); }, 60000))
        << "the next detector was not served";
    EXPECT_TRUE(waitFor([this] { return screenHas(5410, kLogAutoEnd); }, 20000));
    EXPECT_EQ(serialLogCount(5501), 2);
}

} // namespace
} // namespace tq::test
