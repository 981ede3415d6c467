#include "download_test_support.h"

#include "core/flash_layout.h"
#include "core/messages.h"
#include "import/lock_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace tq {
namespace {

QStringList linesOf(const QString &complete, const QString &failed = {}) {
    QStringList lines;
    const QStringList names{"interval trend", "snapshots",      "alarm trend",
                            "alarm events",   "trouble events", "calibration histories",
                            "power events"};
    for (const QString &name : names) {
        QString result = QStringLiteral("no data");
        if (complete.split(',').contains(name))
            result = QStringLiteral("complete");
        if (failed.split(',').contains(name))
            result = QStringLiteral("failed");
        lines << name + QStringLiteral(": ") + result;
    }
    return lines;
}

// tq6200-import run out of process in a program folder of its own.
class ImportToolTest : public test::TempFolderTest {
protected:
    QString database() const { return path(QStringLiteral("TQ6200.mdb")); }
    void image(const QString &fixture, const QString &name = QStringLiteral("TQ6200.DAT")) {
        test::CopyFixtureImage(fixture, path(name));
    }
    // Row counts of the log tables and the trend files, as one text.
    QString stored() const { return test::StoredIn(dir.path()); }
};

TEST_F(ImportToolTest, ErasedImageIsNoDataEverywhere) {
    image(QStringLiteral("erased"));
    const test::ToolRun run = test::RunImportTool(dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines, linesOf({}));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Data"))).isDir());
    EXPECT_EQ(test::Sqlite(database(), QStringLiteral("Select Count(*) From Log_Head")), "0");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("TQ6200.LCK"))));
}

