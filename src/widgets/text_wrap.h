#pragma once

#include <QString>
#include <QTextOption>

class QFont;

namespace tq {

// Texts broken onto lines as the grid breaks them under word wrap: where word wrap may
// break a line (see MarkWordBreaks), and inside a piece only where it is wider than the
// line. Measures in pixels.

// The text with zero-width marks that keep word wrap from breaking it inside a word: a run
// of Japanese characters of one script (kanji, hiragana or katakana, half width included)
// with the digits in it is one word, as a Latin word is. Lines then break at blanks, where
// a Japanese run meets another script, before an opening bracket that follows a word, and
// in brackets where a number meets its unit ("(100.0|%LEL)").
// The marks show nothing: the text reads and measures as before.
QString MarkWordBreaks(const QString &text);

// A one-line heading on two lines, broken at the word end nearest its middle: a blank,
// where a lower-case letter meets an upper-case one ("Serial|No"), after a "/" or where
// MarkWordBreaks lets a line break. A heading with no word end comes back unchanged.
QString TwoLineHeading(const QString &heading);

// The text with a line break allowed between the dashes of each run of them, so that a
// dash placeholder ("----") can take more lines. The marks show nothing.
QString BreakableDashRuns(const QString &text);

// The text with a line break allowed between any two characters that are not blanks, for
// a name or number that has to fit a narrow column. The marks show nothing.
QString BreakableAnywhere(const QString &text);

// The text option that breaks lines so, with `alignment`.
QTextOption WrappedTextOption(Qt::Alignment alignment = {});

// The height of the text's lines at `width`.
int WrappedTextHeight(const QFont &font, const QString &text, int width);

// The number of lines the text takes at `width`.
int WrappedLineCount(const QFont &font, const QString &text, int width);

// The width the text takes on one line, rounded up: the least width at which word wrap
// keeps it on one line.
int OneLineTextWidth(const QFont &font, const QString &text);

// The width of the widest piece of the text that no line break divides: the least width
// at which word wrap shows the whole text.
int WidestUnbreakablePiece(const QFont &font, const QString &text);

} // namespace tq
