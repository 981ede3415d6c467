#pragma once

namespace tq {

// The page frames fraMenu, one per page of the window.
enum class Page {
    Download,
    InstrumentInformation,
    Data,
    DataView, // reached from the Data page; no menu button of its own
    LastCalibration,
    Set,
    Count
};

// The menu buttons cmdInst: one per page but the Data View page, and Exit.
enum class MenuButton { Download, InstrumentInformation, Data, LastCalibration, Set, Exit, Count };

} // namespace tq
