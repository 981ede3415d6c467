#pragma once

#include "ui/common/control_array.h"
#include "ui/dataview/data_view_controls.h"

#include <QIcon>

namespace tq {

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
