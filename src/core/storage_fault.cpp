#include "core/storage_fault.h"

#include "core/errors.h"
#include "core/messages.h"

#include <cerrno>
#include <sqlite3.h>
#include <utility>

namespace tq {

namespace {

DatabaseFault faultOfSystemError(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DatabaseFault::Full;
    case EIO:
        return DatabaseFault::InputOutput;
    case EROFS:
        return DatabaseFault::ReadOnly;
    default:
        return DatabaseFault::Other;
    }
}

// The driver keeps only the text of a failed COMMIT, not its result code (a full disk met
// while the commit writes its log comes without one). SQLite's own text of each result
// code that names a fault tells the fault then.
DatabaseFault faultOfDriverText(const QString &text) {
    static constexpr int kCodes[] = {SQLITE_BUSY,   SQLITE_LOCKED,   SQLITE_READONLY,
                                     SQLITE_FULL,   SQLITE_IOERR,    SQLITE_CORRUPT,
                                     SQLITE_NOTADB, SQLITE_CANTOPEN, SQLITE_PERM};
    for (const int code : kCodes)
        if (text.contains(QLatin1String(sqlite3_errstr(code))))
            return FaultOfSqliteCode(QString::number(code));
    return DatabaseFault::Other;
}

} // namespace

DatabaseFault FaultOf(const std::exception &error) {
    if (const auto *database = dynamic_cast<const DatabaseError *>(&error))
        return database->fault() != DatabaseFault::Other ? database->fault()
                                                         : faultOfDriverText(database->message());
    if (const auto *failure = dynamic_cast<const TqError *>(&error))
        return faultOfSystemError(failure->systemError());
    return DatabaseFault::Other;
}

bool IsStorageFault(const std::exception &error) {
    return FaultOf(error) != DatabaseFault::Other;
}

QString StorageFailureReason(const std::exception &error, int otherMessage) {
    static constexpr std::pair<DatabaseFault, int> kReasons[] = {
        {DatabaseFault::Busy, 30013},    {DatabaseFault::ReadOnly, 30014},
        {DatabaseFault::Full, 30015},    {DatabaseFault::InputOutput, 30016},
        {DatabaseFault::Corrupt, 30017}, {DatabaseFault::CannotOpen, 30018},
    };
    const DatabaseFault fault = FaultOf(error);
    for (const auto &[known, message] : kReasons)
        if (known == fault)
            return LoadMessage(message);
    const auto *failure = dynamic_cast<const TqError *>(&error);
    if (failure && failure->kind() == ErrorKind::Database)
        return LoadMessage(otherMessage);
    // A file the system refused for a cause a person can mend: a missing folder, no right
    // to write.
    switch (failure ? failure->systemError() : 0) {
    case ENOENT:
    case ENOTDIR:
        return LoadMessage(30041);
    case EACCES:
    case EPERM:
        return LoadMessage(30042);
    default:
        return ErrorText(error);
    }
}

QString FailureDetail(const std::exception &error) {
    if (const auto *worded = dynamic_cast<const WordedError *>(&error))
        return worded->detail();
    return ErrorText(error);
}

} // namespace tq
