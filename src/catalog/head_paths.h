#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tq {

class Database;

// A value as SQLite stores it: its storage class and its bytes. A text is kept as its bytes in
// the database's encoding, not as the driver reads it: a stored text that is not valid UTF-8,
// or holds a character that SQLite reads as U+FFFD (U+FFFE, U+FFFF), reads as another text,
// which binds as other bytes and finds other rows.
struct StoredValue {
    enum class Class { Null, Integer, Real, Text, Blob };
    Class storage = Class::Null;
    QVariant read;    // as the driver reads it, for showing: a number, a text or a blob
    QByteArray bytes; // a text's or a blob's bytes exactly, never a null byte array

    // The parameter that compares equal to exactly this value under the binary collation: a
    // text as a StoredText of its bytes. Not for Null.
    QVariant param() const;

    bool operator==(const StoredValue &other) const {
        return storage == other.storage && bytes == other.bytes &&
               (storage == Class::Text || storage == Class::Blob || read == other.read);
    }
};

// The distinct stored combinations of the Log_head columns named (the grouping's columns
// among SerialNo, StationID, UserID, in this order, then FolderID) with Types, told apart as
// SQLite tells values apart without a collation: every spelling of a value, a text and a
// blob that spell alike, and Null, are different values; a real and the integer SQLite holds it
// equal to (1e16 and 10000000000000000) are one, given as the integer. Each row holds the values of
// `columns` and then Types. Where the path index of exactly these columns is there
// (LogHeadPathIndexName), it is walked, at a cost that follows the combinations, not the
// logs stored; where it is not, or is partial (an opening that could not add it, another
// program's index of its name), one scan of the table finds them. Throws TqError(Database)
// when Log_head cannot be read.
QList<QList<StoredValue>> DistinctHeadPaths(Database &db, const QStringList &columns);

} // namespace tq
