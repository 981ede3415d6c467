#pragma once

#include "ui/common/control_array.h"
#include "ui/dataview/data_view_controls.h"

#include <QPointF>
#include <QRectF>

namespace tq {

// The smallest outer size of the data view window, in twips (as the main window's).
inline constexpr double kDataViewMinWidth = 11640;
inline constexpr double kDataViewMinHeight = 8250;

// The design sizes of the controls whose size the layout leaves as it is.
inline constexpr ControlArray<double, BrowseView> kDataViewOptionWidths{1092, 972};
inline constexpr double kDataViewRowHeight = 252; // options, boxes, Event Only
inline constexpr double kDataViewZoomLabelWidth = 444;

// What the layout of the data view window reads. All lengths in twips.
struct DataViewLayoutInput {
    double clientWidth = 0; // the window's inner size
    double clientHeight = 0;
    bool graphView = false;      // the Graph option is on
    bool summaryVisible = false; // the summary grid is shown
    // Sizes the controls keep: the options' widths, their height, the zoom label's width,
    // the height of the buttons (Event Only's) and of a check-box row.
    ControlArray<double, BrowseView> optionWidths = kDataViewOptionWidths;
    double optionHeight = kDataViewRowHeight;
    double zoomLabelWidth = kDataViewZoomLabelWidth;
    double buttonHeight = kDataViewRowHeight;
    // The width the longest caption of the buttons needs: none is narrower.
    double buttonCaptionWidth = 0;
    double boxHeight = kDataViewRowHeight;
    // How far the frame's caption reaches below the option row's design top: every row
    // moves down by it.
    double captionOverhang = 0;
};

// Where the controls go: the frame in the window, every other control in the frame. Points
// are controls whose size the layout leaves as it is.
struct DataViewGeometry {
    QRectF fraMenu;
    ControlArray<QPointF, BrowseView> optBrowse;
    QPointF chkEvent;
    QRectF vfgSummary; // only while the summary is shown
    QRectF vfgBrowse;
    QRectF vtmGraph;
    ControlArray<QPointF, GraphBox> chkBrowse;
    QPointF lblTitle1;
    QPointF cmbBrowse;
    ControlArray<QRectF, BrowseCommand> cmdBrowse; // Clipboard is never placed
};

// The frame fills the window but for a strip of 12 % of its width plus 240 on the right;
// in it the option row, the summary (30 % of the frame's height, when shown), the record
// table and the graph below it (the graph 680 shorter, leaving two rows of boxes under it)
// and the buttons Print, Export, Summary and Return on the option row, ending at the
// table's right edge, each 12 % of the table's width wide (or as its caption needs).
DataViewGeometry LayOutDataViewWindow(const DataViewLayoutInput &input);

} // namespace tq
