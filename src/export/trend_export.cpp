/*
 * Writes the trend-file texts: interval and bar-hole trends, the alarm trend and the snapshot.
 * Each writer uses the loaded log object or an empty one of its class, builds a TextWriter and a
 * GasCells from gas slot 0, then writes the shared opening, the identifier lines, and its own
 * summary and table. The interval table walks the log's merge cursor, which interleaves samples
 * and events in one sequence; unit events change the unit of the samples after them and are listed
 * only in debug mode. Event codes and snapshot flags go through the same checks as
 * RequireWritableLog, so they throw here too.
 */
#include "export/trend_export.h"

#include "core/gas_format.h"
#include "core/messages.h"
#include "export/export_cells.h"
#include "export/export_lines.h"
#include "export/export_sink.h"
#include "export/export_text.h"
#include "export/log_checks.h"
#include "logs/events/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "logs/trend/gas_title.h"
#include "logs/trend/log_header.h"

#include <optional>

namespace tq {

using namespace exporting;

namespace {

QString headerText(const HeadedLog &log, LogHeaderItem code) {
    return log.GasBaseInfo(qint32(code)).toString();
}
Date headerDate(const HeadedLog &log, LogHeaderItem code) {
    return log.GasBaseInfo(qint32(code)).value<Date>();
}
// The head's date; an empty cell for a log stored without one.
QString headDatesText(const HeadedLog &log) {
    return ExportStoredDate(KnownDate(headerDate(log, LogHeaderItem::Dates)));
}
QString headerNumber(const HeadedLog &log, LogHeaderItem code) {
    return QString::number(log.GasBaseInfo(qint32(code)).toLongLong());
}

// Title, property heading and name: the first three lines of every trend text.
void writeOpening(TextWriter &out, const char *kind, const HeadedLog &log) {
    out.line({QStringLiteral("TQ-6200 Data Sample (%1)").arg(QLatin1String(kind))});
    out.line({LoadMessage(5604), LoadMessage(5605)});
    out.property(5606, headerText(log, LogHeaderItem::Names));
}

void writeIdentifiers(TextWriter &out, const HeadedLog &log) {
    out.property(5608, headerText(log, LogHeaderItem::SerialNo));
    out.property(5609, headerText(log, LogHeaderItem::StationID));
    out.property(5610, headerText(log, LogHeaderItem::UserID));
}

QStringList tableHeading(const QString &gasTitle) {
    return {LoadMessage(5620), LoadMessage(5621), gasTitle};
}

void writeIntervalTable(TextWriter &out, const ExportRequest &request, clsInterval &log,
                        const GasCells &gas) {
    // setGetOrder(0) restarts the merge cursor, which is why the log is taken as non-const.
    log.setGetOrder(0);
    qint64 row = 0;
    // The unit starts as Lel and changes at each unit event, so a sample takes the unit of the
    // last unit event before it in merged order.
    qint16 unitCode = CodeValue(ReadingCode::Lel);
    // A positive item is a sample and a negative one an event, each 1-based; for example, 3 is
    // sample index 2 and -3 is event index 2. The walk ends at 0.
    for (qint32 item = log.getOrder(); item != 0; item = log.getOrder()) {
        QStringList cells;
        if (item > 0) {
            const qint32 index = item - 1;
            // row counts only written lines, so unit events skipped outside debug mode leave no
            // gap in the numbering.
            cells << QString::number(++row) << ExportDate(log.DateTimes(index));
            gas.sample(cells, log.GasValue(0, index).toFloat(), unitCode, out.unitColumn());
        } else {
            const qint32 index = -item - 1;
            // A code that does not fit 16 bits throws here as well as in RequireWritableLog's
            // check over every event.
            const qint16 code = IntervalEventCode(log, index);
            if (IsUnitCode(code)) {
                unitCode = code;
                if (!request.debugMode)
                    continue;
            }
            cells << QString::number(++row)
                  << ExportStoredDate(KnownDate(log.EventDateTimes(index)));
            // In the unit-column layout, an empty unit cell keeps the event's code in the reading
            // column.
            if (out.unitColumn())
                cells << QString();
            // The event code is formatted like a reading, with the gas's decimals.
            cells << gas.value(code);
        }
        out.line(cells);
    }
}

} // namespace

void WriteIntervalText(const ExportRequest &request, ExportSink &sink) {
    std::optional<clsInterval> emptyLog;
    // The empty log is constructed only when no interval log was loaded, and it lives until the
    // function returns.
    clsInterval &log = request.logs.interval ? *request.logs.interval : emptyLog.emplace();
    const bool barHole = request.logType == LogType::BarHoleTrend;
    TextWriter out(request, sink);
    const GasCells gas(log);
    const auto level = [&](GasInfoItem code) { return GasCells::item(log, code).toFloat(); };
    // present is false when the stored maximum equals the NoValue code; every level and event time
    // of the levels row is then written as dashes.
    const bool present = level(GasInfoItem::Max) != CodeValue(ReadingCode::NoValue);

    writeOpening(out, barHole ? "Bar Hole" : "Interval Trend", log);
    const Date last = headerDate(log, LogHeaderItem::Last);
    // The period is the head's date followed by message 5676, then the Last date unless that date
    // is the empty log date.
    QString period = headDatesText(log) + LoadMessage(5676);
    if (last.days() != Date::emptyLogDate().days())
        period += ExportDate(last);
    out.property(5607, period);
    writeIdentifiers(out, log);
    // A bar-hole trend writes two dash cells where the interval trend writes its count of samples
    // plus events.
    if (barHole)
        out.line({kNoLevel, kNoLevel});
    else
        out.property(5611, QString::number(qint64(log.DataCount()) + log.EventCount()));
    out.property(5612, headerNumber(log, LogHeaderItem::Interval));

    out.line({LoadMessage(5750), LoadMessage(5613), LoadMessage(5614), LoadMessage(5663),
              LoadMessage(5615), LoadMessage(5664), LoadMessage(5642), LoadMessage(5643),
              LoadMessage(5644), LoadMessage(5645)});
    const QString gasTitle = GetGasTitle(log, 0, kMark);
    const auto eventTime = [&](GasInfoItem value, GasInfoItem time) {
        // ExportEventTime also receives the level, so a RawFeFe level shows dashes in its time
        // cell.
        return present ? ExportEventTime(level(value), GasCells::item(log, time).value<Date>())
                       : kNoLevel;
    };
    // The average, maximum and minimum are checked against the full scale; the warning and alarm
    // levels are not. The last two cells are always the not-exported stars.
    out.line({gasTitle, gas.level(present, level(GasInfoItem::Avr), true),
              gas.level(present, level(GasInfoItem::Max), true),
              eventTime(GasInfoItem::Max, GasInfoItem::MaxDate),
              gas.level(present, level(GasInfoItem::Min), true),
              eventTime(GasInfoItem::Min, GasInfoItem::MinDate),
              gas.level(present, level(GasInfoItem::Warning), false),
              gas.level(present, level(GasInfoItem::Alarm), false), kNotExported, kNotExported});
    out.empty();
    // A bar-hole trend ends after a second empty line and has no table.
    if (barHole) {
        out.empty();
        return;
    }
    out.line(tableHeading(gasTitle));
    writeIntervalTable(out, request, log, gas);
}

void WriteAlarmText(const ExportRequest &request, ExportSink &sink) {
    const clsAlarm emptyLog;
    const clsAlarm &log = request.logs.alarm ? *request.logs.alarm : emptyLog;
    TextWriter out(request, sink);
    const GasCells gas(log);
    // The alarm trend takes presence from the gas's Enable item, not from a NoValue maximum.
    const bool present = GasCells::item(log, GasInfoItem::Enable).toBool();
    const auto level = [&](GasInfoItem code) {
        return gas.level(present, GasCells::item(log, code).toFloat(), false);
    };

    writeOpening(out, "Alarm Trend", log);
    out.property(5616, headDatesText(log));
    writeIdentifiers(out, log);
    // The same 16-bit count is written on the count line and bounds the table loop.
    const qint16 count = log.DataCount();
    out.property(5611, QString::number(count));
    out.property(5612, headerNumber(log, LogHeaderItem::Interval));
    out.line({LoadMessage(5750), LoadMessage(5642), LoadMessage(5643), LoadMessage(5644),
              LoadMessage(5645)});
    const QString gasTitle = GetGasTitle(log, 0, kMark);
    out.line({gasTitle, level(GasInfoItem::Warning), level(GasInfoItem::Alarm), kNotExported,
              kNotExported});
    out.empty();
    out.line(tableHeading(gasTitle));
    for (qint32 i = 0; i < count; ++i) {
        QStringList cells{QString::number(i + 1), ExportDate(log.DateTimes(i))};
        // Alarm samples always use the Lel unit code; no unit events change it here.
        gas.sample(cells, log.value(0, i), CodeValue(ReadingCode::Lel), out.unitColumn());
        out.line(cells);
    }
}

void WriteSnapshotText(const ExportRequest &request, ExportSink &sink) {
    const clsSnapShot emptyLog;
    const clsSnapShot &log = request.logs.snapshot ? *request.logs.snapshot : emptyLog;
    TextWriter out(request, sink);
    const GasCells gas(log);
    // The head's date is read once and used both on the 5607 line and as the date of the single
    // table row.
    const QString date = headDatesText(log);

    writeOpening(out, "Snap Shot", log);
    out.property(5607, date);
    writeIdentifiers(out, log);
    out.empty();
    out.line(tableHeading(GetGasTitle(log, 0, kMark)));
    // The one reading is range-checked but, unlike trend samples, carries no unit.
    out.line({QStringLiteral("1"), date, CheckOverRange(gas.value(log.GasValue(0)), gas.full)});
    const qint16 flags = SnapshotAlarmFlags(log);
    // The 16-bit alarm flags are turned into a code and written with the gas's decimals under the
    // reading.
    out.line({QString(), QString(), gas.value(AlarmBitsToCode(flags))});
}

} // namespace tq
