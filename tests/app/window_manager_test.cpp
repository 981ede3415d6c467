// A run's progress window under a real window manager: the program on an X server of the
// test's own with openbox, driven by keys and clicks as a person drives it, against the
// detector simulator made slow, in the automatic mode.
// - Alt+F4 or the window manager's close on the progress window is its Cancel: the run stops
//   where Cancel stops it, the window stays until the run closes it, and a second close
//   changes nothing more.
// - A detector docking while the Data View page's Save As chooser is open is served beside
//   it, and the chooser keeps the keys: the name typed and Return write the file.
// - A detector docking while the person types in the Set page's User ID is served whole, and
//   the field keeps the keys: every letter lands there, no space presses the run's Cancel.
// Without an X server (no Xvfb) the tests are skipped, except in CI, where they fail.
#include "link/simulator.h"
#include "program_process.h"
#include "x_session.h"

#include <QRegularExpression>

#include <ostream>

namespace tq {
namespace {

const QString kUserCancel = QStringLiteral("= User Cancel =");
const QString &kAutoFailed = test::kAutomaticRunFailed;
const QString &kAutoComplete = test::kAutomaticRunComplete;
const QString kMainWindow = QStringLiteral("^TQ-6200  - Data Logger Management Program");
// The progress window's titles: as the automatic mode starts, and once the image downloads.
const char *const kStarting = "Now Downloading";
const char *const kDownloading = "Download";

// Where the main window's controls lie in its client area at its first size; the tests
// check that size before they click.
const QSize kMainWindowSize(776, 550);
const QPoint kDataButton(721, 232);
const QPoint kSetButton(721, 412);
const QPoint kUserIdField(524, 168);
const QPoint kExitButton(721, 502);
const QPoint kTreeRoot(87, 34);
const QPoint kViewDataButton(449, 514);
const QPoint kExportButton(458, 34);

class WindowManagerTest : public test::ProgramProcessTest {
protected:
    void SetUp() override {
        ProgramProcessTest::SetUp();
        QString why;
        if (!x.startServer(&why)) {
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << "no X server in CI: " << why.toStdString();
            GTEST_SKIP() << "no X server: " << why.toStdString();
        }
        ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the X server";
    }

    // The program on the X server in English, on the simulator's link, with the automatic
    // mode and its data removal on; its boxes go to messages.log when `boxesToLog`, else
    // they are shown. Returns once its main window has the keys.
    void startProgram(bool boxesToLog) {
        test::writeFile(path(QStringLiteral("work/TQ6200.ini")),
                        "Serial Log File\tON\r\nAuto Load Mode\tTrue\tTrue\r\n");
        QProcessEnvironment env = x.environment();
        env.insert(QStringLiteral("TQ6200_SERIAL_PORT"), link());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        if (!boxesToLog)
            env.insert(QStringLiteral("TQ6200_MESSAGE_LOG"), QString());
        m_program = start(QStringLiteral("messages.log"), env);
        m_main = x.shownWindow(kMainWindow);
        ASSERT_FALSE(m_main.isEmpty()) << "the main window never showed";
        ASSERT_EQ(x.size(m_main), kMainWindowSize) << "the clicks below would miss their controls";
        ASSERT_TRUE(x.waitUntil(
            [this] { return x.activeTitle().contains(QLatin1String("Data Logger")); }, 20000));
    }

    // A detector docks: the simulator on the program's link, its bytes paced at `baud`.
    std::unique_ptr<test::Simulator> dock(int baud) const {
        auto simulator = std::make_unique<test::Simulator>(
            QStringList{QStringLiteral("--link"), link(), QStringLiteral("--image"),
                        test::BuildImage(test::CombinedFixtures({QStringLiteral("interval_basic"),
                                                                 QStringLiteral("alarm_basic"),
                                                                 QStringLiteral("events_basic")})),
                        QStringLiteral("--baud"), QString::number(baud), QStringLiteral("--log"),
                        simulatorLog()});
        EXPECT_FALSE(simulator->device().isEmpty());
        return simulator;
    }

    // The run ends: the detector switched off and the run's closing line written.
    void waitForRunEnd(const test::Simulator &simulator, const QString &closing) const {
        EXPECT_TRUE(waitForPowerOff(simulator)) << serialLogs().right(3000).toStdString();
        EXPECT_TRUE(waitFor([&] { return serialLogs().contains(closing); }, 20000))
            << serialLogs().right(3000).toStdString();
    }

