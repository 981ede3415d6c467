/*
 * Starts a built tool from the test binary's own folder with QProcess, in the requested folder,
 * and waits for it. The tool's exit code, standard output (whole and as non-empty lines) and
 * standard error are gathered into a ToolRun. Options can set a file size limit, extra environment
 * variables and the timeout.
 */
#include "tools/tool_run.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <csignal>

#include <sys/resource.h>

namespace tq::test {

ToolRun RunTool(const QString &tool, const QStringList &arguments, const ToolRunOptions &options) {
    QProcess process;
    // Runs in the child before exec. Only the soft limit is changed; the hard limit kept from
    // getrlimit stays.
    if (const long limit = options.fileSizeLimit; limit > 0)
        process.setChildProcessModifier([limit] {
            rlimit fileSize{};
            getrlimit(RLIMIT_FSIZE, &fileSize);
            fileSize.rlim_cur = rlim_t(limit);
            setrlimit(RLIMIT_FSIZE, &fileSize);
            // With the default action, writing past the limit kills the child, so the run reports
            // crashed.
            std::signal(SIGXFSZ, SIG_DFL);
        });
    if (!options.folder.isEmpty())
        process.setWorkingDirectory(options.folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen lets the window start with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The tests pin the language by LC_ALL alone.
    environment.remove(QStringLiteral("LANGUAGE"));
    // Inserted last, so the caller's variables, such as LC_ALL, override the system ones.
    environment.insert(options.environment);
    process.setProcessEnvironment(environment);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(tool), arguments);
    ToolRun run;
    // When the tool does not finish in time, the failure is recorded and the ToolRun is returned
    // without any output gathered.
    if (!process.waitForFinished(options.timeoutMs)) {
        ADD_FAILURE() << tool.toStdString() << " " << arguments.join(' ').toStdString()
                      << ": did not end in " << options.timeoutMs << " ms";
        return run;
    }
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    // A crash has no meaningful exit code, so -1 is stored.
    run.exitCode = run.crashed ? -1 : process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace tq::test