TEST_F(ImportToolTest, TrendImageMakesDatabaseAndTrendFilesAndASecondRunAddsNothing) {
    image(QStringLiteral("interval_basic"), QStringLiteral("trend.bin"));
    const test::ToolRun run = test::RunImportTool(dir.path(), {QStringLiteral("trend.bin")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines, linesOf(QStringLiteral("interval trend")));
    EXPECT_EQ(test::Sqlite(database(),
                           QStringLiteral("Select Count(*) From Log_Head Where Types In (1, 9)")),
              "3");
    const QFileInfo trendFile(path(QStringLiteral("Data/21/03/iv05140709_X1.Dat")));
    ASSERT_TRUE(trendFile.exists());
    EXPECT_GT(trendFile.size(), 0);
    EXPECT_EQ(trendFile.size() % 12, 0);

    const QString first = stored();
    const test::ToolRun again = test::RunImportTool(dir.path(), {QStringLiteral("trend.bin")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.lines, run.lines);
    EXPECT_EQ(stored(), first);
}

// What the tool stores of the trends of an image, fresh and again, stays to the byte what it
// was when the samples were written one by one while the image was read: the interval
// trends' rows and every trend file's path and bytes, as SHA-256 digests. The images cover
// runs, reading codes and events, slot-1 samples, wrapped rings, two headers in one page, a
// header without a slot-0 gas, identifiers with quotes and slashes, and a 54,001-sample log.
struct StoredTrendsCase {
    const char *fixture;
    const char *rows;
    const char *files;
    friend void PrintTo(const StoredTrendsCase &c, std::ostream *os) { *os << c.fixture; }
};

class StoredTrendsTest : public ImportToolTest,
                         public ::testing::WithParamInterface<StoredTrendsCase> {
protected:
    QString rowsDigest() const {
        const QString rows = test::Sqlite(
            database(), QStringLiteral("Select * From Log_Head Where Types In (1, 9) Order By "
                                       "SeqNo; Select * From Interval_Event Order By SeqNo;"));
        return QString::fromLatin1(
            QCryptographicHash::hash(rows.toUtf8(), QCryptographicHash::Sha256).toHex());
    }
    QString filesDigest() const {
        QStringList files;
        QDirIterator it(path(QStringLiteral("Data")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(dir.path()).relativeFilePath(it.next());
        files.sort();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString &file : files) {
            hash.addData(file.toUtf8() + '\n');
            hash.addData(test::readFile(path(file)));
        }
        return QString::fromLatin1(hash.result().toHex());
    }
};

TEST_P(StoredTrendsTest, AreWhatTheyWereFreshAndAgain) {
    const StoredTrendsCase &c = GetParam();
    image(QString::fromLatin1(c.fixture));
    for (const char *run : {"fresh", "again"}) {
        const test::ToolRun done = test::RunImportTool(dir.path());
        ASSERT_EQ(done.exitCode, 0) << run << ": " << done.errors.toStdString();
        EXPECT_EQ(rowsDigest(), QLatin1String(c.rows)) << run;
        EXPECT_EQ(filesDigest(), QLatin1String(c.files)) << run;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, StoredTrendsTest,
    ::testing::Values(
        StoredTrendsCase{"interval_basic",
                         "f2996b910e8b27f1ffebaecd55da4ff578373b4182814ed783bed4cd5aed45b6",
                         "7df53e35d1930de10bc936cb3b38c1ccb428b7e20e4433a65fb70ca89dee2ba7"},
        StoredTrendsCase{"wrapped_rings",
                         "238039742c0eb5e458c71b95a5e36b8b11147519ab9d44a06c24940f61208c2f",
                         "aa0d046be4629e375b84f3366f8ed75be23b01c85bc1eb264bbf6963f1f0c52b"},
        StoredTrendsCase{"two_headers_one_page",
                         "cb261b56778142dd2e34bdfc261b2076c5b7556c8fb3e7fdfc2b7b50edb8077a",
                         "2e1734dbc77f2b882d8cf39025f23768f87eee36257123ea4de6e7f8033ba2a7"},
        StoredTrendsCase{"first_unit_erased",
                         "37c3266081ef319bd8140e6d8e26554e0a8ab2f3fa123cd4b7192707304f1701",
                         "b356394b8b8a2d994e92083723e0a9dbfc82084a8d7378619d4231e1c28eec7c"},
        StoredTrendsCase{"no_slot0_gas",
                         "2816578695d1e5fc7b56c0496129623195be099276f4bce95ad161419edc5a32",
                         "4c80ffade9688a27ab57f72e3da8cda71c73ee20ff2086c8f7c3cd747a175e4a"},
        StoredTrendsCase{"ids_quote_slash",
                         "0fa5719470d6057238690851ce47abddfddac8825267eece1156fecbbcb6c37a",
                         "b5b8b28817f26dde2b4757fcc6ceef9865c9da4c8871687bcb5bdf3d2d442b4e"},
        StoredTrendsCase{"full_rings",
                         "a6de70be138f013eb46812bb44234c5c987eaf9f2a1cd18ad0002ae54e649359",
                         "d0aea54b85af2420ed0b62f6efdef3b252e6093eaad63213f006b692d4cc9229"},
        StoredTrendsCase{"data_view",
                         "d056088fdd2e6c6084b1e1af9e1a7a5cad1d66494791235832e195a881d70cd1",
                         "f6f893c70b4a25f7ba7ed1c1ad69e49d34219958ee8ca96a21f53005bc62ce69"}),
    [](const auto &info) { return std::string(info.param.fixture); });

TEST_F(ImportToolTest, EventImageStoresEveryBlockFamilyOnce) {
    image(QStringLiteral("events_basic"));
    const test::ToolRun run = test::RunImportTool(dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines, linesOf(QStringLiteral("snapshots,alarm events,trouble events,"
                                                "calibration histories,power events")));
    EXPECT_EQ(test::Sqlite(database(), QStringLiteral("Select Group_Concat(Types) From "
                                                      "(Select Distinct Types From Log_Head "
                                                      "Where Types In (3, 5, 6, 7, 11) "
                                                      "Order By Types)")),
              "3,5,6,7,11");
    const QString first = stored();
    EXPECT_EQ(test::RunImportTool(dir.path()).exitCode, 0);
    EXPECT_EQ(stored(), first);
}

TEST_F(ImportToolTest, FailedFamiliesExitOneAndTheOthersStillRun) {
    image(QStringLiteral("corrupt_gas_slot"));
    const test::ToolRun run = test::RunImportTool(dir.path());
    EXPECT_EQ(run.exitCode, 1);
    // Each failed family says how many of its logs it stored: the one before the bad header.
    QStringList expected = linesOf({});
    for (const int i : {0, 2})
        expected[i].replace(QStringLiteral("no data"),
                            QStringLiteral("failed, 1 of 2 logs stored"));
    EXPECT_EQ(run.lines, expected);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("interval trend: ") + LoadMessage(30072)))
        << run.errors.toStdString();
}

TEST_F(ImportToolTest, DataLocationComesFromTheSettingsFileWhichStaysAsItWas) {
    QDir().mkdir(path(QStringLiteral("shared")));
    const QByteArray settings = "; settings\r\nDataLocation\t" + path("shared").toUtf8() + "\r\n";
    test::writeFile(path(QStringLiteral("TQ6200.ini")), settings);
    image(QStringLiteral("erased"));
    const test::ToolRun run = test::RunImportTool(dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("shared/TQ6200.mdb"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("shared/Data"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(database()));
    EXPECT_EQ(test::readFile(path(QStringLiteral("TQ6200.ini"))), settings);
}

TEST_F(ImportToolTest, SignalStopsTheRunAndTheNextRunCompletesIt) {
    const QString everything = test::BuildImage(
        test::CombinedFixtures({QStringLiteral("interval_basic"), QStringLiteral("alarm_basic"),
                                QStringLiteral("events_basic")}));
    QTemporaryDir reference;
    ASSERT_TRUE(QFile::copy(everything, reference.filePath(QStringLiteral("TQ6200.DAT"))));
    ASSERT_EQ(test::RunImportTool(reference.path()).exitCode, 0);

    // The database exists, and another connection holds it in exclusive mode: the run
    // cannot open it, and so cannot begin, until the signal has been sent. (Stops between
    // two logs of a family are the pipeline tests'.)
    image(QStringLiteral("erased"), QStringLiteral("erased.bin"));
    ASSERT_EQ(test::RunImportTool(dir.path(), {QStringLiteral("erased.bin")}).exitCode, 0);
    ASSERT_TRUE(QFile::copy(everything, path(QStringLiteral("TQ6200.DAT"))));
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
        holder.setDatabaseName(database());
        ASSERT_TRUE(holder.open());
        for (const char *sql :
             {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE", "Select Count(*) From Log_Head"})
            ASSERT_EQ(holder.exec(QString::fromLatin1(sql)).lastError().type(), QSqlError::NoError)
                << sql;

        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        tool.start(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tq6200-import")),
            {});
        ASSERT_TRUE(tool.waitForStarted(10000));
        // The tool takes the program's lock just before it imports.
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(path(QStringLiteral("TQ6200.LCK"))) &&
               tool.state() == QProcess::Running && clock.elapsed() < 60000)
            QThread::msleep(20);
        ASSERT_EQ(::kill(pid_t(tool.processId()), SIGINT), 0);
        holder.exec(QStringLiteral("ROLLBACK"));
        holder.close();

        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tool.exitCode(), 1);
        const QString errors = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_TRUE(errors.contains(QStringLiteral("stopped by a signal after 0 of 7 imports")))
            << errors.toStdString();
        EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), QString());
        EXPECT_EQ(test::Sqlite(database(), QStringLiteral("PRAGMA integrity_check")), "ok");
        EXPECT_EQ(test::LogsWithoutDetails(database()), QString());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));

    const test::ToolRun again = test::RunImportTool(dir.path());
    EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
    EXPECT_EQ(stored(), test::StoredIn(reference.path()));
}

