#include "widgets/text_wrap.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tq {

namespace {

// Lays the text out in lines of `width` by `mode` and hands each line to `visit`.
template <typename Visit>
void layOutLines(const QFont &font, const QString &text, int width, QTextOption::WrapMode mode,
                 Visit visit) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        visit(line);
    }
    layout.endLayout();
}

} // namespace

QTextOption WrappedTextOption(Qt::Alignment alignment) {
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

int WrappedTextHeight(const QFont &font, const QString &text, int width) {
    if (text.isEmpty())
        return QFontMetrics(font).height();
    // The lines stacked without leading, as the item views stack them.
    qreal height = 0;
    layOutLines(font, text, std::max(width, 0), WrappedTextOption().wrapMode(),
                [&height](const QTextLine &line) { height += line.height(); });
    return int(std::ceil(height));
}

int OneLineTextWidth(const QFont &font, const QString &text) {
    qreal width = 0;
    layOutLines(font, text, -1, QTextOption::NoWrap,
                [&width](const QTextLine &line) { width = line.naturalTextWidth(); });
    return int(std::ceil(width));
}

int WidestUnbreakablePiece(const QFont &font, const QString &text) {
    // At no width at all every line holds exactly one piece.
    qreal widest = 0;
    layOutLines(font, text, 0, QTextOption::WordWrap, [&widest](const QTextLine &line) {
        widest = std::max(widest, line.naturalTextWidth());
    });
    return int(std::ceil(widest));
}

} // namespace tq
