#pragma once

#include "export/export_text.h"

#include <QString>

#include <functional>

namespace tq {

class uclVtmGraph;

// The window that runs an export, as the command needs it: the log on view and how it is
// shown. The Data View page and the data view window each describe themselves this way.
struct ExportSource {
    std::optional<LogType> logType; // none: no log on view
    qint64 seqNo = 0; // the Log_Head key of the log (event lists read their rows by it)
    // The store the log is kept in: event lists read their rows from its database, and
    // the first export is proposed in its program folder.
    StoreContext store;
    ExportLogs logs; // the loaded log objects
    // The Graph option is on. A bar-hole trend is still exported as a table.
    bool graphView = false;
    // The graph on view: its picture is saved in graph mode; after the command it is
    // redrawn and takes the focus when it is visible. May be nullptr.
    uclVtmGraph *graph = nullptr;
    bool debugMode = false;
};

// What a table export of `source` asks for with the Save As filter entry `filterIndex`
// (2: tab-separated, any other: comma-separated).
ExportRequest TableRequestOf(const ExportSource &source, qint32 filterIndex);

// What the calling window does while a table file is being written. The main window shows
// the hourglass and its progress window as writing an export file; the data view window
// does nothing. Once started, `ended` runs on every path, before any
// failure box. `stopRequested` (may be empty) is asked before the file is begun and whenever
// the writing lets the event loop run: true (the window is closing) stops it, and the file
// stays as it was.
struct ExportHooks {
    std::function<void()> started{};
    std::function<void()> ended{};
    std::function<bool()> stopRequested{};
};

enum class ExportOutcome {
    Canceled, // the Save As dialog was canceled
    Declined, // "No" to the overwrite question
    Written,
    Failed, // message 30101 was shown
    // stopRequested before the file was begun or while the table was written: the file is as
    // before, nothing told
    Stopped,
};

// The Export command of a window that shows a stored log. The window keeps one for its
// lifetime: it remembers the last exported file and the dialog's last filter entry.
//
// A log that cannot be written whole (RequireWritableLog: its trend file missing or
// damaged, a code that does not fit its field) fails at once with 30101, asking for no
// file. Otherwise the command proposes a name from the last export, asks for the file with the
// view's filter (entry 1 preselected) and, for an existing file, whether to overwrite it (5307
// titled 5308). A table is written line by line (a tab separator for entry 2, a comma
// otherwise; entry 4 puts units in a column of their own), the graph as a 24-bit bitmap.
// Either goes into a temporary file that replaces the old file only when complete, so a
// failure keeps the old file; a failure shows 30101 with the file and the reason. While a
// table is written the command lets the event loop run, without user input, at most every
// 50 ms. The chooser and the boxes are opened without waiting for them, so a download that
// runs meanwhile goes on while they are open.
class ExportCommand {
public:
    explicit ExportCommand(ExportHooks hooks = {}) : m_hooks(std::move(hooks)) {}

    // Starts the export; `ended` (may be empty) runs with its outcome once the last question
    // was answered and the file written, after the graph was redrawn. The command and the
    // log objects of `source` must live until then.
    void Run(const ExportSource &source, std::function<void(ExportOutcome)> ended = {});

    // The full name of the file that the last successful export wrote; empty before.
    const QString &LastExportFile() const { return m_lastExportFile; }
    // The 1-based filter entry chosen in the last Save As dialog.
    qint32 FilterIndex() const { return m_filterIndex; }

private:
    // The file chosen (and its replacement agreed): written, and the outcome returned.
    ExportOutcome write(const ExportSource &source, const QString &path);
    void writeTable(const ExportSource &source, const QString &path);

    ExportHooks m_hooks;
    QString m_lastExportFile;
    qint32 m_filterIndex = 1;
};

} // namespace tq
