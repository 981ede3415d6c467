#include "download_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace tq::test {

namespace {

// Runs a program to its end; its output, or a failed expectation.
QByteArray runProgram(const QString &program, const QStringList &arguments,
                      const QString &folder = {}, QProcess *process = nullptr) {
    QProcess own;
    QProcess &p = process ? *process : own;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    return p.readAllStandardOutput();
}

} // namespace

void CopyFixtureImage(const QString &fixture, const QString &out) {
    QFile::remove(out);
    EXPECT_TRUE(QFile::copy(BuildImage(fixture), out)) << out.toStdString();
    // The built image is shared by the run; the copy may be changed.
    QFile(out).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

ToolRun RunImportTool(const QString &folder, const QStringList &arguments,
                      const QProcessEnvironment &environment) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(environment);
    tool.setProcessEnvironment(env);
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tq6200-import"));
    const QString output = QString::fromUtf8(runProgram(program, arguments, folder, &tool));
    ToolRun run;
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

QString StoredIn(const QString &folder) {
    const QDir root(folder);
    QString text =
        test::Sqlite(root.filePath(QStringLiteral("TQ6200.mdb")),
                     QStringLiteral("Select Types, Count(*) From Log_Head Group By Types;"
                                    "Select Count(*) From Interval_Event;"
                                    "Select Count(*) From Alarm_Event;"
                                    "Select Count(*) From Trouble_Event;"
                                    "Select Count(*) From Power_Event;"
                                    "Select Count(*) From SnapShot;"
                                    "Select Count(*) From cHistory;"));
    QDirIterator files(root.filePath(QStringLiteral("Data")), QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList trendFiles;
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        trendFiles
            << QStringLiteral("%1 %2").arg(root.relativeFilePath(file.filePath())).arg(file.size());
    }
    trendFiles.sort();
    return text + QLatin1Char('\n') + trendFiles.join(QLatin1Char('\n'));
}

UserName::UserName(const char *name)
    : m_old(qgetenv("USER")), m_wasSet(qEnvironmentVariableIsSet("USER")) {
    if (name)
        qputenv("USER", name);
    else
        qunsetenv("USER");
}

UserName::~UserName() {
    if (m_wasSet)
        qputenv("USER", m_old);
    else
        qunsetenv("USER");
}

} // namespace tq::test
