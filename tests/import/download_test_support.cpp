/*
 * Test helpers for import tests: they copy a built fixture image to a writable file, run the
 * import tool in a folder, and sum up what a program folder stores as one comparable text.
 * UserName sets or unsets $USER for its lifetime and puts back the earlier value when destroyed.
 */
#include "download_test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tq::test {

void CopyFixtureImage(const QString &fixture, const QString &out) {
    // QFile::copy does not overwrite an existing file, so any earlier output is removed first.
    QFile::remove(out);
    EXPECT_TRUE(QFile::copy(BuildImage(fixture), out)) << out.toStdString();
    // The built image is shared by the run; the copy may be changed.
    QFile(out).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

ToolRun RunImportTool(const QString &folder, const QStringList &arguments,
                      const QProcessEnvironment &environment) {
    return RunTool(QStringLiteral("tq6200-import"), arguments,
                   {.folder = folder, .environment = environment});
}

QString StoredIn(const QString &folder) {
    const QDir root(folder);
    QString text = LogRowCounts(root.filePath(QStringLiteral("TQ6200.mdb")));
    QDirIterator files(root.filePath(QStringLiteral("Data")), QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList trendFiles;
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        trendFiles
            << QStringLiteral("%1 %2").arg(root.relativeFilePath(file.filePath())).arg(file.size());
    }
    // Sorted so the text does not depend on the order the directory iterator yields files.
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
