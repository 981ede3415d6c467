#pragma once

#include <QVariant>

namespace tq {

class Database;

// What a page that shows the stored logs needs to know to tell whether logs were stored since
// it read them: how many there are, and the greatest key. Storing a log adds a row of a greater
// key; only a deletion, which the page takes the mark again after, takes rows away.
struct StoredLogsMark {
    QVariant count;
    QVariant greatestKey;

    bool operator==(const StoredLogsMark &) const = default;
};

// Throws the database's failure (TqError).
StoredLogsMark ReadStoredLogsMark(Database &db);

} // namespace tq
