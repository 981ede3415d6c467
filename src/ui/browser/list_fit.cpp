#include "ui/browser/list_fit.h"

#include "ui/browser/fitted_rows.h"
#include "ui/common/column_widths.h"
#include "widgets/cell_room.h"
#include "widgets/text_wrap.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tq {

namespace {

// Rows a list shows at least, as long as the room lets its columns stay in view: a row
// takes at most that part of the list's lines, then more, never more than all of them.
constexpr int kRowsInView[] = {3, 2, 1};

int sum(const std::vector<int> &values, std::size_t from = 0) {
    return std::accumulate(values.begin() + std::ptrdiff_t(std::min(from, values.size())),
                           values.end(), 0);
}

// Widths from each column's least, the rest of `room` shared out in proportion to what
// each lacks of its one-line need.
std::vector<int> leastAndShare(int room, const std::vector<int> &least,
                               const std::vector<int> &oneLine) {
    std::vector<int> widths = least;
    qint64 lacking = 0;
    for (std::size_t i = 0; i < least.size(); ++i)
        lacking += std::max(oneLine[i] - least[i], 0);
    const qint64 spare = std::max(room - sum(least), 0);
    if (lacking == 0 || spare == 0)
        return widths;
    const qint64 given = std::min(spare, lacking);
    qint64 shared = 0;
    std::size_t most = 0;
    for (std::size_t i = 0; i < least.size(); ++i) {
        const qint64 lack = std::max(oneLine[i] - least[i], 0);
        const qint64 part = lack * given / lacking;
        widths[i] += int(part);
        shared += part;
        if (lack > std::max(oneLine[most] - least[most], 0))
            most = i;
    }
    widths[most] += int(given - shared); // what the rounding left
    return widths;
}

// What the measured texts of a list need, without the room beside them.
struct TextNeeds {
    int oneLine = 0; // the widest text on one line
    int pieces = 0;  // its widest piece that no line break divides
};

// How the texts of the columns after the first `breakAtOnce` may break: at their words
// alone, or where the cell's text lets them (an identifier between any two characters) as
// the last resort before the list shows fewer rows.
enum class Breaks { Words, Anywhere };

struct Measured {
    int breakAtOnce = 0;
    int first = 0; // the rows from the top, from first to end
    int end = 0;
    std::vector<int> rows;           // those rows, and the longest elsewhere
    std::vector<TextNeeds> texts[2]; // per column, by Breaks

    QString textAs(const QTreeWidget &list, int row, int col, Breaks breaks) const {
        const QTreeWidgetItem &item = *list.topLevelItem(row);
        const QVariant plain = item.data(col, kListPlainTextRole);
        return breaks == Breaks::Anywhere || col < breakAtOnce || !plain.isValid()
                   ? item.text(col)
                   : BreakableListText(plain.toString(), false);
    }
};

// Each column's texts of most characters in the whole list, wherever they stand: the rows
// that may take the most lines. Counting characters costs nothing next to laying texts out.
std::vector<int> longestRows(const QTreeWidget &list) {
    const int columns = list.columnCount();
    std::vector<int> rows(std::size_t(columns), -1);
    std::vector<qsizetype> lengths(std::size_t(columns), -1);
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = list.topLevelItem(row);
        for (int col = 0; col < columns; ++col) {
            const qsizetype length = item->text(col).size();
            if (length > lengths[std::size_t(col)]) {
                lengths[std::size_t(col)] = length;
                rows[std::size_t(col)] = row;
            }
        }
    }
    return rows;
}

