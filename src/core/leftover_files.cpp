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

// Removes a file (a link itself, never what it leads to); true when nothing is left there.
bool removeFile(const QString &path) {
    const QFileInfo info(path);
    return QFile::remove(path) || (!info.exists() && !info.isSymLink());
}

// Calls `visit` with the path and the name of each file of `folder` (a link itself, never
// what it leads to), in the folders below it too when `below`.
template <typename Visit> void forEachFile(const QString &folder, bool below, Visit visit) {
    if (folder.isEmpty())
        return;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    below ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        visit(path, it.fileName());
    }
}

// Removes the files of `folder` whose whole name matches `pattern`; adds to `left` whether
// one stayed.
void removeMatching(const QString &folder, const QString &pattern, Leftovers &left) {
    const QRegularExpression name(QRegularExpression::anchoredPattern(pattern));
    forEachFile(folder, false, [&](const QString &path, const QString &fileName) {
        if (name.match(fileName).hasMatch() && !removeFile(path))
            left.anyLeft = true;
    });
}

// The one walk below the data folder.
void walkDataFolder(const QString &dataFolder, Leftovers &left) {
    static const QRegularExpression temporary(
        QRegularExpression::anchoredPattern(temporaryOf(QStringLiteral(".+\\.Dat"))));
    static const QRegularExpression aside(
        QRegularExpression::anchoredPattern(QStringLiteral(".+\\.deleting\\d*")));
    forEachFile(dataFolder, true, [&](const QString &path, const QString &fileName) {
        if (temporary.match(fileName).hasMatch()) {
            if (!removeFile(path))
                left.anyLeft = true;
        } else if (aside.match(fileName).hasMatch()) {
            left.setAside << path;
        }
    });
}

} // namespace

Leftovers RemoveLeftoverFiles(const QString &appFolder, const QString &databasePath,
                              const QString &dataFolder) {
    Leftovers left;
    const QString transient = QStringLiteral("\\..+\\.tq-writing");
    removeMatching(appFolder,
                   QStringLiteral("TQ6200\\.DAT\\.part|") +
                       temporaryOf(QStringLiteral("TQ6200\\.ini")) + QLatin1Char('|') + transient,
                   left);
    if (!databasePath.isEmpty()) {
        // A new database is built under its own name, a dot, a number in hex and ".tmp",
        // with SQLite's journal beside it.
        const QFileInfo database(databasePath);
        const QString newDatabase = QRegularExpression::escape(database.fileName()) +
                                    QStringLiteral("\\.[0-9a-f]{1,16}\\.tmp(-journal)?");
        removeMatching(database.path(), transient + QLatin1Char('|') + newDatabase, left);
    }
    walkDataFolder(dataFolder, left);
    return left;
}

} // namespace tq
