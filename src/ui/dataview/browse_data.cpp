/*
 * Fills the Data View page's summary grid and, when the Table option is on, its record table from
 * the log chosen in the request. RedrawPause brackets the fill so that the table redraws just
 * once. fillTable sends each log type to its fill function and opens the database read-only only
 * for event and sensor-change logs.
 */
#include "ui/dataview/browse_data.h"

#include "core/database.h"
#include "core/program_state.h"
#include "ui/dataview/data_view_logs.h"
#include "ui/dataview/event_tables.h"
#include "ui/dataview/history_tables.h"
#include "ui/dataview/view_summary.h"
#include "widgets/flex_grid.h"

namespace tq {
namespace {

// Switches the table's redrawing off for a fill (when there is one) and on again, with one
// refresh, however the fill ends.
class RedrawPause {
public:
    // Redrawing is switched off only for a fill, but the destructor always switches it on and
    // refreshes, also when nothing was filled or the fill threw.
    RedrawPause(FlexGrid &table, bool filling) : m_table(table) {
        if (filling)
            m_table.SetRedraw(false);
    }
    ~RedrawPause() {
        m_table.SetRedraw(true);
        m_table.Refresh();
    }
    RedrawPause(const RedrawPause &) = delete;
    RedrawPause &operator=(const RedrawPause &) = delete;

private:
    FlexGrid &m_table;
};

void fillTable(FlexGrid &summary, FlexGrid &table, DataViewLogs &logs,
               const BrowseDataRequest &request) {
    // With no log selected, the table keeps its content.
    if (!request.logType)
        return;
    const LogType type = *request.logType;
    switch (type) {
    case LogType::IntervalTrend:
        FillIntervalTable(table, summary, logs.ViewInterval, request.interval);
        break;
    case LogType::AlarmTrend:
        FillAlarmTable(table, logs.ViewAlarm);
        break;
    case LogType::CalibrationHistory:
    case LogType::BumpTest:
        FillHistoryTable(table, logs.ViewHistory, type == LogType::BumpTest);
        break;
    case LogType::Snapshot:
        FillSnapShotTable(table, logs.ViewSnapShot);
        break;
    case LogType::AlarmEvents:
    case LogType::TroubleEvents:
    case LogType::PowerEvents: {
        // The read-only database lives only for this case's block.
        Database db(Globals().DatabasePath, Database::Access::ReadOnly);
        FillEventTable(table, db, request.seqNo, type);
        break;
    }
    case LogType::SensorChange: {
        Database db(Globals().DatabasePath, Database::Access::ReadOnly);
        FillSensorChangeTable(table, summary, db, request.seqNo);
        break;
    }
    case LogType::BarHoleTrend: // cleared below
        break;
    }
}

} // namespace

bool ShowBrowseData(FlexGrid &summary, FlexGrid &table, DataViewLogs &logs,
                    const BrowseDataRequest &request) {
    const bool shown = FillViewSummary(summary, request.logType, logs);
    // Made after the summary is filled, so only the table's redrawing is paused.
    const RedrawPause pause(table, request.tableSelected);
    if (request.tableSelected)
        fillTable(summary, table, logs, request);
    // A bar-hole trend has no record table.
    if (request.logType == LogType::BarHoleTrend)
        table.Clear();
    return shown;
}

} // namespace tq
