#pragma once

#include <QtGlobal>

namespace tq {

// What the main window is busy with, handed to its progress window as it is made: it decides
// the window's title, text and Cancel button.
enum class BusyState : qint32 {
    Idle = 0,
    LoggerDownload = 1, // also the dump-list download of the Set page
    ZeroCalibration = 3,
    SpanCalibration = 4,
    CompleteDownload = 5,
    AutomaticMode = 6,
    WritingExport = 8,
};

} // namespace tq
