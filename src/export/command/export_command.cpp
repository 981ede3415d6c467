#include "export/command/export_command.h"

#include "core/errors.h"
#include "core/messages.h"
#include "core/safe_file.h"
#include "export/command/export_naming.h"
#include "export/command/graph_bitmap.h"
#include "export/export_sink.h"
#include "export/log_checks.h"
#include "graph/uclVtmGraph.h"
#include "link/told_failure.h"
#include "widgets/dialogs.h"
#include "widgets/user_input_hold.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace tq {

namespace {

constexpr qint64 kYieldEveryMs = 50;

// Hands each line on and, once 50 ms have passed since it last did, lets the event loop
// run (paints, timers); the user's input is dropped meanwhile (UserInputHold): no click can
// reload the log being written or start a second export.
class YieldingSink : public ExportSink {
public:
    explicit YieldingSink(ExportSink &inner) : m_inner(inner) { m_clock.start(); }
    void writeLine(const QString &line) override {
        m_inner.writeLine(line);
        if (m_clock.hasExpired(kYieldEveryMs)) {
            QCoreApplication::processEvents();
            m_clock.restart();
        }
    }

private:
    ExportSink &m_inner;
    QElapsedTimer m_clock;
    UserInputHold m_inputHold;
};

// The calling window's writing state, from construction to destruction.
class Writing {
public:
    explicit Writing(const ExportHooks &hooks) : m_hooks(hooks) {
        if (m_hooks.started)
            m_hooks.started();
    }
    ~Writing() {
        if (m_hooks.ended)
            m_hooks.ended();
    }
    Writing(const Writing &) = delete;
    Writing &operator=(const Writing &) = delete;

private:
    const ExportHooks &m_hooks;
};

// The box of a failed export: the reason in words, the program's or the system's own text in
// the serial log. `file` goes before the reason when one was chosen.
void showFailure(const std::exception &error, const StoreContext &store, const QString &file = {}) {
    QString reason = ToldFailure(error, 30029, store.AppFolder);
    if (!file.isEmpty())
        reason = file + QStringLiteral(": ") + reason;
    ShowMessage({30101, LoadMessage(30101, {reason}), LoadMessage(5158), BoxIcon::Critical,
                 BoxButtons::Ok});
}

void saveBitmap(const uclVtmGraph *graph, const QString &path) {
    if (!graph)
        throw TqError(ErrorKind::MissingResource, QStringLiteral("no graph is shown"));
    const QImage image = GraphBitmapImage(*graph);
    WriteWholeFile(path, [&](QIODevice &device) { WriteBitmap(image, device); });
}

} // namespace

ExportOutcome ExportCommand::Run(const ExportSource &source) {
    // A log that cannot be written whole fails before any file is asked for.
    try {
        RequireWritableLog(source.logType, source.logs.interval, source.logs.alarm,
                           source.logs.snapshot);
    } catch (const std::exception &error) {
        showFailure(error, source.store);
        if (source.graph)
            source.graph->RedrawShown();
        return ExportOutcome::Failed;
    }
    const bool bitmap = source.graphView && source.logType != LogType::BarHoleTrend;
    FileChoice choice;
    choice.folder = ProposedExportName(m_lastExportFile, source.store.AppFolder, bitmap);
    choice.filter = ChooserFilter(LoadMessage(ExportFilterMessage(source.logType, bitmap)));
    choice.filterIndex = 1;
    const ChosenFile chosen = CurrentDialogs().ChooseSaveFile(choice);
    if (chosen.path.isEmpty())
        return ExportOutcome::Canceled;
    m_filterIndex = chosen.filterIndex;

    ExportOutcome outcome = ExportOutcome::Written;
    const QFileInfo target(chosen.path);
    if (target.exists() && !target.isDir() && !OverwriteConfirmed()) {
        outcome = ExportOutcome::Declined;
    } else {
        try {
            if (bitmap)
                saveBitmap(source.graph, chosen.path);
            else
                writeTable(source, chosen.path);
            m_lastExportFile = chosen.path;
        } catch (const std::exception &error) {
            outcome = ExportOutcome::Failed;
            showFailure(error, source.store, QDir::toNativeSeparators(chosen.path));
        }
    }
    if (source.graph)
        source.graph->RedrawShown();
    return outcome;
}

void ExportCommand::writeTable(const ExportSource &source, const QString &path) {
    ExportRequest request;
    request.logType = source.logType;
    request.seqNo = source.seqNo;
    request.store = source.store;
    request.logs = source.logs;
    request.separator = m_filterIndex == 2 ? QStringLiteral("\t") : QStringLiteral(",");
    request.filterIndex = m_filterIndex;
    request.debugMode = source.debugMode;
    const Writing writing(m_hooks);
    WriteWholeFile(path, [&](QIODevice &device) {
        DeviceSink file(device);
        YieldingSink sink(file);
        WriteExportFile(request, sink);
    });
}

} // namespace tq
