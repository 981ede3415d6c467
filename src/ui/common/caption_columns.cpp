/*
 * Fits frames laid out in twips to their font. A caption column is made as wide as its widest
 * caption and the values are moved right of it. Rows grow to what their controls need, pushing the
 * rows below and the frame down.
 */
#include "ui/common/caption_columns.h"

#include "widgets/twips.h"

#include <QWidget>

#include <algorithm>
#include <map>

namespace tq {

int CaptionColumnWidth(std::initializer_list<QWidget *> captions) {
    int width = 0;
    for (QWidget *caption : captions)
        width = std::max({width, caption->width(), caption->sizeHint().width()});
    return width;
}

void FitCaptionColumns(QWidget *frame, std::initializer_list<QWidget *> captions,
                       std::initializer_list<QWidget *> values, int designValueLeft) {
    const int width = CaptionColumnWidth(captions);
    int left = designValueLeft;
    for (QWidget *caption : captions) {
        caption->resize(width, caption->height());
        // Values start at least 60 twips right of every caption's right edge, so one caption
        // further right moves all values.
        left = std::max(left, caption->x() + width + TwipsToPixelsX(60));
    }
    int right = frame->width();
    for (QWidget *value : values) {
        value->move(left, value->y());
        // The frame only widens; right() is the last pixel, hence plus one.
        right = std::max(right, value->geometry().right() + 1);
    }
    frame->resize(right, frame->height());
}

namespace {

// The height, in pixels, a control needs for its caption or text at its width.
int neededHeight(const QWidget *control) {
    return control->hasHeightForWidth() ? control->heightForWidth(control->width())
                                        : control->sizeHint().height();
}

} // namespace

void FitRowHeights(QWidget *frame, double frameHeight,
                   const std::vector<DesignedControl> &controls) {
    std::map<double, double> growth; // twips, by design top
    for (const DesignedControl &c : controls) {
        const double height = std::max(c.height, double(PixelsToTwipsY(neededHeight(c.control))));
        c.control->resize(c.control->width(), TwipsToPixelsY(height));
        // A hidden control still enters its row, with no growth, so it is moved but adds no room.
        double &grown = growth[c.top];
        if (!c.control->isHidden())
            grown = std::max(grown, height - c.height);
    }
    for (const DesignedControl &c : controls) {
        double shift = 0;
        // The map is ordered by top, so only rows above count: rows at 0 and 300 twips grown by 60
        // and 30 shift a control at 600 by 90.
        for (auto row = growth.begin(); row != growth.end() && row->first < c.top; ++row)
            shift += row->second;
        c.control->move(c.control->x(), TwipsToPixelsY(c.top + shift));
    }
    double total = 0;
    for (const auto &[top, grown] : growth)
        total += grown;
    frame->resize(frame->width(), TwipsToPixelsY(frameHeight + total));
}

} // namespace tq
