/*
 * A push button that draws its own caption word-wrapped and centered in the style's contents
 * rectangle, inset a pixel on each side. The size hints share one measure: the margins are the
 * button size less that caption area. The minimum width is the widest word plus the margins. The
 * height for a width is the wrapped caption's height, at least one line, plus the margins.
 */
#include "ui/common/caption_button.h"

#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace tq {

namespace {

constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;
constexpr int kCaptionInset = 1;

} // namespace

CaptionButton::CaptionButton(QWidget *parent) : QPushButton(parent) {
    // A caption that wraps needs a height that depends on the width.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect CaptionButton::captionArea(const QSize &size) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), size);
    // A pixel clear of the frame on either side, so no letter touches it.
    return style()
        ->subElementRect(QStyle::SE_PushButtonContents, &option, this)
        .adjusted(kCaptionInset, 0, -kCaptionInset, 0);
}

QSize CaptionButton::frameMargins(const QSize &size) const {
    return size - captionArea(size).size();
}

QRect CaptionButton::wrappedCaption(int width) const {
    // A width of at least 1 keeps the wrapping rectangle valid for a zero or negative width; its
    // zero height lets boundingRect grow it to the wrapped lines.
    return fontMetrics().boundingRect(QRect(0, 0, std::max(width, 1), 0), kCaptionFlags, text());
}

QSize CaptionButton::minimumSizeHint() const {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const QString &word : text().split(blanks, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // Margins are taken at the current size, since the style's contents rectangle is derived from
    // it.
    const QSize margins = frameMargins(size());
    return {widest + margins.width(), metrics.height() + margins.height()};
}

int CaptionButton::heightForWidth(int width) const {
    const QSize margins = frameMargins(QSize(width, height()));
    const int lines =
        std::max(wrappedCaption(width - margins.width()).height(), fontMetrics().height());
    return lines + margins.height();
}

void CaptionButton::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // With the text cleared, the style draws only the frame, so the caption is drawn once,
    // wrapped, by the next call.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(captionArea(size()), kCaptionFlags, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}

} // namespace tq
