#pragma once

#include <QVariant>

namespace tq {

class Database;

// What a page that shows the stored logs needs to know to tell whether logs were stored since
// it read them: the least and the greatest key of Log_head. Storing a log adds a row one above
// the greatest key (Database::nextKey); only a deletion, which the page takes the mark again
// after, takes rows away, and a row put back below the least by another program moves that
// edge. Both edges are read through the key's own order, so reading the mark costs the same
// for ten logs as for a million: the page takes it at every build of its tree.
struct StoredLogsMark {
    QVariant leastKey;
    QVariant greatestKey;

    bool operator==(const StoredLogsMark &) const = default;
};

// Throws the database's failure (TqError).
StoredLogsMark ReadStoredLogsMark(Database &db);

} // namespace tq
