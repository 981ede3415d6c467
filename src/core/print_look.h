#pragma once

#include "core/font_settings.h"
#include "core/gas_slots.h"

#include <QtGlobal>

#include <array>

namespace tq {

// How the settings make a printout look, handed to the print job by its owner instead of
// being read from the program's variables.
struct PrintLook {
    std::array<qint32, kGasSlots> GraphColors{}; // a gas's trend line (red in the low byte)
    FontSettings DisplayFont; // the printed graph's lettering (made bold) and the printer choice
    std::array<float, 2> PrintWidths{}; // pen widths of the trend lines and of the scale
};

} // namespace tq
