#pragma once

#include "ui/common/control_array.h"

class QGroupBox;
class QPushButton;
class QWidget;

namespace tq {

// The page frames fraMenu, one per page of the window.
enum class Page {
    Download,
    InstrumentInformation,
    Data,
    DataView, // reached from the Data page; no menu button of its own
    LastCalibration,
    Set,
    Count
};

// The menu buttons cmdInst: one per page but the Data View page, and Exit.
enum class MenuButton { Download, InstrumentInformation, Data, LastCalibration, Set, Exit, Count };

// The controls of the main window itself; the pages make their own in their frames. Each
// carries its design name as objectName, an element of an indexed array the name, "_" and
// the index (cmdInst_0, fraMenu_3).
struct MainWindowControls {
    // Menu column and pages.
    ControlArray<QPushButton *, MenuButton> cmdInst;
    ControlArray<QGroupBox *, Page> fraMenu;

    QWidget *uclPV7130 = nullptr; // stands in the place of the link control
};

// Creates the menu column, the page frames and the link control's place inside `window`.
MainWindowControls BuildMainWindowControls(QWidget *window);

} // namespace tq
