#include "import/import_pipeline.h"

#include "core/database.h"
#include "core/database_gate.h"
#include "core/errors.h"
#include "core/log_schema.h"
#include "core/messages.h"
#include "core/storage_fault.h"
#include "import/placement_journal.h"
#include "logs/trend/flash_image.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

namespace tq {

namespace {

// Each text once, in the order first said; one said for several logs (the same failure of
// each) with how many it failed.
QStringList eachOnceWithItsCount(const QStringList &texts) {
    QStringList once;
    QList<qint64> counts;
    for (const QString &text : texts) {
        const qsizetype at = once.indexOf(text);
        if (at < 0) {
            once << text;
            counts << 1;
        } else {
            ++counts[at];
        }
    }
    for (qsizetype i = 0; i < once.size(); ++i)
        if (counts[i] > 1)
            once[i] = LoadMessage(30071, {QString::number(counts[i]), once[i]});
    return once;
}

// A failure of one import: its text for the serial log, and why in words of the message
// table for the screen: the storage's fault, the failure's own words (a folder that could not
// be made), or `otherMessage`.
void addFailure(ImportOutcome &outcome, const std::exception &error, int otherMessage) {
    outcome.errors << ErrorTextWithoutStatement(error);
    const bool worded = dynamic_cast<const WordedError *>(&error) != nullptr;
    outcome.reasons << (IsStorageFault(error) || worded ? StorageFailureReason(error, otherMessage)
                                                        : LoadMessage(otherMessage));
}

bool stopRequested(ImportObserver *observer) {
    return observer && observer->stopRequested();
}

// Why storing stopped: one reason for the whole run.
struct StoreStop {
    QString reason; // in words
    QString detail; // the database's or the system's own text
};

StoreStop storeStopOf(const std::exception &error) {
    return {StorageFailureReason(error, 30026), FailureDetail(error)};
}

// The run of the imports: one session on the database, the outcomes so far and why storing
// stopped.
class Importing {
public:
    Importing(ImportRun &run, const std::shared_ptr<clsInstrument> &instrument,
              const StoreContext &store, const ImageReader &reader, ImportObserver *observer)
        : m_run(run), m_instrument(instrument), m_store(store), m_reader(reader),
          m_observer(observer) {}

    // Opens the database for the run; false (storing stopped) when it cannot be. A database
    // that cannot be used stops it in the opening's words, and nothing is written to it.
    bool open() {
        try {
            RequireSoundDatabase(m_store.DatabasePath);
            m_session.emplace(m_store.DatabasePath);
            m_session->setPlacementJournal(
                std::make_shared<TrendFileJournal>(m_store.DatabasePath, m_store.DataFolder));
            return true;
        } catch (const UnusableDatabaseError &e) {
            stopStoring(
                {UnusableDatabaseWords(m_store.DatabasePath, e), ErrorTextWithoutStatement(e)});
            return false;
        } catch (const std::exception &e) {
            m_session.reset();
            stopStoring(storeStopOf(e));
            return false;
        }
    }

    // The import's outcome; `stopped` when the observer stopped it before its end.
    ImportOutcome run(const FamilyImport &import) {
        ImportOutcome outcome;
        outcome.family = import.family;
        outcome.name = import.name;
        std::unique_ptr<FamilyImporter> importer;
        try {
            importer = import.make(m_store);
            if (m_observer)
                importer->collection().setProgress([this] { m_observer->readingProgress(); });
            outcome.readFailed = !m_reader(importer->collection(), m_imagePath);
            outcome.failLine = importer->failLine();
            // The logs decoded before a failed reading stopped are stored all the same.
            outcome.logs = importer->count();
        } catch (const std::exception &e) {
            outcome.readFailed = true;
            addFailure(outcome, e, 30031);
        }
        if (outcome.logs > 0) {
            if (m_observer)
                m_observer->storingStarted(import, outcome.logs);
            storeAll(*importer, outcome);
        }
        outcome.errors = eachOnceWithItsCount(outcome.errors);
        outcome.reasons = eachOnceWithItsCount(outcome.reasons);
        if (outcome.notStored || outcome.readFailed || outcome.storeFailures > 0 || outcome.stopped)
            outcome.result = ImportResult::Failed;
        else if (outcome.undurable)
            outcome.result = ImportResult::Undurable;
        else
            outcome.result = outcome.logs > 0 ? ImportResult::Complete : ImportResult::NoData;
        return outcome;
    }

    // An import that storing stopped before: nothing of it is read or stored.
    ImportOutcome notRun(const FamilyImport &import) const {
        ImportOutcome outcome;
        outcome.family = import.family;
        outcome.name = import.name;
        outcome.result = ImportResult::Failed;
        outcome.notStored = true;
        return outcome;
    }

    bool storing() const { return m_run.storeFailure.isEmpty(); }
    void setImagePath(const QString &path) { m_imagePath = path; }

private:
    void stopStoring(const StoreStop &stop) {
        m_run.storeFailure = stop.reason;
        m_run.storeFailureDetail = stop.detail;
    }

