#pragma once

#include "core/date.h"
#include "core/log_schema.h"
#include "ui/common/control_array.h"
#include "ui/dataview/data_view_controls.h"

#include <QIcon>

namespace tq {

// The log the data view window opens: the alarm trend that the Data View page found near an
// event of its log, and the time of that event.
struct DataViewRequest {
    qint64 seqNo = 0; // the log's Log_head SeqNo
    LogType kind = LogType::AlarmTrend;
    Date eventDate;
};

// What the data view window takes from the window that opens it, at every opening: the
// opener's outer size in twips, whether its summary grid is shown, its Table and Graph
// options, its seven graph boxes and its four trend images.
struct DataViewOpening {
    double width = 0;
    double height = 0;
    bool summaryVisible = true;
    ControlArray<bool, BrowseView> options{true, false};
    ControlArray<bool, GraphBox> boxes;
    QIcon Interval0;
    QIcon IntervalG;
    QIcon Alarm0;
    QIcon AlarmG;
};

} // namespace tq
