#include "widgets/cell_room.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace tq {

int RoomBesideText(const QAbstractItemView &view, const QIcon &icon) {
    const QStyle &style = *view.style();
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("x"); // the text's place, not its width
    // A view without an icon size of its own shows its icons at the style's small size.
    const int small = style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(small, small);
    if (!icon.isNull()) {
        option.icon = icon;
        option.features |= QStyleOptionViewItem::HasDecoration;
    }
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.rect = QRect(0, 0, 1000, 2 * view.fontMetrics().height());
    // Where the text starts; the delegate draws it a margin in from either side.
    const int start = style.subElementRect(QStyle::SE_ItemViewItemText, &option, &view).left();
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const auto *table = qobject_cast<const QTableView *>(&view);
    const int gridLine = table && table->showGrid() ? 1 : 0;
    return start + 2 * margin + gridLine;
}

int RoomBesideText(const QAbstractItemView &view) {
    return RoomBesideText(view, QIcon());
}

} // namespace tq
