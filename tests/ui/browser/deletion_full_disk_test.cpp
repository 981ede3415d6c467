// Deleting through tq6200-browse with the program folder on a small file system of its own
// that the test fills, leaving less and less room: at every level, wherever the disk fills
// first (the list of files to remove, the database's own journal), the box says the disk is
// full in the words of the active language, naming the list or the database whose disk it
// is, nothing is deleted and nothing is left behind.

#include "core/messages.h"
#include "report_tool_fixture.h"
#include "stored_logs_at_size.h"

#include <QDirIterator>

#include <algorithm>
#include <iterator>

namespace tq {
namespace {

// 300 trend logs of SN1, whose list of files to remove takes a few pages of the disk, and 20
// of SN2.
constexpr test::StoredLogsAtSize kSize{.trendLogs = 320, .folders = 2, .firstSerialLogs = 300};

class DeletionFullDiskTest : public test::ReportToolFixture {
protected:
    // What a deletion may change: the stored logs, the files under Data and what lies beside
    // the database (a journal of either kind would be left there), listed before the
    // database is read, which would roll back a journal left.
    QString contents() const {
        QStringList files;
        for (QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            files << QDir(dir.path()).relativeFilePath(it.next());
        files.removeAll(QStringLiteral("filler"));
        files.removeAll(QStringLiteral("SerialLog.log"));
        files.sort();
        return files.join(QLatin1Char('\n')) + QLatin1Char('\n') +
               test::Sqlite(path(QStringLiteral("TQ6200.mdb")),
                            QStringLiteral("Select group_concat(SeqNo) From Log_head"));
    }
};

TEST_F(DeletionFullDiskTest, EveryLevelOfAFullDiskIsToldInWordsAndDeletesNothing) {
    const test::SmallDisk disk(dir.path(), QStringLiteral("4m"));
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs may be mounted here";
    test::MakeStoredLogs(dir.path(), kSize);
    test::writeFile(path(QStringLiteral("TQ6200.ini")), "Data Select\tTRUE\tFALSE\tFALSE\r\n");
    const QString before = contents();
    const QString locale = qEnvironmentVariable("LC_ALL");
    const QString password =
        test::japaneseLocale() ? QStringLiteral("Pelut") : QStringLiteral("vog");
    // The box as the tool writes it: its id, a tab, its text on one line.
    const auto box = [](const QString &reason) {
        return QStringLiteral("\n30011\t") +
               LoadMessage(30011, {reason}).replace(QStringLiteral("\r\n"), QStringLiteral("~c")) +
               QLatin1Char('\n');
    };
    const QString journal =
        QDir::toNativeSeparators(QDir(dir.path()).canonicalPath() + QStringLiteral("/TQ6200.DEL"));
    const QString fullBoxes[] = {box(LoadMessage(30020, {journal, LoadMessage(30015)})),
                                 box(LoadMessage(30091))};

    int toldFull = 0;
    // Page by page, from no room at all to more than the list of files to remove takes.
    for (int pages = 0; pages <= 8; ++pages) {
        SCOPED_TRACE(pages);
        disk.leaveRoom(pages * 4096);
        const test::ToolRun run = this->run(
            "tq6200-browse", {QStringLiteral("delete"), QStringLiteral("SN1 S"), password}, locale);
        disk.removeFiller();
        ASSERT_FALSE(run.crashed);
        if (run.exitCode == 0)
            break; // room enough: deleted
        EXPECT_EQ(contents(), before);
        // Without room for the start-up's own files the tool cannot start (2); with that
        // room the deletion fails (1) and says why.
        ASSERT_TRUE(run.exitCode == 1 || run.exitCode == 2) << run.errors.toStdString();
        if (run.exitCode == 2)
            continue;
        const QString told = QLatin1Char('\n') + run.errors;
        EXPECT_TRUE(std::any_of(std::begin(fullBoxes), std::end(fullBoxes),
                                [&](const QString &full) { return told.contains(full); }))
            << run.errors.toStdString();
        ++toldFull;
    }
    EXPECT_GT(toldFull, 0) << "no level of room failed the deletion";
}

} // namespace
} // namespace tq
