#include "ui/main/window/window_on_screen.h"

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace tq {

namespace {

// The frame the window manager puts around the window: known once it has framed it, else
// as the style draws a title bar and a border.
QMargins frameOf(const QWidget &window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    if (outer != inner)
        return {inner.left() - outer.left(), inner.top() - outer.top(),
                outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return {border, title + border, border, border};
}

void fitNow(QWidget &window, QSize smallest) {
    const QScreen *screen = window.screen();
    if (screen == nullptr)
        return;
    const QMargins frame = frameOf(window);
    const QRect placed = PlaceOnScreen(window.size(), smallest, frame, screen->availableGeometry());
    window.resize(placed.size());
    // A move places the frame's corner.
    window.move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

// Watches the window until the window manager has framed it; then the window is fitted
// again where its real frame leaves the screen.
class FitWhenFramed : public QObject {
public:
    FitWhenFramed(QWidget &window, QSize smallest)
        : QObject(&window), m_window(window), m_smallest(smallest) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (watched == &m_window &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) &&
            m_window.isVisible() && m_window.frameGeometry() != m_window.geometry()) {
            m_window.removeEventFilter(this);
            if (const QScreen *screen = m_window.screen();
                screen && !screen->availableGeometry().contains(m_window.frameGeometry()))
                fitNow(m_window, m_smallest);
            deleteLater();
        }
        return false;
    }

private:
    QWidget &m_window;
    QSize m_smallest;
};

} // namespace

QRect PlaceOnScreen(QSize size, QSize smallest, QMargins frame, const QRect &area) {
    const QSize framing(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize fitted = size.boundedTo(area.size() - framing).expandedTo(smallest);
    const QSize outer = fitted + framing;
    // A window larger than the area keeps its title bar and left edge on it.
    const int left = area.x() + std::max(0, (area.width() - outer.width()) / 2);
    const int top = area.y() + std::max(0, (area.height() - outer.height()) / 2);
    return {QPoint(left + frame.left(), top + frame.top()), fitted};
}

void FitToItsScreen(QWidget &window, QSize smallest) {
    fitNow(window, smallest);
    new FitWhenFramed(window, smallest);
}

} // namespace tq
