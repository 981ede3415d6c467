// The automatic mode against the detector simulator: a detector that connects is read,
// downloaded, cleared only when everything arrived, and switched off. The power-off's reset
// empties the communication log; a run that failed keeps its reasons on it.
#include "download_fixture.h"

#include "core/program_state.h"
#include "link/link_probe.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTextDocument>

#include <algorithm>
#include <iostream>

namespace tq {
namespace {

using test::DownloadWindowTest;
using Lines = std::vector<std::pair<QString, QColor>>;

// Every family of the full image, by Types.
const char *const kEveryType = "1|2\n2|3\n3|1\n5|2\n6|1\n7|1\n9|1\n11|2\n12|1";

struct AutoCase {
    const char *name;
    bool autoRemove;
    bool familyFails; // the interval and alarm trends hold a log that does not decode
    bool cancel;      // Cancel in the progress window as the image downloads
    bool cleared;
    // Lines among those the log keeps after the reset; none when the run got everything.
    std::vector<int> reasons;
    const char *stored; // Log_Head rows by Types
};

class AutoModeTest : public DownloadWindowTest {
protected:
    // From now on the communication log is noted as it stood before each time it was
    // emptied: the last is the run's log before the power-off's reset.
    void noteLogBeforeReset() {
        const CommLog *log = window->downloadPage().rtbLog;
        QObject::connect(log->document(), &QTextDocument::contentsChanged, log, [this, log] {
            if (log->document()->isEmpty())
                m_beforeReset = m_shown;
            else
                m_shown = test::logLines(log);
        });
    }
    // The red lines of the run: its failures and their reasons.
    Lines runFailures() const {
        Lines red;
        for (const auto &line : m_beforeReset)
            if (line.second == kLogRed)
                red.push_back(line);
        return red;
    }
    // The log up to the run's closing line; what the line polls add after it is left out.
    Lines linesUntilClosing() const {
        Lines lines = screenLines();
        const auto closing = std::find_if(lines.begin(), lines.end(), [](const auto &line) {
            return line.first.trimmed() == LoadMessage(5410).trimmed() ||
                   line.first.trimmed() == LoadMessage(5411).trimmed();
        });
        if (closing != lines.end())
            lines.erase(closing + 1, lines.end());
        return lines;
    }

    // Runs the automatic mode to its end. While the image downloads the link reports the
    // connection once more, as a nested wait can make it do.
    void runAutoMode(const AutoCase &c) {
        const QString image =
            c.familyFails
                ? test::BuildImage(test::CombinedFixtures({"corrupt_gas_slot", "events_basic"}))
                : test::FullImage();
        start({{}, image, true, c.autoRemove});
        noteLogBeforeReset();
        QObject::connect(&window->uclPV7130(), &uclPvif::DumpMessage, window.get(),
                         [this, &c](const QString &text) {
                             if (!m_reconnected && window->uclPV7130().Connected()) {
                                 m_reconnected = true;
                                 emit window->uclPV7130().OnConnect();
                             }
                             // A block is under way once the download has cleared the link's
                             // Cancel.
                             frmUpload *form = window->Upload().Form();
                             if (c.cancel && form && !form->Canceled() &&
                                 text.startsWith(QLatin1String("Get FLASH Image ")))
                                 form->cmdUpload()->click();
                         });
        ASSERT_TRUE(waitFor([this] { return screenHasText(5410) || screenHasText(5411); }, 60000));
        EXPECT_TRUE(m_reconnected);
        EXPECT_EQ(window->Upload().Form(), nullptr);
        m_lines = linesUntilClosing();
        window.reset();
        sim->finish();
    }

    // The detector refused the power-off, was found served and is watched; then it is
    // switched off at its key, which the watch notices within seconds.
    bool switchedOffAtKey() {
        if (!waitFor([this] { return screenHasText(30328); }, 90000))
            return false;
        sim->switchOffAtKey();
        QElapsedTimer noticed;
        noticed.start();
        if (!waitFor([this] { return !window->uclPV7130().Connected(); }, 10000))
            return false;
        std::cout << "switched off at its key: noticed after " << noticed.elapsed() << " ms"
                  << std::endl;
        EXPECT_LT(noticed.elapsed(), 6000);
        // Silent to the watch, then to the connect polls.
        return waitFor([this] { return screenHasText(5405); }, 10000);
    }

