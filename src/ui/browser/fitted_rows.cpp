#include "ui/browser/fitted_rows.h"

#include "ui/browser/list_fit.h"
#include "ui/browser/text_height_bound.h"
#include "widgets/text_wrap.h"

#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace tq {

namespace {

// Rows measured for the columns' widths and laid out for their heights, from the first in view.
constexpr int kMeasuredRows = 100;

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

} // namespace

std::pair<int, int> RowsMeasuredFromTheTop(const QTreeView &view) {
    const int rows = view.model()->rowCount(view.rootIndex());
    const QModelIndex top = view.indexAt(QPoint(0, 0));
    const int end = std::min(rows, (top.isValid() ? top.row() : 0) + kMeasuredRows);
    return {std::max(0, end - kMeasuredRows), end};
}

FittedRows::FittedRows(QTreeView *view) : QStyledItemDelegate(view), m_view(view) {
    QAbstractItemModel *model = view->model();
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_heights.clear(); });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid() && first <= int(m_heights.size()))
                    m_heights.insert(m_heights.begin() + first, std::size_t(last - first + 1), 0);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid() && last < int(m_heights.size()))
                    m_heights.erase(m_heights.begin() + first, m_heights.begin() + last + 1);
            });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
        std::fill(m_heights.begin(), m_heights.end(), 0);
        fitHeightsSoon();
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (!topLeft.parent().isValid())
                    rowsChanged(topLeft.row(), bottomRight.row());
            });
    // Columns a person resizes: their rows measured at the new widths.
    connect(view->header(), &QHeaderView::sectionResized, this, [this] {
        std::fill(m_heights.begin(), m_heights.end(), 0);
        fitHeightsSoon();
    });
}

void FittedRows::startFit(std::vector<int> beside) {
    m_beside = std::move(beside);
    m_padding = 0;
    const QAbstractItemModel *model = m_view->model();
    if (model->rowCount(m_view->rootIndex()) == 0)
        return;
    // A row of one line, as high as its tallest cell, the icon's among them.
    const QStyleOptionViewItem option = optionOf(*m_view);
    int oneLine = 0;
    for (int col = 0; col < model->columnCount(m_view->rootIndex()); ++col)
        oneLine = std::max(oneLine, QStyledItemDelegate::sizeHint(
                                        option, model->index(0, col, m_view->rootIndex()))
                                        .height());
    m_padding = oneLine - option.fontMetrics.height();
}

int FittedRows::measuredHeight(int row) const {
    const QAbstractItemModel *model = m_view->model();
    const QFont font = m_view->font();
    int text = 0;
    for (int col = 0; col < model->columnCount(m_view->rootIndex()); ++col) {
        const QModelIndex cell = model->index(row, col, m_view->rootIndex());
        text = std::max(text, WrappedTextHeight(font, shownText(cell), room(col)));
    }
    return m_padding + text;
}

void FittedRows::fitHeights(int first, int end, int shown) {
    m_fitPending = false;
    const int rows = m_view->model()->rowCount(m_view->rootIndex());
    m_heights.assign(std::size_t(rows), 0);
    m_oneLine = m_padding + m_view->fontMetrics().height();
    // The rows measured from the top are laid out.
    for (int row = first; row < end; ++row)
        m_heights[std::size_t(row)] = std::max(m_oneLine, measuredHeight(row));
    // The other rows told to fit one line from their characters, or laid out once per shape
    // of text in a column: each row as high as its own text, never as the tallest near it.
    TextHeightBound bound(m_view->font());
    const QAbstractItemModel *model = m_view->model();
    const int columns = model->columnCount(m_view->rootIndex());
    std::vector<int> rooms;
    for (int col = 0; col < columns; ++col)
        rooms.push_back(room(col));
    std::vector<QHash<QString, int>> laidOut(static_cast<std::size_t>(columns));
    const QFont font = m_view->font();
    for (int row = 0; row < rows; ++row) {
        int &height = m_heights[std::size_t(row)];
        if (height > 0)
            continue;
        height = m_oneLine;
        for (int col = 0; col < columns; ++col) {
            const QModelIndex cell = model->index(row, col, m_view->rootIndex());
            // The text as the list holds it: the words of a station or user are shown only
            // where they take no more lines.
            const QString text = cell.data().toString();
            if (const std::optional<int> most = bound.atMost(text, rooms[col]);
                most && m_padding + *most <= m_oneLine)
                continue;
            const QString key = bound.shape(text) + QChar(u'\0') +
                                bound.shape(cell.data(kListPlainTextRole).toString());
            auto known = laidOut[col].find(key);
            if (known == laidOut[col].end())
                known =
                    laidOut[col].insert(key, WrappedTextHeight(font, shownText(cell), rooms[col]));
            height = std::max(height, m_padding + *known);
        }
    }
    const auto [lowest, tallest] =
        rows > 0 ? std::ranges::minmax(m_heights) : std::ranges::minmax_result<int>{0, 0};
    // One height for all: the view asks no row for its own.
    m_shared = lowest == tallest ? tallest : 0;
    m_view->setUniformRowHeights(lowest == tallest);
    // A row taller than the list would show its top alone, a row at a time.
    m_view->setVerticalScrollMode(shown > 0 && tallest > shown ? QAbstractItemView::ScrollPerPixel
                                                               : QAbstractItemView::ScrollPerItem);
}

QSize FittedRows::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const {
    // As wide as its column: the fit sets the columns' widths from the texts.
    return {m_view->columnWidth(index.column()),
            index.parent().isValid() ? 0 : rowHeight(index.row())};
}

int FittedRows::rowHeight(int row) const {
    if (row < 0 || row >= int(m_heights.size()))
        return measuredHeight(row);
    int &height = m_heights[std::size_t(row)];
    if (height == 0) {
        height = std::max(m_oneLine, measuredHeight(row));
        if (height > m_oneLine || (m_shared > 0 && height != m_shared))
            const_cast<FittedRows *>(this)->fitHeightsSoon();
    }
    return height;
}

void FittedRows::fitHeightsSoon() {
    if (m_fitPending)
        return;
    m_fitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A fit of the columns since has measured every row.
            if (!m_fitPending)
                return;
            const auto [first, end] = RowsMeasuredFromTheTop(*m_view);
            fitHeights(first, end, m_view->viewport()->height());
            m_view->doItemsLayout();
        },
        Qt::QueuedConnection);
}

void FittedRows::rowsChanged(int first, int last) {
    if (first < 0 || last >= int(m_heights.size()))
        return;
    int tallest = 0;
    for (int row = first; row <= last; ++row) {
        const int height = std::max(m_oneLine, measuredHeight(row));
        m_heights[std::size_t(row)] = height;
        tallest = std::max(tallest, height);
        if (height != m_shared)
            m_shared = 0;
    }
    if (m_shared == 0)
        m_view->setUniformRowHeights(false);
    if (tallest > m_view->viewport()->height())
        m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view kept the rows' old heights: it lays out again and asks.
    emit sizeHintChanged(m_view->model()->index(first, 0, m_view->rootIndex()));
}

void FittedRows::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = MarkWordBreaks(shownText(index));
}

int FittedRows::room(int col) const {
    return m_view->columnWidth(col) - (col < int(m_beside.size()) ? m_beside[col] : 0);
}

// A text that may break anywhere breaks at its blanks alone where its words fit its column
// in no more lines: "Sensor|Change", not "Sensor Chang|e".
QString FittedRows::shownText(const QModelIndex &index) const {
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

} // namespace tq
