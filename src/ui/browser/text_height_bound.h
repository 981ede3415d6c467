#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <array>
#include <optional>

namespace tq {

// The height a list cell's text needs at most under the list's word wrap
// (WrappedTextHeight), told from the advances of its characters without laying it out:
// a long list's rows are told in the time a few of them take to lay out. A text is told
// only where its line breaks are certain (after a zero-width space, and at blanks between
// letters or digits) and its characters are Latin or common to all scripts, which the
// font's one engine draws each as wide wherever it stands. Any other text, or one whose
// lines come too close to the width, is not told and has to be laid out.
class TextHeightBound {
public:
    explicit TextHeightBound(const QFont &font);

    // At most the height of the text's lines at `width`, drawn with the marks word wrap adds
    // (MarkWordBreaks), or none where it cannot be told.
    std::optional<int> atMost(const QString &text, int width);

    // The text with its digits as zeros where the font draws every digit alike and the text
    // is Latin: texts of one shape take the same lines at any width (a log's name and date
    // beside the next).
    QString shape(const QString &text);

private:
    struct Glyph {
        bool measured = false;
        bool told = false; // a character whose advance its neighbours hardly change
        qreal advance = 0;
        qreal overhang = 0; // what the glyph's ink takes past its advance (italics)
        qreal ascent = 0;
        qreal descent = 0;
    };
    Glyph glyph(QChar c);

    QFont m_font;
    int m_emptyHeight;
    std::optional<bool> m_digitsAlike;
    std::array<Glyph, 256> m_latin{};
    QHash<char16_t, Glyph> m_others;
};

} // namespace tq
