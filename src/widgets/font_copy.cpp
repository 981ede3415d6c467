/*
 * Copies a chosen set of font attributes from one QFont to another, one setter at a time.
 */
#include "widgets/font_copy.h"

#include <QFont>

namespace tq {

void CopyFont(QFont &target, const QFont &source) {
    target.setBold(source.bold());
    target.setItalic(source.italic());
    target.setFamily(source.family());
    // A font sized in pixels reports a point size of -1, so its pixel size is copied instead.
    if (source.pointSizeF() > 0)
        target.setPointSizeF(source.pointSizeF());
    else
        target.setPixelSize(source.pixelSize());
    target.setStrikeOut(source.strikeOut());
    target.setUnderline(source.underline());
    target.setWeight(source.weight());
}

} // namespace tq