    bool m_reconnected = false;
    Lines m_lines; // the communication log at the end
    Lines m_shown;
    Lines m_beforeReset;
};

TEST_F(AutoModeTest, ClearsOnlyWhatArrivedWholeAndAlwaysSwitchesOff) {
    const AutoCase cases[] = {
        {"with data removal", true, false, false, true, {}, kEveryType},
        {"without data removal", false, false, false, false, {}, kEveryType},
        {"a family that does not decode",
         true,
         true,
         false,
         false,
         {5421, 5426},
         "1|1\n2|1\n3|1\n5|2\n6|1\n7|1\n11|2\n12|1"},
        {"canceled in the download", true, false, true, false, {5462}, ""},
    };
    for (const AutoCase &c : cases) {
        SCOPED_TRACE(c.name);
        m_reconnected = false;
        ASSERT_NO_FATAL_FAILURE(runAutoMode(c));
        const QStringList sent = sim->commands();
        // One run, whatever the second connection report.
        EXPECT_EQ(sent.count(QStringLiteral("RO,W,")), 1);
        EXPECT_EQ(sent.count(QStringLiteral("XC,W,")), c.cleared ? 1 : 0);
        if (c.cleared) {
            EXPECT_LT(sent.indexOf(QStringLiteral("XC,W,")), sent.indexOf(QStringLiteral("RO,W,")));
        }
        EXPECT_TRUE(poweredOff());
        // The power-off's reset emptied the log: a run that got everything ends with its
        // closing line alone; one that did not keeps its red lines, the failures and why,
        // and ends in red, whatever reply had arrived.
        const bool ok = c.reasons.empty();
        Lines expected;
        if (ok) {
            expected.emplace_back(LoadMessage(5410).trimmed(), kLogAutoEnd);
        } else {
            expected = runFailures();
            for (int reason : c.reasons)
                EXPECT_NE(std::find(expected.begin(), expected.end(),
                                    std::pair{LoadMessage(reason).trimmed(), kLogRed}),
                          expected.end())
                    << reason;
            expected.emplace_back(LoadMessage(5411).trimmed(), kLogRed);
        }
        EXPECT_EQ(m_lines, expected);
        EXPECT_EQ(serialLogCount(5501), 1);
        EXPECT_EQ(serialLog().contains(LoadMessage(5557)), c.cleared);
        EXPECT_EQ(errorLogs().isEmpty(), !c.familyFails);
        EXPECT_EQ(serialLogCount(5510), ok ? 1 : 0);
        EXPECT_EQ(serialLogCount(5511), ok ? 0 : 1);
        // The families that decode are stored all the same.
        EXPECT_EQ(storedTypes(), c.stored);
        sim.reset();
        QFile::remove(Globals().DatabasePath);
        QFile::remove(path(QStringLiteral("SerialLog.log")));
        QDir(path(QStringLiteral("ErrorLogs"))).removeRecursively();
    }
}

// Fills the file system that holds `file` up to its last page; false when `file` cannot be
// made there.
bool FillFileSystem(const QString &file) {
    QFile filler(file);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray page(4096, 'x');
    while (filler.write(page) == page.size()) {
    }
    return true;
}

// Storing stops on a full disk: after the power-off's reset the log still shows the families
// that failed and why storing stopped, until the next detector's run ends.
TEST_F(AutoModeTest, AFailedRunStaysReadableUntilTheNextDetectorIsServed) {
    const QString store = path(QStringLiteral("store"));
    QDir().mkpath(store);
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=1m"), QStringLiteral("tmpfs"), store});
    if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
        GTEST_SKIP() << "no tmpfs may be mounted here";
    const auto unmount = qScopeGuard([&] {
        window.reset();
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), store});
    });
    // A converter stays when the program closes its port after the power-off.
    test::DownloadSetup setup{{QStringLiteral("--persist")}, test::FullImage(), true, true, link()};
    setup.settings = "DataLocation\t" + store.toUtf8() + "\r\n";
    start(setup);
    noteLogBeforeReset();
    // The start-up made the database there; the run finds the disk full.
    const QString filler = store + QStringLiteral("/filler");
    ASSERT_TRUE(FillFileSystem(filler));
    ASSERT_TRUE(waitFor([this] { return screenHasText(5411); }, 60000));
    EXPECT_TRUE(poweredOff());
    EXPECT_FALSE(sim->commands().contains(QStringLiteral("XC,W,")));

    Lines expected = runFailures();
    // Why storing stopped: the disk is full, in words that name what had no room on it.
    const QString stopped = LoadMessage(30025, {QString()}).section('\r', 0, 0);
    const QString below = QDir::toNativeSeparators(QDir(store).canonicalPath() + '/');
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const auto &line) {
        const QString why = line.first.mid(stopped.size());
        return line.second == kLogRed && line.first.startsWith(stopped) &&
               (why == LoadMessage(30091) ||
                (why.endsWith(LoadMessage(30015)) && why.contains(below)));
    })) << "no line says why storing stopped";
    EXPECT_NE(std::find(expected.begin(), expected.end(),
                        std::pair{LoadMessage(5421).trimmed(), kLogRed}),
              expected.end());
    expected.emplace_back(LoadMessage(5411).trimmed(), kLogRed);
    EXPECT_EQ(linesUntilClosing(), expected);

    // The next detector, with room again: its run ends complete, its closing line alone.
    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_NO_FATAL_FAILURE(unplug());
    sim = std::make_unique<test::Simulator>(QStringList{
        QStringLiteral("--link"), link(), QStringLiteral("--image"), test::FullImage()});
    ASSERT_TRUE(waitFor([this] { return screenHasText(5410); }, 60000));
    const Lines closing{{LoadMessage(5410).trimmed(), kLogAutoEnd}};
    EXPECT_EQ(linesUntilClosing(), closing);
}

