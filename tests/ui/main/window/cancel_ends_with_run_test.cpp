// A Cancel belongs to the run it was pressed in, and the link's own stops of a download (a
// block that never came, bytes that no block asked for) to that download: once the run has
// ended, the detector simulator on its pseudo-terminal connects and is served again, after a
// replug or on the same line, and a command sent to it is told as it went.
#include "download_fixture.h"
#include "ui/instrument/set_page.h"

#include <ostream>

namespace tq::test {
namespace {

const QString kFirstBlock = QStringLiteral("Get FLASH Image 0000");

// How a download is stopped, and by whom.
struct StopCase {
    const char *name;
    QStringList simulatorOptions;
    bool automatic;
    bool cancelAtFirstBlock; // the person presses the progress window's Cancel
    bool pullAtFirstBlock;   // the converter goes at once, before the power-off could leave
};

void PrintTo(const StopCase &c, std::ostream *os) {
    *os << c.name;
}

class CancelEndsWithRunTest : public DownloadWindowTest {
protected:
    // Connected on the symbolic link, read, and (without the automatic mode) offering the
    // logger download.
    void connectOnLink(const QStringList &simulatorOptions, bool automatic) {
        Setup setup;
        setup.simulatorOptions = simulatorOptions;
        setup.autoLoad = automatic;
        setup.link = link();
        if (automatic) {
            start(setup);
            return;
        }
        connect(setup);
        press(DownCommand::InstrumentInformation);
        ASSERT_TRUE(screenHas(5415, kLogGreen));
    }
    // `act` once, when the first block has ended, before the download goes on.
    void atFirstBlockEnd(const std::function<void()> &act) {
        QObject::connect(&window->uclPV7130(), &uclPvif::DumpMessage, window.get(),
                         [this, act](const QString &text) {
                             if (m_acted || text != kFirstBlock)
                                 return;
                             m_acted = true;
                             act();
                         });
    }
    void pressCancel() {
        ASSERT_NE(window->Upload().Form(), nullptr);
        window->Upload().Form()->cmdUpload()->click();
    }
    // A detector on the line now connects and is read.
    void expectServed() {
        EXPECT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }, 30000))
            << "never connected\n"
            << serialLog().right(2000).toStdString();
        settle();
        EXPECT_FALSE(screenHasText(5405)) << "told no response";
        const auto readBefore = readCount();
        press(DownCommand::InstrumentInformation);
        EXPECT_EQ(readCount(), readBefore + 1) << "not read";
    }
    // Instrument downloads told ended.
    qsizetype readCount() const {
        qsizetype count = 0;
        for (const auto &[text, color] : screenLines())
            count += text.trimmed() == LoadMessage(5415).trimmed() && color == kLogGreen;
        return count;
    }

    bool m_acted = false;
};

class StopThenReplugTest : public CancelEndsWithRunTest,
                           public ::testing::WithParamInterface<StopCase> {};