    // The serial log ends with a run that served the detector whole: every block asked once,
    // the logs cleared, the detector switched off.
    void expectServedWhole(const test::Simulator &simulator) const {
        waitForRunEnd(simulator, kAutoComplete);
        EXPECT_FALSE(serialLogs().contains(kUserCancel));
        const QStringList events = simulator.events();
        EXPECT_EQ(events.count(QStringLiteral("data clear")), 1) << events.join(", ").toStdString();
        EXPECT_EQ(events.count(QStringLiteral("power off")), 1);
        QStringList blockRequests = simulator.commands().filter(QRegularExpression("^EP,R,"));
        EXPECT_EQ(blockRequests.size(), blocksSent());
        blockRequests.removeDuplicates();
        EXPECT_EQ(blockRequests.size(), blocksSent()) << "a block was asked twice";
    }

    // The flash blocks the detector sent.
    qsizetype blocksSent() const {
        return QString::fromUtf8(test::readFile(simulatorLog())).count(QStringLiteral(" TX block"));
    }

    // The program ends through its Exit button or its close box, after "End ?" (answered
    // by the message log, or Return in the box shown); whether it ended cleanly.
    bool exitThrough(bool exitButton, bool boxShown) const {
        if (exitButton)
            x.click(m_main, kExitButton);
        else
            x.closeBox(m_main);
        if (boxShown) {
            const QString box = x.shownWindow(test::XSession::whole(QStringLiteral("TQ-6200")));
            EXPECT_FALSE(box.isEmpty()) << "no End ? box";
            x.run(QStringLiteral("xdotool"), {"windowactivate", "--sync", box});
            x.keys({QStringLiteral("Return")});
        }
        return m_program->waitForFinished(30000) &&
               m_program->exitStatus() == QProcess::NormalExit && m_program->exitCode() == 0;
    }

    QString link() const { return path(QStringLiteral("ttyTQ6200")); }
    QString simulatorLog() const { return path(QStringLiteral("simulator.log")); }

    test::XSession x;
    QProcess *m_program = nullptr;
    QString m_main; // the main window
};

struct CloseCase {
    const char *name;
    const char *title; // the progress window closed
    int blocksBefore;  // blocks sent before it is closed
    bool altF4;        // closed by Alt+F4, else by its close box; closed again by its close box
    bool exitButton;   // the program ends through Exit, else its close box
};

void PrintTo(const CloseCase &c, std::ostream *os) {
    *os << c.name;
}

class ProgressCloseTest : public WindowManagerTest,
                          public ::testing::WithParamInterface<CloseCase> {};

// Closing the progress window is its Cancel: said in the serial log once, the detector
// neither dumped further nor cleared but still switched off, the run told as failed; the
// window stays until the run closes it, and the second close changes nothing.
TEST_P(ProgressCloseTest, ClosingTheWindowIsItsCancel) {
    const CloseCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startProgram(true));
    // About ten seconds for the settings, half a second a block.
    const auto simulator = dock(9600);
    const QString progress = x.shownWindow(test::XSession::whole(QLatin1String(c.title)));
    ASSERT_FALSE(progress.isEmpty()) << "no progress window titled " << c.title;
    ASSERT_TRUE(waitFor([&] { return blocksSent() >= c.blocksBefore; }, 60000));

    const qsizetype blocksAtClose = blocksSent();
    if (c.altF4)
        x.altF4(progress);
    else
        x.closeBox(progress);
    ASSERT_TRUE(waitFor([&] { return serialLogs().contains(kUserCancel); }, 10000))
        << "the close did not cancel";
    // As the settings are read, the run still waits two seconds and switches the detector
    // off after the cancel: its window is still shown. (A dump ends at once.)
    if (c.blocksBefore == 0) {
        EXPECT_TRUE(x.viewable(progress)) << "the window went before the run ended";
    }
    // Closed again where it is (Alt+F4 would go to the main window once this one is gone).
    x.closeBox(progress);
    QThread::msleep(1000);
    EXPECT_EQ(serialLogs().count(kUserCancel), 1);

