// The automatic mode with "Automatic Data Removal" on clears the detector only once what it
// stored is on disk for good: a power cut right after the clear keeps every log, which then
// exists nowhere else.
// - The order of the syncs, traced by a preloaded library: the trend files' folders and the
//   database's folder (where each commit removes its rollback journal) are synced before the
//   clear is written to the detector's line.
// - A real power cut, where the test may mount a file system: the store on an ext4 file
//   system of its own, whose disk is copied the moment the detector saw the clear; the copy,
//   mounted as after a power cut, holds every family.
#include "core/log_schema.h"
#include "link/simulator.h"
#include "program_process.h"

#include <QRegularExpression>

#include <csignal>

namespace tq {
namespace {

const QStringList kEveryFamily{QStringLiteral("interval_basic"), QStringLiteral("alarm_basic"),
                               QStringLiteral("events_basic")};

class DurableClearTest : public test::ProgramProcessTest {
protected:
    // The automatic mode with the data removal, storing into `store`.
    static QByteArray settings(const QString &store) {
        return "Serial Log File\tON\r\nAuto Load Mode\tTrue\tTrue\r\nDataLocation\t" +
               store.toUtf8() + "\r\n";
    }

    // What a clean import of the image stores.
    static QString reference(const QString &image) {
        QTemporaryDir folder;
        QFile::copy(image, folder.filePath(QStringLiteral("TQ6200.DAT")));
        QProcess tool;
        tool.setWorkingDirectory(folder.path());
        tool.start(QFileInfo(QStringLiteral(TQ6200_PROGRAM)).dir().filePath("tq6200-import"), {});
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
            return QStringLiteral("the clean import failed");
        return test::LogRowCounts(folder.filePath(QStringLiteral("TQ6200.mdb")));
    }

