/*
 * Converts between pixels and twips on each axis with the primary screen's logical dpi, read anew
 * on every call. It falls back to 96 dpi when there is no screen. Each conversion rounds to the
 * nearest whole unit.
 */
#include "widgets/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tq {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kDefaultDpi = 96.0;

double twipsPerPixel(double dpi) {
    // A dpi of zero or below falls back to 96, so the division never divides by zero. At 120 dpi
    // this gives 12 twips per pixel.
    return kTwipsPerInch / (dpi > 0 ? dpi : kDefaultDpi);
}

const QScreen *primaryScreen() {
    return QGuiApplication::primaryScreen();
}

} // namespace

double TwipsPerPixelX() {
    const QScreen *screen = primaryScreen();
    return twipsPerPixel(screen ? screen->logicalDotsPerInchX() : kDefaultDpi);
}

double TwipsPerPixelY() {
    const QScreen *screen = primaryScreen();
    return twipsPerPixel(screen ? screen->logicalDotsPerInchY() : kDefaultDpi);
}

qint32 PixelsToTwipsX(int pixels) {
    return static_cast<qint32>(std::lround(pixels * TwipsPerPixelX()));
}

qint32 PixelsToTwipsY(int pixels) {
    return static_cast<qint32>(std::lround(pixels * TwipsPerPixelY()));
}

int TwipsToPixelsX(double twips) {
    // Rounds halves away from zero: 22.5 twips at 15 per pixel is 1.5 pixels, which gives 2.
    return static_cast<int>(std::lround(twips / TwipsPerPixelX()));
}

int TwipsToPixelsY(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixelY()));
}

void GetClientSizeTwips(const QWidget *window, qint32 &width, qint32 &height) {
    width = window ? PixelsToTwipsX(window->width()) : 0;
    height = window ? PixelsToTwipsY(window->height()) : 0;
}

} // namespace tq