// A detector that took the power-off, by command or in the automatic mode: the log's last
// line says it was switched off, also once the line's polls that follow have gone unanswered
// on a converter that stays.
TEST_F(AutoModeTest, AnAcknowledgedPowerOffEndsOnTheSwitchOff) {
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "in the automatic mode" : "by command");
        test::DownloadSetup setup{{QStringLiteral("--persist")}};
        setup.autoLoad = automatic;
        start(setup);
        if (!automatic) {
            ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
            settle();
            press(DownCommand::PowerOff);
        }
        ASSERT_TRUE(waitFor([this] { return poweredOff(); }, 60000));
        const uclPvif &link = window->uclPV7130();
        ASSERT_TRUE(waitFor([&] { return uclPvifProbe::linkState(link) == LinkStateCode::Polling; },
                            10000));
        if (automatic) {
            // The line stays polled for the next detector, the log untouched.
            ASSERT_TRUE(waitFor([&] { return uclPvifProbe::pollingQuietly(link); }, 20000));
            settle(4000);
            EXPECT_TRUE(uclPvifProbe::pollingQuietly(link));
        } else {
            ASSERT_TRUE(waitFor(
                [&] { return uclPvifProbe::linkState(link) == LinkStateCode::NoLink; }, 10000));
        }
        settle();
        Lines expected;
        if (automatic)
            expected.emplace_back(LoadMessage(5410).trimmed(), kLogAutoEnd);
        expected.emplace_back(LoadMessage(5407).trimmed(), kLogGreen);
        Lines shown = screenLines();
        for (auto &line : shown)
            line.first = line.first.trimmed();
        EXPECT_EQ(shown, expected);
        window.reset();
        sim.reset();
    }
}

// On a line that keeps its modem lines up, the detector put in place of a served one that
// refused the power-off and fell silent is served without a replug.
TEST_F(AutoModeTest, TheNextDetectorOnALineKeptUpIsServedWithoutAReplug) {
    test::DownloadSetup setup{{QStringLiteral("--ignore-power-off")}};
    setup.autoLoad = true;
    start(setup);
    ASSERT_TRUE(switchedOffAtKey());
    // "No Response", and the line is polled on; some polls go unanswered.
    EXPECT_TRUE(uclPvifProbe::pollingQuietly(window->uclPV7130()));
    settle(4000);
    const qsizetype reads = sim->commands().count(QStringLiteral("IN,R,"));
    // Without the polls it would never be served. The time includes the simulator's own delay
    // in putting the other detector in place.
    sim->putAnotherInPlace();
    QElapsedTimer served;
    served.start();
    ASSERT_TRUE(
        waitFor([&] { return sim->commands().count(QStringLiteral("IN,R,")) > reads; }, 30000))
        << "the next detector was not served";
    std::cout << "served after " << served.elapsed() << " ms" << std::endl;
    EXPECT_TRUE(waitFor([this] { return serialLogCount(5501) == 2; }, 60000));
}

// A dialog's own loop holds the window: a detector that docks meanwhile waits, the log says
// so once, and it is served when the dialog has closed. A box opened without a loop holds
// nothing: the detector is served while it stands open.
TEST_F(AutoModeTest, ADockingWaitsForADialogsLoopOnly) {
    struct DialogCase {
        const char *name;
        bool ownLoop;
    } const cases[] = {{"a dialog's loop", true}, {"a box opened without a loop", false}};
    for (const DialogCase &c : cases) {
        SCOPED_TRACE(c.name);
        start({{}, test::FullImage(), true});
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        QDeadlineTimer connectedFor(QDeadlineTimer::Forever);
        // As the dialog closes; the power-off's reset empties the log later.
        bool toldWaiting = false;
        bool startedWhileOpen = false;
        withDialogOpen(
            dialog, c.ownLoop,
            [&] {
                if (!window->uclPV7130().Connected() && connectedFor.isForever())
                    return false;
                if (connectedFor.isForever())
                    connectedFor.setRemainingTime(3000);
                toldWaiting = screenHas(30398, kLogBlue);
                startedWhileOpen = screenHasText(5401);
                return connectedFor.hasExpired();
            },
            60000);
        EXPECT_FALSE(connectedFor.isForever()) << "never connected";
        EXPECT_EQ(toldWaiting, c.ownLoop);
        EXPECT_EQ(startedWhileOpen, !c.ownLoop);
        EXPECT_TRUE(waitFor([this] { return screenHasText(5410); }, 60000));
        EXPECT_EQ(dumps(), 1);
        window.reset();
        sim.reset();
    }
}

} // namespace
} // namespace tq
