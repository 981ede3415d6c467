#include "core/storage_fault.h"

#include "core/errors.h"
#include "core/messages.h"

#include <cerrno>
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

} // namespace

DatabaseFault FaultOf(const std::exception &error) {
    if (const auto *database = dynamic_cast<const DatabaseError *>(&error))
        return database->fault();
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
    return ErrorText(error);
}

} // namespace tq
