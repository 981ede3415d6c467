/*
 * Turns a grid's cell texts into a list of strings that tests can compare in one assertion.
 */
#pragma once

#include "widgets/flex_grid.h"

#include <QStringList>

namespace tq::test {

// The grid's rows, cells joined by "|".
inline QStringList GridRows(const FlexGrid &grid) {
    QStringList rows;
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.Cols(); ++c)
            cells << grid.TextMatrix(r, c);
        // Empty cells still leave their separator, so a three-column row with no text becomes
        // "||".
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace tq::test
