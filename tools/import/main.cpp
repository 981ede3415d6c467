// tq6200-import [IMAGE]: imports a flash-image file (default TQ6200.DAT) into the log
// database of the current folder, which it takes as the program folder, and prints one
// line per import. Exit status 0 when every import was complete or found no data, 1 when
// any failed or a termination signal (SIGINT, SIGTERM, SIGHUP) stopped it, 2 when it could
// not start. A stopped run finishes the log it is storing, prints the imports done and
// leaves the rest for the next run, which skips what is stored already; the import it stopped
// in is told as "<family>: stopped, N of M logs stored".

#include "core/instrument/clsInstrument.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "core/settings_file.h"
#include "import/database_opening.h"
#include "import/import_pipeline.h"
#include "import/termination_signals.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <memory>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitNotStarted = 2;

// The reason for the user, then the system's own text of it.
int notStarted(const QString &why, const QString &detail = {}) {
    QTextStream err(stderr);
    err << "tq6200-import: " << QString(why).replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        << Qt::endl;
    if (!detail.isEmpty())
        err << "tq6200-import: " << detail << Qt::endl;
    return kExitNotStarted;
}

// Stops the imports when a termination signal arrived; the tool runs no event loop, so the
// run asks for it between logs.
class SignalStop final : public tq::ImportObserver {
public:
    bool stopRequested() override { return tq::TerminationSignals::Requested(); }
};

} // namespace

int main(int argc, char **argv) {
    tq::IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    const tq::TerminationSignals termination;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 2)
        return notStarted(QStringLiteral("usage: tq6200-import [IMAGE]"));
    const QString image = arguments.size() == 2 ? arguments[1] : QStringLiteral("TQ6200.DAT");

    tq::ProgramState &g = tq::Globals();
    tq::SetStartupValues(g, QDir::currentPath());
    tq::LoadSettings();

    if (const QString refusal = tq::CheckImageFile(image); !refusal.isEmpty())
        return notStarted(refusal);

    tq::DatabaseOpening opening;
    const tq::LockDatabaseResult locked = opening.Open(g.DataLocation, g.AppFolder);
    g.DataFolder = locked.dataFolder;
    g.DatabasePath = locked.databasePath;
    if (locked.state != tq::DatabaseLock::State::Locked)
        return notStarted(locked.message, locked.detail);
    if (locked.databaseProblemMessage != 0)
        return notStarted(locked.databaseProblem, locked.detail);

    // No detector is connected: every log gets a cleared instrument.
    const auto instrument = std::make_shared<tq::clsInstrument>();
    instrument->ClearDatas();
    SignalStop stop;
    const tq::ImportRun run =
        tq::RunImports(image, instrument, tq::ProgramStoreContext(), tq::ReadImageFile, &stop);
    // Failed or stopped imports too end as planned from here: each took back what it wrote.
    opening.EndCleanly();
    if (!run.refusal.isEmpty())
        return notStarted(run.refusal);

    QTextStream out(stdout);
    QTextStream err(stderr);
    qsizetype finished = 0;
    for (const tq::ImportOutcome &outcome : run.outcomes) {
        if (outcome.stopped)
            out << outcome.name << ": stopped, " << outcome.storedLogs << " of " << outcome.logs
                << " logs stored" << Qt::endl;
        else
            out << outcome.name << ": " << tq::ImportResultText(outcome.result) << Qt::endl;
        finished += outcome.stopped ? 0 : 1;
        for (const QString &error : outcome.errors)
            err << outcome.name << ": " << error << Qt::endl;
        if (outcome.readFailed && outcome.errors.isEmpty())
            err << outcome.name << ": its area of the image could not be read through"
                << (outcome.failLine.isEmpty() ? QString()
                                               : QStringLiteral(": ") + outcome.failLine)
                << Qt::endl;
    }
    if (!run.storeFailure.isEmpty())
        err << "tq6200-import: " << tq::LoadMessage(30025, {run.storeFailure}).replace("\r\n", " ")
            << Qt::endl
            << "tq6200-import: " << run.storeFailureDetail << Qt::endl;
    if (run.stopped)
        err << "tq6200-import: stopped by a signal after " << finished << " of "
            << tq::StandardImports().size() << " imports" << Qt::endl;
    return run.EveryImportSucceeded() ? 0 : kExitFailed;
}
