#pragma once

#include "core/date.h"
#include "core/log_collection.h"
#include "import/import_pipeline.h"
#include "ui/main/window_colors.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace tq {

// What one family's import reports, as message ids; 0 where it has no such line.
struct ImportLineIds {
    enum class SerialLines {
        Messages,     // the Log start/finished/fail heading/failed messages
        SnapshotText, // two fixed texts, and nothing on a failure
        None,
    };

    LogFamily family;
    // Screen lines.
    int start = 0;
    int storing = 0;
    int complete = 0;
    int failed = 0;
    int noData = 0;
    // Serial-log lines.
    SerialLines serial = SerialLines::None;
    int logStart = 0;
    int logFinished = 0;
    int logFailHeading = 0;
    int logFailed = 0;
    // A log whose Error flag is set after storing moves the serial log into ErrorLogs.
    bool savesErrorLog = false;

    // The calibration-history import says nothing, on the screen or in the serial log.
    bool silent() const { return start == 0; }
};

// The lines of the import of `family`.
const ImportLineIds &ImportLinesOf(LogFamily family);

// Writes each import's screen and serial-log lines as the imports run. A failed import is
// always shown as its failure, in red, followed by how many of the logs it found are stored
// and its reasons in words; one that storing stopped before it began, by its failure line
// alone. One stored but not known to be on disk
// for good is shown complete, followed by its reasons in red. The silent import tells only
// what it stored before a stop or a failure, or not known to be on disk, in lines that name
// it. Texts of the
// database or the system go to the serial log only.
class ImportLineWriter : public ImportObserver {
public:
    struct Sinks {
        std::function<void(const QString &text, const QColor &color)> screen;
        std::function<void(const QString &text)> serialLog;
        // The link's Cancel: a failed import then reads as canceled.
        std::function<bool()> canceled;
        std::function<Date()> now;
    };

    explicit ImportLineWriter(Sinks sinks);

    void importStarted(const FamilyImport &import) override;
    void storingStarted(const FamilyImport &import, qint64 count) override;
    void importFinished(const ImportOutcome &outcome) override;
    // Told once the run has ended: a run that was stopped tells what the silent import
    // stored, which its finished line does not, so no stored family goes untold.
    void runEnded(const ImportRun &run);

private:
    void finishedLines(const ImportLineIds &ids, const ImportOutcome &outcome);
    void failedLines(const ImportLineIds &ids, const ImportOutcome &outcome);
    // A line on the screen and in the serial log; the silent import's named.
    void toldLine(const ImportLineIds &ids, const QString &text, const QColor &color = kLogRed,
                  bool toSerialLog = true);

    Sinks m_sinks;
    Date m_start;
    std::optional<LogFamily> m_started; // the import whose start was told last
};

} // namespace tq
