// The opening walks the data folder for what a killed run left only when the last run may not
// have ended as planned: after a kill at any moment (writing trend files, at the lock file,
// just after the opening), after an earlier version (no mark of a clean end, or its lock file
// left), but not after a run that ended as planned. Out of process, through tq6200-import.
#include "download_test_support.h"

#include "import/lock_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <functional>
#include <ostream>

namespace tq {
namespace {

// The mark of a clean end beside the database.
QString markIn(const QString &folder) {
    return QDir(folder).filePath(QStringLiteral("TQ6200.END"));
}

// tq6200-import of a fixture's image in folder, killed after its n-th write below `faults`
// when n > 0.
test::ToolRun importIn(const QString &folder, const char *fixture, const QString &faults = {},
                       int n = 0) {
    test::CopyFixtureImage(QString::fromLatin1(fixture),
                           QDir(folder).filePath(QStringLiteral("TQ6200.DAT")));
    QProcessEnvironment environment;
    if (n > 0) {
        environment = test::DiskFaults(faults);
        environment.insert(QStringLiteral("TQ_KILL_AFTER_WRITES"), QString::number(n));
    }
    return test::RunImportTool(folder, {}, environment);
}

// The first trend file below the data folder.
QString firstTrendFile(const QString &folder) {
    QDirIterator it(QDir(folder).filePath(QStringLiteral("Data")), {QStringLiteral("*.Dat")},
                    QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// What happens after a run that ended as planned, before the folder is opened again.
struct WalkCase {
    const char *name;
    std::function<void(const QString &folder)> then;
    bool walks;
    friend void PrintTo(const WalkCase &c, std::ostream *os) { *os << c.name; }
};

// A run killed after its n-th write below `faults` (relative to the folder).
std::function<void(const QString &)> killed(const char *fixture, const char *faults, int n) {
    return [=](const QString &folder) {
        const test::ToolRun run = importIn(folder, fixture, QDir(folder).filePath(faults), n);
        ASSERT_EQ(run.exitCode, -1) << "not killed: " << run.errors.toStdString();
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("TQ6200.LCK"))));
    };
}

const WalkCase kCases[] = {
    {"AfterACleanEnd", [](const QString &) {}, false},
    // An earlier version writes no mark; killed, it leaves its lock file as any run does.
    {"AfterAnEarlierVersion", [](const QString &folder) { QFile::remove(markIn(folder)); }, true},
    {"AfterAKilledEarlierVersion",
     [](const QString &folder) {
         test::writeFile(QDir(folder).filePath(QStringLiteral("TQ6200.LCK")), "pc\r\nuser\r\n");
     },
     true},
    {"AfterAKillWritingTrendFiles", killed("alarm_basic", "Data", 1), true},
    // The first write is the lock file's: the mark still stands, the lock file tells.
    {"AfterAKillAtTheLockFile", killed("alarm_basic", ".", 1), true},
    // The second is the first after the opening took the mark away.
    {"AfterAKillAfterTheOpening", killed("alarm_basic", ".", 2), true},
};

class OpeningWalkTest : public test::TempFolderTest,
                        public ::testing::WithParamInterface<WalkCase> {};

// What a killed run of this version or an earlier one may leave below Data: a trend file
// still being written, and a stored log's trend file set aside while deleting. The opening
// that walks removes the one and puts the other back; one that does not leaves both.
TEST_P(OpeningWalkTest, LeftoversAreFoundWhenTheLastRunMayNotHaveEndedAsPlanned) {
    ASSERT_EQ(importIn(dir.path(), "interval_basic").exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(markIn(dir.path())));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("TQ6200.LCK"))));
    GetParam().then(dir.path());

    const QString stored = firstTrendFile(dir.path());
    ASSERT_FALSE(stored.isEmpty());
    const QString aside = stored + QStringLiteral(".deleting");
    const QString temporary = QFileInfo(stored).path() + QStringLiteral("/GONE.Dat.Ab12Cd");
    ASSERT_TRUE(QFile::rename(stored, aside));
    test::writeFile(temporary, "half");

    const test::ToolRun opened = importIn(dir.path(), "interval_basic");
    EXPECT_EQ(opened.exitCode, 0) << opened.errors.toStdString();
    const bool walked = GetParam().walks;
    EXPECT_EQ(QFileInfo::exists(temporary), !walked);
    EXPECT_EQ(QFileInfo::exists(aside), !walked);
    EXPECT_EQ(QFileInfo::exists(stored), walked);
    // This run ended as planned, and its opening left nothing behind.
    EXPECT_TRUE(QFileInfo::exists(markIn(dir.path())));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("TQ6200.LCK"))));
}

INSTANTIATE_TEST_SUITE_P(Cases, OpeningWalkTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

class RefusedOpeningTest : public test::TempFolderTest {};

// A copy refused because another holds the database touches neither the mark nor the data
// folder, and the holder's clean end still stands for both.
TEST_F(RefusedOpeningTest, LeavesTheMarkToTheHolder) {
    ASSERT_EQ(importIn(dir.path(), "interval_basic").exitCode, 0);
    DatabaseLock holder;
    ASSERT_EQ(holder.Take(path(QStringLiteral("TQ6200.LCK"))), DatabaseLock::State::Locked);
    EXPECT_EQ(importIn(dir.path(), "interval_basic").exitCode, 2);
    EXPECT_TRUE(QFileInfo::exists(markIn(dir.path())));
}

} // namespace
} // namespace tq
