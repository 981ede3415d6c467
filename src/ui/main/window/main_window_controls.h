#pragma once

#include "ui/common/control_array.h"
#include "ui/main/window/window_pages.h"

class QGroupBox;
class QPushButton;
class QWidget;

namespace tq {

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
