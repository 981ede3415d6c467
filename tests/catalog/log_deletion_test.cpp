#include "catalog/log_deletion.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/messages.h"
#include "core/storage_fault.h"
#include "deletion_fixture.h"
#include "import/deletion_journal.h"
#include "import/deletion_recovery.h"
#include "import/placement_journal.h"
#include "logs/trend/trend_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace tq {
namespace {

using test::HeadRow;

class LogDeletionTest : public test::DeletionTest {
protected:
    // The tree as the Data page shows it with "Serial No." and "User ID" checked.
    LogTree tree() {
        return LogTree::Build(db(), {true, false, true, false}, QStringLiteral("root"));
    }
    DeletionOutcome remove(const QString &key) {
        return DeleteStoredLogs(databasePath(), dataFolder(), tree(), key);
    }
    QString journal() const { return path(QStringLiteral("TQ6200.DEL")); }
    // A deletion that must fail and leave every row and file as it was: the reason its box
    // gives, empty when it did not fail.
    QString reasonNothingDeleted(const std::function<void()> &deletion) {
        const QString before = snapshot();
        QString reason;
        try {
            deletion();
            ADD_FAILURE() << "the deletion did not fail";
        } catch (const TqError &error) {
            reason = DeletionFailureReason(error);
        }
        EXPECT_EQ(snapshot(), before);
        return reason;
    }
    void expectGone(const std::set<qint64> &gone) {
        EXPECT_EQ(tableRows(), expectedRows(gone));
        EXPECT_EQ(files(), expectedFiles(gone));
    }
};

struct ScopeCase {
    const char *name;
    const char *key;
    std::set<qint64> gone; // empty set with `every` for all logs
    bool every = false;
};

class LogDeletionScopeTest : public LogDeletionTest,
                             public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(LogDeletionScopeTest, RemovesExactlyItsLogsRowsAndFiles) {
    const ScopeCase &c = GetParam();
    const DeletionOutcome outcome = remove(QString::fromUtf8(c.key));
    EXPECT_TRUE(outcome.leftFiles.isEmpty()) << outcome.leftFiles.join(' ').toStdString();
    expectGone(c.every ? all() : c.gone);
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, LogDeletionScopeTest,
    ::testing::Values(
        ScopeCase{"OneIntervalTrendNotTheFileOfX_2", "1 G", {1}},
        ScopeCase{"OneAlarmTrendWhoseNameHoldsAStar", "3 K", {3}},
        ScopeCase{"OneBumpTest", "5 b", {5}}, ScopeCase{"OneAlarmEventLog", "7 V", {7}},
        ScopeCase{"AKeyWhoseLetterIsNotTheLogsType", "1 K", {}},
        ScopeCase{"AKeyWhoseNumberIsNoNumber", "x G", {}},
        ScopeCase{"ABarHoleFolder", "A1234U-105/09 J", {4}},
        ScopeCase{"AMonthFolderHiddenLogsIncluded", "A1234U-105/09 M", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        ScopeCase{"ASerialNumber", "A1234 S", {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}},
        ScopeCase{"AUserWithPercentAndUnderscoreNotItsLookAlike", "A123450%_x U", {12}},
        ScopeCase{"AUserWithAQuote", "A1234O'Brien U", {14}},
        ScopeCase{"ALetterThatDeletesNothing", "05/09 Z", {}},
        ScopeCase{"EveryLog", "0 #", {}, true}),
    [](const ::testing::TestParamInfo<ScopeCase> &info) { return std::string(info.param.name); });

// A run that went on behind the question stored logs in the folder asked about: the answer
// removes the logs the question found and no other. The logs stored since stay with their
// rows and trend files, one of them with the name, and so the file, of a log that goes; the
// next question about the same key finds them.
struct BehindQuestionCase {
    const char *name;
    const char *key;
    std::set<qint64> counted; // what the question finds, and what goes
    std::set<qint64> after;   // what the next question about the key finds
};

class LogDeletionBehindQuestionTest : public LogDeletionTest,
                                      public ::testing::WithParamInterface<BehindQuestionCase> {};

TEST_P(LogDeletionBehindQuestionTest, RemovesOnlyTheLogsTheQuestionFound) {
    const BehindQuestionCase &c = GetParam();
    const QString key = QString::fromUtf8(c.key);
    const auto seqNosOf = [&](const QString &k) {
        const std::optional<DeletionTarget> target = ReadDeletionTarget(databasePath(), tree(), k);
        return target ? std::set<qint64>(target->seqNos.begin(), target->seqNos.end())
                      : std::set<qint64>{};
    };
    const std::optional<DeletionTarget> asked = ReadDeletionTarget(databasePath(), tree(), key);
    ASSERT_TRUE(asked);
    EXPECT_EQ(std::set<qint64>(asked->seqNos.begin(), asked->seqNos.end()), c.counted);

    // The same month's interval trends of the same detector, and an event log beside them.
    add({.names = "X3", .dates = "2009-05-20 08:00:00", .seqNo = 40});
    add({.names = "X", .dates = "2009-05-21 08:00:00", .seqNo = 41});
    add({.type = 5, .names = "AE2", .seqNo = 42});
    const DeletionOutcome outcome = DeleteStoredLogs(databasePath(), dataFolder(), *asked);

    EXPECT_TRUE(outcome.leftFiles.isEmpty()) << outcome.leftFiles.join(' ').toStdString();
    EXPECT_EQ(tableRows(), expectedRows(c.counted));
    QStringList files = expectedFiles(c.counted);
    if (asked->scope == DeletionScope::AllLogs)
        files.removeAll(QStringLiteral("09/05/notes.txt")); // a file of no log
    EXPECT_EQ(this->files(), files);
    EXPECT_EQ(seqNosOf(key), c.after);
    EXPECT_FALSE(QFileInfo::exists(journal()));
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, LogDeletionBehindQuestionTest,
    ::testing::Values(
        BehindQuestionCase{"TheMonthsIntervalTrends", "A1234U-105/09 I", {1, 2}, {40, 41}},
        BehindQuestionCase{
            "TheMonth", "A1234U-105/09 M", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {40, 41, 42}},
        BehindQuestionCase{"TheSerialNumber",
                           "A1234 S",
                           {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14},
                           {40, 41, 42}},
        BehindQuestionCase{"OneLog", "1 G", {1}, {}},
        BehindQuestionCase{
            "EveryLog", "0 #", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {40, 41, 42}}),
    [](const ::testing::TestParamInfo<BehindQuestionCase> &info) {
        return std::string(info.param.name);
    });

// A deleted log's file goes unless another stored log still makes the same path: whichever
// detector, name or folder the logs beside it in its month have, the files of the others
// stay, and so does a file that a log of another name or folder makes too.
struct NeighborCase {
    const char *name;
    std::vector<HeadRow> logs; // stored beside the fixture's
    const char *key;           // the log deleted
    std::set<qint64> gone;
};

class LogDeletionNeighborTest : public LogDeletionTest,
                                public ::testing::WithParamInterface<NeighborCase> {};

TEST_P(LogDeletionNeighborTest, OnlyTheFileNoStoredLogMakesGoes) {
    const NeighborCase &c = GetParam();
    for (const HeadRow &log : c.logs)
        add(log);
    const DeletionOutcome outcome = remove(QString::fromUtf8(c.key));
    EXPECT_TRUE(outcome.leftFiles.isEmpty()) << outcome.leftFiles.join(' ').toStdString();
    expectGone(c.gone);
    EXPECT_FALSE(QFileInfo::exists(journal()));
}

// Two detectors' logs of one start, and a name that a Like of the first would match.
const std::vector<HeadRow> kOneStart = {
    {.names = "iv01102030_A1234", .seqNo = 20},
    {.serial = "B5678", .names = "iv01102030_B5678", .seqNo = 21},
    {.serial = "B5678", .names = "iv01102030xA1234", .seqNo = 22},
};

// Names that hold Like's own characters; the backslash's file has a "_" for it.
const std::vector<HeadRow> kLikeCharacters = {
    {.names = "50%", .seqNo = 20},
    {.names = "50\\x", .seqNo = 21},
    {.names = "50xx", .seqNo = 22},
};

// "¥_A1" as another program stored it (A5 5F 41 31, read as U+00A5 and "_A1") and in UTF-8.
const std::vector<HeadRow> kNotUtf8 = {
    {.names = QVariant::fromValue(test::TextBytes{"\xA5_A1"}), .seqNo = 20},
    {.names = QStringLiteral("\u00A5_A1"), .seqNo = 21},
};

INSTANTIATE_TEST_SUITE_P(
    Neighbors, LogDeletionNeighborTest,
    ::testing::Values(
        NeighborCase{"OneDetectorsLogAmongAnothersOfTheSameStart", kOneStart, "20 G", {20}},
        NeighborCase{"ALogWhoseNameALikeOfAnotherMatches", kOneStart, "22 G", {22}},
        NeighborCase{"AFileThatALogWithAStarMakesToo",
                     {{.names = "SZ*1", .seqNo = 20}, {.names = "SZ/1", .seqNo = 21}},
                     "21 G",
                     {21}},
        NeighborCase{"ANameBeginningWithACharacterItsFileHasAsAnUnderscore",
                     {{.names = "*A", .seqNo = 20}, {.names = "/A", .seqNo = 21}},
                     "21 G",
                     {21}},
        NeighborCase{"AFileThatALogOfAnotherFolderMakesToo",
                     {{.folder = "5/09", .names = "Z", .seqNo = 20},
                      {.folder = "5*09", .names = "Z", .seqNo = 21}},
                     "20 G",
                     {20}},
        NeighborCase{"AFileThatALogWithoutANameMakesToo",
                     {{.names = QVariant(), .seqNo = 20}, {.names = "", .seqNo = 21}},
                     "21 G",
                     {21}},
        NeighborCase{"AFileThatALogNamedByABlobMakesToo",
                     {{.names = QByteArray("BL"), .seqNo = 20}, {.names = "BL", .seqNo = 21}},
                     "21 G",
                     {21}},
        NeighborCase{
            "AFileThatALogWithAControlCharacterMakesToo",
            {{.names = QStringLiteral("C\u0085D"), .seqNo = 20}, {.names = "C_D", .seqNo = 21}},
            "21 G",
            {21}},
        NeighborCase{"AFileThatALogNamedOnlyByDotsMakesToo",
                     {{.names = "..", .seqNo = 20}, {.names = "*_", .seqNo = 21}},
                     "21 G",
                     {21}},
        NeighborCase{"ALogBesideOneWhoseNameDiffersInCaseOnly",
                     {{.names = "Lc", .seqNo = 20}, {.names = "LC", .seqNo = 21}},
                     "20 G",
                     {20}},
        // Names another program stored as bytes that are not UTF-8, read as the text a
        // log of the program holds in UTF-8: both make one file, whichever goes.
        NeighborCase{"AFileThatALogNamedByBytesNotUtf8MakesToo", kNotUtf8, "21 G", {21}},
        NeighborCase{"AFileThatALogNamedInUtf8MakesToo", kNotUtf8, "20 G", {20}},
        NeighborCase{"AFileThatALogNamedByABrokenCharacterMakesToo",
                     {{.names = QVariant::fromValue(test::TextBytes{"caf\xE9"}), .seqNo = 20},
                      {.names = QStringLiteral("caf\uFFFD"), .seqNo = 21}},
                     "21 G",
                     {21}},
        NeighborCase{"AFileThatALogNamedByALoneControlByteMakesToo",
                     {{.names = QVariant::fromValue(test::TextBytes{"C\x85"
                                                                    "D"}),
                       .seqNo = 20},
                      {.names = "C_D", .seqNo = 21}},
                     "21 G",
                     {21}},
        NeighborCase{"ANameWithAPercent", kLikeCharacters, "20 G", {20}},
        NeighborCase{"ANameWithABackslash", kLikeCharacters, "21 G", {21}}),
    [](const ::testing::TestParamInfo<NeighborCase> &info) {
        return std::string(info.param.name);
    });

// A folder's deletion asks about all its files together: whatever batch a file falls in,
// beside whichever other files, it stays only while a stored log of another detector makes
// it. "C9" is the detector deleted, "D9" the one that stays.
HeadRow deleted(QVariant names, qint64 seqNo, const char *folder = "05/09") {
    return {.serial = "C9", .folder = folder, .names = std::move(names), .seqNo = seqNo};
}
HeadRow kept(QVariant names, qint64 seqNo, const char *folder = "05/09") {
    return {.serial = "D9", .folder = folder, .names = std::move(names), .seqNo = seqNo};
}

// More logs than one statement asks about: each but every fifth has a neighbour.
NeighborCase manyLogs() {
    NeighborCase c{"ManyLogsBeyondOneBatch", {}, "C9 S", {}};
    for (int i = 0; i < 150; ++i) {
        const QString name = QStringLiteral("N%1_x").arg(i, 3, 10, QLatin1Char('0'));
        c.logs.push_back(deleted(name, 100 + i));
        c.gone.insert(100 + i);
        if (i % 5 != 0)
            c.logs.push_back(kept(name, 300 + i));
    }
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    FolderNeighbors, LogDeletionNeighborTest,
    ::testing::Values(manyLogs(),
                      NeighborCase{
                          "TheSameNameInTwoMonths",
                          {deleted("N", 100), deleted("N", 101, "06/09"), kept("N", 200, "06/09")},
                          "C9 S",
                          {100, 101}},
                      NeighborCase{"NamesWhoseRangesOverlap",
                                   {deleted("P", 100), deleted("P_Q", 101), deleted("P_R", 102),
                                    deleted("P*", 103), kept("P*Q", 200), kept("P/", 201)},
                                   "C9 S",
                                   {100, 101, 102, 103}},
                      // A name of more ranges than one statement holds, beside others.
                      NeighborCase{"ANameWithManyUnderscores",
                                   {deleted("A", 100), deleted(QString(20, u'_') + "A", 101),
                                    deleted("B", 102), kept(QString(19, u'_') + "*A", 200)},
                                   "C9 S",
                                   {100, 101, 102}},
                      NeighborCase{"FilesThatLogsWithoutANameOrNamedByABlobMake",
                                   {deleted("AA", 100), deleted("", 101), deleted("BL", 102),
                                    kept(QVariant(), 200), kept(QByteArray("BL"), 201)},
                                   "C9 S",
                                   {100, 101, 102}}),
    [](const ::testing::TestParamInfo<NeighborCase> &info) {
        return std::string(info.param.name);
    });

// Every character a name can hold, in a log's name that two detectors stored: the file stays
// while the log of the one that is not deleted names it, through the lookup of a deletion and
// through the import's confirmation of the files it placed. Each character's names begin with
// its own number, so that one's lookup reads no other's rows.
TEST_F(LogDeletionTest, EveryCharacterOfANameFindsTheLogThatKeepsItsFile) {
    QStringList names;
    const auto addName = [&](char32_t character) {
        names << QString::number(character, 16) + QLatin1Char('-') +
                     QString::fromUcs4(&character, 1) + QLatin1Char('x');
    };
    // Not the noncharacters U+FFFE and U+FFFF, which no text of a log holds and which the
    // database reads back as U+FFFD.
    for (char32_t character = 0; character < 0xFFFE; ++character)
        if (!QChar::isSurrogate(character))
            addName(character);
    for (char32_t character = 0x10000; character <= 0x10FFFF; character += 0x3FF)
        addName(character);
    {
        Transaction transaction(db());
        qint64 seqNo = 1000;
        for (const QString &name : names)
            for (const char *serial : {"C9", "D9"})
                db().execute(QStringLiteral("Insert Into Log_head (SeqNo, SerialNo, StationID, "
                                            "UserID, FolderID, Types, Names) "
                                            "Values (?, ?, 'S', 'U', '05/09', 1, ?)"),
                             {seqNo++, QString::fromLatin1(serial), name});
        transaction.commit();
    }
    QSet<QString> paths;
    for (const QString &name : names)
        paths.insert(TrendFilePath(dataFolder(), QStringLiteral("05/09"), name));
    for (const QString &file : paths)
        test::writeFile(file, "kept");
    const QStringList before = files();
    const auto expectEveryFileKept = [&] {
        const QStringList now = files();
        const QSet<QString> kept(now.cbegin(), now.cend());
        QStringList lost;
        for (const QString &file : before)
            if (!kept.contains(file))
                lost << file;
        EXPECT_TRUE(lost.isEmpty())
            << lost.size() << " files lost, the first " << lost.first().toStdString();
    };

    TrendFileJournal placed(databasePath(), dataFolder());
    placed.placing(paths.values());
    placed.settled();
    EXPECT_FALSE(QFileInfo::exists(journal()));
    expectEveryFileKept();

    const DeletionOutcome outcome = remove(QStringLiteral("C9 S"));
    EXPECT_TRUE(outcome.leftFiles.isEmpty());
    expectEveryFileKept();
    EXPECT_EQ(
        db().scalar(QStringLiteral("Select Count(*) From Log_head Where SerialNo = 'C9'")).toInt(),
        0);
}

TEST_F(LogDeletionTest, ScopesAndTheirQuestions) {
    struct Case {
        QString key;
        std::optional<DeletionScope> scope;
        int question;
        int title;
    };
    for (const Case &c : std::vector<Case>{
             {"0 #", DeletionScope::AllLogs, 5317, 5318},
             {"A1234 S", DeletionScope::Folder, 5339, 5340},
             {"x T", DeletionScope::Folder, 5339, 5340},
             {"x U", DeletionScope::Folder, 5339, 5340},
             {"05/09 M", DeletionScope::Folder, 5339, 5340},
             {"05/09 A", DeletionScope::Folder, 5339, 5340},
             {"05/09 X", DeletionScope::Folder, 5339, 5340},
             {"12 a", DeletionScope::OneLog, 5327, 5328},
             {"12 K", DeletionScope::OneLog, 5327, 5328},
             {"12 c", DeletionScope::OneLog, 5327, 5328},
             {"12 Z", std::nullopt, 0, 0},
             {"", std::nullopt, 0, 0},
         }) {
        SCOPED_TRACE(c.key.toStdString());
        const auto kind = DeletionKindOf(c.key);
        ASSERT_EQ(kind.has_value(), c.scope.has_value());
        if (kind) {
            EXPECT_EQ(kind->scope, *c.scope);
            EXPECT_EQ(kind->question, c.question);
            EXPECT_EQ(kind->title, c.title);
        }
    }
}

// The journal is on disk before any row goes: where it cannot be written (a full disk) or
// an earlier one cannot be read, nothing goes, and the box says why: a full disk as the full
// disk it is, in words that name the journal, so that the disk is known.
TEST_F(LogDeletionTest, AJournalThatCannotBeWrittenOrReadDeletesNothing) {
    const auto expectNothingDeleted = [&](const std::function<bool(const QString &)> &told) {
        for (const QString key : {"A1234 S", "3 K", "0 #"}) {
            SCOPED_TRACE(key.toStdString());
            const QString reason = reasonNothingDeleted([&] {
                test::FileSizeLimit full(16); // not even the journal's first line
                remove(key);
            });
            EXPECT_TRUE(told(reason)) << reason.toStdString();
        }
    };
    expectNothingDeleted([&](const QString &reason) {
        return reason ==
               LoadMessage(30020, {QDir::toNativeSeparators(journal()), LoadMessage(30015)});
    });
    EXPECT_FALSE(QFileInfo::exists(journal()));
    // A folder in its place cannot be read.
    QDir().mkpath(journal());
    const QString unread =
        LoadMessage(30023, {QDir::toNativeSeparators(journal()), QStringLiteral("~")})
            .section(QLatin1Char('~'), 0, 0);
    expectNothingDeleted([&](const QString &reason) { return reason.startsWith(unread); });
}

// The journal's own failures name it and say why in words, with the cause kept for the
// box of the deletion: a full disk, a missing folder, a folder where the file would go.
TEST_F(LogDeletionTest, AJournalThatCannotBeWrittenSaysWhyInWords) {
    struct Case {
        const char *name;
        QString path;
        std::function<void()> write;
        int reason;
        DatabaseFault fault;
    };
    const DeletionJournal some{false, {QStringLiteral("09/05/gone.Dat")}};
    const QString missing = path(QStringLiteral("missing/TQ6200.DEL"));
    const QString folder = path(QStringLiteral("folder.DEL"));
    QDir().mkpath(folder + QStringLiteral("/inside"));
    const Case cases[] = {
        {"full disk", journal(),
         [&] {
             test::FileSizeLimit full(16);
             WriteDeletionJournal(journal(), some);
         },
         30015, DatabaseFault::Full},
        {"missing folder", missing, [&] { WriteDeletionJournal(missing, some); }, 30041,
         DatabaseFault::Other},
        {"a folder in its place", folder, [&] { WriteDeletionJournal(folder, some); }, 30052,
         DatabaseFault::Other},
        {"a folder in its place, emptied", folder, [&] { WriteDeletionJournal(folder, {}); }, 30052,
         DatabaseFault::Other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.write();
            ADD_FAILURE() << "the journal was written";
        } catch (const TqError &error) {
            EXPECT_EQ(error.message(), LoadMessage(30020, {QDir::toNativeSeparators(c.path),
                                                           LoadMessage(c.reason)}));
            EXPECT_EQ(FaultOf(error), c.fault);
        }
    }
}

// A journal that cannot be read (a folder in its place) names it and says why in the active
// language, in the box of the deletion too; what the system said is kept for the serial log.
TEST_F(LogDeletionTest, AJournalThatCannotBeReadSaysWhyInWords) {
    QDir().mkpath(journal());
    const QString words =
        LoadMessage(30023, {QDir::toNativeSeparators(journal()), LoadMessage(30048)});
    try {
        ReadDeletionJournal(journal());
        ADD_FAILURE() << "the journal was read";
    } catch (const TqError &error) {
        EXPECT_EQ(error.message(), words);
        EXPECT_EQ(FailureDetail(error),
                  journal() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EISDIR)));
    }
    EXPECT_EQ(reasonNothingDeleted([&] { remove(QStringLiteral("3 K")); }), words);
}

