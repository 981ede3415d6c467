/*
 * Looks up a stored log's FolderID and Names in Log_head, opens its trend file and reads only
 * record kAlarmMomentRecord, returning GetTrendPoint of that record. Every missing row, file or
 * byte leads to the no-reading code.
 */
#include "catalog/trend_level.h"

#include "core/database.h"
#include "core/gas_format.h"
#include "logs/trend/trend_file.h"

#include <QFile>

namespace tq {

float CheckTrendLevels(Database &db, const QString &dataFolder, qint64 seqNo) {
    constexpr float noReading = CodeValue(ReadingCode::NoValue);
    const QList<DbRow> rows =
        db.query(QStringLiteral("Select FolderID, Names From Log_head Where SeqNo = ?"), {seqNo});
    if (rows.isEmpty())
        return noReading;
    QFile file(TrendFilePath(dataFolder, rows.front().text(QStringLiteral("FolderID")),
                             rows.front().text(QStringLiteral("Names"))));
    // Only the one record is read, and only when the file holds it whole.
    const qint64 start = (kAlarmMomentRecord - 1) * kTrendRecordSize;
    // The size test runs before the seek, so a short file is refused without being read.
    if (!file.open(QIODevice::ReadOnly) || file.size() < start + kTrendRecordSize ||
        !file.seek(start))
        return noReading;
    const QByteArray record = file.read(kTrendRecordSize);
    // A read that returns fewer bytes than one record also counts as no reading.
    if (record.size() < kTrendRecordSize)
        return noReading;
    return GetTrendPoint(record, 1);
}

} // namespace tq