    waitForRunEnd(*simulator, kAutoFailed);
    EXPECT_FALSE(x.viewable(progress));
    EXPECT_LE(blocksSent(), blocksAtClose + 2) << "the dump went on";
    EXPECT_FALSE(simulator->events().contains(QStringLiteral("data clear")));
    EXPECT_TRUE(exitThrough(c.exitButton, false));
    EXPECT_EQ(messages(QStringLiteral("messages.log")), QStringLiteral("5373\tEnd ?\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Closes, ProgressCloseTest,
    ::testing::Values(CloseCase{"AltF4AsTheSettingsAreRead", kStarting, 0, true, true},
                      CloseCase{"CloseBoxAsTheImageDownloads", kDownloading, 3, false, false}),
    [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

// A detector docks while the Data View page's Save As chooser is open: the run starts beside
// it, but the chooser keeps the keys, so the name typed and Return write the file; the run
// serves the detector whole (every block once, cleared, switched off), and Exit still ends
// the program.
TEST_F(WindowManagerTest, ADockingBesideTheSaveAsChooserLeavesItTheKeys) {
    // Logs to export: the image imported before the program starts.
    QFile::copy(test::BuildImage(test::CombinedFixtures({QStringLiteral("interval_basic")})),
                path(QStringLiteral("work/TQ6200.DAT")));
    QProcess import;
    import.setWorkingDirectory(path(QStringLiteral("work")));
    import.start(QFileInfo(QStringLiteral(TQ6200_PROGRAM)).dir().filePath("tq6200-import"), {});
    ASSERT_TRUE(import.waitForFinished(60000));
    ASSERT_EQ(import.exitCode(), 0);

    ASSERT_NO_FATAL_FAILURE(startProgram(false));
    // The Data page, the first log of the first folder, its Data View page, Export.
    x.click(m_main, kDataButton);
    x.click(m_main, kTreeRoot);
    x.keys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Down")});
    x.click(m_main, kViewDataButton);
    x.click(m_main, kExportButton);
    const QString chooser = x.shownWindow(test::XSession::whole(QStringLiteral("Save As")), 20000);
    ASSERT_FALSE(chooser.isEmpty()) << "no Save As chooser";
    ASSERT_TRUE(x.waitUntil([&] { return x.activeTitle() == QStringLiteral("Save As"); }, 10000));

    // A few seconds for the settings, an eighth of a second a block.
    const auto simulator = dock(38400);
    const QString progress = x.shownWindow(test::XSession::whole(QLatin1String(kStarting)));
    ASSERT_FALSE(progress.isEmpty()) << "the docking was not served";
    // Over three ticks of the progress window's focus timer, the window with the keys.
    QStringList active;
    for (int look = 0; look < 15; ++look) {
        active << x.activeTitle();
        QThread::msleep(100);
    }
    active.removeDuplicates();
    EXPECT_EQ(active.join(", ").toStdString(), "Save As");
    x.type(QStringLiteral("docked.csv"));
    x.keys({QStringLiteral("Return")});
    const QString exported = path(QStringLiteral("work/docked.csv"));
    EXPECT_TRUE(waitFor([&] { return QFileInfo(exported).size() > 0; }, 20000))
        << "the name typed did not reach the chooser";
    EXPECT_FALSE(serialLogs().contains(kAutoComplete)) << "typed only after the run";

    expectServedWhole(*simulator);
    EXPECT_TRUE(exitThrough(true, true));
}

struct TypingCase {
    const char *name;
    int blocksBefore; // blocks sent before the person types; 0: as the run's window shows
};

void PrintTo(const TypingCase &c, std::ostream *os) {
    *os << c.name;
}

class TypingInAFieldTest : public WindowManagerTest,
                           public ::testing::WithParamInterface<TypingCase> {};

// The person sits in the Set page's User ID as a detector docks and types, a key at a time
// over three ticks of the progress window's timer: the main window keeps the keys, the field
// holds every letter (in upper case) and no space presses the run's Cancel; the page refilled
// with the detector's settings meanwhile leaves the keys in the field. The run serves the
// detector whole.
TEST_P(TypingInAFieldTest, TheFieldKeepsTheKeys) {
    const TypingCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startProgram(true));
    x.click(m_main, kSetButton);
    x.click(m_main, kUserIdField);
    // About ten seconds for the settings, half a second a block.
    const auto simulator = dock(9600);
    const QString progress = x.shownWindow(test::XSession::whole(QLatin1String(kStarting)));
    ASSERT_FALSE(progress.isEmpty()) << "the docking was not served";
    ASSERT_TRUE(waitFor([&] { return blocksSent() >= c.blocksBefore; }, 60000));

    x.keys({QStringLiteral("ctrl+a")});
    x.run(QStringLiteral("xdotool"), {"type", "--delay", "150", "user id 42"});
    const QString activeAfterTyping = x.activeTitle();
    x.keys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    EXPECT_EQ(x.clipboard().toStdString(), "USER ID 42");
    EXPECT_TRUE(activeAfterTyping.contains(QLatin1String("Data Logger")))
        << activeAfterTyping.toStdString();
    // Typed before the settings came, or while the image still downloads.
    EXPECT_FALSE(serialLogs().contains(kAutoComplete)) << "typed only after the run";
    EXPECT_EQ(blocksSent() == 0, c.blocksBefore == 0);

    // The whole image at 9600 baud takes about a minute, longer on a busy machine.
    waitFor([&] { return serialLogs().contains(QStringLiteral("---Automatic Mode")); }, 300000);
    expectServedWhole(*simulator);
    EXPECT_TRUE(exitThrough(true, false));
}

INSTANTIATE_TEST_SUITE_P(AsADetectorDocks, TypingInAFieldTest,
                         ::testing::Values(TypingCase{"AsTheSettingsAreRead", 0},
                                           TypingCase{"AsTheImageDownloads", 13}),
                         [](const ::testing::TestParamInfo<TypingCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tq
