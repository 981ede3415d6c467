/*
 * Checks a loaded log before any of it is written and turns each value that cannot be written as
 * stored into a TqError. RequireWritableLog chooses the checks by log type and runs before the
 * text, so a bad trend file, event code or snapshot flag word stops the export before its first
 * line. The writers call IntervalEventCode and SnapshotAlarmFlags again for the values they write.
 */
#include "export/log_checks.h"

#include "core/errors.h"
#include "core/messages.h"
#include "export/export_cells.h"
#include "logs/events/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "logs/trend/log_header.h"
#include "logs/trend/log_items.h"

namespace tq {

void RequireSoundTrendFile(const TrendFileCheck &check) {
    // An unreadable file is reported with the read's own failure text. Every other fault goes
    // through TrendFileFaultMessage, where zero means there is no fault.
    if (check.state == TrendFileState::Unreadable)
        throw TqError(ErrorKind::File, check.failure);
    if (const int message = TrendFileFaultMessage(check))
        throw TqError(ErrorKind::File, LoadMessage(message, {check.path}));
}

qint16 IntervalEventCode(const clsInterval &log, qint32 index) {
    const float stored = log.GasEvent(0, index).toFloat();
    // FittingCode gives nullopt for a stored float that does not fit the 16-bit code, and that
    // case is reported instead of being narrowed.
    const std::optional<qint16> code = FittingCode(stored);
    if (!code) {
        // Nine significant digits print the float closely enough to tell it from its neighbours,
        // so the message shows the value the log holds.
        const QString value = QString::number(stored, 'g', 9);
        const std::optional<Date> when = KnownDate(log.EventDateTimes(index));
        // When the event time is known, the message carries that date; an event stored without a
        // time gets the message that names only the value.
        throw TqError(ErrorKind::TypeMismatch,
                      when ? LoadMessage(30105, {ExportStoredDate(when), value})
                           : LoadMessage(30028, {value}));
    }
    return *code;
}

qint16 SnapshotAlarmFlags(const clsSnapShot &log) {
    const float stored = log.GasEvent(0, 0);
    const std::optional<qint16> flags = FittingCode(stored);
    if (!flags)
        throw TqError(ErrorKind::TypeMismatch,
                      LoadMessage(30106, {QString::number(stored, 'g', 9)}));
    return *flags;
}

void RequireWritableLog(std::optional<LogType> logType, const clsInterval *interval,
                        const clsAlarm *alarm, const clsSnapShot *snapshot) {
    if (!logType)
        return;
    switch (*logType) {
    case LogType::IntervalTrend:
        if (interval) {
            RequireSoundTrendFile(interval->trendFileCheck());
            // Every event code is checked and the result discarded, so the first code that does
            // not fit throws before any line is written.
            for (qint32 e = 0; e < interval->EventCount(); ++e)
                IntervalEventCode(*interval, e);
        }
        break;
    case LogType::BarHoleTrend: // a bar-hole trend lists no events
        if (interval)
            RequireSoundTrendFile(interval->trendFileCheck());
        break;
    case LogType::AlarmTrend:
        if (alarm)
            RequireSoundTrendFile(alarm->trendFileCheck());
        break;
    case LogType::Snapshot:
        if (snapshot)
            SnapshotAlarmFlags(*snapshot);
        break;
    default: // the histories and event lists are read from their rows as they are written
        break;
    }
}

} // namespace tq
