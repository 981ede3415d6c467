#pragma once

class QAbstractItemView;
class QIcon;

namespace tq {

// The pixels a cell of an item view keeps beside its text: what the style puts before the
// text (an icon and its gap, where the cell shows one), the item delegate's text margin on
// each side, and the grid line of a table that draws one. A column is as wide as its text
// and this; the grids' fitter and the Data page's list measure their columns so.
int RoomBesideText(const QAbstractItemView &view, const QIcon &icon);
int RoomBesideText(const QAbstractItemView &view);

} // namespace tq
