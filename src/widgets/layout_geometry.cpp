/*
 * Reads a widget's pixel position and size as twips and places widgets from twip values through
 * the twips conversions. Centring on a parent or the screen builds on these helpers.
 */
#include "widgets/layout_geometry.h"

#include "widgets/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tq {

double L(const QWidget *w) {
    return PixelsToTwipsX(w->x());
}
double T(const QWidget *w) {
    return PixelsToTwipsY(w->y());
}
double W(const QWidget *w) {
    return PixelsToTwipsX(w->width());
}
double H(const QWidget *w) {
    return PixelsToTwipsY(w->height());
}
double R(const QWidget *w) {
    return L(w) + W(w);
}
double B(const QWidget *w) {
    return T(w) + H(w);
}

void place(QWidget *w, double left, double top, std::optional<double> width,
           std::optional<double> height) {
    // An omitted size keeps the widget's current pixels, and a negative size becomes zero.
    const int pw = width ? std::max(TwipsToPixelsX(*width), 0) : w->width();
    const int ph = height ? std::max(TwipsToPixelsY(*height), 0) : w->height();
    w->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), pw, ph);
}

void center(QWidget *inner, const QWidget *outer, double raise) {
    // Only the outer widget's size is used, so the position is relative to its own origin. Outer
    // width 6000 and inner 2000 give left 2000.
    place(inner, W(outer) / 2 - W(inner) / 2, H(outer) / 2 - H(inner) / 2 - raise);
}

void CenterOnScreen(QWidget &window) {
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Integer halves of the leftover space; a window larger than the screen gets a negative
        // offset.
        window.move(area.x() + (area.width() - window.width()) / 2,
                    area.y() + (area.height() - window.height()) / 2);
    }
}

} // namespace tq
