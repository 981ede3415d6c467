#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tq {

// The database at path as it reads once the rollback journal beside it has been played back,
// on a copy: a journal holds pages to write back into the file and no word of whose they are,
// so the journal of another database would write its pages into this one for good. The file,
// its journal and its write-ahead log, if any, are copied into a temporary folder under the
// same names, and SQLite plays the journal back into the copy there; the files beside the
// database stay as they are. Its cost follows the database, and is paid only where a commit
// was left unfinished.
class PlayedBackCopy {
public:
    // Throws TqError(File) when the copy cannot be made, DatabaseError when SQLite cannot play
    // the journal back into it.
    explicit PlayedBackCopy(const QString &path);
    PlayedBackCopy(const PlayedBackCopy &) = delete;
    PlayedBackCopy &operator=(const PlayedBackCopy &) = delete;

    // The copy, its journal played back.
    const QString &path() const { return m_path; }
    // Whether the file at `original` holds other bytes now than when it was copied; true when
    // it cannot be read.
    bool changedSince(const QString &original) const;

private:
    QTemporaryDir m_folder;
    QString m_path;
    QByteArray m_digest; // of the file as it was copied
};

} // namespace tq
