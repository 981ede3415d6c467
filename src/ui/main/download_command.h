#pragma once

namespace tq {

// The Download page's command buttons cmdDown, which the download flow runs without knowing
// the page.
enum class DownCommand {
    CompleteDownload,
    InstrumentInformation,
    DownloadLoggerData,
    ClearLoggerData,
    PowerOff,
    InstrumentGetAndSave, // hidden: its click only checks the clock
    Count
};

} // namespace tq
