#pragma once

#include "core/database.h"

#include <QString>

#include <exception>

namespace tq {

// The fault behind a failure to store or read: the database's own (DatabaseError), or that
// of the system call behind a file's failure (ENOSPC is a full disk, EIO an input/output
// error, EROFS a read-only file system); Other for anything else.
DatabaseFault FaultOf(const std::exception &error);

// Whether a failure is of the storage itself rather than of the one thing being stored: a
// database that is busy, full, read-only, damaged or cannot be opened, a disk that is full or
// fails. Whatever comes next would fail the same way.
bool IsStorageFault(const std::exception &error);

// The failure in words a person can act on, in the active language: a database's own words
// where it has them (DatabaseError::words), else the database's fault's message (30013 busy,
// 30014 read-only, 30091 its disk full, 30016 input/output, 30017 damaged, 30018 cannot be
// opened); for any other database failure the message `otherMessage`; for a failure already
// in words (WordedError) those words, also for a full disk, an input/output error or a
// read-only file system, which is then that file's or folder's and not the database's; for a
// file the system refused, a full disk (30015), a missing folder (30041), no right to write or
// a read-only file system (30042), an input/output error of the disk (30051); for any other
// failure its own text.
QString StorageFailureReason(const std::exception &error, int otherMessage);

// Why a file of the program's own (not the database) could not be written, in words a
// person can act on, in the active language: a full disk (30015), an input/output error
// (30051), a read-only file system or no right to write (30042), a missing folder (30041);
// for any other cause that the file could not be written (30052).
QString FileWriteFailureReason(const std::exception &error);

// Why a file of the program's own could not be read, in words a person can act on, in the
// active language: an input/output error (30051), no right to read it (30047), a missing
// folder (30041); for any other cause (a folder in its place) that the file could not be
// read (30048).
QString FileReadFailureReason(const std::exception &error);

// The message that tells of a database that cannot be used because of `error`: 30040, which
// says that the file is left as it is, or 30054 where the judgement played a journal back into
// it before it refused it (UnusableDatabaseError::changed).
int UnusableDatabaseMessage(const std::exception &error);
// That message for the database at path: naming the file and why (StorageFailureReason), and
// what became of the file until someone mends it.
QString UnusableDatabaseWords(const QString &path, const std::exception &error);

// A failure whose message is already in words of the message table, which also keeps what
// the program found (a column, a value) for the serial log.
class WordedError : public TqError {
public:
    // systemError: the errno behind it, as TqError keeps it, so FaultOf still tells it.
    WordedError(ErrorKind kind, const QString &words, const QString &detail, int systemError = 0)
        : TqError(kind, words, systemError), m_detail(detail) {}
    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

// What the database said, without the statement it said it of ("... [Select ...]"), which
// tells neither the person nor the serial log why it failed.
QString WithoutStatement(const QString &message);
// An error's text, a database's without its statement.
QString ErrorTextWithoutStatement(const std::exception &error);

// A folder that could not be made (30391), naming it, with why: a file in its place (30392),
// or FileWriteFailureReason of `cause`; the errno is kept, so a full or failing disk still
// counts as a fault of the storage.
WordedError FolderNotMade(const QString &folder, const TqError &cause);

// A file or folder whose sync failed, so that what it holds is not known to be on disk for
// good: words naming it (30394 a file, 30393 a folder) with FileWriteFailureReason of `cause`,
// whose errno is kept.
enum class Synced { File, Folder };
WordedError NotSynced(Synced what, const QString &path, const TqError &cause);

// A commit whose rows are in the database, but whose folder could not be synced after it
// (NotSynced's words): they are stored, and not known to be on disk for good.
class UndurableCommitError : public WordedError {
public:
    explicit UndurableCommitError(const WordedError &notSynced) : WordedError(notSynced) {}
};

// What the database (without its statement), the system or the program itself said of a
// failure, for the serial log: never shown to a person.
QString FailureDetail(const std::exception &error);

} // namespace tq