    // Stores the logs in one batch and commits it. When the observer stops the run, what
    // was stored is committed and the outcome says how much (`stopped`). A failure of the
    // storage rolls the batch back and stops storing.
    void storeAll(FamilyImporter &importer, ImportOutcome &outcome) {
        if (!m_session || !storing()) {
            outcome.notStored = true;
            return;
        }
        if (!batchStep([this] { m_session->BeginBatch(); }, outcome))
            return;
        qint64 position = 1;
        for (; position <= outcome.logs; ++position) {
            // Asked outside the batch's steps: the observer's own failure passes out.
            if (stopRequested(m_observer)) {
                outcome.stopped = true;
                break;
            }
            if (!batchStep([&] { storeOne(importer, position, outcome); }, outcome))
                return;
        }
        if (batchStep([&] { commitBatch(outcome); }, outcome))
            outcome.storedLogs = position - 1 - outcome.storeFailures - outcome.logsInError;
    }

    // Commits the batch. A commit whose rows went in but whose sync after it failed keeps
    // them: the import tells them stored and not known to be on disk for good, and the
    // run goes on, since the next commit may well be synced.
    void commitBatch(ImportOutcome &outcome) {
        try {
            m_session->CommitBatch();
        } catch (const UndurableCommitError &e) {
            outcome.undurable = true;
            const QString words = LoadMessage(30395, {ErrorText(e)});
            outcome.errors << words;
            outcome.reasons << words;
        }
    }

    // One step of the batch; false when it failed, the batch then rolled back and storing
    // stopped.
    bool batchStep(const std::function<void()> &step, ImportOutcome &outcome) {
        try {
            step();
            return true;
        } catch (const std::exception &e) {
            m_session->RollbackBatch();
            stopStoring(storeStopOf(e));
            outcome.notStored = true;
            return false;
        }
    }

    // A log that cannot be stored fails the import; a failure of the storage, or one after
    // which the database ended the batch, passes on.
    void storeOne(FamilyImporter &importer, qint64 position, ImportOutcome &outcome) {
        try {
            importer.store(position, m_instrument);
            if (importer.logError(position)) {
                outcome.logErrorSeen = true;
                ++outcome.logsInError;
            }
        } catch (const std::exception &e) {
            if (IsStorageFault(e) || !m_session->BatchIntact())
                throw;
            ++outcome.storeFailures;
            addFailure(outcome, e, 30026);
        }
    }

    ImportRun &m_run;
    const std::shared_ptr<clsInstrument> &m_instrument;
    const StoreContext &m_store;
    const ImageReader &m_reader;
    ImportObserver *m_observer;
    QString m_imagePath;
    std::optional<DatabaseSession> m_session;
};

} // namespace

QString ImportResultText(ImportResult result) {
    switch (result) {
    case ImportResult::Complete:
        return QStringLiteral("complete");
    case ImportResult::NoData:
        return QStringLiteral("no data");
    case ImportResult::Undurable:
        return QStringLiteral("stored, not known to be on disk for good");
    case ImportResult::Failed:
        break;
    }
    return QStringLiteral("failed");
}

bool ReadImageFile(LogCollection &collection, const QString &imagePath) {
    return collection.ReadBinaryLog(imagePath);
}

QString ImportRun::StoreStopWords() const {
    // Said of the failed imports only while none of them stored a log.
    const bool failedOnesStoredNothing =
        std::none_of(outcomes.begin(), outcomes.end(), [](const ImportOutcome &outcome) {
            return outcome.result == ImportResult::Failed && outcome.storedLogs > 0;
        });
    return LoadMessage(failedOnesStoredNothing ? 30025 : 30070, {storeFailure});
}

QString StoredLogsWords(const ImportOutcome &outcome) {
    return LoadMessage(30397, {QString::number(outcome.storedLogs), QString::number(outcome.logs)});
}

bool ImportRun::EveryImportSucceeded() const {
    if (!refusal.isEmpty() || !storeFailure.isEmpty() || stopped)
        return false;
    return std::all_of(outcomes.begin(), outcomes.end(), [](const ImportOutcome &outcome) {
        return outcome.result == ImportResult::Complete || outcome.result == ImportResult::NoData;
    });
}

QString CheckImageFile(const QString &imagePath) {
    const QFileInfo file(imagePath);
    const QString shown = QDir::toNativeSeparators(imagePath);
    if (!file.exists())
        return LoadMessage(30032, {shown});
    if (!file.isFile() || !file.isReadable())
        return LoadMessage(30033, {shown});
    if (file.size() != kFlashImageSize)
        return LoadMessage(30034,
                           {shown, QString::number(file.size()), QString::number(kFlashImageSize)});
    return {};
}

ImportRun RunImports(const QString &imagePath, const std::shared_ptr<clsInstrument> &instrument,
                     const StoreContext &store, const ImageReader &reader, ImportObserver *observer,
                     const QList<FamilyImport> &imports) {
    ImportRun run;
    run.refusal = CheckImageFile(imagePath);
    if (!run.refusal.isEmpty())
        return run;
    Importing importing(run, instrument, store, reader, observer);
    importing.setImagePath(imagePath);
    importing.open();
    for (const FamilyImport &import : imports) {
        if (!importing.storing()) {
            // Every import that storing stopped before is reported, so none reads as done.
            run.outcomes << importing.notRun(import);
            if (observer)
                observer->importFinished(run.outcomes.last());
            continue;
        }
        if (stopRequested(observer)) {
            run.stopped = true;
            break;
        }
        if (observer)
            observer->importStarted(import);
        run.outcomes << importing.run(import);
        if (observer)
            observer->importFinished(run.outcomes.last());
        if (run.outcomes.last().stopped) {
            run.stopped = true;
            break;
        }
    }
    return run;
}

} // namespace tq
