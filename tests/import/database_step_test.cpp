/*
 * Tests the start-up database step on a temporary folder, plus the path joining it relies on.
 * LockDatabase takes the lock file first. When the lock is free, it creates the Data folder and
 * the database, and finishes any deletion left in a journal. When another holder has the lock, it
 * reports that holder and creates nothing. When the database cannot be created, it fails and
 * releases the lock again. Each test starts from an empty folder and checks the files left behind.
 */
#include "download_test_support.h"

#include "core/database.h"
#include "core/log_schema.h"
#include "core/messages.h"
#include "import/database_step.h"
#include "import/deletion_journal.h"
#include "import/lock_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace tq {
namespace {

using State = DatabaseLock::State;

TEST(DatabaseStepPaths, JoinedNames) {
    EXPECT_EQ(JoinFolder(QStringLiteral("/data"), QStringLiteral("Data")),
              QStringLiteral("/data/Data"));
    // A trailing slash on the folder is not doubled: "/data/" and "TQ6200.mdb" give one separator.
    EXPECT_EQ(JoinFolder(QStringLiteral("/data/"), QStringLiteral("TQ6200.mdb")),
              QStringLiteral("/data/TQ6200.mdb"));
}

// The database step of the start-up on a data location of its own.
class LockDatabaseTest : public test::TempFolderTest {
protected:
    bool exists(const QString &name) const { return QFileInfo::exists(path(name)); }
};

TEST_F(LockDatabaseTest, EmptyFolderGetsDataFolderDatabaseAndLock) {
    DatabaseLock lock;
    // The trailing slash is given on purpose; every returned path must still equal path(), which
    // has a single separator.
    const LockDatabaseResult result = LockDatabase(lock, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(result.state, State::Locked);
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(result.dataFolder, path(QStringLiteral("Data")));
    EXPECT_EQ(result.databasePath, path(QStringLiteral("TQ6200.mdb")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Data"))).isDir());
    EXPECT_TRUE(exists(QStringLiteral("TQ6200.mdb")));
    EXPECT_EQ(lock.path(), path(QStringLiteral("TQ6200.LCK")));
    EXPECT_TRUE(exists(QStringLiteral("TQ6200.LCK")));
}

TEST_F(LockDatabaseTest, HeldDatabaseReportsTheHolderAndMakesNothing) {
    test::UserName user("holder");
    DatabaseLock holder;
    // A second lock object, taken under the user name "holder", stands in as another holder of the
    // same lock file.
    ASSERT_EQ(holder.Take(path(QStringLiteral("TQ6200.LCK"))), State::Locked);
    DatabaseLock lock;
    const LockDatabaseResult result = LockDatabase(lock, dir.path());
    EXPECT_EQ(result.state, State::Held);
    // Message 300 names the holder's host and user.
    EXPECT_EQ(result.message,
              LoadMessage(300, {QSysInfo::machineHostName(), QStringLiteral("holder")}));
    EXPECT_FALSE(exists(QStringLiteral("TQ6200.mdb")));
}

// Every opening of the program folder finishes a deletion that was interrupted: a trend
// file whose log is gone goes, one whose log is stored stays, and so does no journal.
TEST_F(LockDatabaseTest, TheDatabaseStepFinishesAnInterruptedDeletion) {
    CreateLogDatabase(path(QStringLiteral("TQ6200.mdb")));
    // Only KEPT gets a Log_head row, so GONE.Dat is the listed file whose log is gone.
    Database(path(QStringLiteral("TQ6200.mdb")))
        .execute(QStringLiteral("Insert Into Log_head (SeqNo, FolderID, Types, Names) "
                                "Values (1, '05/09', 1, 'KEPT')"));
    QDir(dir.path()).mkpath(QStringLiteral("Data/09/05"));
    test::writeFile(path(QStringLiteral("Data/09/05/KEPT.Dat")), "kept");
    test::writeFile(path(QStringLiteral("Data/09/05/GONE.Dat")), "gone");
    WriteDeletionJournal(
        path(QStringLiteral("TQ6200.DEL")),
        {false, {QStringLiteral("09/05/KEPT.Dat"), QStringLiteral("09/05/GONE.Dat")}});
    DatabaseLock lock;
    EXPECT_EQ(LockDatabase(lock, dir.path()).state, State::Locked);
    EXPECT_EQ(test::readFile(path(QStringLiteral("Data/09/05/KEPT.Dat"))), "kept");
    EXPECT_FALSE(exists(QStringLiteral("Data/09/05/GONE.Dat")));
    EXPECT_FALSE(exists(QStringLiteral("TQ6200.DEL")));
}

TEST_F(LockDatabaseTest, DatabaseThatCannotBeMadeReleasesTheLock) {
    LockDatabaseResult result;
    DatabaseLock lock;
    {
        // The limit lives in its own scope, so the checks below can read and stat files without
        // it.
        test::FileSizeLimit full(4096); // room for the lock file, not for a database
        result = LockDatabase(lock, dir.path());
    }
    EXPECT_EQ(result.state, State::Failed);
    // Message 301 for the folder comes first, then a CRLF, then further text that is not checked.
    EXPECT_TRUE(result.message.startsWith(LoadMessage(301, {dir.path()}) + "\r\n"));
    EXPECT_FALSE(lock.isLocked());
    EXPECT_FALSE(exists(QStringLiteral("TQ6200.LCK")));
    EXPECT_FALSE(exists(QStringLiteral("TQ6200.mdb")));
}

} // namespace
} // namespace tq
