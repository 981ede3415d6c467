#include "core/write_ahead_log.h"

#include "core/database.h"
#include "test_support.h"

#include <QDir>

#include <functional>
#include <vector>

namespace tq {
namespace {

// A database in WAL mode whose log holds two commits: its table, then rows that make the
// database grow past the pages of the first commit.
class WriteAheadLogTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        const QString made = path(QStringLiteral("made.mdb"));
        test::writeFile(made, {});
        Database db(made);
        db.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.execute(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        db.execute(QStringLiteral("Create Table t (a)"));
        firstCommitPages = db.scalar(QStringLiteral("PRAGMA page_count")).toUInt();
        db.execute(QStringLiteral("Insert Into t Select zeroblob(3000) From "
                                  "(With Recursive n(i) As (Select 1 Union All Select i + 1 "
                                  "From n Where i < 20) Select i From n)"));
        pages = db.scalar(QStringLiteral("PRAGMA page_count")).toUInt();
        // Taken while the connection is open: its close would move the log into the file.
        file = test::readFile(made);
        log = test::readFile(made + QStringLiteral("-wal"));
    }

    // The pages that SQLite itself reads the database as, beside this log.
    quint32 sqlitePageCount(const QByteArray &changedLog) {
        const QString folder = path(QStringLiteral("reference%1").arg(++references));
        QDir().mkpath(folder);
        const QString database = folder + QStringLiteral("/db.mdb");
        test::writeFile(database, file);
        test::writeFile(database + QStringLiteral("-wal"), changedLog);
        return Database(database, Database::Access::ReadOnly)
            .scalar(QStringLiteral("PRAGMA page_count"))
            .toUInt();
    }

    WriteAheadLogPages read(const QByteArray &changedLog) {
        const QString written = path(QStringLiteral("read.mdb-wal"));
        test::writeFile(written, changedLog);
        return ReadWriteAheadLogPages(written);
    }

    quint32 firstCommitPages = 0;
    quint32 pages = 0;
    QByteArray file;
    QByteArray log;
    int references = 0;
};

// Whatever is done to the log, the reader counts the pages that SQLite reads: those of the
// last commit whose frames are whole, of the log's salts and of a checksum chained from its
// header; a log without a valid header holds none.
TEST_F(WriteAheadLogTest, CountsThePagesOfTheCommitsSqliteReads) {
    ASSERT_GT(pages, firstCommitPages);
    ASSERT_LT(qint64(file.size()), qint64(firstCommitPages) * 4096);
    const qint64 frame = 24 + 4096;
    const qint64 lastFrame = log.size() - frame;
    ASSERT_EQ((log.size() - 32) % frame, 0);
    struct Case {
        QString name;
        std::function<void(QByteArray &)> change;
    };
    const auto setByte = [](qint64 at, int value) {
        return [at, value](QByteArray &bytes) { bytes[at] = char(value); };
    };
    std::vector<Case> cases{
        {QStringLiteral("as written"), [](QByteArray &) {}},
        {QStringLiteral("cut inside its last frame"), [](QByteArray &b) { b.chop(1); }},
        {QStringLiteral("its last frame gone"), [&](QByteArray &b) { b.truncate(lastFrame); }},
        {QStringLiteral("cut to its header"), [](QByteArray &b) { b.truncate(32); }},
        {QStringLiteral("cut inside its header"), [](QByteArray &b) { b.truncate(31); }},
        {QStringLiteral("empty"), [](QByteArray &b) { b.clear(); }},
        {QStringLiteral("a frame of page 0"),
         [&](QByteArray &b) { b.replace(lastFrame, 4, QByteArray(4, '\0')); }},
    };
    // Every byte of the header and of the last frame's header (its salts are not in its
    // checksum), and the last frame's first and last page bytes, set to another value; the
    // last frame's commit size to every value a byte holds.
    for (qint64 at = 0; at < 32; ++at)
        cases.push_back({QStringLiteral("header byte %1").arg(at), setByte(at, ~log[at])});
    for (qint64 at = lastFrame; at < lastFrame + 24; ++at)
        cases.push_back(
            {QStringLiteral("last frame byte %1").arg(at - lastFrame), setByte(at, ~log[at])});
    for (const qint64 at : {lastFrame + 24, log.size() - 1})
        cases.push_back(
            {QStringLiteral("page byte %1").arg(at - lastFrame), setByte(at, log[at] ^ 0x01)});
    for (int value = 0; value < 256; ++value)
        cases.push_back(
            {QStringLiteral("commit size byte %1").arg(value), setByte(lastFrame + 7, value)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QByteArray changed = log;
        c.change(changed);
        const WriteAheadLogPages read = this->read(changed);
        const quint32 expected = sqlitePageCount(changed);
        // Without a commit the file's own header counts.
        EXPECT_EQ(read.pageSize ? read.databasePages : quint32(file.size() / 4096), expected);
        if (read.pageSize) {
            EXPECT_EQ(read.pageSize, 4096u);
            // What the file lacks of the database SQLite reads is in the log.
            for (quint32 page = quint32(file.size() / 4096) + 1; page <= expected; ++page)
                EXPECT_TRUE(read.pages.contains(page)) << page;
        }
        if (expected < pages) {
            EXPECT_FALSE(read.pages.contains(pages));
        }
    }
}

} // namespace
} // namespace tq
