#pragma once

#include <QStyledItemDelegate>

#include <utility>
#include <vector>

class QTreeView;

namespace tq {

// The rows a list's fit measures: from the first in view, a hundred (fewer at the end).
std::pair<int, int> RowsMeasuredFromTheTop(const QTreeView &view);

// The rows of a list with fitted columns, each as high as its cell of most lines at its
// column's width, and the texts drawn with Japanese words whole. The rows measured from the
// top are laid out; every other row is told to fit one line from its characters' advances,
// or laid out once per shape of text, once for the columns' widths. Each row takes its own
// height, never a taller one's. With every row of one height the list lays out at once
// however long it is (a jump to its end asks no row's height). A row taller than the list
// makes it scroll by pixels.
class FittedRows : public QStyledItemDelegate {
public:
    explicit FittedRows(QTreeView *view);

    // The room beside each column's text, for a fit of the columns to come.
    void startFit(std::vector<int> beside);
    // What a row takes beyond its lines of text.
    int padding() const { return m_padding; }
    // A row's height at the columns' widths now, laid out.
    int measuredHeight(int row) const;
    // Every row's height at the columns' widths now, the rows from `first` to `end` laid
    // out, in a list that shows its rows in `shown` pixels. The view's layout is the caller's.
    void fitHeights(int first, int end, int shown);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int rowHeight(int row) const;
    // Every row's height measured anew after the events in hand, at the columns' widths
    // then: columns a person resized, rows in a new order.
    void fitHeightsSoon();
    int room(int col) const;
    QString shownText(const QModelIndex &index) const;
    // Rows whose texts changed, measured at once.
    void rowsChanged(int first, int last);

    QTreeView *m_view;
    std::vector<int> m_beside;
    int m_padding = 0;
    int m_oneLine = 0; // a row of one line
    int m_shared = 0;  // the height every row takes; 0 where they differ
    // Each row's height at the fitted widths; 0 where not known yet.
    mutable std::vector<int> m_heights;
    mutable bool m_fitPending = false;
};

} // namespace tq
