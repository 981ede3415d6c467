#pragma once

#include "catalog/log_tree.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace tq {

// What one Delete command removes, by the letter of the key it was opened on.
enum class DeletionScope {
    AllLogs, // the root
    Folder,  // a grouping node or a type folder: every log below it
    OneLog,  // a stored log of the list
};

// The scope of a key with its question and the question's title (message ids); none for a
// key whose letter deletes nothing.
struct DeletionKind {
    DeletionScope scope;
    int question;
    int title;
};
std::optional<DeletionKind> DeletionKindOf(const QString &key);

// What a deletion that took place left behind: files it could not remove (the rows of
// their logs are gone), and trend files outside the data folder, which it leaves alone.
struct DeletionOutcome {
    QStringList leftFiles;
};

// The stored logs a Delete command's question is about, read when it is asked. Its answer
// removes these and no other: a log stored while the question stayed open (by a run that
// went on behind it) is kept, with its trend file.
struct DeletionTarget {
    DeletionScope scope;
    QList<qint64> seqNos; // every log's SeqNo
};

// The logs of `key` (a key of `tree`, or a stored log's "SeqNo letter") as the database at
// databasePath holds them now; none for a key whose letter deletes nothing. Throws TqError
// when the database cannot be read.
std::optional<DeletionTarget> ReadDeletionTarget(const QString &databasePath, const LogTree &tree,
                                                 const QString &key);

// Deletes the stored logs of `target` that are still stored from the database at
// databasePath and their trend files under dataFolder, so that an interruption at any
// moment leaves each log whole or gone once the program folder is opened again
// (RecoverDeletions): the trend files to remove are written into the deletion journal beside
// the database first, every row goes in one transaction (which waits up to the busy timeout
// for the database), and the files are removed once it has committed (FinishDeletion). A
// trend file that a stored log still names is kept. Only paths that resolve inside
// dataFolder are removed; links are removed as links. Deleting every log empties dataFolder
// of all that no log stored since the question needs, a link to a folder staying the link,
// and refuses unless dataFolder is the "Data" folder beside the database; without a
// dataFolder no file is touched. The table cLatestHist is never touched. The database is
// judged first (JudgeLogDatabase): one that cannot be used is never written. Throws TqError
// when nothing was deleted.
DeletionOutcome DeleteStoredLogs(const QString &databasePath, const QString &dataFolder,
                                 const DeletionTarget &target);

// The question and its answer at once: the logs of `key` read and deleted as above; a key
// whose letter deletes nothing deletes nothing.
DeletionOutcome DeleteStoredLogs(const QString &databasePath, const QString &dataFolder,
                                 const LogTree &tree, const QString &key);

// Why a deletion failed, in words for the person (the database's fault, never its SQL).
QString DeletionFailureReason(const std::exception &error);

} // namespace tq