// A statement that fails once the journal is written: the rows roll back and the journal
// is as it was, so no file goes, not even one of no log when every log was to go.
// A deletion that fails after its journal was written (a detail table's index names a collation
// that no program here has, which only a statement that looks rows up by it needs), or that the
// judgement refuses before (a trigger of another program's on a log table): the journal holds
// what it held, and no file goes.
TEST_F(LogDeletionTest, AFailureAfterTheJournalWasWrittenRemovesNoFile) {
    const struct {
        const char *name;
        QString sql;
        QStringList keys;
        QString reason;
    } cases[] = {
        {"an index of an unknown collation",
         QStringLiteral("Create Index PowerByRel On Power_Event (RelNo Collate Binary);"
                        "PRAGMA writable_schema=ON; Update sqlite_master Set sql = "
                        "Replace(sql, 'Collate Binary', 'Collate Missing') Where name = "
                        "'PowerByRel';"),
         {QStringLiteral("A1234 S"), QStringLiteral("3 K")},
         LoadMessage(30019)},
        {"a trigger",
         QStringLiteral("Drop Index PowerByRel; Create Trigger Refused Before Delete On Log_head "
                        "Begin Select Raise(Abort, 'refused'); End;"),
         {QStringLiteral("A1234 S"), QStringLiteral("3 K"), QStringLiteral("0 #")},
         LoadMessage(30053, {QStringLiteral("Log_head"), QStringLiteral("Refused")})},
    };
    WriteDeletionJournal(journal(), {false, {QStringLiteral("09/05/gone.Dat")}});
    for (const auto &c : cases) {
        test::Sqlite(databasePath(), c.sql);
        for (const QString &key : c.keys) {
            SCOPED_TRACE(std::string(c.name) + ' ' + key.toStdString());
            EXPECT_EQ(reasonNothingDeleted([&] { remove(key); }), c.reason);
            EXPECT_EQ(ReadDeletionJournal(journal()).files,
                      QStringList{QStringLiteral("09/05/gone.Dat")});
            EXPECT_FALSE(ReadDeletionJournal(journal()).wholeFolder);
        }
    }
}

TEST_F(LogDeletionTest, ADatabaseHeldByAnotherWriterDeletesNothingAndSaysSo) {
    Database other(databasePath());
    Transaction holding(other);
    other.execute(QStringLiteral("Update Log_head Set Names = Names Where SeqNo = 10"));
    for (const QString key : {"A1234 S", "0 #"}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(reasonNothingDeleted([&] { remove(key); }), LoadMessage(30013));
        EXPECT_FALSE(QFileInfo::exists(journal()));
        EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    }
}

// A file that cannot be removed after the commit is named, and stays in the journal until
// an opening of the program folder can remove it.
TEST_F(LogDeletionTest, FilesThatCannotBeRemovedAfterTheCommitAreReportedAndKeptInTheJournal) {
    const QString stuck = dataFolder() + QStringLiteral("/09/05/X.Dat");
    QFile::remove(stuck);
    QDir().mkpath(stuck);
    test::writeFile(stuck + QStringLiteral("/in the way"), "x");
    const DeletionOutcome outcome = remove(QStringLiteral("A1234U-105/09 I"));
    EXPECT_EQ(outcome.leftFiles, QStringList{stuck});
    EXPECT_EQ(tableRows(), expectedRows({1, 2}));
    EXPECT_EQ(ReadDeletionJournal(journal()).files, QStringList{QStringLiteral("09/05/X.Dat")});

    QDir(stuck).removeRecursively();
    test::writeFile(stuck, "X");
    EXPECT_TRUE(RecoverDeletions(databasePath(), dataFolder()).isEmpty());
    EXPECT_EQ(files(), expectedFiles({1, 2}));
    EXPECT_FALSE(QFileInfo::exists(journal()));
}

// Deleting every log empties the folder a linked Data stands for: the link stays, links in it
// are removed as links, and nothing outside it is touched.
TEST_F(LogDeletionTest, EveryLogEmptiesTheTargetOfALinkedDataFolder) {
    const QString target = path(QStringLiteral("elsewhere/logs"));
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QDir().rename(dataFolder(), target));
    ASSERT_TRUE(QFile::link(target, dataFolder()));
    QDir().mkpath(path(QStringLiteral("outside")));
    test::writeFile(path(QStringLiteral("outside/keep.Dat")), "outside");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), target + QStringLiteral("/09/07")));
    test::writeFile(path(QStringLiteral("elsewhere/beside.Dat")), "beside");

    const DeletionOutcome outcome = remove(QStringLiteral("0 #"));
    EXPECT_TRUE(outcome.leftFiles.isEmpty()) << outcome.leftFiles.join(' ').toStdString();
    EXPECT_EQ(tableRows(), expectedRows(all()));
    EXPECT_EQ(QFileInfo(dataFolder()).symLinkTarget(), target);
    EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden |
                                     QDir::NoDotAndDotDot));
    EXPECT_EQ(test::readFile(path(QStringLiteral("outside/keep.Dat"))), "outside");
    EXPECT_EQ(test::readFile(path(QStringLiteral("elsewhere/beside.Dat"))), "beside");
    EXPECT_FALSE(QFileInfo::exists(journal()));
}

// A log whose serial number and user are empty blobs, as another program may store them,
// goes with the folder that lists it, as one whose identifiers are empty texts does.
TEST_F(LogDeletionTest, AFolderGoesWithItsLogsOfEmptyBlobIdentifiers) {
    add({.serial = QByteArray(""), .user = QByteArray(""), .names = "EB", .seqNo = 15});
    add({.serial = "", .user = "", .names = "ET", .seqNo = 16});
    const DeletionOutcome outcome = remove(QString(20, u'-') + QString(16, u'-') + " U");
    EXPECT_TRUE(outcome.leftFiles.isEmpty()) << outcome.leftFiles.join(' ').toStdString();
    expectGone({15, 16});
}

// Serial numbers apart only after a NUL byte are two nodes, and each goes alone with its
// trend file: the column's own collation (NOCASE) stops at the NUL and would take both.
TEST_F(LogDeletionTest, SerialNumbersApartAfterANulByteGoApart) {
    add({.serial = QVariant::fromValue(test::TextBytes{QByteArray("N1\0x", 4)}),
         .names = "NX",
         .seqNo = 15});
    add({.serial = QVariant::fromValue(test::TextBytes{QByteArray("N1\0y", 4)}),
         .names = "NY",
         .seqNo = 16});
    const DeletionOutcome outcome = remove(QStringLiteral("N1") + QChar(0) + QStringLiteral("x S"));
    EXPECT_TRUE(outcome.leftFiles.isEmpty()) << outcome.leftFiles.join(' ').toStdString();
    expectGone({15});
}

TEST_F(LogDeletionTest, NothingOutsideTheDataFolderIsTouched) {
    // A FolderID and a name that climb out, and a month folder that links out.
    add({.folder = "../..", .names = "../x", .seqNo = 20});
    QDir().mkpath(path(QStringLiteral("outside")));
    test::writeFile(path(QStringLiteral("outside/L.Dat")), "outside");
    test::writeFile(path(QStringLiteral("x.Dat")), "outside");
    test::writeFile(path(QStringLiteral("_x.Dat")), "outside");
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("outside")), dataFolder() + QStringLiteral("/09/07")));
    add({.folder = "07/09", .names = "M", .seqNo = 21});
    test::writeFile(path(QStringLiteral("outside/M.Dat")), "outside");
    store({.folder = "07/09", .names = "L", .seqNo = 22});

    const DeletionOutcome one = remove(QStringLiteral("22 G"));
    EXPECT_EQ(one.leftFiles, QStringList{dataFolder() + QStringLiteral("/09/07/L.Dat")});
    const DeletionOutcome folder = remove(QStringLiteral("A1234U-107/09 M"));
    EXPECT_EQ(folder.leftFiles, QStringList{dataFolder() + QStringLiteral("/09/07/M.Dat")});
    remove(QStringLiteral("A1234U-1../.. M"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("Select Count(*) From Log_head Where SeqNo >= 20")).toInt(), 0);
    remove(QStringLiteral("0 #"));
    for (const char *file : {"outside/L.Dat", "outside/M.Dat", "x.Dat", "_x.Dat"})
        EXPECT_EQ(test::readFile(path(QString::fromLatin1(file))), "outside") << file;
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(LogDeletionTest, EveryLogRefusesAFolderThatIsNotTheDataFolderBesideTheDatabase) {
    QDir().mkpath(path(QStringLiteral("elsewhere/Data")));
    test::writeFile(path(QStringLiteral("elsewhere/Data/keep.Dat")), "keep");
    for (const QString &folder : {QString(), path(QStringLiteral("elsewhere/Data")), dir.path()}) {
        SCOPED_TRACE(folder.toStdString());
        reasonNothingDeleted(
            [&] { DeleteStoredLogs(databasePath(), folder, tree(), QStringLiteral("0 #")); });
    }
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("elsewhere/Data/keep.Dat"))));
    // A single log with no data folder loses its rows and touches no file.
    DeleteStoredLogs(databasePath(), QString(), tree(), QStringLiteral("1 G"));
    EXPECT_EQ(tableRows(), expectedRows({1}));
    EXPECT_EQ(files(), expectedFiles({}));
}

// The failure box tells the database's fault in words, never the statement that failed.
TEST_F(LogDeletionTest, AFailureIsToldInWordsWithoutSql) {
    // A text that names no fault of its own: the fault given is the one told.
    const QString sql = QStringLiteral(": constraint failed [Delete From Log_head]");
    const std::vector<std::pair<DatabaseFault, int>> faults = {
        {DatabaseFault::Busy, 30013},    {DatabaseFault::ReadOnly, 30014},
        {DatabaseFault::Full, 30091},    {DatabaseFault::InputOutput, 30016},
        {DatabaseFault::Corrupt, 30017}, {DatabaseFault::CannotOpen, 30018},
        {DatabaseFault::Other, 30019},
    };
    for (const auto &[fault, message] : faults) {
        const QString reason = DeletionFailureReason(DatabaseError(fault, sql));
        EXPECT_EQ(reason, LoadMessage(message)) << message;
        EXPECT_FALSE(reason.contains(QStringLiteral("Log_head")));
    }
    // A failure of the database without a fault of the driver (a value it refused).
    EXPECT_EQ(DeletionFailureReason(TqError(ErrorKind::Database, sql)), LoadMessage(30019));
    // Texts of the deletion's own are told as they are.
    EXPECT_EQ(DeletionFailureReason(TqError(ErrorKind::File, QStringLiteral("words"))),
              QStringLiteral("words"));

    // And as the deletion meets them: a database file that is none, and no database.
    test::writeFile(path(QStringLiteral("none.mdb")), QByteArray(4096, 'x'));
    for (const auto &[database, message] : std::vector<std::pair<QString, int>>{
             {QStringLiteral("none.mdb"), 30017}, {QStringLiteral("missing.mdb"), 30018}}) {
        try {
            DeleteStoredLogs(path(database), dataFolder(), tree(), QStringLiteral("1 G"));
            ADD_FAILURE() << "the deletion did not fail";
        } catch (const TqError &error) {
            EXPECT_EQ(DeletionFailureReason(error), LoadMessage(message));
        }
    }
}

