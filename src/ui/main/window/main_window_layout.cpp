/*
 * Lays out the main window in twips: every page frame fills the left part below a 120-twip top
 * strip, the menu column sits to its right, widened to its widest button's size hint, and the
 * first visible page lays itself out at its frame's size.
 */
#include "ui/main/window/main_window_layout.h"

#include "core/messages.h"
#include "ui/browser/data_page.h"
#include "ui/common/column_widths.h"
#include "ui/dataview/data_view_page.h"
#include "ui/instrument/instrument_info_page.h"
#include "ui/instrument/latest_cal_page.h"
#include "ui/instrument/set_page.h"
#include "ui/main/download_page.h"
#include "ui/main/window/main_window_controls.h"
#include "ui/main/window/window_pages.h"
#include "widgets/flex_grid.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QGroupBox>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace tq {

namespace {

// The first page whose frame is visible in its own right, whether or not the window is on
// the screen.
std::optional<Page> visiblePage(const MainWindowControls &c) {
    // The pages are tried in enum order, so Download wins over any later page that is shown as
    // well.
    for (Page page : AllIndices<Page>())
        if (!c.fraMenu[page]->isHidden())
            return page;
    return std::nullopt;
}

} // namespace

void LayOutMainWindow(QWidget *window, const MainWindowControls &c, const MainWindowPages &pages) {
    if (window->isMinimized())
        return;
    double width = W(window);
    double height = H(window);
    // Example: a 10000 by 9000 window is resized to 11640 by 9000, and the pass uses that size
    // even before the resize has taken effect.
    if (width < kMinWindowWidth || height < kMinWindowHeight) {
        width = std::max(width, kMinWindowWidth);
        height = std::max(height, kMinWindowHeight);
        window->resize(TwipsToPixelsX(width), TwipsToPixelsY(height));
    }
    // The client area is the window itself: the frame belongs to the window manager.
    const double scaleWidth = std::max(width, W(window));
    const double scaleHeight = std::max(height, H(window));
    // A large font's menu captions may need more than the column's share: no word of them
    // is cut.
    double menuWidth = scaleWidth * 0.12;
    // Example: a 14000-twip client gives 1680; a button whose size hint is 1900 twips wide raises
    // the column to 1900.
    for (const QPushButton *button : c.cmdInst)
        menuWidth = std::max(menuWidth, double(PixelsToTwipsX(button->minimumSizeHint().width())));
    // Hidden frames are placed too, so a frame shown later already has its size.
    for (QGroupBox *page : c.fraMenu)
        place(page, 0, 120, scaleWidth - menuWidth - 240, scaleHeight - 180);

    const QString language = LoadMessage(101);
    if (const std::optional<Page> visible = visiblePage(c)) {
        const double pw = W(c.fraMenu[*visible]);
        const double ph = H(c.fraMenu[*visible]);
        switch (*visible) {
        case Page::Download:
            pages.download.layOut(pw, ph);
            break;
        case Page::InstrumentInformation:
            pages.instrument.layOut(pw, ph, language);
            break;
        case Page::Data:
            pages.data.layOut(pw, ph);
            ApplyColumnWidths(*pages.data.vfgLog, LayoutGrid::Log, language);
            break;
        case Page::DataView:
            pages.dataView.layOut(pw, ph, language);
            break;
        case Page::LastCalibration:
            pages.latestCalibration.layOut(pw, ph, language);
            break;
        // Set is the only page left to reach this case.
        default:
            pages.set.layOut(pw, ph, language);
            break;
        }
    }

    // Example: with 6 buttons and an 8070-twip client height, each button is (8070 - 840) / 6 =
    // 1205 high; the first goes 180 down at the column's left, and the rest follow it through
    // PlaceBelowFirst with 120.
    const double buttonHeight = (scaleHeight - 840) / double(c.cmdInst.size());
    place(c.cmdInst[MenuButton::Download], scaleWidth - menuWidth - 120, 180, menuWidth,
          buttonHeight);
    PlaceBelowFirst(c.cmdInst, 120);
}

} // namespace tq
