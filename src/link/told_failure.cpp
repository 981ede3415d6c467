/*
 * Turns a caught exception into the message-table reason callers show, logging the fuller failure
 * detail to the serial log only when it differs.
 */
#include "link/told_failure.h"

#include "core/storage_fault.h"
#include "link/serial_log.h"

namespace tq {

QString ToldFailure(const std::exception &error, int otherMessage, const QString &appFolder) {
    const QString reason = StorageFailureReason(error, otherMessage);
    const QString detail = FailureDetail(error);
    if (detail != reason)
        SetSerialLog(appFolder, detail);
    return reason;
}

} // namespace tq
