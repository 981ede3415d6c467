#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tq::bench {

// A program run to its end in a folder, its standard output kept.
struct PlainRun {
    int exitCode = -1; // -1 when it did not exit by itself
    double wallMs = 0;
    double peakMB = 0; // its largest resident size
    QByteArray output;
};

// Runs program with arguments, folder its current directory; its standard error goes to
// ours.
PlainRun RunPlain(const QString &program, const QStringList &arguments, const QString &folder);

// The instructions a run executed under callgrind, in millions: the whole process, and for
// each function asked for (a name as callgrind shows it up to its parameter list, such as
// "tq::RunImports"), what it and everything it called executed.
struct CountedRun {
    int exitCode = -1;
    double wholeM = 0;
    QHash<QString, double> functionsM; // 0 for a function that never ran
};

// Whether valgrind and callgrind_annotate can be run.
bool CallgrindAvailable();

// Runs program as RunPlain does, under callgrind.
CountedRun RunCounted(const QString &program, const QStringList &arguments, const QString &folder,
                      const QStringList &functions);

} // namespace tq::bench
