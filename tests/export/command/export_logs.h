#pragma once

#include "core/date.h"
#include "core/gas_format.h"
#include "export/command/export_command.h"
#include "export/export_text.h"
#include "logs/trend/clsInterval.h"

#include <memory>

namespace tq::test {

// The export tests' clock: a second from 2024-05-14 09:30:00 on.
inline Date ExportAt(int second) {
    return Date::fromParts(2024, 5, 14, 9, 30, 0).addSeconds(second);
}

// An interval trend in memory whose reading changes at every sample, with one decimal and
// a warning every 50 samples.
inline std::unique_ptr<clsInterval> Trend(qint32 samples) {
    auto log = std::make_unique<clsInterval>();
    log->setGasBaseInfo(qint32(LogHeaderItem::Names), QStringLiteral("iv14093000_X1"));
    log->setGasBaseInfo(qint32(LogHeaderItem::Dates), QVariant::fromValue(ExportAt(0)));
    log->setGasBaseInfo(qint32(LogHeaderItem::Interval), 10);
    log->setGasListInfo(0, qint32(GasInfoItem::Name), QStringLiteral("CH4"));
    log->setGasListInfo(0, qint32(GasInfoItem::Unit), QStringLiteral("%LEL"));
    log->setGasListInfo(0, qint32(GasInfoItem::Full), 100);
    log->setGasListInfo(0, qint32(GasInfoItem::Point), 1);
    log->setGasListInfo(0, qint32(GasInfoItem::Max), 49.9);
    log->setDataCount(samples);
    for (qint32 i = 0; i < samples; ++i) {
        log->setDateTimes(i, ExportAt(10 * i));
        log->setGasValue(0, i, float(i % 500) / 10);
    }
    const qint32 events = samples / 50;
    log->setEventCount(events);
    for (qint32 i = 0; i < events; ++i) {
        log->setEventDateTimes(i, ExportAt(500 * i + 5));
        log->setGasEvent(0, i, float(CodeValue(ReadingCode::Warning)));
    }
    return log;
}

// What the export should have written for the source with filter entry `entry`.
inline QByteArray ExpectedExport(const ExportSource &source, qint32 entry) {
    const ExportRequest request = TableRequestOf(source, entry);
    const bool lineByLine = source.logType && IsIntervalKind(*source.logType);
    return (MakeExportText(request) + (lineByLine ? QString() : QStringLiteral("\r\n"))).toUtf8();
}

} // namespace tq::test
