// tq6200-import [IMAGE]: imports a flash-image file (default TQ6200.DAT) into the log
// database of the current folder, which it takes as the program folder, and prints one
// line per import. Exit status 0 when every import was complete or found no data, 1 when
// any failed or a termination signal (SIGINT, SIGTERM, SIGHUP) stopped it, 2 when it could
// not start. A stopped run finishes the log it is storing, prints the imports done and
// leaves the rest for the next run, which skips what is stored already; the import it stopped
// in is told as "<family>: stopped, N of M logs stored", a failed one as "<family>: failed,
// N of M logs stored" ("failed, nothing stored" when it found or read no log), those words in
// the user's language. Why, on the standard error, is in words of the user's language, never
// what the database or the system said.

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

// Words of the message table on one line.
QString oneLine(QString words) {
    return words.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

// The reason for the user.
int notStarted(const QString &why) {
    QTextStream(stderr) << "tq6200-import: " << oneLine(why) << Qt::endl;
    return kExitNotStarted;
}

// How an import ended; a stopped or failed one with how many of its logs are stored, in the
// user's language.
QString resultLine(const tq::ImportOutcome &outcome) {
    const QString stored = QString::number(outcome.storedLogs);
    const QString logs = QString::number(outcome.logs);
    if (outcome.stopped)
        return tq::LoadMessage(30093, {stored, logs});
    if (outcome.result != tq::ImportResult::Failed)
        return tq::ImportResultText(outcome.result);
    return outcome.logs > 0 ? tq::LoadMessage(30092, {stored, logs}) : tq::LoadMessage(30094);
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
        return notStarted(locked.message);
    if (locked.databaseProblemMessage != 0)
        return notStarted(locked.databaseProblem);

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
        out << outcome.name << ": " << resultLine(outcome) << Qt::endl;
        finished += outcome.stopped ? 0 : 1;
        for (const QString &reason : outcome.reasons)
            err << outcome.name << ": " << oneLine(reason) << Qt::endl;
        if (outcome.readFailed && outcome.reasons.isEmpty())
            err << outcome.name << ": " << tq::LoadMessage(30072)
                << (outcome.failLine.isEmpty() ? QString() : QStringLiteral(" ") + outcome.failLine)
                << Qt::endl;
    }
    if (!run.storeFailure.isEmpty())
        err << "tq6200-import: " << oneLine(run.StoreStopWords()) << Qt::endl;
    if (run.stopped)
        err << "tq6200-import: stopped by a signal after " << finished << " of "
            << tq::StandardImports().size() << " imports" << Qt::endl;
    return run.EveryImportSucceeded() ? 0 : kExitFailed;
}
