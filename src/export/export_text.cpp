#include "export/export_text.h"

#include "export/export_sink.h"
#include "export/log_checks.h"
#include "export/record_export.h"
#include "export/trend_export.h"

namespace tq {

namespace {

// Interval and bar-hole trends are written line by line as they are built and end with
// their own last line; every other text ends with one more line end.
bool EndsWithItsLastLine(std::optional<LogType> logType) {
    return logType && IsIntervalKind(*logType);
}

} // namespace

void WriteExportText(const ExportRequest &request, ExportSink &sink) {
    RequireWritableLog(request.logType, request.logs.interval, request.logs.alarm,
                       request.logs.snapshot);
    if (!request.logType)
        return;
    switch (*request.logType) {
    case LogType::IntervalTrend:
    case LogType::BarHoleTrend:
        WriteIntervalText(request, sink);
        break;
    case LogType::AlarmTrend:
        WriteAlarmText(request, sink);
        break;
    case LogType::Snapshot:
        WriteSnapshotText(request, sink);
        break;
    case LogType::CalibrationHistory:
    case LogType::BumpTest:
        WriteHistoryText(request, sink);
        break;
    case LogType::AlarmEvents:
    case LogType::TroubleEvents:
    case LogType::PowerEvents:
    case LogType::SensorChange:
        WriteEventText(request, sink);
        break;
    }
}

QString MakeExportText(const ExportRequest &request) {
    StringSink sink;
    WriteExportText(request, sink);
    return sink.text();
}

void WriteExportFile(const ExportRequest &request, ExportSink &sink) {
    WriteExportText(request, sink);
    if (!EndsWithItsLastLine(request.logType))
        sink.writeLine(QString());
}

} // namespace tq
