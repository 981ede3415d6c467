#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace tq {

// Where a window of `size` (its client area) with a frame of `frame` goes in `area`, the
// screen's room for windows: no larger than the area holds with its frame, never below
// `smallest`, and centered there with its frame, its title bar never above the area. The
// client area's place and size.
QRect PlaceOnScreen(QSize size, QSize smallest, QMargins frame, const QRect &area);

// The window fitted to the screen it opens on and centered there: a size saved on a larger
// screen would put its title bar and its lower buttons off this one. Before the window
// manager has framed the window, its frame is taken as the style's title bar and border;
// once it has framed the shown window, the window is fitted again if its real frame leaves
// the screen.
void FitToItsScreen(QWidget &window, QSize smallest);

} // namespace tq
