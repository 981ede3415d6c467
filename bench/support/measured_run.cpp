/*
 * Runs a program to its end in a chosen folder and measures it. RunPlain forks and execs the
 * program with standard output sent to a temporary file. It then reaps the child with wait4 to get
 * its wall time, peak resident size and exit code. RunCounted runs the same program under
 * callgrind, writing into a temporary folder. It then reads callgrind_annotate's inclusive listing
 * for millions of instructions in the whole process and in each named function.
 */
#include "measured_run.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tq::bench {

namespace {

QString valgrind() {
    return QStandardPaths::findExecutable(QStringLiteral("valgrind"));
}

QString annotate() {
    return QStandardPaths::findExecutable(QStringLiteral("callgrind_annotate"));
}

// The inclusive counts of callgrind_annotate's lines ("1,234 (5.6%)  file:function [object]").
void readCounts(const QByteArray &annotated, CountedRun &run, const QStringList &functions) {
    static const QRegularExpression countLine(
        QStringLiteral("^\\s*([\\d,]+)\\s+\\([^)]*\\)\\s+(.*)$"));
    for (const QByteArray &bytes : annotated.split('\n')) {
        const QRegularExpressionMatch match = countLine.match(QString::fromUtf8(bytes));
        if (!match.hasMatch())
            continue;
        // Commas are dropped before dividing, so "1,234,567" gives 1.234567.
        const double millions = match.captured(1).remove(QLatin1Char(',')).toDouble() / 1e6;
        // A function is matched by a ':' before its name and a '(' after it, so asking for
        // tq::ListNode does not also take tq::ListNodes.
        const QString what = match.captured(2);
        if (what == QLatin1String("PROGRAM TOTALS"))
            run.wholeM = millions;
        // A function may show under more than one name (a clone of it): the largest is all
        // of it.
        for (const QString &function : functions)
            if (what.contains(QLatin1Char(':') + function + QLatin1Char('(')))
                run.functionsM[function] = std::max(run.functionsM.value(function), millions);
    }
}

} // namespace

PlainRun RunPlain(const QString &program, const QStringList &arguments, const QString &folder) {
    PlainRun run;
    QTemporaryFile output;
    // A failure here or at fork returns the default run, whose exitCode of -1 fails any caller
    // that checks it.
    if (!output.open())
        return run;
    // Everything the child needs is made before the fork: after it, only calls that are
    // safe in the child of a process with threads.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray where = QFile::encodeName(folder);

    QElapsedTimer clock;
    clock.start();
    const pid_t pid = ::fork();
    // In the child, a failed chdir, dup2 or exec ends it with status 127 through _exit, which
    // skips the exit handlers and buffers copied from the parent.
    if (pid == 0) {
        if (::chdir(where.constData()) == 0 && ::dup2(output.handle(), STDOUT_FILENO) >= 0)
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0)
        return run;
    int status = 0;
    rusage usage{};
    // Waits again when a signal interrupts the call. The rusage filled in is the child's, so
    // peakMB is its ru_maxrss in kB over 1024.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.wallMs = double(clock.nsecsElapsed()) / 1e6;
    run.peakMB = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child wrote through the same open file and moved its offset to the end, so the file is
    // rewound before reading.
    output.seek(0);
    run.output = output.readAll();
    return run;
}

bool CallgrindAvailable() {
    return !valgrind().isEmpty() && !annotate().isEmpty();
}

CountedRun RunCounted(const QString &program, const QStringList &arguments, const QString &folder,
                      const QStringList &functions) {
    CountedRun run;
    QTemporaryDir counts;
    const QString file = counts.filePath(QStringLiteral("callgrind.out"));
    const PlainRun counted =
        RunPlain(valgrind(),
                 QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("-q"),
                             QStringLiteral("--callgrind-out-file=") + file, program} +
                     arguments,
                 folder);
    run.exitCode = counted.exitCode;
    QProcess annotating;
    annotating.start(annotate(),
                     {QStringLiteral("--inclusive=yes"), QStringLiteral("--threshold=100"),
                      QStringLiteral("--auto=no"), file});
    // Waits with no time limit. --threshold=100 lists every function, not only the largest. If
    // annotating fails, the counts stay 0 while exitCode still reports the run.
    if (annotating.waitForFinished(-1))
        readCounts(annotating.readAllStandardOutput(), run, functions);
    return run;
}

} // namespace tq::bench
