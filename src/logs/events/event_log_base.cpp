/*
 * Shared helpers for the event and snapshot logs. They build a head identity from the decoded
 * header or from the instrument, with BlankToDashes applied to each field. They reload a Log_Head
 * row read-only. They also keep the event-entry count within the table.
 */
#include "logs/events/event_log_base.h"

#include "core/errors.h"
#include "core/id_helpers.h"
#include "logs/events/head_columns.h"

#include <QFileInfo>

namespace tq {

EventIdentity HeadedLogBase::headerIdentity() const {
    return {BlankToDashes(m_header.UserID, IdFieldKind::User),
            BlankToDashes(m_header.StationID, IdFieldKind::Station),
            BlankToDashes(m_header.SerialNo, IdFieldKind::Serial)};
}

bool HeadedLogBase::reloadHead(const QStringList &columns,
                               const std::function<void(Database &, const DbRow &)> &details) {
    // A missing file returns false before any database is opened.
    if (!QFileInfo::exists(m_context.DatabasePath))
        return false;
    Database db(m_context.DatabasePath, Database::Access::ReadOnly);
    const std::optional<DbRow> row = QueryHeadRow(db, m_seqNo);
    if (!row)
        return false;
    ReadHeadColumns(*row, columns, m_header, m_gas[0]);
    if (details)
        details(db, *row);
    return true;
}

void EventLogBase::clearLog() {
    m_seqNo = 0;
    m_dataCount = 0;
    clearHeader();
}

// The valid range is 0..1024. A count of 1025 or a negative count throws instead of being
// returned.
qint32 EventLogBase::nextEntryIndex(const QString &logName) const {
    if (m_dataCount < 0 || m_dataCount >= kEntryCount)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("The %1 holds %2 entries").arg(logName).arg(m_dataCount));
    return m_dataCount;
}

// For example, 2000 becomes 1024 and -5 stays -5. A stored 1024 still lets nextEntryIndex hand out
// entry 1024.
void EventLogBase::setBoundedDataCount(qint16 count) {
    m_dataCount = count >= kReachableEntries ? kReachableEntries : count;
}

EventIdentity EventLogBase::instrumentIdentity() const {
    if (!m_instrument)
        throw TqError(ErrorKind::MissingResource,
                      QStringLiteral("The power-event log has no instrument"));
    return {BlankToDashes(m_instrument->UserID(), IdFieldKind::User),
            BlankToDashes(m_instrument->StationID(), IdFieldKind::Station),
            BlankToDashes(m_instrument->SerialNo(), IdFieldKind::Serial)};
}

} // namespace tq
