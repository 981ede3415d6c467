/*
 * Runs one step of a step program. RunStep makes an offscreen application, checks COMMAND SERIAL,
 * opens the program folder of the current directory and calls the step. Phase times each part and
 * prints it on standard output for the benchmark to read. Message boxes are sent to a file named
 * by an environment variable, and finding that file afterwards fails the step.
 */
#include "step_run.h"

#include "core/program_state.h"
#include "core/settings_file.h"
#include "import/database_step.h"
#include "import/lock_file.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <stdexcept>

namespace tq::bench {

void Phase(const char *name, const std::function<void()> &work) {
    QElapsedTimer clock;
    clock.start();
    work();
    // Nanoseconds are divided by 1e6, so 2,500,000 ns prints as 2.5.
    QTextStream(stdout) << "phase " << name << ' ' << double(clock.nsecsElapsed()) / 1e6
                        << Qt::endl;
}

void OpenProgramFolder() {
    ProgramState &g = Globals();
    SetStartupValues(g, QDir::currentPath());
    LoadSettings();
    // Static, so the lock outlives this function and stays held while the step runs.
    static DatabaseLock lock;
    LockDatabaseResult locked;
    Phase("opening", [&] { locked = LockDatabase(lock, g.DataLocation, g.AppFolder); });
    g.DataFolder = locked.dataFolder;
    g.DatabasePath = locked.databasePath;
    if (locked.state != DatabaseLock::State::Locked || locked.databaseProblemMessage != 0)
        throw std::runtime_error("the program folder could not be opened");
}

int RunStep(int argc, char **argv, const QString &name, const QStringList &commands,
            const std::function<void(const QString &command, const QString &serial)> &step) {
    // Set before the QApplication is made, because the platform is chosen when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    QTextStream err(stderr);
    if (arguments.size() != 3 || !commands.contains(command)) {
        err << "usage: " << name << ' ' << commands.join(QLatin1Char('|')) << " SERIAL" << Qt::endl;
        return 1;
    }
    const QString boxes = name + QStringLiteral(".boxes");
    // A boxes file left by an earlier run would otherwise fail this one.
    QFile::remove(boxes);
    qputenv("TQ6200_MESSAGE_LOG", QFile::encodeName(QDir::current().filePath(boxes)));
    try {
        OpenProgramFolder();
        step(command, arguments.value(2));
    } catch (const std::exception &error) {
        err << name << ": " << error.what() << Qt::endl;
        return 1;
    }
    if (QFile shown(boxes); shown.open(QIODevice::ReadOnly)) {
        err << name << ": a message box came up: " << shown.readAll() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace tq::bench
