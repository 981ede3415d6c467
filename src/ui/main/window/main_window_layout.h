#pragma once

class QWidget;

namespace tq {

class DataPage;
class DataViewPage;
class DownloadPage;
class InstrumentInfoPage;
class LatestCalPage;
class SetPage;
struct MainWindowControls;

// The pages that lay themselves out, one per page frame.
struct MainWindowPages {
    DownloadPage &download;
    InstrumentInfoPage &instrument;
    DataPage &data;
    DataViewPage &dataView;
    LatestCalPage &latestCalibration;
    SetPage &set;
};

// The smallest outer size of the main window, in twips.
inline constexpr double kMinWindowWidth = 11640;
inline constexpr double kMinWindowHeight = 8250;

// One layout pass of the main window (its Form_Resize): the page frames and the menu
// column in proportion to the client area, the column no narrower than the longest word of
// its captions; the first visible page lays itself out, its grids' column widths from
// their current width and column count. Nothing moves while the window is minimized; a
// window below the smallest size is enlarged and laid out at that size.
void LayOutMainWindow(QWidget *window, const MainWindowControls &controls,
                      const MainWindowPages &pages);

} // namespace tq
