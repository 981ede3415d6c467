// Every connection to a gated database passes the judgement or its verdict on the file as it
// lies now: a log copied in beside a file judged sound is judged before anything reads through
// it, a refused file is opened by no connection until it is judged sound again, and a
// connection that only reads never moves a log into the file.
#include "core/database_gate.h"

#include "core/messages.h"
#include "core/storage_fault.h"
#include "test_support.h"

#include <QDir>
#include <QMap>

namespace tq {
namespace {

class DatabaseGateTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        CreateLogDatabase(database());
        GateDatabase(database());
    }
    QString database() const { return path(QStringLiteral("TQ6200.mdb")); }
    QMap<QString, QByteArray> databaseFiles() const { return test::DatabaseFiles(database()); }
    // The one-frame log of another database beside the file, counting its pages.
    void putAnotherDatabasesLog() const {
        test::WriteForeignLog(database(), QFileInfo(database()).size() / 4096 - 2);
    }
    QString refusedWords() const {
        return LoadMessage(30040, {QDir::toNativeSeparators(database()), LoadMessage(30017)});
    }
};

// Each kind of connection, which the gate refuses alike.
const Database::Access kAccesses[] = {Database::Access::ReadWrite, Database::Access::ReadOnly,
                                      Database::Access::Immutable};

TEST_F(DatabaseGateTest, ALogCopiedInBesideASoundFileIsJudgedAndRefusedUntilItGoes) {
    { Database sound(database(), Database::Access::ReadOnly); } // judged sound
    putAnotherDatabasesLog();
    const QMap<QString, QByteArray> before = databaseFiles();
    for (const Database::Access access : kAccesses) {
        SCOPED_TRACE(int(access));
        try {
            Database db(database(), access);
            ADD_FAILURE() << "opened";
        } catch (const RefusedDatabaseError &e) {
            EXPECT_EQ(e.words(), refusedWords());
            EXPECT_EQ(UnusableDatabaseWords(database(), e), refusedWords());
        }
        EXPECT_EQ(databaseFiles(), before);
    }
    // The writers' own check says it as the judgement does, for their words to name the file.
    try {
        RequireSoundDatabase(database());
        ADD_FAILURE() << "sound";
    } catch (const UnusableDatabaseError &e) {
        EXPECT_EQ(UnusableDatabaseWords(database(), e), refusedWords());
    }
    EXPECT_EQ(databaseFiles(), before);

    // The log gone, the file is judged sound again and opens.
    ASSERT_TRUE(QFile::remove(database() + QStringLiteral("-wal")));
    Database db(database());
    EXPECT_EQ(db.scalar(QStringLiteral("Select Count(*) From Log_head")).toInt(), 0);
}

// A file refused, then mended as its owner would (another file put in its place), opens: the
// verdict was on the file as it lay, not on its name.
TEST_F(DatabaseGateTest, ARefusedFileReplacedBySoundOneOpens) {
    const QString sound = path(QStringLiteral("sound.mdb"));
    ASSERT_TRUE(QFile::copy(database(), sound));
    test::Sqlite(database(), QStringLiteral("Drop Table Bump"));
    EXPECT_THROW(Database(database(), Database::Access::ReadOnly), RefusedDatabaseError);
    EXPECT_THROW(Database(database(), Database::Access::ReadOnly), RefusedDatabaseError);
    ASSERT_TRUE(QFile::remove(database()));
    ASSERT_TRUE(QFile::rename(sound, database()));
    Database db(database(), Database::Access::ReadOnly);
    EXPECT_EQ(db.scalar(QStringLiteral("Select Count(*) From Bump")).toInt(), 0);
}

// A write of another program since the last verdict is judged before the next connection reads.
TEST_F(DatabaseGateTest, AFileChangedSinceItsVerdictIsJudgedAgain) {
    { Database sound(database(), Database::Access::ReadOnly); }
    test::Sqlite(database(), QStringLiteral("Alter Table Log_head Drop Column Gas1Ratio"));
    EXPECT_THROW(Database(database(), Database::Access::ReadOnly), RefusedDatabaseError);
}

// Its own log beside a file in WAL mode: judged sound, read through by a connection that only
// reads, which leaves the log beside the file as it was.
TEST_F(DatabaseGateTest, AConnectionThatOnlyReadsLeavesTheLogBesideTheFile) {
    test::Sqlite(database(), QStringLiteral("PRAGMA journal_mode=WAL"));
    test::SqliteLeavingItsLog(
        database(), QStringLiteral("Insert Into Log_head (SeqNo, Names) Values (7, 'x')"));
    const QByteArray file = test::readFile(database());
    const QByteArray log = test::readFile(database() + QStringLiteral("-wal"));
    {
        Database db(database(), Database::Access::ReadOnly);
        EXPECT_EQ(db.scalar(QStringLiteral("Select Names From Log_head Where SeqNo = 7")),
                  QStringLiteral("x"));
    }
    EXPECT_EQ(test::readFile(database()), file);
    EXPECT_EQ(test::readFile(database() + QStringLiteral("-wal")), log);
}

} // namespace
} // namespace tq
