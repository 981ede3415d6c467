#pragma once

#include "core/database.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace tq {

// The codes of Log_head.Types. Codes 4 and 8 are not used.
enum class LogType : int {
    IntervalTrend = 1,
    AlarmTrend = 2,
    CalibrationHistory = 3,
    AlarmEvents = 5,
    TroubleEvents = 6,
    PowerEvents = 7,
    BarHoleTrend = 9, // an interval trend in sampling mode
    BumpTest = 10,
    Snapshot = 11,
    SensorChange = 12,
};

// Every kind, in the order of their codes.
inline constexpr std::array<LogType, 10> kLogTypes{
    LogType::IntervalTrend, LogType::AlarmTrend,    LogType::CalibrationHistory,
    LogType::AlarmEvents,   LogType::TroubleEvents, LogType::PowerEvents,
    LogType::BarHoleTrend,  LogType::BumpTest,      LogType::Snapshot,
    LogType::SensorChange,
};

// The number Log_head.Types stores for a kind: what a statement binds or compares.
constexpr int LogTypeCode(LogType type) {
    return static_cast<int>(type);
}
// The kind a stored Types number names; nullopt for a number no kind has (0 for Null, the
// unused 4 and 8, anything another program wrote).
std::optional<LogType> LogTypeFromCode(qint64 code);

// An interval trend or the bar-hole trend, its sampling-mode form: the kinds that the
// interval log object holds.
constexpr bool IsIntervalKind(LogType type) {
    return type == LogType::IntervalTrend || type == LogType::BarHoleTrend;
}
// An interval or alarm trend: the kinds that have a trend graph.
constexpr bool HasTrendGraph(LogType type) {
    return type == LogType::IntervalTrend || type == LogType::AlarmTrend;
}

// The columns of the indexes of Log_head that hold every stored spelling of its identifiers
// (BINARY collation: letter case, blanks, texts and blobs apart), Types last: one for each
// grouping of the log tree, of exactly its columns. A reader of the distinct values of these
// columns walks the index one step per value, so its cost follows the values, not the rows.
const std::vector<QStringList> &LogHeadPathIndexes();
// The name of the path index of these columns: "LogHeadPath" and the columns run together.
QString LogHeadPathIndexName(const QStringList &columns);

// Creates the log database at path when no file of that name exists, or builds its tables
// in a zero-length file there (it holds nothing); any other existing file is left as it is. The
// database is built under a temporary name beside it and moved into place only when every table
// exists, so a failure leaves no file behind; a kill leaves the temporary file, which the next
// opening removes (RemoveLeftoverFiles). Failures throw TqError (File when the file cannot be
// made, Database when a table cannot be).
void CreateLogDatabase(const QString &path);

// A database that cannot be used until someone mends it (damaged, cut short, without a log
// table, no database at all, unreadable): its fault says why, its message what SQLite said.
class UnusableDatabaseError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
    // Whether the file holds other bytes than before the judgement: a journal beside it was
    // played back into it (a copy of it so played back was sound), and it was refused after.
    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

private:
    bool m_changed = false;
};

// Judges, writing nothing, whether the existing database at path can be used: its file holds at
// least a header and opens as an SQLite database, every page that its last commit counts is in
// the file, whole, or (in WAL mode) among the committed frames of the write-ahead log beside it
// (ReadWriteAheadLogPages, whose cost follows the log), every log table is there with every
// column, Log_head has SeqNo as its INTEGER PRIMARY KEY (one log to a number), and the first
// and the last row of each table can be read, a cost that does not grow with the database.
// Damage elsewhere shows where it is read, except beside a write-ahead log with committed
// frames: nothing says whose log it is, so the whole file is checked as read through it
// (SQLite's integrity check, whose cost follows the database); a log whose pages are of another
// size than the file's is refused before any page is read through it. A commit that a killed
// process left unfinished is undone first (SQLite's own rollback of its journal), as any reader
// of the file must, but its journal holds no word of whose it is either: it is played back on a
// copy (PlayedBackCopy), which is checked through, and into the file only when the copy is
// sound (the error then tells whether the file was changed, changed()). Otherwise the files
// beside it stay as they are: a file too short for a header is refused before SQLite reads it
// (which would delete a write-ahead log beside it, or make one), and a refused file has no new
// file beside it. Throws UnusableDatabaseError when it cannot be used (Corrupt when it is
// damaged, cut short, lacks a log table or a column, is no database, its Log_head keys its
// logs otherwise, which its words (30078) say, or a log table has a trigger, which this
// program never makes (30053)), DatabaseError(Busy)
// when another program held it longer than the busy timeout, which passes, and
// DatabaseError(CannotOpen) when there is no file at path. Returns whether a journal was
// played back into the file.
bool JudgeLogDatabase(const QString &path);

// Adds the indexes that a database made by an earlier version lacks; one that has them all
// is left as it is. Only for a database judged sound (JudgeLogDatabase). Throws
// TqError(Database) when the database cannot take them.
void AddLogIndexes(const QString &path);

// Waits, yielding to the event loop, until a file of path can be seen; throws
// TqError(File) when it has not appeared after timeoutMs.
void WaitForFile(const QString &path, int timeoutMs = 5000);

} // namespace tq
