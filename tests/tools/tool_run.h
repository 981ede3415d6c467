#pragma once

// One of the program's executables (build/bin) run out of process to its end, as a user or
// a script runs it.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tq::test {

struct ToolRun {
    int exitCode = -1;    // -1 when it was ended by a signal or did not end in time
    bool crashed = false; // ended by a signal
    QString out;          // standard output
    QStringList lines;    // standard output, its non-empty lines
    QString errors;       // standard error
};

struct ToolRunOptions {
    QString folder;                  // where it runs; empty: the test's own folder
    QProcessEnvironment environment; // added to the test's, whose LANGUAGE it never sees
    long fileSizeLimit = 0;          // bytes, above 0: no file it writes grows past it, as
                                     // on a full disk (SIGXFSZ has its default action)
    int timeoutMs = 120000;          // a run still going then fails the test and is killed
};

// Runs `tool` of the folder of the test program with `arguments`, offscreen.
ToolRun RunTool(const QString &tool, const QStringList &arguments,
                const ToolRunOptions &options = {});

} // namespace tq::test
