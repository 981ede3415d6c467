#include "catalog/log_deletion.h"

#include "catalog/node_kind.h"
#include "core/database.h"
#include "core/database_gate.h"
#include "core/errors.h"
#include "core/id_helpers.h"
#include "core/log_schema.h"
#include "core/log_tables.h"
#include "core/messages.h"
#include "core/storage_fault.h"
#include "import/deletion_journal.h"
#include "import/deletion_recovery.h"

#include <QDir>

#include <functional>
#include <utility>

namespace tq {

namespace {

// Every detail table of the log database: all but the head table and the latest-calibration
// list, which holds no log's rows.
const QStringList &detailTables() {
    static const QStringList tables = [] {
        QStringList all = LogTableNames();
        all.removeIf([](const QString &name) {
            return name.compare(QLatin1String("Log_head"), Qt::CaseInsensitive) == 0 ||
                   name.compare(QLatin1String("cLatestHist"), Qt::CaseInsensitive) == 0;
        });
        return all;
    }();
    return tables;
}

// The journal's files as the paths they name.
QStringList pathsOf(const QString &dataFolder, const QStringList &entries) {
    QStringList paths;
    for (const QString &entry : entries)
        paths << QDir::toNativeSeparators(QDir(dataFolder).filePath(entry));
    return paths;
}

// The logs a deletion removes are held in a temporary table of its connection: a folder may
// hold more logs than one statement takes parameters.
const QString kTargetSql = QStringLiteral("SeqNo In (Select SeqNo From temp.DeletionTarget)");

void stageTarget(Database &db, const QList<qint64> &seqNos) {
    db.execute(QStringLiteral("Create Temp Table If Not Exists DeletionTarget "
                              "(SeqNo INTEGER PRIMARY KEY)"));
    db.execute(QStringLiteral("Delete From temp.DeletionTarget"));
    constexpr qsizetype kPerStatement = 500; // far below any SQLite's limit of parameters
    for (qsizetype at = 0; at < seqNos.size(); at += kPerStatement) {
        const QList<qint64> part = seqNos.mid(at, kPerStatement);
        db.execute(QStringLiteral("Insert Or Ignore Into temp.DeletionTarget (SeqNo) Values %1")
                       .arg(QStringList(part.size(), QStringLiteral("(?)")).join(u',')),
                   QVariantList(part.begin(), part.end()));
    }
}

// A deletion of the logs `seqNos`: inside one transaction that holds the database's write
// lock, `journalFiles` adds the trend files to remove to the journal, which is written before
// `deleteRows` deletes any row; after the commit the journal is finished, which removes the
// files. Both name the logs by kTargetSql.
DeletionOutcome deleteLogs(const QString &databasePath, const QString &dataFolder,
                           const QList<qint64> &seqNos,
                           const std::function<void(Database &, DeletionJournal &)> &journalFiles,
                           const std::function<void(Database &)> &deleteRows) {
    const QString journalPath = DeletionJournalPath(databasePath);
    Database db(databasePath);
    // The commit reaches the disk before the first file goes, through a power failure too.
    db.execute(QStringLiteral("PRAGMA synchronous=FULL"));
    // The target never needs a temporary file, which a full disk could refuse.
    db.execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
    DeletionJournal earlier; // what an earlier deletion could not remove
    DeletionJournal journal;
    bool journaled = false;
    try {
        Transaction transaction(db, Transaction::Lock::Immediate);
        stageTarget(db, seqNos);
        earlier = ReadDeletionJournal(journalPath);
        journal = earlier;
        journalFiles(db, journal);
        WriteDeletionJournal(journalPath, journal);
        journaled = true;
        deleteRows(db);
        db.execute(QStringLiteral("Drop Table temp.DeletionTarget"));
        transaction.commit();
    } catch (const std::exception &) {
        // Rolled back: nothing this deletion named is to go. Should the journal stay as it
        // is, the next opening keeps every file of a stored log all the same.
        try {
            if (journaled)
                WriteDeletionJournal(journalPath, earlier);
        } catch (const std::exception &) {
        }
        throw;
    }
    try {
        return {FinishDeletion(db, databasePath, dataFolder)};
    } catch (const std::exception &) {
        // The rows are gone and the journal stays: the next opening removes the files.
        return {pathsOf(dataFolder, journal.files)};
    }
}

// The rows of the target's logs: detail rows only with their head row.
void deleteTargetRows(Database &db) {
    for (const QString &table : detailTables())
        db.execute(
            QStringLiteral("Delete From %1 Where RelNo In (Select SeqNo From Log_head Where %2)")
                .arg(table, kTargetSql));
    db.execute(QStringLiteral("Delete From Log_head Where %1").arg(kTargetSql));
}

DeletionOutcome deleteAll(const QString &databasePath, const QString &dataFolder,
                          const QList<qint64> &seqNos) {
    // An empty path names the current folder, and any other folder is not ours to empty.
    if (!IsDataFolderBeside(databasePath, dataFolder))
        throw TqError(ErrorKind::File, LoadMessage(30024, {QDir::toNativeSeparators(dataFolder)}));
    const DeletionOutcome outcome = deleteLogs(
        databasePath, dataFolder, seqNos,
        // The whole folder goes but for the files that the logs left stored still need.
        [](Database &, DeletionJournal &journal) { journal.wholeFolder = true; },
        [](Database &db) {
            // Logs stored since the question stay; without them every table is emptied,
            // rows that belong to no log included.
            if (db.scalar(QStringLiteral("Select Exists (Select 1 From Log_head Where Not (%1))")
                              .arg(kTargetSql))
                    .toBool()) {
                deleteTargetRows(db);
                return;
            }
            db.execute(QStringLiteral("Delete From Log_head"));
            for (const QString &table : detailTables())
                db.execute(QStringLiteral("Delete From %1").arg(table));
        });
    // A data folder that cannot be made again is made by the next log that needs it.
    QDir().mkpath(dataFolder);
    return outcome;
}

DeletionOutcome deleteSome(const QString &databasePath, const QString &dataFolder,
                           const QList<qint64> &seqNos) {
    const auto journalFiles = [&](Database &db, DeletionJournal &journal) {
        // Without a data folder no trend file can be ours.
        if (dataFolder.isEmpty())
            return;
        const QList<DbRow> rows = db.query(
            QStringLiteral("Select FolderID, Names From Log_head Where %1 And Types In (%2)")
                .arg(kTargetSql, TrendLogTypesSql()));
        for (const DbRow &row : rows)
            journal.files << TrendFileEntry(dataFolder, row.text(QStringLiteral("FolderID")),
                                            row.text(QStringLiteral("Names")));
    };
    return deleteLogs(databasePath, dataFolder, seqNos, journalFiles, deleteTargetRows);
}

} // namespace

std::optional<DeletionKind> DeletionKindOf(const QString &key) {
    const QString letter = AfterLastBlank(key);
    if (key.isEmpty())
        return std::nullopt;
    if (letter == QLatin1String("#"))
        return DeletionKind{DeletionScope::AllLogs, 5317, 5318};
    if (IsGroupingLetter(letter) || KindOfFolder(letter))
        return DeletionKind{DeletionScope::Folder, 5339, 5340};
    if (KindOfLeaf(letter))
        return DeletionKind{DeletionScope::OneLog, 5327, 5328};
    return std::nullopt;
}

std::optional<DeletionTarget> ReadDeletionTarget(const QString &databasePath, const LogTree &tree,
                                                 const QString &key) {
    const std::optional<DeletionKind> kind = DeletionKindOf(key);
    if (!kind)
        return std::nullopt;
    NodeFilter selection{QStringLiteral("1"), {}};
    if (kind->scope == DeletionScope::Folder) {
        selection = tree.filterOf(key);
    } else if (kind->scope == DeletionScope::OneLog) {
        const std::optional<qint64> seqNo = StoredLogSeqNo(key);
        if (!seqNo)
            return DeletionTarget{.scope = kind->scope, .seqNos = {}};
        const LogType type = KindOfLeaf(AfterLastBlank(key))->type;
        selection = {QStringLiteral("SeqNo = ? And Types = ?"), {*seqNo, LogTypeCode(type)}};
    }
    DeletionTarget target{.scope = kind->scope, .seqNos = {}};
    Database db(databasePath, Database::Access::ReadOnly);
    for (const DbRow &row :
         db.query(QStringLiteral("Select SeqNo From Log_head Where %1").arg(selection.sql),
                  selection.params))
        target.seqNos << row.integer(QStringLiteral("SeqNo"));
    return target;
}

DeletionOutcome DeleteStoredLogs(const QString &databasePath, const QString &dataFolder,
                                 const DeletionTarget &target) {
    // Deleting every log empties the data folder even when no log is stored.
    if (target.scope != DeletionScope::AllLogs && target.seqNos.isEmpty())
        return {};
    // As every writer: a database that cannot be used is left as it is.
    RequireSoundDatabase(databasePath);
    if (target.scope == DeletionScope::AllLogs)
        return deleteAll(databasePath, dataFolder, target.seqNos);
    return deleteSome(databasePath, dataFolder, target.seqNos);
}

DeletionOutcome DeleteStoredLogs(const QString &databasePath, const QString &dataFolder,
                                 const LogTree &tree, const QString &key) {
    const std::optional<DeletionTarget> target = ReadDeletionTarget(databasePath, tree, key);
    return target ? DeleteStoredLogs(databasePath, dataFolder, *target) : DeletionOutcome{};
}

QString DeletionFailureReason(const std::exception &error) {
    return StorageFailureReason(error, 30019);
}

} // namespace tq
