#pragma once

#include "core/log_schema.h"

#include <QString>

namespace tq {

// Every connection to the log database of the run passes one gate, at the connection's own
// opening (Database): the judgement (JudgeLogDatabase), or its verdict on the file as it lies
// now. A verdict holds while the file and what lies beside it (its write-ahead log, its
// rollback journal) stay as they were judged: the same file (device and inode), of the same
// length, changed at the same moment (its modification and its status-change time, which no
// copy or restore can set back). Anything written, copied or put in place since is judged
// anew. A refused file is opened by nothing until it is judged sound again, so a page, a
// deletion or a store never reads or merges what the judgement refused.

// From now on, every connection to the database at path in this process passes the gate.
// The opening names its database so; a file never named is opened as asked.
void GateDatabase(const QString &path);

// The verdict on the database at path as it lies now: the one kept for it, or the judgement's,
// which is kept. Throws the judgement's UnusableDatabaseError when it is refused, and
// DatabaseError(Busy) (no verdict) when another program held it past the busy timeout.
void RequireSoundDatabase(const QString &path);

// A connection refused at the gate: the judgement's refusal, told in the words of 30040, which
// name the file and say that it cannot be used and is left as it is.
class RefusedDatabaseError : public UnusableDatabaseError {
public:
    RefusedDatabaseError(const QString &path, const UnusableDatabaseError &refusal);
};

// The gate of a connection about to be opened to path: nothing for a file never gated, or one
// that the judgement itself opens; else RequireSoundDatabase, its refusal thrown as a
// RefusedDatabaseError.
void PassDatabaseGate(const QString &path);

} // namespace tq
