#pragma once

#include <QSet>
#include <QString>

namespace tq {

// What the write-ahead log of a database in WAL mode holds for its readers: the pages of its
// frames up to its last valid commit, as SQLite's own recovery of the log counts them. A
// frame counts only with the salts of the log's header and its checksum chained from the
// header's through every frame before it; frames after the last commit that does are not read
// by anyone. Reading it reads every frame, so its cost follows the log (which SQLite checkpoints
// into the file every thousand pages or so), not the database.
struct WriteAheadLogPages {
    quint32 pageSize = 0;      // of the log's header; 0 when the log holds no valid commit
    quint32 databasePages = 0; // the database's length in pages at the last commit
    QSet<quint32> pages;       // the page numbers (from 1) that the log holds
};

// The committed pages of the write-ahead log at path; none (pageSize 0) for a log that is
// missing, empty, torn before its first commit, or has no valid header.
WriteAheadLogPages ReadWriteAheadLogPages(const QString &path);

} // namespace tq
