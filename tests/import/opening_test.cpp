// The opening of a data location that is missing, cannot take files, or holds a database
// that is damaged: the user is told why in the active language, and no file is replaced.
#include "download_test_support.h"

#include "core/database.h"
#include "core/log_tables.h"
#include "core/messages.h"
#include "import/database_step.h"
#include "import/lock_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>

namespace tq {
namespace {

using State = DatabaseLock::State;

// A folder that holds the database of a full-capacity download, made once per test run.
const QString &fullDatabase() {
    static QTemporaryDir folder;
    static const bool made = [] {
        test::CopyFixtureImage(QStringLiteral("full_capacity"),
                               folder.filePath(QStringLiteral("TQ6200.DAT")));
        return test::RunImportTool(folder.path()).exitCode == 0;
    }();
    EXPECT_TRUE(made);
    static const QString path = folder.filePath(QStringLiteral("TQ6200.mdb"));
    return path;
}

// What stands where the database should be.
struct DamageCase {
    const char *name;
    std::function<void(const QString &target)> make;
    int reason;        // the words the opening gives after the file's name; 0 when it opens
    bool full = false; // it holds the logs of the full database (as sqlite3 reads them), not none
    QStringList reasonNames = {}; // the table and the trigger that reason 30053 names
    friend void PrintTo(const DamageCase &c, std::ostream *os) { *os << c.name; }
};

// The full database cut to the length `of` gives for the whole length.
std::function<void(const QString &)> cut(const std::function<qint64(qint64)> &of) {
    return [of](const QString &target) {
        QByteArray bytes = test::readFile(fullDatabase());
        bytes.truncate(of(bytes.size()));
        test::writeFile(target, bytes);
    };
}

// The full database with what `sql` changed in it.
std::function<void(const QString &)> changed(const QString &sql) {
    return [sql](const QString &target) {
        QFile::copy(fullDatabase(), target);
        test::Sqlite(target, sql);
    };
}

// The full database without its indexes, as an earlier version made it, the last page cut
// away.
void cutWithoutIndexes(const QString &target) {
    QFile::copy(fullDatabase(), target);
    for (const QString &index :
         test::Sqlite(target, QStringLiteral("Select name From sqlite_master Where type = "
                                             "'index' And sql Is Not Null"))
             .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        test::Sqlite(target, QStringLiteral("Drop Index ") + index);
    QByteArray bytes = test::readFile(target);
    bytes.chop(4096);
    test::writeFile(target, bytes);
}

// A database that an earlier version left in WAL mode, its tables still only in its log;
// that log torn in the middle when `torn`.
std::function<void(const QString &)> writeAheadLog(bool torn) {
    return [torn](const QString &target) {
        QTemporaryDir folder;
        const QString made = folder.filePath(QStringLiteral("made.mdb"));
        test::writeFile(made, {});
        Database db(made);
        db.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.execute(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        {
            Transaction transaction(db);
            for (const QString &statement : LogTableStatements())
                db.execute(statement);
            transaction.commit();
        }
        QFile::copy(made, target);
        QByteArray log = test::readFile(made + QStringLiteral("-wal"));
        if (torn)
            log.truncate(log.size() / 2);
        test::writeFile(target + QStringLiteral("-wal"), log);
    };
}

// The full database as an earlier version left it in WAL mode, its log written into the file
// by its last connection, then what `then` does to it.
std::function<void(const QString &)> inWalMode(const std::function<void(const QString &)> &then) {
    return [then](const QString &target) {
        QFile::copy(fullDatabase(), target);
        test::Sqlite(target, QStringLiteral("PRAGMA journal_mode=WAL"));
        then(target);
    };
}

void cutInItsLastPage(const QString &target) {
    QByteArray bytes = test::readFile(target);
    bytes.chop(100);
    test::writeFile(target, bytes);
}

// The file cut to its first `length` bytes.
std::function<void(const QString &)> cutTo(qint64 length) {
    return [length](const QString &target) {
        QByteArray bytes = test::readFile(target);
        bytes.truncate(length);
        test::writeFile(target, bytes);
    };
}

// The file with its header's byte `at` set to `value`.
std::function<void(const QString &)> changedHeader(int at, char value) {
    return [at, value](const QString &target) {
        QByteArray bytes = test::readFile(target);
        bytes[at] = value;
        test::writeFile(target, bytes);
    };
}

// The full database with its rollback journal cut in its last page, an empty write-ahead
// log beside it: what a kill while the journal mode changed may leave.
void cutBesideAStrayLog(const QString &target) {
    QFile::copy(fullDatabase(), target);
    cutInItsLastPage(target);
    test::writeFile(target + QStringLiteral("-wal"), {});
}

// A database of `size` bytes, too short for one, beside the live log of the last commits.
std::function<void(const QString &)> shortBesideItsLog(qint64 size) {
    return [size](const QString &target) {
        writeAheadLog(false)(target);
        test::writeFile(target, QByteArray(size, 'S'));
    };
}

// The full database in WAL mode after sqlite3 ran `sql` on it and ended as a killed program
// does, its log not moved into the file (and that log's index gone, as after a copy); then
// the file cut to the length `of` gives for its length.
std::function<void(const QString &)> besideItsLiveLog(const QString &sql,
                                                      const std::function<qint64(qint64)> &of) {
    return [sql, of](const QString &target) {
        inWalMode([](const QString &) {})(target);
        test::SqliteLeavingItsLog(target, sql);
        cutTo(of(QFileInfo(target).size()))(target);
    };
}

// The full database (in WAL mode when `walMode`, else with a rollback journal, as every
// version writes it: SQLite reads a log beside it all the same) beside the one-frame log of
// another database, which counts the file's pages and falls on the middle leaf of `tree` (a
// table's or an index's): a page that reading the first and the last rows does not read.
std::function<void(const QString &)> besideAnotherDatabasesLog(const QString &tree,
                                                               bool walMode = true) {
    return [tree, walMode](const QString &target) {
        if (walMode)
            inWalMode([](const QString &) {})(target);
        else
            QFile::copy(fullDatabase(), target);
        const QString leaves =
            QStringLiteral("From dbstat Where name = '%1' And pagetype = 'leaf'").arg(tree);
        const QString middle =
            QStringLiteral(
                "Select pageno %1 Order By pageno Limit 1 Offset (Select Count(*) / 2 %1)")
                .arg(leaves);
        test::WriteForeignLog(target, test::Sqlite(fullDatabase(), middle).toLongLong());
    };
}

// The full database beside the hot journal that undoes what a killed sqlite3 had begun in it:
// the heads and interval events deleted, some of those pages written into the file.
void besideItsOwnHotJournal(const QString &target) {
    test::SqliteLeavingItsJournal(
        fullDatabase(), QStringLiteral("Delete From Interval_Event; Delete From Log_head;"),
        target);
}

// The full database beside the hot journal of an unrelated database of its page size, which
// sqlite3 left in the midst of emptying its one table: played back, it would write the other's
// first pages over the file's and cut the file to the other's length.
void besideAnotherDatabasesHotJournal(const QString &target) {
    QTemporaryDir folder;
    const QString other = folder.filePath(QStringLiteral("other.db"));
    test::Sqlite(other, QStringLiteral("PRAGMA page_size=4096; Create Table t(x); "
                                       "With n(i) As (Select 1 Union All Select i + 1 From n "
                                       "Where i < 40) Insert Into t Select randomblob(3000) "
                                       "From n;"));
    const QString left = folder.filePath(QStringLiteral("left.db"));
    test::SqliteLeavingItsJournal(other, QStringLiteral("Delete From t;"), left);
    QFile::copy(fullDatabase(), target);
    QFile::copy(left + QStringLiteral("-journal"), target + QStringLiteral("-journal"));
}

// The full database in WAL mode beside the log of an unrelated database whose pages are of
// `pageSize` bytes, with a committed frame.
std::function<void(const QString &)> besideALogOfPagesOf(qint64 pageSize) {
    return [pageSize](const QString &target) {
        inWalMode([](const QString &) {})(target);
        QTemporaryDir folder;
        const QString other = folder.filePath(QStringLiteral("other.db"));
        test::Sqlite(other, QStringLiteral("PRAGMA page_size=%1; Create Table t(x); "
                                           "PRAGMA journal_mode=WAL;")
                                .arg(pageSize));
        test::SqliteLeavingItsLog(other, QStringLiteral("Insert Into t Values (1);"));
        QFile::copy(other + QStringLiteral("-wal"), target + QStringLiteral("-wal"));
    };
}

const DamageCase kDamage[] = {
    {"Empty", cut([](qint64) { return 0; }), 0},
    {"WriteAheadLog", writeAheadLog(false), 0},
    {"HundredBytes", cut([](qint64) { return 100; }), 30017},
    {"OnePage", cut([](qint64) { return 4096; }), 30017},
    {"AQuarter", cut([](qint64 size) { return size / 4; }), 30017},
    {"AHalf", cut([](qint64 size) { return size / 2; }), 30017},
    {"OnePageShort", cut([](qint64 size) { return size - 4096; }), 30017},
    {"TextFile",
     [](const QString &target) { test::writeFile(target, "UserID,StationID\r\nA,B\r\n"); }, 30017},
    {"Folder", [](const QString &target) { QDir().mkpath(target); }, 30018},
    {"WithoutTheLogTable", changed(QStringLiteral("Drop Table Log_head")), 30017},
    {"WithoutAnotherLogTable", changed(QStringLiteral("Drop Table Power_Event")), 30017},
    {"CutWithoutIndexes", cutWithoutIndexes, 30017},
    {"TornWriteAheadLog", writeAheadLog(true), 30017},
    {"WithoutAColumnOfTheLogTable",
     changed(QStringLiteral("Alter Table Log_head Drop Column Gas1Ratio")), 30017},
    {"WithoutAColumnOfAnotherLogTable",
     changed(QStringLiteral("Alter Table Bump Drop Column Gas1After")), 30017},
    {"InWalModeWithoutItsLog", inWalMode([](const QString &) {}), 0, true},
    {"InWalModeCutInItsLastPage", inWalMode(cutInItsLastPage), 30017},
    {"InWalModeWithoutALogTable", inWalMode([](const QString &target) {
         test::Sqlite(target, QStringLiteral("Drop Table Bump"));
     }),
     30017},
    {"InWalModeCutToTwentyBytes", inWalMode(cutTo(20)), 30017},
    {"InWalModeCutToNinetyNineBytes", inWalMode(cutTo(99)), 30017},
    {"CutInItsLastPageBesideAStrayLog", cutBesideAStrayLog, 30017},
    {"EmptyBesideItsLog", shortBesideItsLog(0), 30017},
    {"OneByteBesideItsLog", shortBesideItsLog(1), 30017},
    {"NinetyNineBytesBesideItsLog", shortBesideItsLog(99), 30017},
    // A row changed: the log holds a few pages, not those of the file's second half.
    {"InWalModeCutInAPageItsLogLacks",
     besideItsLiveLog(QStringLiteral("Update Log_head Set Names = Names || 'x' Where SeqNo = 1;"),
                      [](qint64 size) { return size / 2; }),
     30017},
    // Vacuumed: the log holds every page, the file's last one too.
    {"InWalModeCutInAPageItsLogHolds",
     besideItsLiveLog(QStringLiteral("Vacuum;"), [](qint64 size) { return size - 100; }), 0, true},
    // Log_head as another program made it, where one SeqNo may name two logs: a second
    // program folder merged in by Create Table As, every number twice; SeqNo without a type,
    // holding 5.5; SeqNo without a key, a second row with SeqNo 5. SeqNo keyed as every version
    // made it, in other words, is taken.
    {"TwoFoldersMergedByCreateTableAs",
     changed(test::LogHeadMergedByCreateTableAs(QStringLiteral("OTHER"))), 30078},
    {"SeqNoWithoutATypeHoldingAFraction",
     changed(test::LogHeadKeyedAs(QString()) +
             QStringLiteral("Update Log_head Set SeqNo = 5.5 Where SeqNo = 5;")),
     30078},
    {"SeqNoFiveTwice",
     changed(test::LogHeadKeyedAs(QStringLiteral("INTEGER")) +
             QStringLiteral("Insert Into Log_head Select * From Log_head Where SeqNo = 5;")),
     30078},
    {"SeqNoKeyedInOtherWords",
     changed(test::LogHeadKeyedAs(QStringLiteral("integer Primary key Asc"))), 0, true},
    // Its own log, a row deleted in the middle of a table: read, as SQLite does.
    {"InWalModeBesideItsOwnLog",
     besideItsLiveLog(QStringLiteral("Delete From Power_Event Where SeqNo = "
                                     "(Select Max(SeqNo) / 2 From Power_Event);"),
                      [](qint64 size) { return size; }),
     0, true},
    // Another database's log, whose page SQLite would read as the file's: the pair is damaged.
    {"InWalModeBesideAnotherDatabasesLogOnATable",
     besideAnotherDatabasesLog(QStringLiteral("Trouble_Event")), 30017},
    {"InWalModeBesideAnotherDatabasesLogOnAnIndex",
     besideAnotherDatabasesLog(QStringLiteral("TroubleEventRelDates")), 30017},
    // A log whose pages are not of the file's size would fill a page in part.
    {"InWalModeBesideALogOfSmallerPages", besideALogOfPagesOf(1024), 30017},
    {"InWalModeBesideALogOfLargerPages", besideALogOfPagesOf(8192), 30017},
    // A hot journal is played back, as SQLite does, only when the file is sound with it.
    {"BesideItsOwnHotJournal", besideItsOwnHotJournal, 0, true},
    {"BesideAnotherDatabasesHotJournal", besideAnotherDatabasesHotJournal, 30017},
    // Triggers that another program put on a log table: one that takes the other detectors'
    // logs with a deletion, one on a detail table named in other letters. A trigger on a table
    // of its own harms no log.
    {"ATriggerOnTheHeadsThatTakesOtherLogs",
     changed(QStringLiteral("Create Trigger TakesTheOthers After Delete On Log_head Begin "
                            "Delete From Log_head Where SerialNo <> old.SerialNo; End;")),
     30053,
     false,
     {QStringLiteral("Log_head"), QStringLiteral("TakesTheOthers")}},
    {"ATriggerOnADetailTable",
     changed(QStringLiteral("Create Trigger KeepsNoEvent After Insert On power_event Begin "
                            "Delete From Power_Event; End;")),
     30053,
     false,
     {QStringLiteral("power_event"), QStringLiteral("KeepsNoEvent")}},
    {"ATriggerOnAnotherProgramsTable",
     changed(QStringLiteral("Create Table Notes (x); Create Trigger Stamped After Insert On "
                            "Notes Begin Update Notes Set x = 1; End;")),
     0, true},
    {"WithARollbackJournalBesideAnotherDatabasesLogOnATable",
     besideAnotherDatabasesLog(QStringLiteral("Trouble_Event"), false), 30017},
    {"WithARollbackJournalBesideAnotherDatabasesLogOnAnIndex",
     besideAnotherDatabasesLog(QStringLiteral("TroubleEventRelDates"), false), 30017},
    // Read in one journal mode and written in the other: refused before SQLite reads it.
    {"HeaderVersionsDiffer",
     [](const QString &target) {
         QFile::copy(fullDatabase(), target);
         changedHeader(18, 2)(target);
     },
     30017},
    {"HeaderVersionsDifferTheOtherWay", inWalMode(changedHeader(18, 1)), 30017},
};

class DamagedDatabaseTest : public test::TempFolderTest,
                            public ::testing::WithParamInterface<DamageCase> {
protected:
    QString database() const { return path(QStringLiteral("TQ6200.mdb")); }
    // Every file beside the database (its journal, its write-ahead log and that log's index
    // among them) but the image the test puts there, the lock file and the data folder: what
    // each holds, by name; a folder holds nothing.
    QMap<QString, QByteArray> files() const {
        QMap<QString, QByteArray> held;
        for (const QFileInfo &file : QDir(dir.path())
                                         .entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot)) {
            if (file.fileName() == QLatin1String("TQ6200.DAT") ||
                file.fileName() == QLatin1String("TQ6200.LCK") ||
                file.fileName() == QLatin1String("Data"))
                continue;
            held.insert(file.fileName(),
                        file.isFile() ? test::readFile(file.filePath()) : QByteArray());
        }
        return held;
    }
    // The damage made, and what the files held then; for a full database, what sqlite3 reads
    // from the files as they are (from copies of them).
    QMap<QString, QByteArray> damage() {
        GetParam().make(database());
        const QMap<QString, QByteArray> made = files();
        if (GetParam().full) {
            const QTemporaryDir copies;
            for (auto file = made.begin(); file != made.end(); ++file)
                test::writeFile(copies.filePath(file.key()), file.value());
            readBySqlite = test::LogRowCounts(copies.filePath(QStringLiteral("TQ6200.mdb")));
        }
        return made;
    }
    QString expected() const {
        const DamageCase &c = GetParam();
        const QString reason = c.reasonNames.isEmpty()
                                   ? LoadMessage(c.reason)
                                   : LoadMessage(c.reason, {c.reasonNames[0], c.reasonNames[1]});
        return LoadMessage(30040, {QDir::toNativeSeparators(database()), reason});
    }
    void expectUntouched(const QMap<QString, QByteArray> &before) const {
        EXPECT_EQ(files(), before);
        EXPECT_EQ(QFileInfo(database()).isDir(), GetParam().reason == 30018);
    }
    // A database that opens is brought up to date: a rollback journal, every index.
    void expectUpToDate() const {
        EXPECT_EQ(test::Sqlite(database(), QStringLiteral("PRAGMA journal_mode")),
                  QStringLiteral("delete"));
        EXPECT_EQ(files().keys(), QStringList{QStringLiteral("TQ6200.mdb")});
        EXPECT_EQ(test::Sqlite(database(), QStringLiteral("Select Count(*) From sqlite_master "
                                                          "Where name = 'LogHeadTypesFolder'")),
                  QStringLiteral("1"));
    }
    QString readBySqlite; // set by damage() for a full database
};

TEST_P(DamagedDatabaseTest, TheDatabaseStepSaysSoAndLeavesTheFile) {
    const QMap<QString, QByteArray> before = damage();
    DatabaseLock lock;
    const LockDatabaseResult result = LockDatabase(lock, dir.path());
    EXPECT_EQ(result.state, State::Locked);
    if (GetParam().reason == 0) {
        EXPECT_EQ(result.databaseProblemMessage, 0) << result.detail.toStdString();
        const QString count = QStringLiteral("Select Count(*) From Log_Head");
        EXPECT_EQ(test::Sqlite(database(), count),
                  GetParam().full ? test::Sqlite(fullDatabase(), count) : QStringLiteral("0"));
        expectUpToDate();
        if (GetParam().full) {
            EXPECT_EQ(test::LogRowCounts(database()), readBySqlite);
        }
        return;
    }
    EXPECT_EQ(result.databaseProblemMessage, 30040) << result.detail.toStdString();
    EXPECT_EQ(result.databaseProblem, expected());
    expectUntouched(before);
}

TEST_P(DamagedDatabaseTest, TheImportToolSaysSoStoresNothingAndLeavesTheFile) {
    const QMap<QString, QByteArray> before = damage();
    test::CopyFixtureImage(QStringLiteral("events_basic"), path(QStringLiteral("TQ6200.DAT")));
    const test::ToolRun run = test::RunImportTool(dir.path());
    if (GetParam().reason == 0) {
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_NE(test::Sqlite(database(), QStringLiteral("Select Count(*) From Log_Head")),
                  QStringLiteral("0"));
        return;
    }
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.lines.isEmpty());
    EXPECT_TRUE(
        run.errors.contains(expected().replace(QStringLiteral("\r\n"), QStringLiteral(" "))))
        << run.errors.toStdString();
    // Words only: no statement of the judgement.
    EXPECT_FALSE(run.errors.contains(QStringLiteral("Select"), Qt::CaseInsensitive))
        << run.errors.toStdString();
    expectUntouched(before);
    EXPECT_TRUE(QDir(path(QStringLiteral("Data"))).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDatabaseTest, ::testing::ValuesIn(kDamage),
                         [](const auto &info) { return std::string(info.param.name); });

// A commit that a killed run left unfinished, some of its pages written into the file and
// the journal that undoes them beside it: the opening undoes it, as any reader of the file
// must, and then judges and opens the database as it was before.
using UnfinishedCommitTest = test::TempFolderTest;

TEST_F(UnfinishedCommitTest, IsUndoneAndTheDatabaseOpens) {
    const QString database = path(QStringLiteral("TQ6200.mdb"));
    {
        QTemporaryDir folder;
        const QString made = folder.filePath(QStringLiteral("made.mdb"));
        QFile::copy(fullDatabase(), made);
        Database db(made);
        db.execute(QStringLiteral("PRAGMA cache_size=2")); // the commit spills into the file
        Transaction transaction(db);
        db.execute(QStringLiteral("Delete From Interval_Event"));
        db.execute(QStringLiteral("Delete From Log_head"));
        // What a kill now leaves.
        QFile::copy(made, database);
        QFile::copy(made + QStringLiteral("-journal"), database + QStringLiteral("-journal"));
    }
    ASSERT_NE(test::readFile(database), test::readFile(fullDatabase()));

    DatabaseLock lock;
    const LockDatabaseResult result = LockDatabase(lock, dir.path());
    EXPECT_EQ(result.databaseProblemMessage, 0) << result.detail.toStdString();
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-journal")));
    const QString count = QStringLiteral("Select Count(*) From Log_Head");
    EXPECT_EQ(test::Sqlite(database, count), test::Sqlite(fullDatabase(), count));
}

// A journal played back into the file, as a copy played back was sound, on a disk that fails
// every write from some write on: whether the playback failed at its first write, in its
// midst or not at all, a refusal says that the file is left as it is only of a file whose bytes
// are as they were, and that it was changed of one that was.
TEST_F(UnfinishedCommitTest, ARefusalSaysLeftAsItIsOnlyOfAnUnchangedFile) {
    const QString made = path(QStringLiteral("made.mdb"));
    test::SqliteLeavingItsJournal(
        fullDatabase(), QStringLiteral("Delete From Interval_Event; Delete From Log_head;"), made);
    const QByteArray file = test::readFile(made);
    const QByteArray journal = test::readFile(made + QStringLiteral("-journal"));
    // What each message says of the file, after the file's name and the reason.
    const auto ofTheFile = [](int message) {
        return LoadMessage(message, {QString(), QString()}).section(QStringLiteral("\r\n"), 1);
    };
    QSet<int> told;
    for (long writes = 0; writes < 16 && !told.contains(30054); ++writes) {
        SCOPED_TRACE(writes);
        const QString folder = path(QString::number(writes));
        const QString database = folder + QStringLiteral("/TQ6200.mdb");
        QDir().mkpath(folder);
        test::writeFile(database, file);
        test::writeFile(database + QStringLiteral("-journal"), journal);
        test::CopyFixtureImage(QStringLiteral("events_basic"),
                               folder + QStringLiteral("/TQ6200.DAT"));
        const test::ToolRun run = test::RunImportTool(folder, {}, test::DiskFaults(folder, writes));
        const bool changed = test::readFile(database) != file;
        for (const int message : {30040, 30054}) {
            if (!run.errors.contains(ofTheFile(message)))
                continue;
            told.insert(message);
            EXPECT_EQ(changed, message == 30054) << run.errors.toStdString();
            if (!changed) {
                EXPECT_EQ(test::readFile(database + QStringLiteral("-journal")), journal);
            }
        }
    }
    EXPECT_TRUE(told.contains(30040));
    EXPECT_TRUE(told.contains(30054));
}

// A list of files to remove that cannot be read (a folder in its place) stops the opening's
// steps: the user is told which file and why in the active language, the system's words are
// kept for the log.
using ListOfFilesToRemoveTest = test::TempFolderTest;

TEST_F(ListOfFilesToRemoveTest, ThatCannotBeReadIsToldInWords) {
    const QString journal = path(QStringLiteral("TQ6200.DEL"));
    QDir().mkpath(journal);
    DatabaseLock lock;
    const LockDatabaseResult result = LockDatabase(lock, dir.path());
    EXPECT_EQ(result.state, State::Locked);
    EXPECT_EQ(result.databaseProblemMessage, 30040);
    EXPECT_EQ(result.databaseProblem,
              LoadMessage(30040, {QDir::toNativeSeparators(path(QStringLiteral("TQ6200.mdb"))),
                                  LoadMessage(30023, {QDir::toNativeSeparators(journal),
                                                      LoadMessage(30048)})}));
    EXPECT_EQ(result.detail,
              journal + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EISDIR)));
}

// A data location where nothing can be made: message 301 names it, and the reason follows,
// from the database step and on the import tool's standard error.
struct UnmadeCase {
    const char *name;
    const char *dataLocation; // below the temporary folder
    const char *file;         // a plain file made there first, or nullptr
    long fullDiskAfter;       // the tool's writes there fail from this one on (-1: never)
    int reason;
    const char *named; // the path the reason names, below the temporary folder, or nullptr
    friend void PrintTo(const UnmadeCase &c, std::ostream *os) { *os << c.name; }
};

class UnmadeDataLocationTest : public test::TempFolderTest,
                               public ::testing::WithParamInterface<UnmadeCase> {};

TEST_P(UnmadeDataLocationTest, Message301SaysWhy) {
    const UnmadeCase &c = GetParam();
    const QString dataLocation = path(QString::fromUtf8(c.dataLocation));
    if (c.file)
        test::writeFile(path(QString::fromUtf8(c.file)), "not a folder");
    const QString message =
        LoadMessage(301, {dataLocation}) + QStringLiteral("\r\n") +
        (c.named ? LoadMessage(c.reason, {QDir::toNativeSeparators(path(c.named))})
                 : LoadMessage(c.reason));
    QProcessEnvironment environment;
    if (c.fullDiskAfter >= 0) {
        // The disk fills for the tool alone.
        environment = test::DiskFaults(dir.path(), c.fullDiskAfter);
    } else {
        DatabaseLock lock;
        const LockDatabaseResult result = LockDatabase(lock, dataLocation);
        EXPECT_EQ(result.state, State::Failed);
        EXPECT_EQ(result.message, message);
        EXPECT_FALSE(result.detail.isEmpty());
        EXPECT_FALSE(lock.isLocked());
        EXPECT_EQ(result.databasePath, JoinFolder(dataLocation, QStringLiteral("TQ6200.mdb")));
        EXPECT_FALSE(QFileInfo::exists(result.databasePath));
    }

    test::writeFile(path(QStringLiteral("TQ6200.ini")),
                    "DataLocation\t" + dataLocation.toUtf8() + "\r\n");
    test::CopyFixtureImage(QStringLiteral("erased"), path(QStringLiteral("TQ6200.DAT")));
    // The tool says it in the user's language alone, never in what the system or the
    // database said ("Unable to fetch row [Commit]" of a new database on a full disk).
    for (const char *locale : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(locale);
        QProcessEnvironment inLanguage = environment;
        inLanguage.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
        const test::ToolRun run = test::RunImportTool(dir.path(), {}, inLanguage);
        EXPECT_EQ(run.exitCode, 2);
        const QString words =
            test::MessageIn(locale, 301, {dataLocation}) + QStringLiteral(" ") +
            (c.named ? test::MessageIn(locale, c.reason, {QDir::toNativeSeparators(path(c.named))})
                     : test::MessageIn(locale, c.reason));
        EXPECT_EQ(run.errors, QStringLiteral("tq6200-import: ") + words + QStringLiteral("\n"));
        EXPECT_FALSE(QFileInfo::exists(JoinFolder(dataLocation, QStringLiteral("TQ6200.LCK"))));
        if (c.fullDiskAfter >= 0)
            QFile::remove(JoinFolder(dataLocation, QStringLiteral("TQ6200.mdb")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnmadeDataLocationTest,
    ::testing::Values(UnmadeCase{"MissingDataLocation", "no/such", nullptr, -1, 30041, nullptr},
                      UnmadeCase{"DataLocationIsAFile", "plain", "plain", -1, 30043, "plain"},
                      UnmadeCase{"DataIsAFile", "", "Data", -1, 30043, "Data"},
                      UnmadeCase{"FullDiskAtTheLockFile", "", nullptr, 0, 30015, nullptr},
                      UnmadeCase{"FullDiskAtTheDatabase", "", nullptr, 1, 30015, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq
