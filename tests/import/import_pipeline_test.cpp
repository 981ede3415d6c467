#include "download_test_support.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/log_schema.h"
#include "core/log_tables.h"
#include "core/messages.h"
#include "import/import_pipeline.h"
#include "logs/trend/flash_image.h"
#include "program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <stdexcept>

namespace tq {
namespace {

const QStringList kFamilyNames{"interval trend", "snapshots",      "alarm trend",
                               "alarm events",   "trouble events", "calibration histories",
                               "power events"};

// --- The pipeline's rules, on families whose behavior the test chooses

struct Plan {
    bool makeThrows = false;
    bool readOk = true;
    bool readThrows = false;
    qint64 logCount = 0;
    QList<qint64> failingStores; // positions whose store throws
    QList<qint64> errorLogs;     // positions whose Error is set after storing
    // A failure of the storage at a position: its fault, and whether the database ends the
    // batch with it (as SQLite may on a full disk).
    qint64 faultPosition = 0;
    DatabaseFault fault = DatabaseFault::Other;
    bool endsBatch = false;
    qint64 unplaceablePosition = 0; // whose trend file cannot be put in place at the commit

    Plan &logs(qint64 n) { return logCount = n, *this; }
    Plan &throwOnMake() { return makeThrows = true, *this; }
    Plan &failRead() { return readOk = false, *this; }
    Plan &throwOnRead() { return readThrows = true, *this; }
    Plan &failStore(qint64 position) { return failingStores << position, *this; }
    Plan &errorAt(qint64 position) { return errorLogs << position, *this; }
    Plan &faultAt(qint64 position, DatabaseFault f, bool ending = false) {
        return faultPosition = position, fault = f, endsBatch = ending, *this;
    }
    Plan &unplaceableAt(qint64 position) { return unplaceablePosition = position, *this; }
};

// What the fake families saw.
struct Journal {
    QStringList stores; // "<family name> <position>" for each store tried
    std::shared_ptr<clsInstrument> instrument = std::make_shared<clsInstrument>();
    bool otherInstrument = false;
};

// A trend file that cannot be put in place.
class UnplaceableFile final : public StagedFile {
public:
    UnplaceableFile() { m_file.open(); }
    int handle() const override { return m_file.handle(); }
    QString path() const override { return m_file.fileName(); }
    void place() override { throw TqError(ErrorKind::File, QStringLiteral("cannot place")); }
    void takeBack() noexcept override {}

private:
    QTemporaryFile m_file;
};

// Stores each log as one head row named "<family> <position>", in its own transaction, as
// the real families do.
class FakeImporter final : public FamilyImporter, public LogCollection {
public:
    FakeImporter(QString name, Plan plan, Journal &journal, StoreContext store)
        : m_name(std::move(name)), m_plan(std::move(plan)), m_journal(journal),
          m_store(std::move(store)) {}

    LogCollection &collection() override { return *this; }
    LogFamily family() const override { return LogFamily::IntervalTrend; }
    bool ReadBinaryLog(const QString &) override {
        if (m_plan.readThrows)
            throw std::runtime_error("decoder fault");
        return m_plan.readOk;
    }
    qint64 count() const override { return m_plan.logCount; }
    void store(qint64 position, const std::shared_ptr<clsInstrument> &instrument) override {
        const QString log = QStringLiteral("%1 %2").arg(m_name).arg(position);
        m_journal.stores << log;
        m_journal.otherInstrument = m_journal.otherInstrument || instrument != m_journal.instrument;
        Database db(m_store.DatabasePath);
        Transaction transaction(db);
        db.execute(QStringLiteral("Insert Into Log_head (SeqNo, Names) Values (?, ?)"),
                   {db.nextKey(QStringLiteral("Log_head")), log});
        if (m_plan.failingStores.contains(position))
            throw TqError(ErrorKind::Database, QStringLiteral("a value the database refuses"));
        if (m_plan.faultPosition == position) {
            if (m_plan.endsBatch)
                db.execute(QStringLiteral("Rollback"));
            throw DatabaseError(m_plan.fault, QStringLiteral("the storage failed"));
        }
        if (m_plan.unplaceablePosition == position)
            transaction.attach(std::make_shared<UnplaceableFile>());
        transaction.commit();
    }
    bool logError(qint64 position) const override { return m_plan.errorLogs.contains(position); }
    QString failLine() const override {
        return m_plan.readOk ? QString() : QStringLiteral("bad line");
    }

private:
    QString m_name;
    Plan m_plan;
    Journal &m_journal;
    StoreContext m_store;
};

// One fake import per plan, named after the families in order.
QList<FamilyImport> fakeImports(const QList<Plan> &plans, Journal &journal) {
    QList<FamilyImport> imports;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        const QString name = kFamilyNames.at(i);
        const Plan plan = plans[i];
        imports.append(
            {StandardImports().at(i).family, name,
             [name, plan, &journal](const StoreContext &store) -> std::unique_ptr<FamilyImporter> {
                 if (plan.makeThrows)
                     throw TqError(ErrorKind::Database, QStringLiteral("no memory"));
                 return std::make_unique<FakeImporter>(name, plan, journal, store);
             }});
    }
    return imports;
}

class PipelineRulesTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        image = path(QStringLiteral("TQ6200.DAT"));
        FillImageFile(image);
        store = test::StoreIn(dir.path());
        CreateLogDatabase(store.DatabasePath);
    }
    ImportRun run(const QList<Plan> &plans, ImportObserver *observer = nullptr) {
        return RunImports(image, journal.instrument, store, ReadImageFile, observer,
                          fakeImports(plans, journal));
    }
    // The logs the database holds, in the order stored.
    QStringList storedLogs() const {
        QStringList logs;
        for (const DbRow &row :
             Database(store.DatabasePath)
                 .query(QStringLiteral("Select Names From Log_head Order By SeqNo")))
            logs << row.text(QStringLiteral("Names"));
        return logs;
    }
    QString image;
    StoreContext store;
    Journal journal;
};

TEST_F(PipelineRulesTest, AFailureStaysInItsFamilyAndEveryImportRuns) {
    const QList<Plan> plans{
        Plan().throwOnMake(),        // interval trend
        Plan().logs(2).failRead(),   // snapshots: read stopped early
        Plan().logs(3).failStore(2), // alarm trend: one store fails
        Plan().throwOnRead(),        // alarm events
        Plan().logs(1),              // trouble events
        Plan(),                      // calibration histories
        Plan().logs(2).errorAt(2),   // power events
    };
    const ImportRun result = run(plans);

    ASSERT_EQ(result.outcomes.size(), 7);
    const QList<ImportResult> expected{
        ImportResult::Failed,   ImportResult::Failed, ImportResult::Failed,  ImportResult::Failed,
        ImportResult::Complete, ImportResult::NoData, ImportResult::Complete};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.outcomes[i].name, kFamilyNames[i]);
        EXPECT_EQ(result.outcomes[i].result, expected[i]) << kFamilyNames[i].toStdString();
    }
    // The logs decoded before a failed read are stored; a failed store does not stop the
    // family's other logs.
    EXPECT_EQ(journal.stores, QStringList({"snapshots 1", "snapshots 2", "alarm trend 1",
                                           "alarm trend 2", "alarm trend 3", "trouble events 1",
                                           "power events 1", "power events 2"}));
    EXPECT_FALSE(journal.otherInstrument);

    const ImportOutcome &snapshots = result.outcomes[1];
    EXPECT_TRUE(snapshots.readFailed);
    EXPECT_EQ(snapshots.failLine, QStringLiteral("bad line"));
    const ImportOutcome &alarmTrend = result.outcomes[2];
    EXPECT_FALSE(alarmTrend.readFailed);
    EXPECT_EQ(alarmTrend.logs, 3);
    EXPECT_EQ(alarmTrend.storeFailures, 1);
    EXPECT_EQ(alarmTrend.errors, QStringList{"a value the database refuses"});
    // The failed store was rolled back whole; every other log is stored.
    EXPECT_EQ(storedLogs(),
              QStringList({"snapshots 1", "snapshots 2", "alarm trend 1", "alarm trend 3",
                           "trouble events 1", "power events 1", "power events 2"}));
    EXPECT_EQ(result.outcomes[0].errors, QStringList{"no memory"});
    EXPECT_EQ(result.outcomes[3].errors, QStringList{"decoder fault"});
    EXPECT_TRUE(result.outcomes[6].logErrorSeen);
    EXPECT_FALSE(result.outcomes[4].logErrorSeen);
    EXPECT_FALSE(result.EveryImportSucceeded());
}

// A failed import says how many of its logs are stored: all but those that failed, those
// decoded before a reading that failed, none when storing stopped in it. The same failure of
// several logs is said once, with how many it failed. The words for a stop of the storing say
// that the imports shown as failed stored nothing only while none of them did.
TEST_F(PipelineRulesTest, AFailedImportTellsWhatItStoredAndItsRepeatedFailureOnce) {
    const ImportRun result = run({
        Plan().logs(5).failStore(2).failStore(4), // interval trend
        Plan().logs(2).failRead(),                // snapshots
        Plan().logs(3).faultAt(2, DatabaseFault::Full),
    });
    ASSERT_EQ(result.outcomes.size(), 3);
    const ImportOutcome &interval = result.outcomes[0];
    EXPECT_EQ(interval.result, ImportResult::Failed);
    EXPECT_EQ(interval.storedLogs, 3);
    EXPECT_EQ(interval.errors,
              QStringList{LoadMessage(
                  30071, {QStringLiteral("2"), QStringLiteral("a value the database refuses")})});
    EXPECT_EQ(interval.reasons,
              QStringList{LoadMessage(30071, {QStringLiteral("2"), LoadMessage(30026)})});
    EXPECT_EQ(result.outcomes[1].storedLogs, 2);
    EXPECT_EQ(result.outcomes[2].storedLogs, 0);
    EXPECT_TRUE(result.outcomes[2].notStored);
    EXPECT_EQ(storedLogs(), QStringList({"interval trend 1", "interval trend 3", "interval trend 5",
                                         "snapshots 1", "snapshots 2"}));
    EXPECT_EQ(result.StoreStopWords(), LoadMessage(30070, {LoadMessage(30091)}));
}

TEST(StoreStopWords, SayTheFailedImportsStoredNothingOnlyWhenTrue) {
    struct Case {
        const char *name;
        ImportResult result;
        qint64 storedLogs;
        int message;
    };
    const Case cases[] = {
        {"failed, nothing stored", ImportResult::Failed, 0, 30025},
        {"failed, some stored", ImportResult::Failed, 1, 30070},
        {"complete", ImportResult::Complete, 3, 30025},
        {"stored, not known to be on disk", ImportResult::Undurable, 3, 30025},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportRun run;
        run.storeFailure = LoadMessage(30015);
        ImportOutcome outcome;
        outcome.result = c.result;
        outcome.logs = 3;
        outcome.storedLogs = c.storedLogs;
        ImportOutcome notRun;
        notRun.result = ImportResult::Failed;
        notRun.notStored = true;
        run.outcomes = {outcome, notRun};
        EXPECT_EQ(run.StoreStopWords(), LoadMessage(c.message, {LoadMessage(30015)}));
    }
}

struct SuccessCase {
    const char *name;
    qsizetype family; // the one family given plan
    Plan plan;
    bool everySucceeded;
    friend void PrintTo(const SuccessCase &c, std::ostream *os) { *os << c.name; }
};

class EverySucceededTest : public PipelineRulesTest,
                           public ::testing::WithParamInterface<SuccessCase> {};

TEST_P(EverySucceededTest, CountsEveryImport) {
    QList<Plan> plans(7, Plan().logs(1));
    plans[GetParam().family] = GetParam().plan;
    EXPECT_EQ(run(plans).EveryImportSucceeded(), GetParam().everySucceeded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EverySucceededTest,
    ::testing::Values(SuccessCase{"AllComplete", 0, Plan().logs(1), true},
                      SuccessCase{"NoDataCounts", 3, Plan(), true},
                      SuccessCase{"HistoryReadFailed", 5, Plan().failRead(), false},
                      SuccessCase{"HistoryStoreFailed", 5, Plan().logs(1).failStore(1), false},
                      SuccessCase{"PowerEventsFailed", 6, Plan().throwOnRead(), false},
                      SuccessCase{"LogErrorIsNoFailure", 0, Plan().logs(1).errorAt(1), true}),
    [](const auto &info) { return std::string(info.param.name); });

// Records the observer calls.
class RecordingObserver : public ImportObserver {
public:
    QStringList calls;
    void importStarted(const FamilyImport &import) override { calls << "start " + import.name; }
    void storingStarted(const FamilyImport &import, qint64 count) override {
        calls << QStringLiteral("storing %1 %2").arg(import.name).arg(count);
    }
    void importFinished(const ImportOutcome &outcome) override {
        calls << "end " + outcome.name + ": " + ImportResultText(outcome.result);
    }
};

TEST_F(PipelineRulesTest, ObserverHearsEachImportAsItRuns) {
    RecordingObserver observer;
    run({Plan().logs(2), Plan(), Plan().failRead()}, &observer);
    EXPECT_EQ(observer.calls, QStringList({"start interval trend", "storing interval trend 2",
                                           "end interval trend: complete", "start snapshots",
                                           "end snapshots: no data", "start alarm trend",
                                           "end alarm trend: failed"}));
}

// A failure of the storage itself stops storing: the import it happened in keeps nothing
// (its batch is rolled back), the imports after it do not run, and every one of them is
// reported failed, with one reason in words for the run. What the imports before it
// committed stays stored and is reported complete.
struct StorageStopCase {
    const char *name;
    Plan snapshots;
    int reasonMessage; // 0: the failure's own text
    friend void PrintTo(const StorageStopCase &c, std::ostream *os) { *os << c.name; }
};

class StorageStopTest : public PipelineRulesTest,
                        public ::testing::WithParamInterface<StorageStopCase> {};

TEST_P(StorageStopTest, NothingOfTheFailingImportOrLaterIsStored) {
    RecordingObserver observer;
    const ImportRun result =
        run({Plan().logs(2), GetParam().snapshots, Plan().logs(1), Plan().logs(1)}, &observer);
    EXPECT_EQ(storedLogs(), QStringList({"interval trend 1", "interval trend 2"}));
    ASSERT_EQ(result.outcomes.size(), 4);
    EXPECT_EQ(result.outcomes[0].result, ImportResult::Complete);
    for (qsizetype i = 1; i < 4; ++i) {
        EXPECT_EQ(result.outcomes[i].result, ImportResult::Failed) << i;
        EXPECT_TRUE(result.outcomes[i].notStored) << i;
        EXPECT_TRUE(result.outcomes[i].errors.isEmpty()) << i; // one reason, not one per log
    }
    EXPECT_EQ(result.storeFailure, GetParam().reasonMessage ? LoadMessage(GetParam().reasonMessage)
                                                            : QStringLiteral("cannot place"));
    EXPECT_FALSE(result.storeFailureDetail.isEmpty());
    EXPECT_FALSE(result.EveryImportSucceeded());
    // No log is tried once storing stopped; the later imports are reported without a start.
    EXPECT_FALSE(journal.stores.contains("alarm trend 1"));
    EXPECT_EQ(observer.calls.mid(3),
              QStringList({"start snapshots", "storing snapshots 3", "end snapshots: failed",
                           "end alarm trend: failed", "end alarm events: failed"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StorageStopTest,
    ::testing::Values(
        StorageStopCase{"DiskFull", Plan().logs(3).faultAt(2, DatabaseFault::Full), 30091},
        StorageStopCase{"DiskFullEndsTheBatch",
                        Plan().logs(3).faultAt(2, DatabaseFault::Full, true), 30091},
        StorageStopCase{"Busy", Plan().logs(3).faultAt(3, DatabaseFault::Busy), 30013},
        StorageStopCase{"ReadOnly", Plan().logs(3).faultAt(1, DatabaseFault::ReadOnly), 30014},
        StorageStopCase{"InputOutput", Plan().logs(3).faultAt(2, DatabaseFault::InputOutput),
                        30016},
        StorageStopCase{"Damaged", Plan().logs(3).faultAt(2, DatabaseFault::Corrupt), 30017},
        StorageStopCase{"BatchEndedByAnotherFailure",
                        Plan().logs(3).faultAt(2, DatabaseFault::Other, true), 30026},
        StorageStopCase{"CommitCannotPlaceAFile", Plan().logs(3).unplaceableAt(2), 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A database that cannot be opened, or cannot be used (here: it lacks a log table), stores
// nothing: every import is reported failed without reading anything, for one reason, and
// nothing is written to the file.
TEST_F(PipelineRulesTest, ADatabaseThatCannotBeOpenedOrUsedStoresNothing) {
    const QString unusable = path(QStringLiteral("unusable.mdb"));
    CreateLogDatabase(unusable);
    Database(unusable).execute(QStringLiteral("Drop Table Alarm_Event"));
    const struct {
        const char *what;
        QString database;
        QString why;
    } cases[] = {
        {"missing", path(QStringLiteral("missing.mdb")), LoadMessage(30018)},
        {"without a log table", unusable,
         LoadMessage(30040, {QDir::toNativeSeparators(unusable), LoadMessage(30017)})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        store.DatabasePath = c.database;
        const QByteArray before =
            QFileInfo::exists(c.database) ? test::readFile(c.database) : QByteArray();
        const ImportRun result = run({Plan().logs(2), Plan().logs(1)});
        EXPECT_TRUE(journal.stores.isEmpty());
        ASSERT_EQ(result.outcomes.size(), 2);
        for (const ImportOutcome &outcome : result.outcomes)
            EXPECT_TRUE(outcome.notStored && outcome.result == ImportResult::Failed);
        EXPECT_EQ(result.storeFailure, c.why);
        EXPECT_FALSE(result.storeFailureDetail.isEmpty());
        EXPECT_EQ(QFileInfo::exists(c.database) ? test::readFile(c.database) : QByteArray(),
                  before);
    }
}

// Asks to stop once `after` stores were tried.
class StoppingObserver : public RecordingObserver {
public:
    StoppingObserver(const Journal &journal, qsizetype after)
        : m_journal(journal), m_after(after) {}
    bool stopRequested() override { return m_journal.stores.size() >= m_after; }

private:
    const Journal &m_journal;
    qsizetype m_after;
};

TEST_F(PipelineRulesTest, AStopEndsTheRunBetweenTwoLogs) {
    StoppingObserver observer(journal, 3);
    const ImportRun result = run({Plan().logs(2), Plan().logs(3), Plan().logs(1)}, &observer);
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.EveryImportSucceeded());
    // The interval trend ran to its end; the snapshots stopped after their first log, which
    // is committed and told as such.
    EXPECT_EQ(journal.stores, QStringList({"interval trend 1", "interval trend 2", "snapshots 1"}));
    ASSERT_EQ(result.outcomes.size(), 2);
    EXPECT_EQ(result.outcomes[0].result, ImportResult::Complete);
    EXPECT_FALSE(result.outcomes[0].stopped);
    const ImportOutcome &stopped = result.outcomes[1];
    EXPECT_EQ(stopped.result, ImportResult::Failed);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.notStored);
    EXPECT_EQ(stopped.storedLogs, 1);
    EXPECT_EQ(stopped.logs, 3);
    EXPECT_EQ(storedLogs().size(), 3);
    EXPECT_EQ(observer.calls, QStringList({"start interval trend", "storing interval trend 2",
                                           "end interval trend: complete", "start snapshots",
                                           "storing snapshots 3", "end snapshots: failed"}));
}

TEST_F(PipelineRulesTest, AStopBeforeTheFirstImportRunsNothing) {
    StoppingObserver observer(journal, 0);
    const ImportRun result = run({Plan().logs(2)}, &observer);
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(result.outcomes.isEmpty());
    EXPECT_TRUE(journal.stores.isEmpty());
    EXPECT_TRUE(observer.calls.isEmpty());
}

// An observer that fails while a family's logs are stored: its failure passes out of the
// run rather than passing for one of the storage, and nothing of that family is kept.
class FailingObserver : public ImportObserver {
public:
    explicit FailingObserver(const Journal &journal) : m_journal(journal) {}
    bool stopRequested() override {
        if (m_journal.stores.size() >= 1)
            throw std::runtime_error("observer fault");
        return false;
    }

private:
    const Journal &m_journal;
};

TEST_F(PipelineRulesTest, TheObserversOwnFailurePassesOut) {
    FailingObserver observer(journal);
    EXPECT_THROW(run({Plan().logs(2)}, &observer), std::runtime_error);
    EXPECT_EQ(journal.stores, QStringList{"interval trend 1"});
    EXPECT_TRUE(storedLogs().isEmpty());
}

// --- The seven real imports on flash images

class PipelineTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        store = test::StoreIn(dir.path());
        CreateLogDatabase(store.DatabasePath);
    }
    QString image(const QString &fixture) {
        const QString out = path(fixture + QStringLiteral(".DAT"));
        test::CopyFixtureImage(fixture, out);
        return out;
    }
    ImportRun import(const QString &imagePath) {
        return RunImports(imagePath, std::make_shared<clsInstrument>(), store);
    }
    // Row counts of every log table, as one text.
    QString tableRows() const {
        Database db(store.DatabasePath);
        QStringList counts;
        for (const QString &table : LogTableNames())
            counts << table + '=' + db.scalar("Select Count(*) From " + table).toString();
        return counts.join(' ');
    }
    qint64 heads(LogType type) const {
        Database db(store.DatabasePath);
        return db.scalar(QStringLiteral("Select Count(*) From Log_Head Where Types=?"), {int(type)})
            .toLongLong();
    }
    StoreContext store;
    static QList<ImportResult> results(const ImportRun &run) {
        QList<ImportResult> list;
        for (const ImportOutcome &outcome : run.outcomes)
            list << outcome.result;
        return list;
    }
};

struct RefusedCase {
    const char *name;
    qint64 size; // -1: no file, -2: a folder
    friend void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }
};

class RefusedImageTest : public PipelineTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedImageTest, NothingIsImported) {
    const QString file = path(QStringLiteral("TQ6200.DAT"));
    if (GetParam().size == -2)
        QDir().mkdir(file);
    else if (GetParam().size >= 0)
        test::writeFile(file, QByteArray(GetParam().size, char(0xEE)));
    const QString before = tableRows();
    int reads = 0;
    const ImportRun run = RunImports(file, std::make_shared<clsInstrument>(), store,
                                     [&](LogCollection &, const QString &) {
                                         ++reads;
                                         return true;
                                     });
    EXPECT_FALSE(run.refusal.isEmpty());
    EXPECT_TRUE(run.refusal.contains(file));
    EXPECT_EQ(CheckImageFile(file), run.refusal);
    EXPECT_TRUE(run.outcomes.isEmpty());
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(run.EveryImportSucceeded());
    EXPECT_EQ(tableRows(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedImageTest,
                         ::testing::Values(RefusedCase{"Missing", -1}, RefusedCase{"Folder", -2},
                                           RefusedCase{"Empty", 0}, RefusedCase{"Short", 300000},
                                           RefusedCase{"OneByteShort", kFlashImageSize - 1},
                                           RefusedCase{"OneByteLong", kFlashImageSize + 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PipelineTest, ErasedImageIsNoDataForEveryFamilyInOrder) {
    const QString file = path(QStringLiteral("TQ6200.DAT"));
    FillImageFile(file);
    QList<LogFamily> handedOver;
    const ImportRun run = RunImports(file, std::make_shared<clsInstrument>(), store,
                                     [&](LogCollection &collection, const QString &imagePath) {
                                         handedOver << collection.family();
                                         return collection.ReadBinaryLog(imagePath);
                                     });
    ASSERT_TRUE(run.refusal.isEmpty());
    QStringList names;
    for (const ImportOutcome &outcome : run.outcomes)
        names << outcome.name;
    EXPECT_EQ(names, kFamilyNames);
    EXPECT_EQ(results(run), QList<ImportResult>(7, ImportResult::NoData));
    EXPECT_TRUE(run.EveryImportSucceeded());
    EXPECT_EQ(heads(LogType::IntervalTrend) + heads(LogType::Snapshot), 0);
    for (qsizetype i = 0; i < handedOver.size(); ++i)
        EXPECT_EQ(handedOver[i], StandardImports().at(i).family);
}

// Counts the calls of a reading that goes on.
class ProgressCounter : public ImportObserver {
public:
    int calls = 0;
    void readingProgress() override { ++calls; }
};

// The logs go to the store the caller hands in, and the observer hears the interval ring's
// reading go on, so a window can stay live meanwhile.
TEST_F(PipelineTest, LogsGoToTheGivenStoreWhileTheObserverHearsTheReading) {
    ProgressCounter progress;
    const ImportRun run =
        RunImports(test::BuildImage(QStringLiteral("interval_basic")),
                   std::make_shared<clsInstrument>(), store, ReadImageFile, &progress);
    EXPECT_TRUE(run.EveryImportSucceeded());
    EXPECT_GT(progress.calls, 0);
    EXPECT_GT(heads(LogType::IntervalTrend), 0);
    EXPECT_TRUE(QFileInfo::exists(store.DataFolder + "/21/03/iv05140709_X1.Dat"));
}

TEST_F(PipelineTest, FailedFamiliesKeepTheirEarlierLogsAndTheOthersStillRun) {
    const ImportRun run = import(image(QStringLiteral("corrupt_gas_slot")));
    ASSERT_EQ(run.outcomes.size(), 7);
    EXPECT_EQ(run.outcomes[0].result, ImportResult::Failed); // interval trend
    EXPECT_TRUE(run.outcomes[0].readFailed);
    EXPECT_EQ(run.outcomes[2].result, ImportResult::Failed); // alarm trend
    for (const int i : {1, 3, 4, 5, 6})
        EXPECT_EQ(run.outcomes[i].result, ImportResult::NoData) << i;
    EXPECT_EQ(heads(LogType::IntervalTrend), 1); // the log before the bad header
    EXPECT_EQ(heads(LogType::AlarmTrend), 1);
    // Told as stored: the log before; the bad one, in error, is left out.
    for (const int i : {0, 2}) {
        EXPECT_EQ(run.outcomes[i].logs, 2) << i;
        EXPECT_EQ(run.outcomes[i].storedLogs, 1) << i;
    }
    EXPECT_FALSE(run.EveryImportSucceeded());
}

// A store the database refuses (here: every new log head) fails its family alone, log by log.
TEST_F(PipelineTest, StoreFailureFailsItsFamiliesOnly) {
    Database(store.DatabasePath)
        // An index whose expression overflows refuses every row; a trigger would have the
        // file refused before the import, as another program's.
        .execute(QStringLiteral("Create Index refuse On Log_Head("
                                "Abs(-9223372036854775807 - 1) + SeqNo)"));
    const ImportRun run = import(image(QStringLiteral("events_basic")));
    ASSERT_EQ(run.outcomes.size(), 7);
    EXPECT_EQ(run.outcomes[0].result, ImportResult::NoData); // interval trend
    EXPECT_EQ(run.outcomes[2].result, ImportResult::NoData); // alarm trend
    for (const int i : {1, 3, 4, 5, 6}) {                    // every block family
        EXPECT_EQ(run.outcomes[i].result, ImportResult::Failed) << i;
        EXPECT_FALSE(run.outcomes[i].readFailed);
        EXPECT_EQ(run.outcomes[i].storeFailures, run.outcomes[i].logs);
        EXPECT_EQ(run.outcomes[i].storedLogs, 0);
        // The same refusal of each log, said once.
        EXPECT_EQ(run.outcomes[i].errors.size(), 1);
        EXPECT_EQ(run.outcomes[i].reasons,
                  QStringList{run.outcomes[i].logs > 1
                                  ? LoadMessage(30071, {QString::number(run.outcomes[i].logs),
                                                        LoadMessage(30026)})
                                  : LoadMessage(30026)});
    }
    EXPECT_FALSE(run.EveryImportSucceeded());
}

TEST_F(PipelineTest, ImportingTwiceStoresNothingNew) {
    const QString file = image(QStringLiteral("events_basic"));
    const ImportRun first = import(file);
    EXPECT_TRUE(first.EveryImportSucceeded());
    EXPECT_GT(heads(LogType::Snapshot), 0);
    EXPECT_GT(heads(LogType::AlarmEvents), 0);
    const QString afterFirst = tableRows();
    const ImportRun second = import(file);
    EXPECT_EQ(results(second), results(first));
    EXPECT_EQ(tableRows(), afterFirst);
}

// Stops the real imports once `after` logs were asked to be stored.
class CountingStop : public ImportObserver {
public:
    explicit CountingStop(qint64 after) : m_after(after) {}
    bool stopRequested() override { return m_asked++ >= m_after; }

private:
    qint64 m_after;
    qint64 m_asked = 0;
};

TEST_F(PipelineTest, AStoppedRunLeavesWholeLogsAndTheNextRunCompletesIt) {
    const QString file = path(QStringLiteral("every.DAT"));
    QFile::copy(test::BuildImage(test::CombinedFixtures({QStringLiteral("interval_basic"),
                                                         QStringLiteral("alarm_basic"),
                                                         QStringLiteral("events_basic")})),
                file);
    const auto instrument = std::make_shared<clsInstrument>();
    // The asks before each family and each log: stop inside the snapshots.
    CountingStop stop(6);
    const ImportRun stopped = RunImports(file, instrument, store, ReadImageFile, &stop);
    ASSERT_TRUE(stopped.stopped);
    ASSERT_EQ(stopped.outcomes.size(), 2);
    EXPECT_TRUE(stopped.outcomes[1].stopped);
    EXPECT_EQ(stopped.outcomes[1].storedLogs, heads(LogType::Snapshot));
    EXPECT_GT(heads(LogType::Snapshot), 0);
    EXPECT_TRUE(RunImports(file, instrument, store).EveryImportSucceeded());
    const QString completed = tableRows();

    // What one run stores in a fresh database.
    QFile::remove(store.DatabasePath);
    QDir(store.DataFolder).removeRecursively();
    QDir().mkpath(store.DataFolder);
    CreateLogDatabase(store.DatabasePath);
    EXPECT_TRUE(RunImports(file, instrument, store).EveryImportSucceeded());
    EXPECT_EQ(completed, tableRows());
}

} // namespace
} // namespace tq