// Whatever stopped the download, the detector plugged back in is served.
TEST_P(StopThenReplugTest, TheDetectorPluggedBackInIsServed) {
    const StopCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(connectOnLink(c.simulatorOptions, c.automatic));
    atFirstBlockEnd([this, &c] {
        if (c.cancelAtFirstBlock)
            pressCancel();
        if (c.pullAtFirstBlock) {
            QFile::remove(link());
            sim->kill();
        }
    });
    if (c.automatic) {
        ASSERT_TRUE(waitFor([this] { return screenHasText(5411); }, 90000));
    } else {
        press(DownCommand::DownloadLoggerData);
        EXPECT_EQ(screenHas(5466, kLogRed), !c.cancelAtFirstBlock);
    }
    ASSERT_TRUE(m_acted);
    EXPECT_EQ(window->Upload().Canceled(), c.cancelAtFirstBlock);
    EXPECT_FALSE(window->uclPV7130().Cancel()) << "the Cancel outlived its run";
    EXPECT_EQ(storedTypes(), std::string());

    if (!c.pullAtFirstBlock) {
        ASSERT_NO_FATAL_FAILURE(unplug());
    }
    ASSERT_NO_FATAL_FAILURE(plugBackIn());
    if (c.automatic) {
        EXPECT_TRUE(waitFor([this] { return poweredOff(); }, 90000))
            << "the detector plugged back in was not served\n"
            << serialLog().right(2000).toStdString();
        EXPECT_TRUE(waitFor([this] { return screenHas(5410, kLogAutoEnd); }, 20000));
        EXPECT_FALSE(screenHasText(5405));
    } else {
        ASSERT_NO_FATAL_FAILURE(expectServed());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopThenReplugTest,
    ::testing::Values(StopCase{"CanceledByThePerson", {}, false, true, false},
                      StopCase{"BlockNeverCame", {"--drop-block", "0"}, false, false, false},
                      StopCase{"BytesNoBlockAskedFor", {"--long-block", "0"}, false, false, false},
                      StopCase{"AutomaticCanceledAndPulledOut", {}, true, true, true}),
    [](const ::testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

// The first block never comes, and while the download waits for the line to be proven in
// order again the detector falls silent; the person cancels in the proof's last seconds. The
// run ends at once; the proof gives up later, and the detector that answers the polls then is
// served without a replug.
TEST_F(CancelEndsWithRunTest, ACancelDuringTheLinesProofEndsWithItsRun) {
    Setup setup;
    setup.simulatorOptions = {"--drop-block", "0", "--next-serial", "6200A1234567        "};
    setup.linesSetByTest = true;
    connect(setup);
    press(DownCommand::InstrumentInformation);
    ASSERT_TRUE(screenHas(5415, kLogGreen));
    atFirstBlockEnd([this] {
        sim->switchOffAtKey();
        // The proof waits (Retry + 1) time-outs: 8.4 s here.
        QTimer::singleShot(6000, window.get(), [this] { pressCancel(); });
    });
    press(DownCommand::DownloadLoggerData);
    ASSERT_TRUE(m_acted);
    EXPECT_TRUE(window->Upload().Canceled());
    EXPECT_FALSE(window->uclPV7130().Cancel()) << "the Cancel outlived its run";
    EXPECT_FALSE(screenHasText(5466));

    sim->putAnotherInPlace();
    ASSERT_TRUE(waitFor([this] { return !window->uclPV7130().Connected(); }, 20000))
        << "the proof never gave up";
    ASSERT_NO_FATAL_FAILURE(expectServed());
}

class StoppedDownloadThenClockTest : public CancelEndsWithRunTest,
                                     public ::testing::WithParamInterface<bool> {};

// A download stopped by bytes that no block asked for, twice: Date/Time Set, at once or once
// the line was proven in order, reaches the detector and is told as it went.
TEST_P(StoppedDownloadThenClockTest, DateTimeSetIsToldAsItWent) {
    const bool atOnce = GetParam();
    ASSERT_NO_FATAL_FAILURE(connectOnLink({"--long-block", "0"}, false));
    press(DownCommand::DownloadLoggerData);
    ASSERT_TRUE(screenHas(30381, kLogRed));
    if (!atOnce)
        settle(3000);
    window->cmdInst_Click(MenuButton::Set);
    window->LinkInstrument().setSysDateOffset(Date(2.0));
    dialogs.shown.clear();
    window->setPage().cmdOption[SetCommand::DateTimeSet]->click();
    EXPECT_EQ(sim->commands().filter(QStringLiteral("HC,W,")).size(), 1);
    EXPECT_EQ(dialogs.ids(), (QList<int>{5309, 5311}));
    EXPECT_FALSE(screenHasText(30301));
    EXPECT_EQ(window->LinkInstrument().SysDateOffset(), Date());
}

INSTANTIATE_TEST_SUITE_P(When, StoppedDownloadThenClockTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "AtOnce" : "AfterTheLinesProof");
                         });

} // namespace
} // namespace tq::test