// Another program (sqlite3) holds the database while the tool imports. A hold shorter than
// the busy timeout is waited for; a longer one fails the run once, early, with its reason in
// words, and nothing is stored. A program that keeps the whole file to itself stops the
// opening the same way, once; so does one that reads a database an earlier version left in
// WAL mode, which the opening switches back to a rollback journal.
struct HeldCase {
    const char *name;
    const char *hold; // how the other program begins the transaction it holds
    int seconds;      // how long it holds
    int exitCode;
    int reason;           // the message the tool gives on its standard error; 0 for none
    bool walMode = false; // the database is in WAL mode when the other program opens it
    friend void PrintTo(const HeldCase &c, std::ostream *os) { *os << c.name; }
};

class HeldDatabaseTest : public ImportToolTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldDatabaseTest, IsWaitedForOrFailsOnceEarly) {
    const HeldCase &c = GetParam();
    image(QStringLiteral("erased"), QStringLiteral("erased.bin"));
    ASSERT_EQ(test::RunImportTool(dir.path(), {QStringLiteral("erased.bin")}).exitCode, 0);
    QTemporaryDir reference;
    test::CopyFixtureImage(QStringLiteral("events_basic"),
                           reference.filePath(QStringLiteral("TQ6200.DAT")));
    ASSERT_EQ(test::RunImportTool(reference.path()).exitCode, 0);
    image(QStringLiteral("events_basic"));
    if (c.walMode)
        test::Sqlite(database(), QStringLiteral("PRAGMA journal_mode=WAL"));

