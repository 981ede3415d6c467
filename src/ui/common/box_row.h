#pragma once

#include <vector>

class QWidget;

namespace tq {

// Places the boxes of one row at their left edges and `top` (twips), each as wide as its
// caption needs, up to `gap` before the next shown box of the row or, after the last, before
// `rowEnd`: a box whose neighbors are hidden takes their room.
void PlaceBoxRow(const std::vector<QWidget *> &boxes, const std::vector<double> &lefts, double top,
                 double rowEnd, double gap);

} // namespace tq
