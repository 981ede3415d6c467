#pragma once

#include <optional>

class QWidget;

namespace tq {

// A control's geometry in twips, read back from what it took.
double L(const QWidget *w);
double T(const QWidget *w);
double W(const QWidget *w);
double H(const QWidget *w);
double R(const QWidget *w); // right edge
double B(const QWidget *w); // bottom edge

// A size a rule leaves as it is.
inline const std::optional<double> keep;

// Moves and sizes a control, all in twips; a size left out stays.
void place(QWidget *w, double left, double top, std::optional<double> width = keep,
           std::optional<double> height = keep);

// The controls of an array one below the other: each after the first `gap` twips below the
// one before it, at the first one's left and in its size. The first stays where it is.
template <typename Controls> void PlaceBelowFirst(const Controls &controls, double gap) {
    const QWidget *first = *controls.begin();
    const QWidget *previous = first;
    for (QWidget *control : controls) {
        if (control == first)
            continue;
        place(control, L(first), B(previous) + gap, W(first), H(first));
        previous = control;
    }
}

// The controls of an array side by side: each after the first `gap` twips right of the one
// before it, level with the first one and as wide. The first stays where it is.
template <typename Controls> void PlaceBesideFirst(const Controls &controls, double gap) {
    const QWidget *first = *controls.begin();
    const QWidget *previous = first;
    for (QWidget *control : controls) {
        if (control == first)
            continue;
        place(control, R(previous) + gap, T(first), W(first));
        previous = control;
    }
}

// A window in the middle of the primary screen (left alone without a screen).
void CenterOnScreen(QWidget &window);

// The inner frame in the middle of its container, `raise` twips higher.
void center(QWidget *inner, const QWidget *outer, double raise = 0);

} // namespace tq
