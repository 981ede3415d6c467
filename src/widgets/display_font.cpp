/*
 * Turns the settings' display font into a screen font and back. DisplayQFont builds it on the
 * application's font, and ApplyDisplayFont merges it into each control and indents labels by
 * ItalicLean. FontSettingsOf and FontCaption read a chosen font back.
 */
#include "widgets/display_font.h"

#include "widgets/font_copy.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>

#include <cmath>

namespace tq {

QFont DisplayQFont(const FontSettings &settings) {
    QFont font = QApplication::font();
    if (!settings.Name.isEmpty())
        font.setFamily(settings.Name);
    // A size of zero or less keeps the application font's size.
    if (settings.Size > 0)
        font.setPointSizeF(settings.Size);
    font.setBold(settings.Bold);
    font.setItalic(settings.Italic);
    return PlainDisplayFont(font);
}

// For example, a descent of 4 pixels gives ceil(4 × 0.21) = 1 pixel of lean.
int ItalicLean(const QFont &font) {
    if (!font.italic())
        return 0;
    // About 12 degrees over the part of a letter below the baseline.
    return int(std::ceil(QFontMetricsF(font).descent() * 0.21));
}

void ApplyDisplayFont(QWidget &window, const FontSettings &settings) {
    const QFont display = DisplayQFont(settings);
    for (QWidget *control : window.findChildren<QWidget *>()) {
        QFont font = control->font();
        CopyFont(font, display);
        control->setFont(font);
        // A label's text starts at its edge, where the lean of italic letters would be cut.
        if (auto *label = qobject_cast<QLabel *>(control)) {
            const int lean = ItalicLean(font);
            // -1 hands the label back the style's default indent once the font is upright.
            label->setIndent(lean > 0 ? lean : -1);
        }
    }
}

FontSettings FontSettingsOf(const QFont &font, const FontSettings &preset) {
    FontSettings settings = preset;
    settings.Name = font.family();
    settings.Size = float(font.pointSizeF());
    settings.Bold = font.bold();
    settings.Italic = font.italic();
    return settings;
}

QFont PlainDisplayFont(QFont font) {
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QString FontCaption(const QFont &font) {
    // Format 'g' with 7 significant digits drops trailing zeros, so 10.5 prints as "10.5" and 9.0
    // as "9".
    return font.family() + QLatin1Char('(') + QString::number(font.pointSizeF(), 'g', 7) +
           QLatin1Char(')');
}

} // namespace tq
