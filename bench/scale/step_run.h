// What the step programs (scale_step, tree_step) share: a step is one press of the program on
// the program folder of the current directory, run in a process of its own and counted.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tq::bench {

// Runs a phase and prints its wall time as "phase NAME MS".
void Phase(const char *name, const std::function<void()> &work);

// Opens the program folder of the current directory as the start-up opens it, the lock and
// its settling timed as phase "opening". Throws std::runtime_error when it cannot be used.
void OpenProgramFolder();

// The main of a step program NAME taking COMMAND SERIAL, COMMAND one of `commands`: the
// folder opened, then `step(command, serial)`. Message boxes are written to NAME.boxes
// instead of shown, and any box fails the step. Returns the exit status: 0 done, 1 failed
// (the reason on stderr).
int RunStep(int argc, char **argv, const QString &name, const QStringList &commands,
            const std::function<void(const QString &command, const QString &serial)> &step);

} // namespace tq::bench
