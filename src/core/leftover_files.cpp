#include "core/leftover_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tq {

namespace {

// The names a temporary file of Qt takes: its file's name, a dot and six letters or digits.
QString temporaryOf(const QString &pattern) {
    return pattern + QStringLiteral("\\.[A-Za-z0-9]{6}");
}

// Removes the files (a link itself, never what it leads to) of `folder` whose whole name
// matches `pattern`, in the folders below it too when `below`.
void removeMatching(const QString &folder, const QString &pattern, bool below = false) {
    if (folder.isEmpty())
        return;
    const QRegularExpression name(QRegularExpression::anchoredPattern(pattern));
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    below ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        if (name.match(it.fileName()).hasMatch())
            QFile::remove(path);
    }
}

} // namespace

void RemoveLeftoverFiles(const QString &appFolder, const QString &databasePath,
                         const QString &dataFolder) {
    const QString transient = QStringLiteral("\\..+\\.tq-writing");
    removeMatching(appFolder, QStringLiteral("TQ6200\\.DAT\\.part|") +
                                  temporaryOf(QStringLiteral("TQ6200\\.ini")) + QLatin1Char('|') +
                                  transient);
    if (!databasePath.isEmpty()) {
        // A new database is built under its own name, a dot, a number in hex and ".tmp",
        // with SQLite's journal beside it.
        const QFileInfo database(databasePath);
        const QString newDatabase = QRegularExpression::escape(database.fileName()) +
                                    QStringLiteral("\\.[0-9a-f]{1,16}\\.tmp(-journal)?");
        removeMatching(database.path(), transient + QLatin1Char('|') + newDatabase);
    }
    removeMatching(dataFolder, temporaryOf(QStringLiteral(".+\\.Dat")), true);
}

} // namespace tq
