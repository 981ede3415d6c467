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

} // namespace tq
