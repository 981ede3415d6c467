#include "widgets/text_wrap.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tq {

namespace {

// Lays the text out in lines of `width` by `mode` and hands each line to `visit`.
template <typename Visit>
void layOutLines(const QFont &font, const QString &text, int width, QTextOption::WrapMode mode,
                 Visit visit) {
    QTextLayout layout(MarkWordBreaks(text), font);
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

// The scripts whose runs MarkWordBreaks keeps whole.
enum class Script { Other, Digit, Han, Hiragana, Katakana };

Script scriptOf(QChar c) {
    const char16_t u = c.unicode();
    if (c.isDigit())
        return Script::Digit;
    if ((u >= 0x3040 && u <= 0x309F))
        return Script::Hiragana;
    if ((u >= 0x30A0 && u <= 0x30FF) || (u >= 0xFF66 && u <= 0xFF9F))
        return Script::Katakana;
    if (c.script() == QChar::Script_Han)
        return Script::Han;
    return Script::Other;
}

bool japanese(Script s) {
    return s == Script::Han || s == Script::Hiragana || s == Script::Katakana;
}

bool opening(QChar c) {
    return c == QLatin1Char('(') || c == QChar(0xFF08) || c == QLatin1Char('[');
}

bool closing(QChar c) {
    return c == QLatin1Char(')') || c == QChar(0xFF09) || c == QLatin1Char(']');
}

// Where a number in brackets meets its unit ("(100.0|%LEL)"): a line may break there as
// between a reading and its unit outside brackets ("50.0 %LEL"). A digit inside a word
// ("(H2S)") ends no number.
bool unitAfterNumber(QChar c, bool afterNumber, bool inBrackets) {
    return inBrackets && afterNumber && (c.isLetter() || c == QLatin1Char('%')) &&
           !japanese(scriptOf(c));
}

// Whether text[i] is in a number that stands alone: one that began after a blank, a bracket
// or a sign, as a reading does; `inNumber` is whether text[i - 1] was.
bool inANumber(const QString &text, qsizetype i, bool inNumber) {
    const QChar c = text[i];
    if (inNumber)
        return c.isDigit() || c == QLatin1Char('.');
    if (!c.isDigit())
        return false;
    if (i == 0)
        return true;
    const QChar before = text[i - 1];
    return before.isSpace() || opening(before) || before == QLatin1Char('+') ||
           before == QLatin1Char('-');
}

constexpr QChar kWordJoiner{0x2060};
constexpr QChar kZeroWidthSpace{0x200B};

} // namespace

QString MarkWordBreaks(const QString &text) {
    QString out;
    out.reserve(text.size() * 2);
    bool inBrackets = false;
    bool inNumber = false; // text[i - 1] is in a number that stands alone
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && !text[i - 1].isSpace() && !text[i].isSpace()) {
            const Script before = scriptOf(text[i - 1]);
            const Script after = scriptOf(text[i]);
            const bool oneWord =
                (japanese(before) && (after == before || after == Script::Digit)) ||
                (before == Script::Digit && japanese(after));
            if (oneWord)
                out.append(kWordJoiner);
            else if ((opening(text[i]) && !opening(text[i - 1])) ||
                     unitAfterNumber(text[i], inNumber, inBrackets))
                out.append(kZeroWidthSpace);
        }
        inNumber = inANumber(text, i, inNumber);
        if (opening(text[i]))
            inBrackets = true;
        else if (closing(text[i]))
            inBrackets = false;
        out.append(text[i]);
    }
    return out;
}

QString TwoLineHeading(const QString &heading) {
    // Where word wrap may break, by a layout that takes one piece a line.
    std::vector<qsizetype> ends;
    QTextLayout layout(MarkWordBreaks(heading));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qsizetype shown = 0; // characters of the heading before the line
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0);
        const QString piece = layout.text().mid(line.textStart(), line.textLength());
        for (const QChar c : piece)
            if (c != kWordJoiner && c != kZeroWidthSpace)
                ++shown;
        ends.push_back(shown);
    }
    layout.endLayout();
    for (qsizetype i = 1; i < heading.size(); ++i)
        if ((heading[i - 1].isLower() && heading[i].isUpper()) || heading[i - 1] == u'/')
            ends.push_back(i);
    qsizetype best = 0;
    const auto longer = [&](qsizetype at) { return std::max(at, heading.size() - at); };
    for (qsizetype at : ends)
        if (at > 0 && at < heading.size() && (best == 0 || longer(at) < longer(best)))
            best = at;
    if (best == 0)
        return heading;
    return heading.left(best).trimmed() + QLatin1Char('\n') + heading.mid(best).trimmed();
}

QString BreakableDashRuns(const QString &text) {
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && text[i - 1] == u'-' && text[i] == u'-')
            out.append(kZeroWidthSpace);
        out.append(text[i]);
    }
    return out;
}

QString BreakableAnywhere(const QString &text) {
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && !text[i - 1].isSpace() && !text[i].isSpace())
            out.append(kZeroWidthSpace);
        out.append(text[i]);
    }
    return out;
}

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

int WrappedLineCount(const QFont &font, const QString &text, int width) {
    int lines = 0;
    layOutLines(font, text, std::max(width, 0), WrappedTextOption().wrapMode(),
                [&lines](const QTextLine &) { ++lines; });
    return std::max(lines, 1);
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
