// The program started on a database that cannot be used: it says so once, naming the file,
// runs on without storing, never clears a detector whose logs it could not store, and
// leaves the file as it found it.
#include "core/log_schema.h"
#include "core/messages.h"
#include "link/simulator.h"
#include "program_process.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <ostream>

namespace tq {
namespace {

struct StartCase {
    const char *name;
    QByteArray content; // the database file's bytes; a folder when null
    int reason;         // the words after the file's name; 0 when it opens
    // What is done to the file then, out of process; nothing when null.
    void (*then)(const QString &database) = nullptr;
    int logs = 0; // the logs it holds when it opens
    friend void PrintTo(const StartCase &c, std::ostream *os) { *os << c.name; }
};

class DamagedDatabaseProgramTest : public test::ProgramProcessTest {
protected:
    QString database() const { return path(QStringLiteral("work/TQ6200.mdb")); }
    void makeDatabase(const StartCase &c) const {
        if (c.content.isNull())
            QDir().mkpath(database());
        else
            test::writeFile(database(), c.content);
        if (c.then)
            c.then(database());
    }
    QMap<QString, QByteArray> databaseFiles() const {
        return test::DatabaseFiles(path(QStringLiteral("work/TQ6200.mdb")));
    }
    // The line of the message log, where a line break is written "~c".
    QString expected(int reason) const {
        return QStringLiteral("30040\t") +
               LoadMessage(30040, {QDir::toNativeSeparators(database()), LoadMessage(reason)})
                   .replace(QStringLiteral("\r\n"), QStringLiteral("~c")) +
               QLatin1Char('\n');
    }
};

class DamagedDatabaseStartTest : public DamagedDatabaseProgramTest,
                                 public ::testing::WithParamInterface<StartCase> {};

// A new database.
QByteArray newDatabase() {
    static const QByteArray bytes = [] {
        QTemporaryDir folder;
        const QString made = folder.filePath(QStringLiteral("TQ6200.mdb"));
        CreateLogDatabase(made);
        return test::readFile(made);
    }();
    return bytes;
}

// A second program folder merged into Log_head by another program (Create Table As).
void logHeadMerged(const QString &database) {
    test::Sqlite(database, test::LogHeadMergedByCreateTableAs(QStringLiteral("OTHER")));
}

// A new database cut to half its length.
QByteArray cutShort() {
    return newDatabase().left(newDatabase().size() / 2);
}

void toWalMode(const QString &database) {
    test::Sqlite(database, QStringLiteral("PRAGMA journal_mode=WAL"));
}

// Beside the one-frame log of another database, which counts the file's pages and falls on an
// index's page (the indexes come last), which no reader of its empty tables reads. The file
// keeps its rollback journal, as every version writes it: SQLite reads the log all the same.
void besideAnotherDatabasesLogWithARollbackJournal(const QString &database) {
    test::WriteForeignLog(database, QFileInfo(database).size() / 4096 - 2);
}

// The same in WAL mode.
void besideAnotherDatabasesLog(const QString &database) {
    toWalMode(database);
    besideAnotherDatabasesLogWithARollbackJournal(database);
}

// In WAL mode beside its own log, which stores a log.
void besideItsOwnLog(const QString &database) {
    toWalMode(database);
    test::SqliteLeavingItsLog(
        database, QStringLiteral("Insert Into Log_head (SeqNo, Names) Values (1, 'x')"));
}

TEST_P(DamagedDatabaseStartTest, SaysSoOnceAndLeavesTheFile) {
    const StartCase &c = GetParam();
    makeDatabase(c);
    const QMap<QString, QByteArray> before = databaseFiles();
    QProcess *program = start(QStringLiteral("messages.log"));
    ASSERT_TRUE(waitForLock());
    if (c.reason == 0) {
        QThread::msleep(2000);
        EXPECT_EQ(program->state(), QProcess::Running);
        EXPECT_EQ(messages(QStringLiteral("messages.log")), QString());
        EXPECT_EQ(test::Sqlite(database(), QStringLiteral("Select Count(*) From Log_Head")),
                  QString::number(c.logs));
        return;
    }
    EXPECT_TRUE(
        waitFor([&] { return !messages(QStringLiteral("messages.log")).isEmpty(); }, 10000));
    QThread::msleep(1000);
    EXPECT_EQ(program->state(), QProcess::Running);
    EXPECT_EQ(messages(QStringLiteral("messages.log")), expected(c.reason));
    EXPECT_EQ(QFileInfo(database()).isDir(), c.content.isNull());
    EXPECT_EQ(databaseFiles(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDatabaseStartTest,
    ::testing::Values(StartCase{"Empty", QByteArray(""), 0},
                      StartCase{"HundredBytes", cutShort().left(100), 30017},
                      StartCase{"CutShort", cutShort(), 30017},
                      StartCase{"TextFile", QByteArray("UserID,StationID\r\n"), 30017},
                      StartCase{"Folder", QByteArray(), 30018},
                      StartCase{"LogHeadMerged", newDatabase(), 30078, logHeadMerged},
                      StartCase{"BesideItsOwnLog", newDatabase(), 0, besideItsOwnLog, 1},
                      StartCase{"BesideAnotherDatabasesLog", newDatabase(), 30017,
                                besideAnotherDatabasesLog},
                      StartCase{"WithARollbackJournalBesideAnotherDatabasesLog", newDatabase(),
                                30017, besideAnotherDatabasesLogWithARollbackJournal}),
    [](const auto &info) { return std::string(info.param.name); });

// A new database without its log head table.
QByteArray withoutLogHead() {
    static const QByteArray bytes = [] {
        QTemporaryDir folder;
        const QString made = folder.filePath(QStringLiteral("TQ6200.mdb"));
        CreateLogDatabase(made);
        test::Sqlite(made, QStringLiteral("Drop Table Log_head"));
        return test::readFile(made);
    }();
    return bytes;
}

struct AutomaticCase {
    const char *name;
    QByteArray (*content)();
    int reason = 30017;
    void (*then)(const QString &database) = nullptr; // as in StartCase
    friend void PrintTo(const AutomaticCase &c, std::ostream *os) { *os << c.name; }
};

class DamagedDatabaseAutomaticTest : public DamagedDatabaseProgramTest,
                                     public ::testing::WithParamInterface<AutomaticCase> {};

// The automatic mode with "Automatic Data Removal" on a database that cannot be used: the
// logs are downloaded, but storing stops once, in the opening's words, without a line of SQL
// in the serial log; nothing is written to the file (neither the logs nor the detector's
// last calibration), and the detector keeps its logs and is switched off uncleared.
TEST_P(DamagedDatabaseAutomaticTest, StoresNothingAndTheDetectorIsNotCleared) {
    const AutomaticCase &c = GetParam();
    test::writeFile(database(), c.content());
    if (c.then)
        c.then(database());
    const QMap<QString, QByteArray> before = databaseFiles();
    test::Simulator simulator(
        {QStringLiteral("--image"), test::BuildImage(QStringLiteral("events_basic"))});
    ASSERT_FALSE(simulator.device().isEmpty());
    startOnLine(simulator.device(), "Serial Log File\tON\r\nAuto Load Mode\tTrue\tTrue\r\n");

    ASSERT_TRUE(waitForPowerOff(simulator)) << "the detector was not switched off within a minute";
    const QStringList events = simulator.events();
    EXPECT_FALSE(events.contains(QStringLiteral("data clear")))
        << events.join(QLatin1String(", ")).toStdString();
    EXPECT_TRUE(waitFor(
        [&] {
            return serialLogs().contains(QStringLiteral("---Automatic Mode Failed Finished---"));
        },
        10000));
    EXPECT_EQ(messages(QStringLiteral("messages.log")), expected(c.reason));
    const QString log = serialLogs();
    const QString words =
        LoadMessage(30040, {QDir::toNativeSeparators(database()), LoadMessage(c.reason)});
    EXPECT_EQ(log.count(LoadMessage(30025, {words})), 1) << log.toStdString();
    EXPECT_EQ(log.count(LoadMessage(30025).section(QStringLiteral("\r\n"), 0, 0)), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Insert Into"), Qt::CaseInsensitive))
        << log.toStdString();
    EXPECT_EQ(databaseFiles(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDatabaseAutomaticTest,
    ::testing::Values(AutomaticCase{"CutShort", cutShort},
                      AutomaticCase{"WithoutLogHead", withoutLogHead},
                      AutomaticCase{"LogHeadMerged", newDatabase, 30078, logHeadMerged},
                      AutomaticCase{"BesideAnotherDatabasesLog", newDatabase, 30017,
                                    besideAnotherDatabasesLog},
                      AutomaticCase{"WithARollbackJournalBesideAnotherDatabasesLog", newDatabase,
                                    30017, besideAnotherDatabasesLogWithARollbackJournal}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq
