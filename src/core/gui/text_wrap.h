#pragma once

#include <QString>

class QFont;

namespace tq {

// Measures of a one-paragraph text broken onto lines as item views break it (Qt's word
// wrap: at blanks, and between the characters of Japanese text), in pixels.

// The height of the text's lines at `width`; a piece that cannot be broken overhangs its
// line instead of adding one.
int WrappedTextHeight(const QFont &font, const QString &text, int width);

// The width the text takes on one line, rounded up: the least width at which word wrap
// keeps it on one line.
int OneLineTextWidth(const QFont &font, const QString &text);

// The width of the widest piece of the text that no line break divides: the least width
// at which word wrap shows the whole text.
int WidestUnbreakablePiece(const QFont &font, const QString &text);

} // namespace tq
