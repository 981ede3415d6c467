#pragma once

#include <initializer_list>
#include <vector>

class QWidget;

namespace tq {

// A control of a frame's fixed arrangement, at its design top and height in twips.
struct DesignedControl {
    QWidget *control;
    double top;
    double height;
};

// The widest of the captions, at least their design width.
int CaptionColumnWidth(std::initializer_list<QWidget *> captions);

// Captions at the left of `frame`, values right of them at no less than their design left
// (pixels); the frame grows to hold the values.
void FitCaptionColumns(QWidget *frame, std::initializer_list<QWidget *> captions,
                       std::initializer_list<QWidget *> values, int designValueLeft);

// Fits a fixed arrangement of rows to its controls' font: each control as high as its
// caption or text needs (at least its design height), and each row (the controls of one
// design top) moved down by what the shown rows above it grew. The frame, of `frameHeight`
// twips by design, grows by what all rows grew. Hidden controls move but need no room.
void FitRowHeights(QWidget *frame, double frameHeight,
                   const std::vector<DesignedControl> &controls);

} // namespace tq
