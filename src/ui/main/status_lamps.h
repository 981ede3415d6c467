#pragma once

namespace tq {

// The Download page's status lamps shpStatus, which the download flow paints without knowing
// the page.
enum class Lamp {
    SerialPort,
    Connect,
    Spare1, // the two spare lamps stay hidden
    Spare2,
    Count
};

} // namespace tq
