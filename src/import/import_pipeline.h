#pragma once

#include "core/instrument/clsInstrument.h"
#include "core/log_collection.h"
#include "core/store_context.h"
#include "import/family_imports.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tq {

// How one import ended.
enum class ImportResult {
    Complete, // the area was read and every log found was stored (duplicates skipped)
    NoData,   // the area holds no log
    Failed,   // the reading failed, or a log could not be stored, or nothing was stored
    // Every log found was stored, but the sync after the commit failed: the logs are in the
    // database and not known to be on disk for good, so nothing may clear them.
    Undurable,
};

// "complete", "no data", "failed" or "stored, not known to be on disk for good".
QString ImportResultText(ImportResult result);

struct ImportOutcome {
    LogFamily family = LogFamily::IntervalTrend;
    QString name;
    ImportResult result = ImportResult::NoData;
    bool readFailed = false;   // the collection could not read its area through
    qint64 logs = 0;           // log objects found (stored, duplicate or failed)
    qint64 storeFailures = 0;  // logs whose store failed
    bool logErrorSeen = false; // some log's Error flag was set after its store
    // Logs whose Error flag was set after their store: their reading went wrong, and the
    // store left them out.
    qint64 logsInError = 0;
    QString failLine; // the collection's FailLine
    // What went wrong, each text once; one that failed several logs says how many (30071).
    QStringList errors;
    QStringList reasons; // why it failed, in words of the message table, as errors are counted
    // Its logs are committed, but not known to be on disk for good (the reasons say why).
    bool undurable = false;
    // The run stopped storing before this import ended: nothing of it was stored, and an
    // import that did not start read nothing either.
    bool notStored = false;
    // The observer stopped the run while this import stored its logs: the first storedLogs
    // of its logs are stored (or were stored already), the others are left for the next run.
    bool stopped = false;
    // The logs of this import that are stored (or were stored already) once it ended, a
    // failed one's too: those before a stop, those of a reading that failed part-way, all
    // but those that could not be stored or were in error; 0 when its batch was rolled back.
    qint64 storedLogs = 0;
};

// "N of M logs stored." for an import (message 30397): what a failed or stopped import kept.
QString StoredLogsWords(const ImportOutcome &outcome);

// Hands the image file to a collection, as the link control's ReadBinDump does. The
// collection lives for its import only: a reader must not keep it.
using ImageReader = std::function<bool(LogCollection &collection, const QString &imagePath)>;

// The plain hand-over: the collection's own ReadBinaryLog.
bool ReadImageFile(LogCollection &collection, const QString &imagePath);

// Told as the imports go, so a window can show each import's lines as it runs.
class ImportObserver {
public:
    virtual ~ImportObserver() = default;
    virtual void importStarted(const FamilyImport &) {}
    // The read found count logs, which are about to be stored.
    virtual void storingStarted(const FamilyImport &, qint64 /*count*/) {}
    virtual void importFinished(const ImportOutcome &) {}
    // Called as a long reading goes on (each page of the interval-trend ring), so a window
    // can let its events run; the imports run on.
    virtual void readingProgress() {}
    // Asked before each import and before each log is stored: true ends the run there.
    // The log being stored is finished first, so no log is ever half stored.
    virtual bool stopRequested() { return false; }
};

struct ImportRun {
    // Why the image was refused before any import; empty when the imports ran.
    QString refusal;
    // Every import of the run, in order: those that ran to their end, then, when storing
    // stopped, those that then stored nothing; when the observer stopped the run while an
    // import stored its logs, that import last (failed, `stopped`).
    QList<ImportOutcome> outcomes;
    // The observer stopped the run: the imports after the last outcome did not run, and the
    // last one may be stopped part-way (the logs it stored stay stored).
    bool stopped = false;
    // Why storing stopped, in words of the message table (a busy database, a full disk,
    // message 30040 for a database that cannot be used, ...); empty when it did not. The import it
    // stopped in and those after it stored nothing; those before it are stored.
    QString storeFailure;
    // What the database or the file system said, for the serial log.
    QString storeFailureDetail;

    // The words for a stop of the storing (empty storeFailure: none), the same for the
    // window and the tool: that storing stopped and why (30070), and that the imports shown
    // as failed stored nothing (30025) only while none of them stored a log.
    QString StoreStopWords() const;

    // True when the imports ran and each was complete or found no data, and all they stored
    // is on disk for good: the only case in which the detector's logs may be cleared.
    bool EveryImportSucceeded() const;
};

// Why an image file cannot be imported (missing, unreadable, or not exactly one whole
// flash image), in words of the message table naming the file; empty when it can.
QString CheckImageFile(const QString &imagePath);

// Runs the imports in order on the image file into store: each creates its family's
// collection, hands it the file through reader, gives every log object the instrument and
// stores it. An image that CheckImageFile refuses is not imported at all.
//
// An import's logs are stored in one batch, which takes the database's write lock when the
// first log is stored and commits them with their trend files at the end of the import: an
// import is reported only once what it stored is committed. When only the sync after its
// commit fails, its logs stay stored: the import is Undurable (or Failed for a failure of its
// own) with the reason, and the imports after it run. A log that cannot be stored
// (a value the database refuses) fails its import and is rolled back whole, and the
// import's other logs are still stored. A failure of the storage itself (the database busy
// beyond its timeout, read-only, damaged; the disk full or failing) or a commit that fails
// stops storing: that import's batch is rolled back, the imports after it do not run, and
// each is reported failed (notStored), with the reason in storeFailure. The database is
// judged before the first import (JudgeLogDatabase): one that cannot be used stops storing
// there, and nothing is read from the image or written to the database.
// The observer may stop the run between two logs; what the import stored so far is then
// committed, and the import reported stopped with how many of its logs are stored. Only the
// observer's own exceptions pass out.
ImportRun RunImports(const QString &imagePath, const std::shared_ptr<clsInstrument> &instrument,
                     const StoreContext &store, const ImageReader &reader = ReadImageFile,
                     ImportObserver *observer = nullptr,
                     const QList<FamilyImport> &imports = StandardImports());

} // namespace tq
