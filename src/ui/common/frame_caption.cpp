/*
 * Keeps a group box's caption clear of the controls under it. The style sheet draws the caption on
 * the frame's top line, and CaptionOverhang measures how far the caption's ink, plus a little air,
 * reaches below a row's top. CenterUnderCaption and PlaceUnderCaption move an inner widget or a
 * whole page down by that overhang.
 */
#include "ui/common/frame_caption.h"

#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace tq {

void SetFrameCaptionStyle(QGroupBox &frame) {
    frame.setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.6em; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));
}

double CaptionOverhang(const QGroupBox &frame, double top) {
    // An untitled frame has no ink to avoid, so nothing moves.
    if (frame.title().isEmpty())
        return 0;
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.text = frame.title();
    option.textAlignment = frame.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = frame.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                      QStyle::SC_GroupBoxLabel, &frame);
    const QFontMetrics metrics(frame.font());
    const QRect line = frame.style()->itemTextRect(metrics, label, Qt::AlignLeft | Qt::AlignVCenter,
                                                   true, option.text);
    // The lowest pixel of the letters: the line's top plus the ascent reaches the baseline, and
    // the tight bounding box's bottom adds the descent of the letters actually drawn.
    const int inkBottom =
        line.top() + metrics.ascent() + metrics.tightBoundingRect(option.text).bottom();
    // A row set right under the letters would seem to carry them: keep some air between.
    constexpr int kAir = 3;
    // Example: ink ending at pixel 20 with the row at pixel 25 gives 20 + 1 + 3 - 25 = -1, clamped
    // to 0, so rows move only once the letters come within the air of them.
    return std::max(0, PixelsToTwipsY(inkBottom + 1 + kAir - TwipsToPixelsY(top)));
}

void CenterUnderCaption(QWidget &inner, const QGroupBox &frame, double firstRow, double raise) {
    center(&inner, &frame, raise);
    place(&inner, L(&inner), T(&inner) + CaptionOverhang(frame, T(&inner) + firstRow));
}

double PlaceUnderCaption(QWidget &page, double pw, double ph, double top) {
    const auto *frame = qobject_cast<const QGroupBox *>(page.parentWidget());
    const double drop = frame ? CaptionOverhang(*frame, top) : 0;
    // The page gives up the overhang at its bottom, so its lower edge stays on the frame's bottom.
    page.setGeometry(0, TwipsToPixelsY(drop), TwipsToPixelsX(pw), TwipsToPixelsY(ph - drop));
    return ph - drop;
}

} // namespace tq