    // The holder says it holds by a file, as its output is not written before it ends.
    const QString held = path(QStringLiteral("held"));
    QProcess holder;
    holder.start(QStringLiteral("sqlite3"),
                 {database(), QString::fromLatin1(c.hold),
                  QStringLiteral("Select Count(*) From Log_Head;"),
                  QStringLiteral(".shell touch '%1'").arg(held),
                  QStringLiteral(".shell sleep %1").arg(c.seconds), QStringLiteral("COMMIT;")});
    ASSERT_TRUE(holder.waitForStarted(5000));
    QElapsedTimer waiting;
    waiting.start();
    while (!QFileInfo::exists(held) && waiting.elapsed() < 10000)
        QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(held));
    QElapsedTimer clock;
    clock.start();
    const test::ToolRun run = test::RunImportTool(dir.path());
    const qint64 elapsed = clock.elapsed();
    holder.kill();
    holder.waitForFinished(5000);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
    if (c.reason == 0) {
        EXPECT_EQ(stored(), test::StoredIn(reference.path()));
        return;
    }
    EXPECT_TRUE(run.errors.contains(LoadMessage(c.reason))) << run.errors.toStdString();
    // Words, and what the database said, never the statement it said it of.
    EXPECT_FALSE(run.errors.contains(QStringLiteral("select"), Qt::CaseInsensitive))
        << run.errors.toStdString();
    // The busy timeout of 5 s once, not once per step or per family.
    EXPECT_GE(elapsed, 4500);
    EXPECT_LT(elapsed, 8000);
    EXPECT_EQ(test::Sqlite(database(), QStringLiteral("Select Count(*) From Log_Head")), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldDatabaseTest,
    ::testing::Values(HeldCase{"WriterForTwoSeconds", "BEGIN IMMEDIATE;", 2, 0, 0},
                      HeldCase{"WriterForTwelveSeconds", "BEGIN IMMEDIATE;", 12, 1, 30013},
                      HeldCase{"WholeFileForTwelveSeconds", "BEGIN EXCLUSIVE;", 12, 2, 30013},
                      HeldCase{"WalReaderForThreeSeconds", "BEGIN;", 3, 0, 0, true},
                      HeldCase{"WalReaderForTwelveSeconds", "BEGIN;", 12, 2, 30013, true}),
    [](const auto &info) { return std::string(info.param.name); });

struct NoStartCase {
    const char *name;
    const char *fixture;      // the image TQ6200.DAT, or nullptr for none
    const char *dataLocation; // a settings-file DataLocation below the folder, or nullptr
    bool lockHeld;            // another copy holds the database
    QStringList arguments;
    int imageMessage = 0; // why the image is refused, naming it: 30032, 30033 or 30034
    // The words naming the SQLite driver that cannot be used: 30075 it opens no database in
    // memory, 30074 it cannot be loaded; 0: it can.
    int driverMessage = 0;
    const char *locale = nullptr; // the tool's language, when it is not the test's
    friend void PrintTo(const NoStartCase &c, std::ostream *os) { *os << c.name; }
};

