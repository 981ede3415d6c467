#pragma once

namespace tq {

class ExportSink;
struct ExportRequest;

// The export texts of the interval and bar-hole trends, the alarm trend and the snapshot.
void WriteIntervalText(const ExportRequest &request, ExportSink &sink);
void WriteAlarmText(const ExportRequest &request, ExportSink &sink);
void WriteSnapshotText(const ExportRequest &request, ExportSink &sink);

} // namespace tq
