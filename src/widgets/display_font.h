#pragma once

#include "core/font_settings.h"

#include <QFont>
#include <QString>

class QWidget;

namespace tq {

// The display font of the settings as a font of the screen (an empty name is the
// application's font family).
QFont DisplayQFont(const FontSettings &settings);

// Copies the settings' display font into every control of a window (what a window does
// when it is loaded). Labels keep clear of their edge what an italic font leans out.
void ApplyDisplayFont(QWidget &window, const FontSettings &settings);
// How far, in pixels, an italic font's letters may lean out of their advance; 0 upright.
int ItalicLean(const QFont &font);

// Name, size, bold and italic of a font shown or chosen, as the settings file keeps them,
// with the underline of `preset`: no window shows an underline and the chooser offers none,
// so the underline the settings held comes back unchanged.
FontSettings FontSettingsOf(const QFont &font, const FontSettings &preset);

// The font without underline and strikeout. Every control takes the display font, and an
// underlined one cuts through the descenders of every caption and grid cell; so it is
// neither chosen nor shown (a settings file's underline is only kept).
QFont PlainDisplayFont(QFont font);

// The font button's caption: the name, "(", the size without trailing zeros, ")" as in
// Arial(9) or Arial(10.5).
QString FontCaption(const QFont &font);

} // namespace tq
