/*
 * Checks DatabaseLock against a lock file in a temporary folder. Take writes the host name and the
 * USER value as two CRLF-ended lines and reports Locked, Held or Failed. Release, or destroying
 * the holder, deletes the file, and only the object that holds it does so. A second object in this
 * process, or a forked child driven by CopyInChild over two pipes, must get Held and read the
 * holder's names back from the file. A file left by a stale or crashed holder is taken over and
 * rewritten, and failing cases leave no file.
 */
#include "download_test_support.h"

#include "import/lock_file.h"

#include <QFileInfo>
#include <QSysInfo>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace tq {
namespace {

using State = DatabaseLock::State;

// Expected file content: for user "alice" on host H it is "H\r\nalice\r\n" in UTF-8, so an empty
// user gives "H\r\n\r\n".
QByteArray namesOf(const QString &user) {
    return (QSysInfo::machineHostName() + QStringLiteral("\r\n") + user + QStringLiteral("\r\n"))
        .toUtf8();
}

// Another running copy of the program: a child process that takes the lock file under its
// own user name and holds it until told to end, with a release or as a crash ends.
class CopyInChild {
public:
    // Blocks until the child reports the result of its Take, so on return the child has already
    // taken the lock or been refused; the caller decides how it ends with end().
    CopyInChild(const QString &path, const char *user) {
        int toParent[2];
        int toChild[2];
        EXPECT_EQ(::pipe(toParent), 0);
        EXPECT_EQ(::pipe(toChild), 0);
        // The child writes its state on toParent, then waits for one command byte on toChild,
        // keeping its lock object alive until the parent speaks.
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setenv("USER", user, 1);
            DatabaseLock lock;
            // The State goes over the pipe as one byte, so its values must fit in a char; the
            // parent casts it back.
            const char state = char(lock.Take(path));
            char command = 0;
            if (::write(toParent[1], &state, 1) != 1 || ::read(toChild[0], &command, 1) != 1)
                ::_exit(1);
            // 'r' releases before exiting; any other byte, such as 'c', exits with the lock still
            // taken.
            if (command == 'r')
                lock.Release();
            ::_exit(0); // no destructors: a crash leaves the file behind
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        m_in = toParent[0];
        m_out = toChild[1];
        char state = -1;
        EXPECT_EQ(::read(m_in, &state, 1), 1);
        m_state = State(state);
    }
    // A child the test never ended is sent 'c', so it exits holding the lock as a crash would, and
    // is then reaped.
    ~CopyInChild() { end(false); }

