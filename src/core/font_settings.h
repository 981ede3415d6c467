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

// The sizes, in points, that the font chooser and the settings file take: up to the largest
// at which every caption of every page and dialog still shows whole in the window at its
// smallest size, in English and in Japanese, upright and italic. A larger font cuts
// captions and, far larger, leaves no command that can be reached.
inline constexpr float kSmallestFontSize = 1;
inline constexpr float kLargestFontSize = 12;
// The size a settings file gives when its size is no number or below the smallest.
inline constexpr float kDefaultFontSize = 9;

constexpr bool FontSizeAccepted(double points) {
    return points >= kSmallestFontSize && points <= kLargestFontSize;
}

// The display font size that a settings file's size gives: a size above the largest becomes
// the largest, the nearest to the large letters the person chose that the window can show;
// one below the smallest (zero or less is no size at all) becomes the default.
constexpr float StoredFontSize(double points) {
    if (points > kLargestFontSize)
        return kLargestFontSize;
    return points >= kSmallestFontSize ? float(points) : kDefaultFontSize;
}

} // namespace tq
