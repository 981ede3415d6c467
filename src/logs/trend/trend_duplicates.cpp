/*
 * Reports whether Log_Head already has a row with the same start date, IDs, serial number and log
 * type. The IDs go through BlankToDashes as HeadItemsOf stores them, so blank IDs still match. Any
 * row found gives a valid scalar and true.
 */
#include "logs/trend/trend_duplicates.h"

#include "core/database.h"
#include "core/id_helpers.h"

namespace tq {

bool IsTrendStored(Database &db, const LogHeader &header, LogType type) {
    const QVariant found = db.scalar(
        QStringLiteral("Select SeqNo From Log_Head Where Dates=? And UserID=? And StationID=? "
                       "And SerialNo=? And Types=?"),
        {QVariant::fromValue(header.Dates), BlankToDashes(header.UserID, IdFieldKind::User),
         BlankToDashes(header.StationID, IdFieldKind::Station),
         BlankToDashes(header.SerialNo, IdFieldKind::Serial), LogTypeCode(type)});
    return found.isValid();
}

} // namespace tq