    State state() const { return m_state; }
    void end(bool release) {
        // m_pid is -1 after a first end(), so any later call, the destructor's included, does
        // nothing.
        if (m_pid <= 0)
            return;
        const char command = release ? 'r' : 'c';
        EXPECT_EQ(::write(m_out, &command, 1), 1);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        ::close(m_in);
        ::close(m_out);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    State m_state = State::Unlocked;
};

class DatabaseLockTest : public test::TempFolderTest {
protected:
    QString lockPath() const { return path(QStringLiteral("TQ6200.LCK")); }
};

TEST_F(DatabaseLockTest, TakeWritesComputerAndUserOnTwoLinesAndReleaseDeletes) {
    test::UserName user("alice");
    DatabaseLock lock;
    ASSERT_EQ(lock.Take(lockPath()), State::Locked);
    EXPECT_TRUE(lock.isLocked());
    EXPECT_EQ(test::readFile(lockPath()), namesOf(QStringLiteral("alice")));
    lock.Release();
    EXPECT_EQ(lock.state(), State::Unlocked);
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

TEST_F(DatabaseLockTest, UnsetUserGivesAnEmptySecondLine) {
    test::UserName user(nullptr);
    DatabaseLock lock;
    ASSERT_EQ(lock.Take(lockPath()), State::Locked);
    EXPECT_EQ(test::readFile(lockPath()), namesOf(QString()));
}

// The old content is longer than the new names, so an exact match shows that Take replaces the
// whole file rather than writing over its start.
TEST_F(DatabaseLockTest, StaleFileWithoutHolderIsTakenAndRewrittenWhole) {
    test::writeFile(lockPath(),
                    "OLD-COMPUTER-WITH-A-LONG-NAME\r\nsomebody-else\r\ntrailing junk\r\n");
    test::UserName user("bob");
    DatabaseLock lock;
    ASSERT_EQ(lock.Take(lockPath()), State::Locked);
    EXPECT_EQ(test::readFile(lockPath()), namesOf(QStringLiteral("bob")));
}

TEST_F(DatabaseLockTest, HeldLockIsRefusedWithTheHoldersNamesAndOnlyTheHolderDeletes) {
    test::UserName user("first");
    DatabaseLock holder;
    ASSERT_EQ(holder.Take(lockPath()), State::Locked);
    // Reading the file elsewhere in the process must not drop the lock.
    EXPECT_EQ(test::readFile(lockPath()), namesOf(QStringLiteral("first")));

    // Changing USER after the holder took the lock shows that Held reports the names stored in the
    // file, not this process's.
    qputenv("USER", "second");
    {
        DatabaseLock other;
        EXPECT_EQ(other.Take(lockPath()), State::Held);
        EXPECT_EQ(other.HolderComputer(), QSysInfo::machineHostName());
        EXPECT_EQ(other.HolderUser(), QStringLiteral("first"));
        other.Release();
    } // the refused object goes without touching the file
    EXPECT_EQ(test::readFile(lockPath()), namesOf(QStringLiteral("first")));

    holder.Release();
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    DatabaseLock next;
    EXPECT_EQ(next.Take(lockPath()), State::Locked);
}

TEST_F(DatabaseLockTest, DestroyingTheHolderReleasesTheLock) {
    {
        DatabaseLock holder;
        ASSERT_EQ(holder.Take(lockPath()), State::Locked);
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

TEST_F(DatabaseLockTest, MissingFolderFailsWithoutAFile) {
    const QString inMissing = path(QStringLiteral("missing/TQ6200.LCK"));
    DatabaseLock lock;
    EXPECT_EQ(lock.Take(inMissing), State::Failed);
    EXPECT_TRUE(lock.ErrorText().contains(inMissing));
    lock.Release();
    EXPECT_FALSE(QFileInfo::exists(inMissing));
}

TEST_F(DatabaseLockTest, NamesThatCannotBeWrittenLeaveNoFileBehind) {
    DatabaseLock lock;
    {
        // With a one-byte file size limit the names cannot be written: Take must fail and remove
        // what it made, and the same object can Take again once the limit is lifted.
        test::FileSizeLimit full(1);
        EXPECT_EQ(lock.Take(lockPath()), State::Failed);
    }
    EXPECT_TRUE(lock.ErrorText().contains(lockPath()));
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    EXPECT_EQ(lock.Take(lockPath()), State::Locked);
}

TEST_F(DatabaseLockTest, CopyInAnotherProcessHoldsUntilItReleases) {
    test::UserName user("parent");
    CopyInChild child(lockPath(), "child");
    ASSERT_EQ(child.state(), State::Locked);

    DatabaseLock lock;
    EXPECT_EQ(lock.Take(lockPath()), State::Held);
    EXPECT_EQ(lock.HolderComputer(), QSysInfo::machineHostName());
    EXPECT_EQ(lock.HolderUser(), QStringLiteral("child"));
    EXPECT_EQ(test::readFile(lockPath()), namesOf(QStringLiteral("child")));

    child.end(true);
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    EXPECT_EQ(lock.Take(lockPath()), State::Locked);
}

TEST_F(DatabaseLockTest, CopyInAnotherProcessIsRefusedWhileWeHold) {
    test::UserName user("parent");
    DatabaseLock lock;
    ASSERT_EQ(lock.Take(lockPath()), State::Locked);
    CopyInChild child(lockPath(), "child");
    EXPECT_EQ(child.state(), State::Held);
    child.end(true); // a refused copy's release leaves our file alone
    EXPECT_EQ(test::readFile(lockPath()), namesOf(QStringLiteral("parent")));
}

TEST_F(DatabaseLockTest, FileLeftByACrashedCopyIsTakenOver) {
    test::UserName user("parent");
    CopyInChild child(lockPath(), "crashed");
    ASSERT_EQ(child.state(), State::Locked);
    // 'c' ends the child without Release, leaving its file and names behind; with no process
    // holding it, the next Take takes it over.
    child.end(false);
    ASSERT_TRUE(QFileInfo::exists(lockPath()));

    DatabaseLock lock;
    EXPECT_EQ(lock.Take(lockPath()), State::Locked);
    EXPECT_EQ(test::readFile(lockPath()), namesOf(QStringLiteral("parent")));
}

TEST(LockPaths, LockFileBesideTheDatabase) {
    // Only the extension changes, whatever it was: .mdb and .db3 both become .LCK.
    EXPECT_EQ(LockPathFor(QStringLiteral("/data/TQ6200.mdb")), QStringLiteral("/data/TQ6200.LCK"));
    EXPECT_EQ(LockPathFor(QStringLiteral("/data/other.db3")), QStringLiteral("/data/other.LCK"));
}

} // namespace
} // namespace tq