class ToolNoStartTest : public ImportToolTest, public ::testing::WithParamInterface<NoStartCase> {};

TEST_P(ToolNoStartTest, ExitsTwoAndStoresNothing) {
    const NoStartCase &c = GetParam();
    if (c.fixture)
        image(QString::fromUtf8(c.fixture));
    if (c.dataLocation)
        test::writeFile(path(QStringLiteral("TQ6200.ini")),
                        "DataLocation\t" + path(c.dataLocation).toUtf8() + "\r\n");
    test::UserName user("someone");
    DatabaseLock other;
    if (c.lockHeld) {
        ASSERT_EQ(other.Take(path(QStringLiteral("TQ6200.LCK"))), DatabaseLock::State::Locked);
    }
    QProcessEnvironment environment;
    if (c.locale)
        environment.insert(QStringLiteral("LC_ALL"), QLatin1String(c.locale));
    if (c.driverMessage) {
        environment.insert(QStringLiteral("LD_PRELOAD"),
                           QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("libtq_driver_faults.so")));
        if (c.driverMessage == 30074)
            environment.insert(QStringLiteral("TQ_DRIVER_FAULT"), QStringLiteral("UNLOADABLE"));
    }
    const test::ToolRun run = test::RunImportTool(dir.path(), c.arguments, environment);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.lines.isEmpty());
    EXPECT_FALSE(run.errors.isEmpty());
    if (c.lockHeld) {
        EXPECT_TRUE(run.errors.contains(
            LoadMessage(300, {QSysInfo::machineHostName(), QStringLiteral("someone")})))
            << run.errors.toStdString();
    }
    if (c.imageMessage) {
        const QString image = c.arguments.isEmpty() ? QStringLiteral("TQ6200.DAT") : c.arguments[0];
        const QString size = QString::number(QFileInfo(path(image)).size());
        EXPECT_TRUE(run.errors.contains(
            LoadMessage(c.imageMessage, {image, size, QString::number(kFlashImageSize)})))
            << run.errors.toStdString();
    }
    if (c.driverMessage) {
        // Said in the user's words that name the driver, and nothing else: not as a driver of
        // another SQLite library, not as a folder to check, never in Qt's or SQLite's text.
        EXPECT_EQ(run.errors,
                  QStringLiteral("tq6200-import: ") +
                      test::MessageIn(c.locale, c.driverMessage, {QStringLiteral("QSQLITE")}) +
                      QStringLiteral("\n"));
    }
    EXPECT_FALSE(QFileInfo::exists(database()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolNoStartTest,
    ::testing::Values(NoStartCase{"MissingImage", nullptr, nullptr, false, {}, 30032},
                      NoStartCase{
                          "MissingNamedImage", "erased", nullptr, false, {"other.DAT"}, 30032},
                      NoStartCase{"ImageIsAFolder", nullptr, nullptr, false, {"."}, 30033},
                      NoStartCase{"ShortImage", "short_file", nullptr, false, {}, 30034},
                      NoStartCase{"LockHeld", "erased", nullptr, true, {}},
                      NoStartCase{"NoDataLocation", "erased", "gone", false, {}},
                      NoStartCase{"TwoImages", "erased", nullptr, false, {"a", "b"}},
                      NoStartCase{"DriverThatCannotOpen", "erased", nullptr, false, {}, 0, 30075},
                      NoStartCase{"DriverThatCannotLoad", "erased", nullptr, false, {}, 0, 30074},
                      NoStartCase{"DriverThatCannotLoadInJapanese",
                                  "erased",
                                  nullptr,
                                  false,
                                  {},
                                  0,
                                  30074,
                                  "ja_JP.UTF-8"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq
