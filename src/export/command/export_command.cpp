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

// Thrown out of the writing when the window asked it to stop.
struct WritingStopped {};

// Hands each line on and, once 50 ms have passed since it last did, lets the event loop
// run (paints, timers); the user's input is dropped meanwhile (UserInputHold): no click can
// reload the log being written or start a second export. After each turn of the loop a
// stop the window asked for throws WritingStopped.
class YieldingSink : public ExportSink {
public:
    YieldingSink(ExportSink &inner, const std::function<bool()> &stopRequested)
        : m_inner(inner), m_stopRequested(stopRequested) {
        m_clock.start();
    }
    void writeLine(const QString &line) override {
        m_inner.writeLine(line);
        if (m_clock.hasExpired(kYieldEveryMs)) {
            QCoreApplication::processEvents();
            m_clock.restart();
            if (m_stopRequested && m_stopRequested())
                throw WritingStopped();
        }
    }

private:
    ExportSink &m_inner;
    const std::function<bool()> &m_stopRequested;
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
    OpenMessage({30101, LoadMessage(30101, {reason}), LoadMessage(5158), BoxIcon::Critical,
                 BoxButtons::Ok});
}

// The graph on view is saved as a picture; a bar-hole trend is still a table.
bool savesBitmap(const ExportSource &source) {
    return source.graphView && source.logType != LogType::BarHoleTrend;
}

void saveBitmap(const uclVtmGraph *graph, const QString &path) {
    if (!graph)
        throw TqError(ErrorKind::MissingResource, QStringLiteral("no graph is shown"));
    const QImage image = GraphBitmapImage(*graph);
    WriteWholeFile(path, [&](QIODevice &device) { WriteBitmap(image, device); });
}

} // namespace

void ExportCommand::Run(const ExportSource &source, std::function<void(ExportOutcome)> ended) {
    const auto end = [source, ended](ExportOutcome outcome) {
        if (source.graph)
            source.graph->RedrawShown();
        if (ended)
            ended(outcome);
    };
    // A log that cannot be written whole fails before any file is asked for.
    try {
        RequireWritableLog(source.logType, source.logs.interval, source.logs.alarm,
                           source.logs.snapshot);
    } catch (const std::exception &error) {
        showFailure(error, source.store);
        end(ExportOutcome::Failed);
        return;
    }
    const bool bitmap = savesBitmap(source);
    FileChoice choice;
    choice.folder = ProposedExportName(m_lastExportFile, source.store.AppFolder, bitmap);
    choice.filter = ChooserFilter(LoadMessage(ExportFilterMessage(source.logType, bitmap)));
    choice.filterIndex = 1;
    CurrentDialogs().OpenSaveFile(choice, [this, source, end](const ChosenFile &chosen) {
        if (chosen.path.isEmpty()) {
            end(ExportOutcome::Canceled);
            return;
        }
        m_filterIndex = chosen.filterIndex;
        const QFileInfo target(chosen.path);
        if (!target.exists() || target.isDir()) {
            end(write(source, chosen.path));
            return;
        }
        AskOverwrite([this, source, end, path = chosen.path](bool replace) {
            end(replace ? write(source, path) : ExportOutcome::Declined);
        });
    });
}

ExportOutcome ExportCommand::write(const ExportSource &source, const QString &path) {
    // The answer that asks for the file comes from the event loop, after the dialog closed:
    // the window may have begun to close in between.
    if (m_hooks.stopRequested && m_hooks.stopRequested())
        return ExportOutcome::Stopped;
    try {
        if (savesBitmap(source))
            saveBitmap(source.graph, path);
        else
            writeTable(source, path);
        m_lastExportFile = path;
        return ExportOutcome::Written;
    } catch (const WritingStopped &) {
        return ExportOutcome::Stopped;
    } catch (const std::exception &error) {
        showFailure(error, source.store, QDir::toNativeSeparators(path));
        return ExportOutcome::Failed;
    }
}

ExportRequest TableRequestOf(const ExportSource &source, qint32 filterIndex) {
    ExportRequest request;
    request.logType = source.logType;
    request.seqNo = source.seqNo;
    request.store = source.store;
    request.logs = source.logs;
    request.separator = filterIndex == 2 ? QStringLiteral("\t") : QStringLiteral(",");
    request.filterIndex = filterIndex;
    request.debugMode = source.debugMode;
    return request;
}

void ExportCommand::writeTable(const ExportSource &source, const QString &path) {
    const ExportRequest request = TableRequestOf(source, m_filterIndex);
    const Writing writing(m_hooks);
    WriteWholeFile(path, [&](QIODevice &device) {
        DeviceSink file(device);
        YieldingSink sink(file, m_hooks.stopRequested);
        WriteExportFile(request, sink);
    });
}

} // namespace tq
