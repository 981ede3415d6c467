#include "ui/browser/list_fit.h"

#include "ui/common/column_widths.h"
#include "widgets/cell_room.h"
#include "widgets/text_wrap.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tq {

namespace {

// Rows measured for the columns' widths, from the first in view.
constexpr int kMeasuredRows = 100;
// Rows a list shows at least, as long as the room lets its columns stay in view: a row
// takes at most that part of the list's lines, then more, never more than all of them.
constexpr int kRowsInView[] = {3, 2, 1};

int sum(const std::vector<int> &values, std::size_t from = 0) {
    return std::accumulate(values.begin() + std::ptrdiff_t(std::min(from, values.size())),
                           values.end(), 0);
}

// Rows as high as their cell of most lines at the columns' widths. The view asks for a
// row's height only when it shows the row, so a long list costs no more than a short one.
class FittedRowDelegate : public QStyledItemDelegate {
public:
    explicit FittedRowDelegate(QTreeView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QSize hint = QStyledItemDelegate::sizeHint(option, index); // the text on one line
        hint.setHeight(hint.height() - option.fontMetrics.height() + textHeight(index));
        scrollByPixelsPast(index, hint.height());
        return hint;
    }

    // The height of the row's cell of most lines; the view asks once for each column.
    int textHeight(const QModelIndex &index) const {
        const QModelIndex first = index.siblingAtColumn(0);
        if (first != m_measured) {
            m_measured = first;
            m_height = 0;
            for (int col = 0; col < index.model()->columnCount(index.parent()); ++col) {
                const QModelIndex cell = first.siblingAtColumn(col);
                m_height = std::max(m_height,
                                    WrappedTextHeight(m_view->font(), shownText(cell), room(col)));
            }
        }
        return m_height;
    }

    // The room beside each column's text, when the columns have new widths.
    void setBeside(std::vector<int> beside) {
        m_beside = std::move(beside);
        m_measured = QPersistentModelIndex();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = MarkWordBreaks(shownText(index));
    }

private:
    // A row taller than the list, wherever it stands, would show its top alone a row at a
    // time: the list then scrolls by pixels, from after the layout that asked, where the
    // row is still that tall at the columns' widths then.
    void scrollByPixelsPast(const QModelIndex &index, int rowHeight) const {
        // The height is the row's: asked for each column, it is looked at once.
        if (index.column() != 0 || !tallerThanTheList(*m_view, rowHeight) ||
            m_view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel)
            return;
        QMetaObject::invokeMethod(
            m_view,
            [view = m_view, row = QPersistentModelIndex(index)] {
                if (row.isValid() && tallerThanTheList(*view, view->sizeHintForIndex(row).height()))
                    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            },
            Qt::QueuedConnection);
    }

    static bool tallerThanTheList(const QTreeView &view, int rowHeight) {
        const int shown = view.viewport()->height();
        return shown > 0 && rowHeight > shown;
    }

    int room(int col) const {
        return m_view->columnWidth(col) - (col < int(m_beside.size()) ? m_beside[col] : 0);
    }

    // A text that may break anywhere breaks at its blanks alone where its words fit its
    // column in no more lines: "Sensor|Change", not "Sensor Chang|e".
    QString shownText(const QModelIndex &index) const {
        const QString text = index.data().toString();
        const QVariant plain = index.data(kListPlainTextRole);
        if (!plain.isValid())
            return text;
        const QString words = BreakableListText(plain.toString(), false);
        if (words == text)
            return text;
        const QFont font = m_view->font();
        const int width = room(index.column());
        return WidestUnbreakablePiece(font, words) <= width &&
                       WrappedLineCount(font, words, width) <= WrappedLineCount(font, text, width)
                   ? words
                   : text;
    }

private:
    QTreeView *m_view;
    std::vector<int> m_beside;
    mutable QPersistentModelIndex m_measured;
    mutable int m_height = 0;
};

// The options the list gives its delegate for a cell.
QStyleOptionViewItem optionOf(const QTreeView &view) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.widget = &view;
    const int small = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(small, small);
    option.features = QStyleOptionViewItem::WrapText;
    return option;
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
    std::vector<const QTreeWidgetItem *> rows; // the rows in view and after them
    std::vector<TextNeeds> texts[2];           // per column, by Breaks

