#include "catalog/stored_logs_mark.h"

#include "core/database.h"

namespace tq {

StoredLogsMark ReadStoredLogsMark(Database &db) {
    // One aggregate each: SQLite seeks Min or Max alone at an end of the key's order, but
    // walks every row for a query that asks both at once.
    const QList<DbRow> rows =
        db.query(QStringLiteral("Select (Select Min(SeqNo) From Log_head) As Least, "
                                "(Select Max(SeqNo) From Log_head) As Greatest"));
    // A select without a From answers with one row.
    if (rows.isEmpty())
        return {};
    return {.leastKey = rows.first().value(QStringLiteral("Least")),
            .greatestKey = rows.first().value(QStringLiteral("Greatest"))};
}

} // namespace tq
