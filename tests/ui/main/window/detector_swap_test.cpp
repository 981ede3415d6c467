// Another detector put in the place of the one served, on the same line (a cradle keeps the
// lines up), at the moment a run or a person is about to write to the first: nothing is
// written to the new one until it was read on its own. The automatic mode serves it as newly
// connected, its run shown running until the clear and the power-off were answered; without
// it, the command is told as not done and the new detector is read and shown.
#include "download_fixture.h"
#include "ui/instrument/set_page.h"

#include <QtTest/QTest>

#include <ostream>

namespace tq::test {
namespace {

const QString &kFirstSerial = Simulator::kSerialNo;
const QString &kSecondSerial = Simulator::kNextSerialNo;

class DetectorSwapTest : public DownloadWindowTest {
protected:
    QString told(int message) const { return LoadMessage(message, {kFirstSerial, kSecondSerial}); }
    bool screenHasTold(int message) const {
        for (const auto &[text, color] : screenLines())
            if (text.trimmed() == told(message).trimmed() && color == kLogRed)
                return true;
        return false;
    }
};

// The automatic mode: the swap as the run enters a step that writes.
struct AutomaticSwap {
    const char *name;
    bool autoRemove;
    DownloadCommands::State swapAt;
    bool firstCleared; // the first detector's clear came before the swap
};

void PrintTo(const AutomaticSwap &c, std::ostream *os) {
    *os << c.name;
}

class AutomaticSwapTest : public DetectorSwapTest,
                          public ::testing::WithParamInterface<AutomaticSwap> {};

TEST_P(AutomaticSwapTest, TheNewDetectorIsServedAsNewlyConnected) {
    const AutomaticSwap &c = GetParam();
    bool swapped = false;
    bool progressUp = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (swapped || !window || window->downloadCommands().state() != c.swapAt)
            return;
        swapped = true;
        progressUp = window->Upload().Form() != nullptr;
        sim->putAnotherInPlace();
    });
    look.start();
    start({.simulatorOptions = {}, .autoLoad = true, .autoRemove = c.autoRemove});
    // The first run ends, and the second detector's run switches it off.
    ASSERT_TRUE(waitFor([this] { return poweredOff(); }, 120000))
        << serialLog().right(3000).toStdString();
    ASSERT_TRUE(swapped);
    EXPECT_TRUE(progressUp) << "the run looked ended before its step";
    settle();

    // The second run's power-off emptied the page: the serial log keeps it.
    EXPECT_TRUE(serialLog().contains(told(30380)));
    const QStringList firstWrites = WritingCommands(sim->commandsOf(kFirstSerial));
    EXPECT_EQ(firstWrites.contains(QStringLiteral("XC,W,")), c.firstCleared);
    EXPECT_FALSE(firstWrites.contains(QStringLiteral("RO,W,")));
    EXPECT_EQ(WritesBeforeItsDownload(sim->commandsOf(kSecondSerial)), QStringList());
    // Its own run downloaded it: its logs are stored under its own serial number.
    EXPECT_NE(Sqlite(Globals().DatabasePath,
                     QStringLiteral("select count(*) from Log_Head where SerialNo = '%1'")
                         .arg(kSecondSerial)),
              QStringLiteral("0"));
    EXPECT_EQ(sim->events().count(QStringLiteral("data clear")),
              c.autoRemove ? 1 + c.firstCleared : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AutomaticSwapTest,
    ::testing::Values(AutomaticSwap{"BetweenTheImportAndTheClear", true,
                                    DownloadCommands::State::Clearing, false},
                      AutomaticSwap{"BeforeThePowerOff", false,
                                    DownloadCommands::State::PoweringOff, false},
                      AutomaticSwap{"BeforeThePowerOffAfterTheClear", true,
                                    DownloadCommands::State::PoweringOff, true}),
    [](const auto &info) { return std::string(info.param.name); });

// Without the automatic mode: after a complete download of the first detector, the second is
// put in its place and a person gives a command that writes, with the window still showing
// the first.
class ManualSwapTest;

struct ManualSwap {
    const char *name;
    std::function<void(ManualSwapTest &)> give;
    // How the command is told not done: a red line on the page, or a box.
    int toldLine;
    int toldBox;
};

void PrintTo(const ManualSwap &c, std::ostream *os) {
    *os << c.name;
}

class ManualSwapTest : public DetectorSwapTest, public ::testing::WithParamInterface<ManualSwap> {
public:
    using DetectorSwapTest::press;
    void onSetPage(SetCommand command, const QString &userId = {}) {
        window->cmdInst_Click(MenuButton::Set);
        if (!userId.isEmpty()) {
            QLineEdit *user = window->setPage().txtOption[IdBox::UserId];
            user->clear();
            QTest::keyClicks(user, userId);
        }
        window->setPage().cmdOption[command]->click();
    }
};

TEST_P(ManualSwapTest, NothingIsWrittenAndTheNewDetectorIsReadAndShown) {
    const ManualSwap &c = GetParam();
    connect();
    press(DownCommand::CompleteDownload);
    ASSERT_EQ(window->LinkInstrument().SerialNo(), kFirstSerial);
    sim->putAnotherInPlace();
    c.give(*this);
    // The new detector connects and is read on its own.
    ASSERT_TRUE(waitFor([this] {
        return window->LinkInstrument().SerialNo() == kSecondSerial &&
               !window->downloadCommands().Running();
    })) << serialLog().right(3000).toStdString();
    settle();

    EXPECT_EQ(WritingCommands(sim->commandsOf(kSecondSerial)), QStringList());
    EXPECT_FALSE(sim->state().value(QStringLiteral("powered_off")).toBool());
    EXPECT_TRUE(screenHasTold(30382));
    if (c.toldLine) {
        EXPECT_TRUE(screenHas(c.toldLine, kLogRed)) << c.toldLine;
    }
    if (c.toldBox) {
        EXPECT_TRUE(dialogs.ids().contains(c.toldBox)) << c.toldBox;
    }
    // Never told done.
    for (const int done : {5434, 5407, 5311})
        EXPECT_FALSE(screenHasText(done) || dialogs.ids().contains(done)) << done;
    // The window shows the detector now connected, and offers every command for it.
    EXPECT_EQ(downloadCommands(), kAllCommands);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ManualSwapTest,
    ::testing::Values(
        ManualSwap{"ClearLoggerData",
                   [](ManualSwapTest &t) { t.press(DownCommand::ClearLoggerData); }, 5435, 0},
        ManualSwap{"PowerOff", [](ManualSwapTest &t) { t.press(DownCommand::PowerOff); }, 30377, 0},
        ManualSwap{"UpdateWithATypedUserId",
                   [](ManualSwapTest &t) { t.onSetPage(SetCommand::Update, QStringLiteral("U9")); },
                   30301, 30301},
        ManualSwap{"DateTimeSet", [](ManualSwapTest &t) { t.onSetPage(SetCommand::DateTimeSet); },
                   30301, 30301}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq::test
