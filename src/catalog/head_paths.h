#pragma once

#include <QList>
#include <QStringList>

namespace tq {

class Database;
class DbRow;

// The distinct stored combinations of the Log_head columns named (some of SerialNo,
// StationID, UserID and FolderID) with Types, told apart as SQLite tells values apart without
// a collation: every spelling of a value, a text and a blob that spell alike, and Null, are
// different values. Each row holds every column of the path index that was walked
// (LogHeadPathIndexes: the first that holds the columns named), so a combination of the
// columns named may come in several rows. Each value is read as it binds again: an empty
// blob as an empty, not a null, byte array. The cost follows the combinations, not the
// logs stored. Throws TqError(Database) when Log_head cannot be read.
QList<DbRow> DistinctHeadPaths(Database &db, const QStringList &columns);

} // namespace tq
