/*
 * Lays out one row of boxes from their left edges: each box gets its fitted width, capped at the
 * next shown box's left less the gap, or at the row end.
 */
#include "ui/common/box_row.h"

#include "ui/common/control_names.h"
#include "widgets/layout_geometry.h"

#include <QWidget>

#include <algorithm>

namespace tq {

void PlaceBoxRow(const std::vector<QWidget *> &boxes, const std::vector<double> &lefts, double top,
                 double rowEnd, double gap) {
    // Boxes or lefts past the shorter vector are ignored.
    const std::size_t count = std::min(boxes.size(), lefts.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t next = i + 1;
        while (next < count && boxes[next]->isHidden())
            ++next;
        const double end = next < count ? lefts[next] : rowEnd;
        place(boxes[i], lefts[i], top, std::min(FittedWidth(boxes[i]), end - gap - lefts[i]));
    }
}

} // namespace tq
