#pragma once

#include "core/log_schema.h"
#include "ui/dataview/data_view_controls.h"
#include "ui/dataview/data_view_logs.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tq {

class clsAlarm;
class uclVtmGraph;

// What the page's boxes and zoom list show after a fill.
struct TrendGraphBoxes {
    QString gasTitle;        // chkBrowse(0) caption: GetGasTitle(log, 0)
    QColor gasColor;         // chkBrowse(0) fore color: GraphColors(0)
    bool gasEnabled = false; // chkBrowse(0) ticked and visible
    QStringList zoomEntries; // cmbBrowse entries; the page selects entry 0
};

// The state of the page's Event and Cursor boxes, which a fill follows and never resets.
struct TrendGraphOptions {
    bool eventBox = false;
    bool cursorBox = false;
};

// Clears `graph` and fills it from the interval (logs.ViewInterval) or alarm (logs.ViewAlarm)
// trend: series, titles, points, marks, SampleCount, SampleVisible/EventVisible
// of series 0 (and the common "Alarm" mark list 1000 of an alarm trend) as the boxes' click
// handlers would set them, CursorVisible from the Cursor box, Zoom 1 over the whole range,
// automatic Y, Refresh. The page sets its boxes and zoom list from the result with their
// signals blocked. Any other kind leaves the graph empty.
TrendGraphBoxes ShowTrendGraph(uclVtmGraph &graph, LogType logType, DataViewLogs &logs,
                               const TrendGraphOptions &options);

// The same fill for an alarm trend held outside the page's log objects (the data view
// window's own).
TrendGraphBoxes ShowAlarmTrendGraph(uclVtmGraph &graph, const clsAlarm &log,
                                    const TrendGraphOptions &options);

// What a change of a graph box does to the graph: a gas box shows or hides its curve, and
// its marks while the Event box is ticked; the Event box shows or hides the marks of every
// series, curves that are off included, and the common marks; the Cursor box the cursor.
// The caller redraws.
void ApplyGraphBox(uclVtmGraph &graph, GraphBox box, bool ticked, bool eventBoxTicked);

} // namespace tq
