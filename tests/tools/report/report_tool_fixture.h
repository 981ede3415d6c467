#pragma once

// tq6200-report and tq6200-import run out of process in a program folder of their own.
#include "test_support.h"
#include "tools/tool_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace tq::test {

// A program folder of its own, the tools run in it out of process.
class ReportToolFixture : public test::TempFolderTest {
protected:
    void importImage(const QString &fixture) {
        QFile::remove(path(QStringLiteral("TQ6200.DAT")));
        ASSERT_TRUE(QFile::copy(test::BuildImage(fixture), path(QStringLiteral("TQ6200.DAT"))));
        ASSERT_EQ(run("tq6200-import", {}).exitCode, 0);
    }
    // `fileSizeLimit`: as `ToolRunOptions` says; `faults`: variables of the disk seam
    // (DiskFaults), if any.
    ToolRun run(const char *tool, const QStringList &arguments,
                const QString &locale = QStringLiteral("en_US.UTF-8"), long fileSizeLimit = 0,
                const QProcessEnvironment &faults = {}) {
        QProcessEnvironment environment = faults;
        environment.insert(QStringLiteral("LC_ALL"), locale);
        return RunTool(
            QLatin1String(tool), arguments,
            {.folder = dir.path(), .environment = environment, .fileSizeLimit = fileSizeLimit});
    }
    ToolRun report(const QStringList &arguments) { return run("tq6200-report", arguments); }
    // Every file of the folder but what the import and the window keep there.
    QStringList made() const {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const char *kept : {"TQ6200.DAT", "TQ6200.mdb", "TQ6200.END", "SerialLog.log"})
            names.removeAll(QLatin1String(kept));
        names.removeIf([](const QString &n) {
            return n.endsWith(QLatin1String(".lck"), Qt::CaseInsensitive);
        });
        return names;
    }
    QString pdfText(const QString &pdf) {
        return output(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
    static QString output(const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60000))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

} // namespace tq::test
