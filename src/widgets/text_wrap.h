#pragma once

#include <QString>
#include <QTextOption>

class QFont;

namespace tq {

// Texts broken onto lines as the grid breaks them under word wrap: where word wrap may
// break a line (at blanks, and between the characters of Japanese text), and inside a
// piece only where it is wider than the line. Measures in pixels.

// The text option that breaks lines so, with `alignment`.
QTextOption WrappedTextOption(Qt::Alignment alignment = {});

// The height of the text's lines at `width`.
int WrappedTextHeight(const QFont &font, const QString &text, int width);

// The width the text takes on one line, rounded up: the least width at which word wrap
// keeps it on one line.
int OneLineTextWidth(const QFont &font, const QString &text);

// The width of the widest piece of the text that no line break divides: the least width
// at which word wrap shows the whole text.
int WidestUnbreakablePiece(const QFont &font, const QString &text);

} // namespace tq