    QString textAs(const QTreeWidgetItem &item, int col, Breaks breaks) const {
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
    const QModelIndex top = list.indexAt(QPoint(0, 0));
    const int first = top.isValid() ? top.row() : 0;
    const int end = std::min(list.topLevelItemCount(), first + kMeasuredRows);
    const int begin = std::max(0, end - kMeasuredRows);
    for (int row = begin; row < end; ++row)
        m.rows.push_back(list.topLevelItem(row));
    for (int row : longestRows(list))
        if (row >= 0 && (row < begin || row >= end) &&
            std::ranges::find(m.rows, list.topLevelItem(row)) == m.rows.end())
            m.rows.push_back(list.topLevelItem(row));
    for (Breaks breaks : {Breaks::Words, Breaks::Anywhere}) {
        std::vector<TextNeeds> &texts = m.texts[int(breaks)];
        texts.resize(std::size_t(list.columnCount()));
        for (const QTreeWidgetItem *item : m.rows)
            for (int col = 0; col < list.columnCount(); ++col) {
                const QString text = m.textAs(*item, col, breaks);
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
int leastInLines(const QFont &font, const Measured &m, int col, Breaks breaks, int lines) {
    const TextNeeds &needs = m.texts[int(breaks)][std::size_t(col)];
    int width = std::max(needs.pieces, (needs.oneLine + lines - 1) / lines);
    const auto tooMany = [&](int at) {
        return std::ranges::any_of(m.rows, [&](const QTreeWidgetItem *item) {
            const QString text = m.textAs(*item, col, breaks);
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
    list.setItemDelegate(new FittedRowDelegate(&list));
}

void FitListColumns(QTreeWidget &list, const QStringList &headings,
                    const std::vector<double> &shares, int breakAtOnce) {
    auto *rows = static_cast<FittedRowDelegate *>(list.itemDelegate());
    const int columns = int(headings.size());
    const Measured m = measure(list, breakAtOnce);
    const QFont font = list.font();
    std::vector<int> beside;
    for (int col = 0; col < columns; ++col)
        beside.push_back(
            RoomBesideText(list, m.rows.empty() ? QIcon() : m.rows.front()->icon(col)));
    rows->setBeside(beside);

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
    const int padding =
        m.rows.empty()
            ? 0
            : rows->sizeHint(optionOf(list), list.indexFromItem(m.rows.front())).height() -
                  rows->textHeight(list.indexFromItem(m.rows.front()));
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
                        texts.oneLine > 0 ? leastInLines(font, m, col, breaks, lines) : 0;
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
        rows->setBeside(beside);
    };
    // The rows measured stand for the list: a list longer than them needs the bar anyway.
    const auto rowsHeight = [&] {
        int height = 0;
        for (const QTreeWidgetItem *item : m.rows)
            height += rows->sizeHint(optionOf(list), list.indexFromItem(item)).height();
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
    // A row taller than the list would show its top alone, a row at a time. Columns wider
    // than the list bring a sideways bar, which takes its height.
    int tallest = 0;
    for (const QTreeWidgetItem *item : m.rows)
        tallest = std::max(tallest, rows->textHeight(list.indexFromItem(item)) + padding);
    const int shown = viewHeight() - (columnsWidth > inner - (barShown ? bar : 0)
                                          ? list.horizontalScrollBar()->sizeHint().height()
                                          : 0);
    list.setVerticalScrollMode(tallest > shown ? QAbstractItemView::ScrollPerPixel
                                               : QAbstractItemView::ScrollPerItem);
    // The view measures its rows anew, each when it shows it.
    list.doItemsLayout();
}

} // namespace tq
