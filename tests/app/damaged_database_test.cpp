// The program started on a database that cannot be used: it says so once, naming the file,
// runs on without storing, never clears a detector whose logs it could not store, and
// leaves the file as it found it.
#include "core/log_schema.h"
#include "core/messages.h"
#include "link/simulator.h"
#include "program_process.h"

#include <QDir>
#include <QTemporaryDir>

#include <ostream>

namespace tq {
namespace {

struct StartCase {
    const char *name;
    QByteArray content; // the database file's bytes; a folder when null
    int reason;         // the words after the file's name; 0 when it becomes a new database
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

// A new database cut to half its length.
QByteArray cutShort() {
    static const QByteArray half = [] {
        QTemporaryDir folder;
        const QString made = folder.filePath(QStringLiteral("TQ6200.mdb"));
        CreateLogDatabase(made);
        const QByteArray whole = test::readFile(made);
        return whole.left(whole.size() / 2);
    }();
    return half;
}

TEST_P(DamagedDatabaseStartTest, SaysSoOnceAndLeavesTheFile) {
    const StartCase &c = GetParam();
    makeDatabase(c);
    QProcess *program = start(QStringLiteral("messages.log"));
    ASSERT_TRUE(waitForLock());
    if (c.reason == 0) {
        QThread::msleep(2000);
        EXPECT_EQ(program->state(), QProcess::Running);
        EXPECT_EQ(messages(QStringLiteral("messages.log")), QString());
        EXPECT_EQ(test::Sqlite(database(), QStringLiteral("Select Count(*) From Log_Head")),
                  QStringLiteral("0"));
        return;
    }
    EXPECT_TRUE(
        waitFor([&] { return !messages(QStringLiteral("messages.log")).isEmpty(); }, 10000));
    QThread::msleep(1000);
    EXPECT_EQ(program->state(), QProcess::Running);
    EXPECT_EQ(messages(QStringLiteral("messages.log")), expected(c.reason));
    if (c.content.isNull())
        EXPECT_TRUE(QFileInfo(database()).isDir());
    else
        EXPECT_EQ(test::readFile(database()), c.content);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDatabaseStartTest,
                         ::testing::Values(StartCase{"Empty", QByteArray(""), 0},
                                           StartCase{"HundredBytes", cutShort().left(100), 30017},
                                           StartCase{"CutShort", cutShort(), 30017},
                                           StartCase{"TextFile", QByteArray("UserID,StationID\r\n"),
                                                     30017},
                                           StartCase{"Folder", QByteArray(), 30018}),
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
    friend void PrintTo(const AutomaticCase &c, std::ostream *os) { *os << c.name; }
};

class DamagedDatabaseAutomaticTest : public DamagedDatabaseProgramTest,
                                     public ::testing::WithParamInterface<AutomaticCase> {};

// The automatic mode with "Automatic Data Removal" on a database that cannot be used: the
// logs are downloaded, but storing stops once, in the opening's words, without a line of SQL
// in the serial log; nothing is written to the file (neither the logs nor the detector's
// last calibration), and the detector keeps its logs and is switched off uncleared.
TEST_P(DamagedDatabaseAutomaticTest, StoresNothingAndTheDetectorIsNotCleared) {
    const QByteArray damaged = GetParam().content();
    test::writeFile(database(), damaged);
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
    EXPECT_EQ(messages(QStringLiteral("messages.log")), expected(30017));
    const QString log = serialLogs();
    const QString words =
        LoadMessage(30040, {QDir::toNativeSeparators(database()), LoadMessage(30017)});
    EXPECT_EQ(log.count(LoadMessage(30025, {words})), 1) << log.toStdString();
    EXPECT_EQ(log.count(LoadMessage(30025).section(QStringLiteral("\r\n"), 0, 0)), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Insert Into"), Qt::CaseInsensitive))
        << log.toStdString();
    EXPECT_EQ(test::readFile(database()), damaged);
    EXPECT_FALSE(QFileInfo::exists(database() + QStringLiteral("-journal")));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDatabaseAutomaticTest,
                         ::testing::Values(AutomaticCase{"CutShort", cutShort},
                                           AutomaticCase{"WithoutLogHead", withoutLogHead}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq
