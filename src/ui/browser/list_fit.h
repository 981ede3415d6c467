#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QTreeWidget;

namespace tq {

// A list cell's or heading's text as listed, kept beside the text the cell shows with the
// line breaks and break marks that fitting the columns may add.
inline constexpr int kListPlainTextRole = Qt::UserRole + 1;

// What a list column needs, in pixels with the room beside its text.
struct ListColumnNeeds {
    int oneLine = 0; // the heading and every text measured on one line
    int least = 0;   // texts broken where they may, in no more lines than a row may take
};

// The widths of a list's columns in `room` pixels, from `shares` (pixels, summing to
// about the room). Where every text fits on one line the shares are moved towards what
// the texts need. Otherwise the first column, whose name tells one row from the next,
// keeps its texts on one line while the others break; where that cannot be, the others
// take their least and the first the rest, never less than its own least. Where even the
// leasts exceed the room, the columns take them and the list scrolls sideways.
std::vector<int> ListColumnWidths(int room, const std::vector<int> &shares,
                                  const std::vector<ListColumnNeeds> &needs);

// The text a list cell shows for `text`: a dash placeholder may break between its dashes
// and, with `anywhere`, the text between any two characters that are not blanks. The
// marks show nothing.
QString BreakableListText(const QString &text, bool anywhere);

// Makes the list's rows as high as the most lines a cell of theirs takes at its column's
// width (FittedRows), and draws Japanese words whole.
void UseFittedRows(QTreeWidget &list);

// Fits the columns of a list with fitted rows to its width, from the rows in view and
// after them up to a hundred (each column holds texts of one form) and the rows that hold
// each column's longest text: every text on one line and the headings on one line where
// the room holds them, else the headings on two lines and the rows as ListColumnWidths
// breaks them, no row in more lines than a third of what the list shows, or else a half,
// or else all. The texts of the first `breakAtOnce` columns break as their cells let them;
// those of the columns after them keep their words unless that leaves fewer rows in view.
// A vertical scroll bar that the rows will bring keeps its width. Every row's height is
// then known at these widths; a row taller than the list makes it scroll by pixels.
void FitListColumns(QTreeWidget &list, const QStringList &headings,
                    const std::vector<double> &shares, int breakAtOnce);

} // namespace tq
