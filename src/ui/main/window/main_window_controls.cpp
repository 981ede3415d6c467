/*
 * Makes the main window's menu buttons and page frames from its designed children by name, gives
 * each frame the caption style and hides the link control's place.
 */
#include "ui/main/window/main_window_controls.h"

#include "ui/common/designed_controls.h"
#include "ui/common/frame_caption.h"

#include <QGroupBox>
#include <QPushButton>

namespace tq {

MainWindowControls BuildMainWindowControls(QWidget *window) {
    MainWindowControls c;
    MakeDesignedArray(c.fraMenu, window, "fraMenu");
    for (QGroupBox *frame : c.fraMenu)
        SetFrameCaptionStyle(*frame);
    MakeDesignedArray(c.cmdInst, window, "cmdInst");
    c.uclPV7130 = MakeDesigned<QWidget>(window, QStringLiteral("uclPV7130"));
    c.uclPV7130->hide();
    return c;
}

} // namespace tq
