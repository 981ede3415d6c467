#pragma once

#include "core/log_schema.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tq {

class Date;
class FlexGrid;
class clsAlarm;
struct DataViewLogs;

// Fills the Data View summary grid for logType from its object in `logs`: property/value
// rows of the trend (interval, bar-hole, alarm), event and history (calibration, bump test,
// alarm, trouble and power events) and snapshot layouts. A never-loaded object shows its
// cleared values. No kind: the grid is cleared to one column and one row and the result is
// false (the page hides it). A sensor change: the grid is left as it is (the sensor-change
// table fills it); true. Every other kind: true (the page shows the grid again).
bool FillViewSummary(FlexGrid &summary, std::optional<LogType> logType, const DataViewLogs &logs);

// Which level rows of an alarm trend's summary follow the gas's enable flag: on the Data
// View page the warning and alarm levels only (STEL and TWA always show their values), in
// the data view window all four.
enum class AlarmSummaryLevels { StelTwaAlways, FollowEnable };

// The alarm trend's summary (13 rows, the layout of FillViewSummary's alarm trend).
void FillAlarmSummary(FlexGrid &summary, const clsAlarm &log, AlarmSummaryLevels levels);

// Rows 2 and 6 of the interval summary, which the interval record table writes again.
inline constexpr int kSummaryPeriodRow = 2;
inline constexpr int kSummaryCountRow = 6;

} // namespace tq
