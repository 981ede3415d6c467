#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace tq {

// A control's text color (a check box's caption in its curve's color).
inline void SetForeColor(QWidget &control, const QColor &color) {
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, color);
    control.setPalette(palette);
}

} // namespace tq