    // Ends the program once it has switched the detector off.
    void finishRun(QProcess *program, const test::Simulator &simulator) {
        EXPECT_TRUE(waitForPowerOff(simulator)) << "the detector was not switched off in a minute";
        ::kill(pid_t(program->processId()), SIGTERM);
        EXPECT_TRUE(program->waitForFinished(10000));
    }
};

TEST_F(DurableClearTest, TheStoredLogsAreSyncedBeforeTheClearIsSent) {
    const QString image = test::BuildImage(test::CombinedFixtures(kEveryFamily));
    const QString store = path(QStringLiteral("work/store"));
    QDir().mkpath(store);
    CreateLogDatabase(store + QStringLiteral("/TQ6200.mdb"));
    const QString traceFile = path(QStringLiteral("trace.log"));
    QProcessEnvironment faults = test::DiskFaults(store);
    faults.insert(QStringLiteral("TQ_TRACE"), traceFile);

    test::Simulator simulator({QStringLiteral("--image"), image});
    ASSERT_FALSE(simulator.device().isEmpty());
    finishRun(startOnLine(simulator.device(), settings(store), faults), simulator);
    ASSERT_TRUE(simulator.events().contains(QStringLiteral("data clear")));

    const QStringList trace = test::SyncTrace(traceFile);
    const qsizetype clear = trace.indexOf(QRegularExpression(QStringLiteral("terminal .*XC,W,.*")));
    ASSERT_GE(clear, 0) << "the clear was not written to the line";
    const QString canonical = QDir(store).canonicalPath();
    const QString database = canonical + QStringLiteral("/TQ6200.mdb");
    // The import committed families and placed trend files before the clear.
    EXPECT_TRUE(trace.mid(0, clear).contains(QStringLiteral("unlink ") + database + "-journal"));
    EXPECT_TRUE(
        trace.mid(0, clear).indexOf(QRegularExpression(QStringLiteral("^rename .*\\.Dat$"))) >= 0);
    const QString left =
        test::LeftToAPowerCut(trace, clear, database, canonical + QStringLiteral("/Data"));
    EXPECT_TRUE(left.isEmpty()) << left.toStdString();
    EXPECT_EQ(test::LogRowCounts(database).toStdString(), reference(image).toStdString());
}

// A sync of the store's folder that fails after a commit (EIO): every family stored is told
// stored and not known to be on disk for good, in the user's language, its logs stay, and the
// detector is not cleared. A file system that cannot sync a folder (EINVAL) clears as a clean
// run does.
TEST_F(DurableClearTest, AFailedSyncAfterTheCommitKeepsTheDetectorsLogs) {
    const QString image = test::BuildImage(QStringLiteral("events_basic"));
    const QString stored = reference(image);
    struct Case {
        const char *fault;
        bool cleared;
    };
    for (const Case &c : {Case{"EIO", false}, Case{"EINVAL", true}}) {
        for (const char *locale : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
            SCOPED_TRACE(std::string(c.fault) + " " + locale);
            const QString store = path(
                QStringLiteral("work/%1-%2").arg(QLatin1String(c.fault), QLatin1String(locale)));
            QDir().mkpath(store);
            CreateLogDatabase(store + QStringLiteral("/TQ6200.mdb"));
            QProcessEnvironment faults = test::DiskFaults(store);
            const QString canonical = QDir(store).canonicalPath();
            faults.insert(QStringLiteral("TQ_SYNC_FAULT_MATCH"), canonical);
            faults.insert(QStringLiteral("TQ_SYNC_FAULT"), QLatin1String(c.fault));
            faults.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
            // Each run's serial log alone.
            QFile::remove(path(QStringLiteral("work/SerialLog.log")));
            QDir(path(QStringLiteral("work/ErrorLogs"))).removeRecursively();

            test::Simulator simulator({QStringLiteral("--image"), image});
            ASSERT_FALSE(simulator.device().isEmpty());
            finishRun(startOnLine(simulator.device(), settings(store), faults), simulator);
            EXPECT_EQ(simulator.events().contains(QStringLiteral("data clear")), c.cleared)
                << simulator.events().join(", ").toStdString();
            EXPECT_EQ(test::LogRowCounts(store + QStringLiteral("/TQ6200.mdb")).toStdString(),
                      stored.toStdString());
            const QString log = serialLogs();
            const QString undurable =
                test::MessageIn(locale, 30395,
                                {test::MessageIn(locale, 30393,
                                                 {QDir::toNativeSeparators(canonical),
                                                  test::MessageIn(locale, 30051)})});
            // Five families store logs; the calibration history's line names it.
            EXPECT_EQ(log.count(undurable), c.cleared ? 0 : 5) << log.toStdString();
            EXPECT_EQ(log.count(test::MessageIn(locale, 30396, {undurable})), c.cleared ? 0 : 1)
                << log.toStdString();
        }
    }
}

// Runs a command; its exit status, -1 when it could not run.
int run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// An ext4 file system in an image file, mounted on a folder while it lives. Mounting needs
// root and a loop device: a test skips where mounted() is false. Its journal is committed
// only by a sync (commit=600), so what no sync made durable is not on its disk yet.
class LoopDisk {
public:
    LoopDisk(const QString &imageFile, const QString &folder, bool format) : m_folder(folder) {
        QDir().mkpath(folder);
        if (format && (run(QStringLiteral("truncate"),
                           {QStringLiteral("-s"), QStringLiteral("64M"), imageFile}) != 0 ||
                       run(QStringLiteral("mkfs.ext4"),
                           {QStringLiteral("-q"), QStringLiteral("-F"), imageFile}) != 0))
            return;
        m_mounted =
            run(QStringLiteral("mount"),
                {QStringLiteral("-o"), QStringLiteral("loop,commit=600"), imageFile, folder}) == 0;
    }
    ~LoopDisk() {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_folder});
    }
    LoopDisk(const LoopDisk &) = delete;
    LoopDisk &operator=(const LoopDisk &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

TEST_F(DurableClearTest, APowerCutRightAfterTheClearKeepsEveryFamily) {
    const QString image = test::BuildImage(test::CombinedFixtures(kEveryFamily));
    const QString disk = path(QStringLiteral("disk.img"));
    const QString cut = path(QStringLiteral("cut.img"));
    QString live;
    {
        LoopDisk mounted(disk, path(QStringLiteral("work/store")), true);
        if (!mounted.mounted())
            GTEST_SKIP() << "no ext4 file system may be loop-mounted here (needs root and a "
                            "loop device)";
        const QString store = path(QStringLiteral("work/store"));
        test::Simulator simulator({QStringLiteral("--image"), image});
        ASSERT_FALSE(simulator.device().isEmpty());
        QProcess *program = startOnLine(simulator.device(), settings(store));
        // What the disk holds the moment the detector was cleared is what a power cut then
        // leaves.
        ASSERT_TRUE(waitFor(
            [&] {
                return simulator.events().contains(QStringLiteral("data clear")) ||
                       simulator.state().value(QStringLiteral("powered_off")).toBool();
            },
            60000));
        ASSERT_TRUE(QFile::copy(disk, cut));
        ASSERT_TRUE(simulator.events().contains(QStringLiteral("data clear")));
        finishRun(program, simulator);
        live = test::LogRowCounts(store + QStringLiteral("/TQ6200.mdb"));
    }
    EXPECT_EQ(live.toStdString(), reference(image).toStdString());

    LoopDisk after(cut, path(QStringLiteral("after")), false);
    ASSERT_TRUE(after.mounted());
    // The first opening undoes whatever commit a rollback journal left there says was
    // unfinished.
    EXPECT_EQ(test::LogRowCounts(path(QStringLiteral("after/TQ6200.mdb"))).toStdString(),
              live.toStdString());
}

} // namespace
} // namespace tq
