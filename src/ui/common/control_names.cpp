/*
 * Names the elements of indexed control arrays and measures, in twips, how large a control or a
 * push button's caption must be in its current font, never going below the control's present size.
 */
#include "ui/common/control_names.h"

#include "widgets/layout_geometry.h"

#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace tq {

QString IndexedName(const char *name, int index) {
    return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(index);
}

double FittedWidth(const QWidget *control) {
    return std::max(W(control), double(PixelsToTwipsX(control->sizeHint().width())));
}

double FittedHeight(const QWidget *control) {
    return std::max(H(control), double(PixelsToTwipsY(control->sizeHint().height())));
}

double CaptionWidth(const QPushButton *button) {
    // Both the button margin and the frame width count twice, once for each side of the caption.
    const int margins =
        2 * (button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
             button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
    return PixelsToTwipsX(button->fontMetrics().horizontalAdvance(button->text()) + margins);
}

} // namespace tq