Measured measure(const QTreeWidget &list, int breakAtOnce) {
    Measured m;
    m.breakAtOnce = breakAtOnce;
    const QFont font = list.font();
    std::tie(m.first, m.end) = RowsMeasuredFromTheTop(list);
    for (int row = m.first; row < m.end; ++row)
        m.rows.push_back(row);
    for (int row : longestRows(list))
        if (row >= 0 && (row < m.first || row >= m.end) &&
            std::ranges::find(m.rows, row) == m.rows.end())
            m.rows.push_back(row);
    for (Breaks breaks : {Breaks::Words, Breaks::Anywhere}) {
        std::vector<TextNeeds> &texts = m.texts[int(breaks)];
        texts.resize(std::size_t(list.columnCount()));
        for (int row : m.rows)
            for (int col = 0; col < list.columnCount(); ++col) {
                const QString text = m.textAs(list, row, col, breaks);
                if (text.isEmpty())
                    continue;
                TextNeeds &needs = texts[std::size_t(col)];
                needs.oneLine = std::max(needs.oneLine, OneLineTextWidth(font, text));
                needs.pieces = std::max(needs.pieces, WidestUnbreakablePiece(font, text));
            }
    }
    // The marks between characters may part letters a font draws closer: a text on one line
    // is as wide as the wider of its forms.
    for (std::size_t col = 0; col < m.texts[0].size(); ++col) {
        const int oneLine = std::max(m.texts[0][col].oneLine, m.texts[1][col].oneLine);
        m.texts[0][col].oneLine = m.texts[1][col].oneLine = oneLine;
    }
    return m;
}

// The least width of a column's texts (beside room left out) at which none takes more
// than `lines` lines.
int leastInLines(const QTreeWidget &list, const Measured &m, int col, Breaks breaks, int lines) {
    const QFont font = list.font();
    const TextNeeds &needs = m.texts[int(breaks)][std::size_t(col)];
    int width = std::max(needs.pieces, (needs.oneLine + lines - 1) / lines);
    const auto tooMany = [&](int at) {
        return std::ranges::any_of(m.rows, [&](int row) {
            const QString text = m.textAs(list, row, col, breaks);
            return !text.isEmpty() && WrappedLineCount(font, text, at) > lines;
        });
    };
    while (width < needs.oneLine && tooMany(width))
        width = std::min(needs.oneLine, width + std::max(1, width / 8));
    return width;
}

// The header's size hint of each section under the labels it shows now.
std::vector<int> headingNeeds(const QTreeWidget &list) {
    std::vector<int> needs;
    for (int col = 0; col < list.columnCount(); ++col)
        needs.push_back(list.header()->sectionSizeHint(col));
    return needs;
}

void setHeadings(QTreeWidget &list, const QStringList &shown, const QStringList &plain) {
    list.setHeaderLabels(shown);
    for (int col = 0; col < plain.size(); ++col)
        list.headerItem()->setData(col, kListPlainTextRole, plain[col]);
}

} // namespace

std::vector<int> ListColumnWidths(int room, const std::vector<int> &shares,
                                  const std::vector<ListColumnNeeds> &needs) {
    std::vector<int> oneLine;
    std::vector<int> least;
    for (const ListColumnNeeds &need : needs) {
        oneLine.push_back(need.oneLine);
        least.push_back(std::min(need.least, need.oneLine));
    }
    if (needs.empty())
        return {};
    if (sum(oneLine) <= room)
        return FitToContents(shares, oneLine);
    if (sum(least) > room)
        return least;
    std::vector<int> widths = least;
    if (oneLine[0] + sum(least, 1) <= room) {
        // The first column on one line, the others sharing what it leaves.
        const std::vector<int> othersLeast(least.begin() + 1, least.end());
        const std::vector<int> othersOneLine(oneLine.begin() + 1, oneLine.end());
        const std::vector<int> others =
            leastAndShare(room - oneLine[0], othersLeast, othersOneLine);
        widths[0] = oneLine[0];
        std::copy(others.begin(), others.end(), widths.begin() + 1);
    } else {
        widths[0] = room - sum(least, 1);
    }
    return widths;
}

QString BreakableListText(const QString &text, bool anywhere) {
    return anywhere ? BreakableAnywhere(text) : BreakableDashRuns(text);
}

void UseFittedRows(QTreeWidget &list) {
    list.setItemDelegate(new FittedRows(&list));
}

