#include "catalog/stored_logs_mark.h"

#include "core/database.h"

namespace tq {

StoredLogsMark ReadStoredLogsMark(Database &db) {
    const QList<DbRow> rows =
        db.query(QStringLiteral("Select Count(*) As Logs, Max(SeqNo) As Greatest From Log_head"));
    // An aggregate answers with one row.
    if (rows.isEmpty())
        return {};
    return {.count = rows.first().value(QStringLiteral("Logs")),
            .greatestKey = rows.first().value(QStringLiteral("Greatest"))};
}

} // namespace tq
