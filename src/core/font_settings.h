#pragma once

#include <QString>

namespace tq {

// The display font as the settings file carries it; an empty name is the system font.
struct FontSettings {
    QString Name;
    float Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// The sizes, in points, that the font chooser takes. A stored size outside them is none a
// person chose: a huge one leaves every caption empty, the Font button among them.
inline constexpr float kSmallestFontSize = 1;
inline constexpr float kLargestFontSize = 512;
// The size a settings file gives when its size is not one of those.
inline constexpr float kDefaultFontSize = 9;

} // namespace tq
