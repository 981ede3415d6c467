#pragma once

class QGroupBox;
class QWidget;

namespace tq {

// A page frame's caption drawn on its top line, a little in from the left edge, so the
// controls placed just below the line stay clear of it (Qt draws the line under the
// caption, where the option and button rows stand).
void SetFrameCaptionStyle(QGroupBox &frame);

// How far, in twips, the ink of the frame's caption and a little air under it reach below
// `top` twips from the frame's top edge: what the rows designed to start at `top` move down
// by so that a large display font's caption stays clear of them (0 while it fits).
double CaptionOverhang(const QGroupBox &frame, double top);

// Centers `inner` in the frame, `raise` twips higher (see `center`), then moves it down by
// the overhang of the frame's caption over its first row, `firstRow` twips from its top.
void CenterUnderCaption(QWidget &inner, const QGroupBox &frame, double firstRow, double raise = 0);

// Sets a page over the whole of its frame (pw by ph twips), moved down by the overhang of
// the frame's caption over the page's first row at `top`; gives the page's height, in
// twips, to lay it out in.
double PlaceUnderCaption(QWidget &page, double pw, double ph, double top);

} // namespace tq
