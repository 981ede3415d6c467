#pragma once

#include <QString>

#include <exception>

namespace tq {

// A failure as a box or a screen line tells it: the reason in words of the message table,
// in the active language (StorageFailureReason, `otherMessage` for a database failure of no
// known fault). What the database or the system said goes to the serial log of appFolder
// only, for whoever looks into the failure later.
QString ToldFailure(const std::exception &error, int otherMessage, const QString &appFolder);

} // namespace tq
