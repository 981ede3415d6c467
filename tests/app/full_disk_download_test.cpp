// The automatic mode with "Automatic Data Removal" on, end to end, on a store whose disk
// fills up during the import (a preloaded library fails every write there from a chosen one
// on with ENOSPC): the program tells each family as the database holds it, says once why
// storing stopped, never clears the detector, and an import of the image it kept, with room,
// stores exactly what a clean import stores.
#include "core/log_schema.h"
#include "core/messages.h"
#include "link/simulator.h"
#include "program_process.h"

#include <QDir>

#include <algorithm>
#include <csignal>
#include <vector>

namespace tq {
namespace {

// A family's finished line in the serial log, and the rows it stores.
struct FamilyLines {
    const char *family;
    QString finished; // the start of its finished line
    const char *types;
    const char *details;
};

QString lineStart(int message) {
    return LoadMessage(message).section(QLatin1Char('.'), 0, 0);
}

const std::vector<FamilyLines> &families() {
    static const std::vector<FamilyLines> list{
        {"interval trend", lineStart(5525), "1, 9", "Interval_Event"},
        {"snapshots", QStringLiteral("Snap Shot finished"), "11", "SnapShot"},
        {"alarm trend", lineStart(5531), "2", "Alarm_Data"},
        {"alarm events", lineStart(5573), "5", "Alarm_Event"},
        {"trouble events", lineStart(5579), "6", "Trouble_Event"},
        {"power events", lineStart(5585), "7", "Power_Event"},
    };
    return list;
}

class FullDiskDownloadTest : public test::ProgramProcessTest {
protected:
    QString store() const { return path(QStringLiteral("work/store")); }
    QString database() const { return store() + QStringLiteral("/TQ6200.mdb"); }

    QString content(const QString &databasePath, const FamilyLines &family) const {
        return test::Sqlite(databasePath,
                            QStringLiteral("Select Count(*) From Log_Head Where Types In (%1);"
                                           "Select Count(*) From %2;")
                                .arg(QLatin1String(family.types), QLatin1String(family.details)));
    }

    // The automatic mode on with the data removal; the store in its own folder.
    QByteArray settings() const {
        return "Serial Log File\tON\r\nAuto Load Mode\tTrue\tTrue\r\nDataLocation\t" +
               store().toUtf8() + "\r\n";
    }

    // tq6200-import in folder; its exit status.
    static int runImportTool(const QString &folder) {
        QProcess tool;
        tool.setWorkingDirectory(folder);
        tool.start(QFileInfo(QStringLiteral(TQ6200_PROGRAM)).dir().filePath("tq6200-import"), {});
        if (!tool.waitForFinished(60000))
            return -1;
        return tool.exitCode();
    }

    // The automatic mode runs once against a detector with `image`; `faults` adds to the
    // program's environment. Returns the simulator's events.
    QStringList runAutomaticMode(const QString &image, const QProcessEnvironment &faults) {
        test::Simulator simulator({QStringLiteral("--image"), image});
        EXPECT_FALSE(simulator.device().isEmpty());
        QProcess *program = startOnLine(simulator.device(), settings(), faults);
        EXPECT_TRUE(waitForPowerOff(simulator))
            << "the detector was not switched off within a minute";
        EXPECT_TRUE(waitFor(
            [&] { return serialLogs().contains(QStringLiteral("---Automatic Mode")); }, 10000))
            << serialLogs().toStdString() << messages("messages.log").toStdString();
        ::kill(pid_t(program->processId()), SIGTERM);
        EXPECT_TRUE(program->waitForFinished(10000));
        return simulator.events();
    }
};

TEST_F(FullDiskDownloadTest, TheScreenSaysWhatIsStoredAndTheDetectorKeepsItsLogs) {
    const QString image = test::BuildImage(QStringLiteral("full_capacity"));
    // The clean import, for what each family stores.
    QTemporaryDir reference;
    QFile::copy(image, reference.filePath(QStringLiteral("TQ6200.DAT")));
    ASSERT_EQ(runImportTool(reference.path()), 0);
    const QString referenceDatabase = reference.filePath(QStringLiteral("TQ6200.mdb"));

    QDir().mkpath(store());
    CreateLogDatabase(database());
    // About half-way through the import's writes.
    const QProcessEnvironment faults = test::DiskFaults(store(), 900);
    const QStringList events = runAutomaticMode(image, faults);

    EXPECT_TRUE(events.contains(QStringLiteral("power off")));
    EXPECT_FALSE(events.contains(QStringLiteral("data clear"))) << events.join(", ").toStdString();
    const QString log = serialLogs();

    EXPECT_TRUE(log.contains(QStringLiteral("---Automatic Mode Failed Finished---")));
    // Why storing stopped: the disk is full, in words that name what had no room on it.
    const QString stopped = LoadMessage(30025, {QString()}).section('\r', 0, 0);
    const QString below = QDir::toNativeSeparators(QDir(store()).canonicalPath() + '/');
    const QStringList lines = log.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
        // After the line's time.
        const qsizetype at = line.indexOf(stopped);
        const QString why = line.mid(at + stopped.size());
        return at >= 0 && (why == LoadMessage(30091) ||
                           (why.endsWith(LoadMessage(30015)) && why.contains(below)));
    })) << log.toStdString();
    int stored = 0;
    for (const FamilyLines &family : families()) {
        SCOPED_TRACE(family.family);
        const QString held = content(database(), family);
        if (log.contains(family.finished)) {
            ++stored;
            EXPECT_EQ(held, content(referenceDatabase, family));
        } else {
            EXPECT_EQ(held, QStringLiteral("0\n0"));
        }
    }
    // The disk filled in the middle: some families were stored, some not.
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, int(families().size()));

    // With room again, the image the window kept stores the rest, exactly as a clean import.
    EXPECT_EQ(runImportTool(path(QStringLiteral("work"))), 0);
    for (const FamilyLines &family : families())
        EXPECT_EQ(content(database(), family), content(referenceDatabase, family)) << family.family;
}

} // namespace
} // namespace tq
