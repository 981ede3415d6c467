#include "ui/browser/text_height_bound.h"

#include "widgets/text_wrap.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tq {

namespace {

constexpr char16_t kZeroWidthSpace = 0x200B;

// What a line keeps free of the width: drawn together, characters may take a pixel or two
// more than their advances add up to (kerning, rounding).
qreal slack(int width) {
    return 2.0 + width / 50.0;
}

// Characters drawn by the font's one engine for Latin and the characters common to all
// scripts, whatever stands beside them: a digit or a dash beside Japanese is drawn by the
// Japanese font, with its own advances.
bool latinOrCommon(QChar c) {
    return c.script() == QChar::Script_Common || c.script() == QChar::Script_Latin;
}

// Characters that take room of their own: no marks joining the one before, no controls or
// format characters, no line separators.
bool toldCategory(QChar c) {
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}

} // namespace

TextHeightBound::TextHeightBound(const QFont &font)
    : m_font(font), m_emptyHeight(QFontMetrics(font).height()) {}

TextHeightBound::Glyph TextHeightBound::glyph(QChar c) {
    Glyph &g = c.unicode() < m_latin.size() ? m_latin[c.unicode()] : m_others[c.unicode()];
    if (!g.measured) {
        g.measured = true;
        g.told = c.unicode() == kZeroWidthSpace || (latinOrCommon(c) && toldCategory(c));
        if (g.told) {
            // Laid out alone, as the list lays it out: in the font that draws it, with that
            // font's line height.
            QTextLayout layout(QString(c), m_font);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(1e6);
            layout.endLayout();
            g.advance = line.horizontalAdvance();
            g.overhang = std::max(0.0, -QFontMetricsF(m_font).rightBearing(c));
            g.ascent = line.ascent();
            g.descent = line.descent();
        }
    }
    return g;
}

std::optional<int> TextHeightBound::atMost(const QString &listed, int width) {
    if (listed.isEmpty())
        return m_emptyHeight;
    // The text as it is drawn, with the marks that keep words whole and let a line break
    // before a bracket: a font may draw a mark with an advance of its own.
    const QString text = MarkWordBreaks(listed);
    // The lines filled as the layout fills them, a piece between two breaks at a time: the
    // layout, which may break in more places, never needs more lines. A line's last glyph
    // keeps room for its ink, as the layout keeps it.
    qreal overhang = 0;
    for (const QChar c : text)
        overhang = std::max(overhang, glyph(c).overhang);
    const qreal room = width - slack(width) - overhang;
    int lines = 1;
    qreal line = 0; // the pieces on the line and the blanks between them
    bool lineEmpty = true;
    qreal blanks = 0; // before the piece, on its line only where it joins the line
    qreal piece = 0;
    qreal ascent = 0;
    qreal descent = 0;
    const auto place = [&] {
        if (piece > room)
            return false; // broken inside, where the layout may break anywhere
        if (lineEmpty)
            line = piece;
        else if (line + blanks + piece <= room)
            line += blanks + piece;
        else {
            ++lines;
            line = piece;
        }
        lineEmpty = false;
        piece = blanks = 0;
        return true;
    };
    const auto add = [&](const Glyph &g) {
        piece += g.advance;
        ascent = std::max(ascent, g.ascent);
        descent = std::max(descent, g.descent);
    };
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u' ') {
            qsizetype end = i;
            while (end < text.size() && text[end] == u' ')
                ++end;
            const Glyph blank = glyph(QChar(u' '));
            // A line breaks after blanks between words; other blanks stay with their piece.
            if (i > 0 && end < text.size() && text[i - 1].isLetterOrNumber() &&
                text[end].isLetterOrNumber()) {
                if (!place())
                    return std::nullopt;
                blanks = qreal(end - i) * blank.advance;
                ascent = std::max(ascent, blank.ascent);
                descent = std::max(descent, blank.descent);
            } else {
                for (qsizetype k = i; k < end; ++k)
                    add(blank);
            }
            i = end;
            continue;
        }
        const Glyph g = glyph(text[i]);
        if (!g.told)
            return std::nullopt;
        add(g);
        if (text[i] == QChar(kZeroWidthSpace) && !place())
            return std::nullopt;
        ++i;
    }
    if (!place())
        return std::nullopt;
    return lines * int(std::ceil(ascent + descent));
}

QString TextHeightBound::shape(const QString &text) {
    if (!m_digitsAlike) {
        // Laid out together, digits of one advance and ink take one room: a font's digits
        // made for columns of figures are not kerned.
        const Glyph zero = glyph(QChar(u'0'));
        m_digitsAlike = true;
        for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
            const Glyph g = glyph(QChar(digit));
            m_digitsAlike =
                *m_digitsAlike && g.advance == zero.advance && g.overhang == zero.overhang;
        }
    }
    if (!*m_digitsAlike || !std::ranges::all_of(text, latinOrCommon))
        return text;
    QString shaped = text;
    for (QChar &c : shaped)
        if (c >= u'1' && c <= u'9')
            c = u'0';
    return shaped;
}

} // namespace tq
