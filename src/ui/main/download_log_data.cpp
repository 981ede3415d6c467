// The logger download: the flash image into the dump file, then the seven imports through
// the same pipeline the import tool runs, with their lines on the screen and in the log.
#include "core/errors.h"
#include "core/instrument/clsInstrument.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "import/import_pipeline.h"
#include "link/serial_log.h"
#include "link/told_failure.h"
#include "link/uclPvif.h"
#include "ui/main/busy_state.h"
#include "ui/main/download_commands.h"
#include "ui/main/import_lines.h"
#include "ui/main/serial_log_files.h"
#include "widgets/dialogs.h"
#include "widgets/user_input_hold.h"

#include <QCoreApplication>
#include <QDir>

namespace tq {

namespace {

inline const QString kOneMoreTime = QStringLiteral("One more time !");

// The import lines of the main window, which also marks the log tree stale and keeps the
// serial log of an import that met a decoding error.
class WindowImportLines final : public ImportLineWriter {
public:
    explicit WindowImportLines(DownloadCommands &commands)
        : ImportLineWriter({commands.hooks().addCommLogLine,
                            [&commands](const QString &text) { commands.link().AddLog(text); },
                            [&commands] { return commands.link().Cancel(); },
                            [] { return Now(); }}),
          m_commands(commands) {}

    // The event loop runs only in the readings' progress calls: a termination signal is
    // asked for directly.
    bool stopRequested() override { return m_commands.hooks().windowClosing(); }
    // The window paints and the link's timers run while the interval-trend ring is read;
    // the user's clicks are dropped meanwhile (m_inputHold).
    void readingProgress() override { QCoreApplication::processEvents(); }

    void importFinished(const ImportOutcome &outcome) override {
        ImportLineWriter::importFinished(outcome);
        const ImportLineIds &ids = ImportLinesOf(outcome.family);
        // Every family stores logs that the tree shows, calibration histories and power
        // events too.
        m_commands.hooks().markLogTreeStale();
        if (ids.savesErrorLog && outcome.logErrorSeen)
            keepSerialLog();
    }

private:
    void keepSerialLog() {
        try {
            SaveErrorLog(Globals().AppFolder, Now());
        } catch (const TqError &e) {
            m_commands.link().AddLog(e.message());
        }
    }

    DownloadCommands &m_commands;
    // No button of the window, nor a page's, runs inside the import: nothing can read or
    // delete logs while its batch is open, or start a second command.
    UserInputHold m_inputHold;
};

// A failure that stops the run, on the screen in red and in the serial log.
void ReportFailure(DownloadCommands &commands, const QString &text) {
    commands.hooks().addCommLogLine(text, kLogRed);
    commands.link().AddLog(text);
}

// The seven imports on the dump file; the run, for whether all of them succeeded.
ImportRun ImportDumpFile(DownloadCommands &commands, const clsInstrument &linkInstrument) {
    WindowImportLines lines(commands);
    // The logs take a copy of the detector's identity as it was read.
    const auto instrument = std::make_shared<clsInstrument>(linkInstrument);
    const ImageReader reader = [&commands](LogCollection &collection, const QString &path) {
        return commands.link().ReadBinDump(&collection, path);
    };
    ImportRun run =
        RunImports(commands.DumpFile(), instrument, ProgramStoreContext(), reader, &lines);
    lines.runEnded(run);
    if (!run.refusal.isEmpty())
        ReportFailure(commands, run.refusal);
    if (!run.storeFailure.isEmpty()) {
        // The reason in words on the screen; what the database said, in the serial log.
        ReportFailure(commands, run.StoreStopWords());
        commands.link().AddLog(run.storeFailureDetail);
    }
    return run;
}

// One download of the flash image into the dump file. A dump file that cannot be written
// is a failure of the download, not of the program: `failure` then says why, in words, and
// the serial log what the system said.
bool DownloadImage(uclPvif &link, const QString &dumpFile, QString &failure) {
    try {
        return Globals().CompletelyRead ? link.GetBinDump(dumpFile, 0, 1023)
                                        : link.GetFastBinDump(dumpFile);
    } catch (const TqError &e) {
        failure = LoadMessage(30030, {QDir::toNativeSeparators(dumpFile),
                                      ToldFailure(e, 30029, Globals().AppFolder)});
        link.setBinaryRetry(false);
        return false;
    }
}

} // namespace

bool DownloadCommands::DownloadLogData() {
    uclPvif &link = m_link;
    m_lastDownloadImportedAll = false;
    setState(State::Dumping);
    const auto hourglass = m_hooks.hourglass();
    if (!link.Connected()) {
        addLine(LoadMessage(5422), kLogRed);
        link.AddLog(DatedLogLine(5528, Now()));
        return false;
    }
    addLine(LoadMessage(5465), kLogGreen);
    link.AddLog(DatedLogLine(5523, Now()));
    m_hooks.showProgress(BusyState::LoggerDownload, LoadMessage(6056));
    bool downloaded = false;
    QString failure;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        downloaded = DownloadImage(link, DumpFile(), failure);
        // A stop by the user, or by a termination signal, ends the download without a
        // message of its own; a Cancel pressed as a block timed out is not read again either.
        if (downloaded || m_hooks.windowClosing() || m_hooks.progressCanceled() || link.Cancel())
            break;
        if (!link.BinaryRetry() || attempt == 2) {
            addLine(LoadMessage(5466), kLogRed);
            if (!failure.isEmpty())
                addLine(failure, kLogRed);
            if (link.DumpUnsound())
                addLine(LoadMessage(30381), kLogRed);
            break;
        }
        // A block timed out, or bytes came that no block asked for: the whole download once
        // more, once the line is in order.
        m_hooks.showProgressStatus(kOneMoreTime);
    }
    // The automatic mode's run goes on to its clear and power-off: its window stays up, so
    // that it is not taken for ended before the detector may be taken away.
    if (!m_automatic)
        m_hooks.closeProgress();
    if (downloaded) {
        setState(State::Importing);
        m_lastDownloadImportedAll = ImportDumpFile(*this, m_linkInstrument).EveryImportSucceeded();
    }
    return downloaded;
}

void DownloadCommands::cmdInportDat_Click() {
    // A run of its own: a detector that connects meanwhile is served after it.
    if (!begin(State::Importing))
        return;
    const auto hourglass = m_hooks.hourglass();
    ImportDumpFile(*this, m_linkInstrument);
    finish(State::Idle);
}

} // namespace tq
