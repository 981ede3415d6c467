// The clean end of an opening: the mark is written only when that same opening settled
// everything, and the lock is released either way.
#include "test_support.h"

#include "import/database_opening.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <ostream>

namespace tq {
namespace {

using State = DatabaseLock::State;

// A database that cannot be used: the opening keeps the lock but settles nothing.
void damage(const QString &folder) {
    test::writeFile(folder + QStringLiteral("/TQ6200.mdb"), "UserID,StationID\r\nA,B\r\n");
}

struct EndCase {
    const char *name;
    // The openings of the run, on one object, in the program folder.
    std::function<void(DatabaseOpening &opening, const QString &folder)> open;
    bool marked;
    friend void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }
};

const EndCase kCases[] = {
    {"Settled", [](DatabaseOpening &opening, const QString &folder) { opening.Open(folder); },
     true},
    {"ADatabaseThatCannotBeUsed",
     [](DatabaseOpening &opening, const QString &folder) {
         damage(folder);
         EXPECT_NE(opening.Open(folder).databaseProblemMessage, 0);
     },
     false},
    // What an earlier opening settled says nothing of the one whose lock is held now.
    {"ASettledOpeningFollowedByOneThatSettledNothing",
     [](DatabaseOpening &opening, const QString &folder) {
         opening.Open(folder);
         damage(folder);
         opening.Open(folder);
     },
     false},
};

class DatabaseOpeningTest : public test::TempFolderTest,
                            public ::testing::WithParamInterface<EndCase> {};

TEST_P(DatabaseOpeningTest, EndsCleanlyOnlyWhenThisOpeningSettledEverything) {
    DatabaseOpening opening;
    GetParam().open(opening, dir.path());
    ASSERT_EQ(opening.lock().state(), State::Locked);
    opening.EndCleanly();
    EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("TQ6200.END"))), GetParam().marked);
    EXPECT_FALSE(opening.lock().isLocked());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("TQ6200.LCK"))));
    // A second end has no lock to mark for.
    QFile::remove(path(QStringLiteral("TQ6200.END")));
    opening.EndCleanly();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("TQ6200.END"))));
}

INSTANTIATE_TEST_SUITE_P(Cases, DatabaseOpeningTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq
