#include "ui/main/window/main_window_layout.h"

#include "core/gui/flex_grid.h"
#include "core/gui/layout_geometry.h"
#include "core/gui/twips.h"
#include "core/messages.h"
#include "ui/browser/DataPage.h"
#include "ui/common/column_widths.h"
#include "ui/display/data_view_page.h"
#include "ui/instrument/instrument_info_page.h"
#include "ui/instrument/latest_cal_page.h"
#include "ui/instrument/set_page.h"
#include "ui/main/download_page.h"
#include "ui/main/window/main_window_controls.h"

#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

namespace tq {

namespace {

// Visible in its own right, whether or not its page is on the screen.
bool shown(const QWidget *w) {
    return !w->isHidden();
}

} // namespace

void LayOutMainWindow(QWidget *window, const MainWindowControls &c, const MainWindowPages &pages) {
    if (window->isMinimized())
        return;
    double width = W(window);
    double height = H(window);
    if (width < kMinWindowWidth || height < kMinWindowHeight) {
        width = std::max(width, kMinWindowWidth);
        height = std::max(height, kMinWindowHeight);
        window->resize(TwipsToPixelsX(width), TwipsToPixelsY(height));
    }
    // The client area is the window itself: the frame belongs to the window manager.
    const double scaleWidth = std::max(width, W(window));
    const double scaleHeight = std::max(height, H(window));
    const double menuWidth = scaleWidth * 0.12;
    for (QGroupBox *page : c.fraMenu)
        place(page, 0, 120, scaleWidth - menuWidth - 240, scaleHeight - 180);

    const QString language = LoadMessage(101);
    const auto visible = std::find_if(c.fraMenu.begin(), c.fraMenu.end(), shown);
    if (visible != c.fraMenu.end()) {
        const double pw = W(*visible);
        const double ph = H(*visible);
        switch (visible - c.fraMenu.begin()) {
        case 0:
            pages.download.layOut(pw, ph);
            break;
        case 1:
            pages.instrument.layOut(pw, ph, language);
            break;
        case 2:
            pages.data.layOut(pw, ph);
            ApplyColumnWidths(*pages.data.vfgLog, LayoutGrid::Log, language);
            break;
        case 3:
            pages.dataView.layOut(pw, ph, language);
            break;
        case 4:
            pages.latestCalibration.layOut(pw, ph, language);
            break;
        default:
            pages.set.layOut(pw, ph, language);
            break;
        }
    }

    const double buttonHeight = (scaleHeight - 840) / double(c.cmdInst.size());
    place(c.cmdInst[0], scaleWidth - menuWidth - 120, 180, menuWidth, buttonHeight);
    for (std::size_t k = 1; k < c.cmdInst.size(); ++k)
        place(c.cmdInst[k], L(c.cmdInst[0]), B(c.cmdInst[k - 1]) + 120, W(c.cmdInst[0]),
              H(c.cmdInst[0]));
}

} // namespace tq