// The deletion judges the database again before it writes, since another program may have
// changed it after its logs were listed: here it merged a second detector's folder into
// Log_head with Create Table As, under the same SeqNos, so that a deletion of A1234 by those
// numbers would take the other detector's logs too. It is refused in words; no row, no file
// under Data and no journal goes or comes.
TEST_F(LogDeletionTest, ALogHeadMergedUnderTheSameNumbersDeletesNothing) {
    test::Sqlite(databasePath(), test::LogHeadMergedByCreateTableAs(QStringLiteral("C9012")));
    ASSERT_EQ(test::Sqlite(databasePath(),
                           QStringLiteral("Select Count(*) From Log_head Where SeqNo = 1")),
              QStringLiteral("2"));
    EXPECT_EQ(reasonNothingDeleted([&] { remove(QStringLiteral("A1234 S")); }), LoadMessage(30078));
    EXPECT_FALSE(QFileInfo::exists(journal()));
}

TEST_F(LogDeletionTest, AFolderOfMoreThan32767LogsGoesWhole) {
    db().execute(QStringLiteral(
        "With Recursive n(i) As (Select 100 Union All Select i + 1 From n Where i < 40099) "
        "Insert Into Log_head (SeqNo, SerialNo, StationID, UserID, FolderID, Types, Names) "
        "Select i, 'C9', 'S', 'U', '01/10', 5, 'E' || i From n"));
    db().execute(QStringLiteral("Insert Into Alarm_Event (RelNo) Select SeqNo From Log_head "
                                "Where SerialNo = 'C9'"));
    remove(QStringLiteral("C9 S"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("Select Count(*) From Log_head Where SeqNo >= 100")).toInt(), 0);
    EXPECT_EQ(
        db().scalar(QStringLiteral("Select Count(*) From Alarm_Event Where RelNo >= 100")).toInt(),
        0);
    EXPECT_EQ(tableRows(), expectedRows({}));
}

} // namespace
} // namespace tq