void FitListColumns(QTreeWidget &list, const QStringList &headings,
                    const std::vector<double> &shares, int breakAtOnce) {
    auto *rows = static_cast<FittedRows *>(list.itemDelegate());
    const int columns = int(headings.size());
    const Measured m = measure(list, breakAtOnce);
    std::vector<int> beside;
    for (int col = 0; col < columns; ++col)
        beside.push_back(RoomBesideText(
            list, m.rows.empty() ? QIcon() : list.topLevelItem(m.rows.front())->icon(col)));
    rows->startFit(beside);

    QStringList twoLines;
    for (const QString &heading : headings)
        twoLines << TwoLineHeading(heading);
    setHeadings(list, twoLines, headings);
    const std::vector<int> twoLineHeadings = headingNeeds(list);
    setHeadings(list, headings, headings);
    const std::vector<int> oneLineHeadings = headingNeeds(list);

    // The room without scroll bars; a vertical one takes its width from it.
    const int frame = 2 * list.frameWidth();
    const int bar = list.verticalScrollBar()->sizeHint().width();
    const int lineHeight = list.fontMetrics().height();
    const auto viewHeight = [&] {
        return list.height() - frame - list.header()->sizeHint().height();
    };

    // What a row takes beyond its lines of text.
    const int padding = rows->padding();
    std::vector<ListColumnNeeds> needs(static_cast<std::size_t>(columns));
    const auto widthsFor = [&](int room) {
        std::vector<int> shared;
        for (double share : shares)
            shared.push_back(int(
                std::lround(room * share / std::accumulate(shares.begin(), shares.end(), 0.0))));
        std::vector<int> oneLine;
        const std::vector<TextNeeds> &words = m.texts[int(Breaks::Words)];
        for (int col = 0; col < columns; ++col)
            oneLine.push_back(std::max(words[col].oneLine + beside[col], oneLineHeadings[col]));
        if (sum(oneLine) <= room) {
            setHeadings(list, headings, headings);
            return FitToContents(shared, oneLine);
        }
        setHeadings(list, twoLines, headings);
        // More rows in view before whole words in the columns after the name.
        for (int rowsInView : kRowsInView) {
            const int lines =
                std::max(1, (viewHeight() / rowsInView - padding) / std::max(lineHeight, 1));
            for (Breaks breaks : {Breaks::Words, Breaks::Anywhere}) {
                for (int col = 0; col < columns; ++col) {
                    const TextNeeds &texts = m.texts[int(breaks)][col];
                    const int text =
                        texts.oneLine > 0 ? leastInLines(list, m, col, breaks, lines) : 0;
                    needs[col] = {
                        .oneLine = std::max(texts.oneLine + beside[col], twoLineHeadings[col]),
                        .least = std::max(text > 0 ? text + beside[col] : 0, twoLineHeadings[col])};
                }
                if (std::accumulate(needs.begin(), needs.end(), 0,
                                    [](int total, const ListColumnNeeds &need) {
                                        return total + need.least;
                                    }) <= room)
                    return ListColumnWidths(room, shared, needs);
            }
        }
        return ListColumnWidths(room, shared, needs);
    };
    int columnsWidth = 0;
    const auto apply = [&](const std::vector<int> &widths) {
        columnsWidth = sum(widths);
        for (int col = 0; col < columns; ++col)
            list.setColumnWidth(col, widths[col]);
    };
    // The rows measured stand for the list: a list longer than them needs the bar anyway.
    const auto rowsHeight = [&] {
        int height = 0;
        for (int row : m.rows)
            height += rows->measuredHeight(row);
        return height;
    };
    const int inner = list.width() - frame;
    bool barShown = list.topLevelItemCount() > int(m.rows.size()) ||
                    list.topLevelItemCount() * lineHeight > viewHeight();
    apply(widthsFor(inner - (barShown ? bar : 0)));
    if (!barShown && rowsHeight() > viewHeight()) {
        barShown = true;
        apply(widthsFor(inner - bar));
    }
    // Every row's height at these widths. Columns wider than the list bring a sideways bar,
    // which takes its height.
    rows->fitHeights(m.first, m.end,
                     viewHeight() - (columnsWidth > inner - (barShown ? bar : 0)
                                         ? list.horizontalScrollBar()->sizeHint().height()
                                         : 0));
    // The view lays its rows out anew.
    list.doItemsLayout();
}

} // namespace tq
