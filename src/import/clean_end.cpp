#include "import/clean_end.h"

#include "core/errors.h"
#include "core/safe_file.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tq {

namespace {

// Whether the folder of path, with the entries just removed from it, is on disk.
bool syncFolderOf(const QString &path) {
    try {
        SyncFolder(QFileInfo(path).absolutePath());
        return true;
    } catch (const TqError &) {
        return false;
    }
}

} // namespace

QString CleanEndPath(const QString &databaseOrLockPath) {
    return databaseOrLockPath.left(databaseOrLockPath.size() - 4) + QStringLiteral(".END");
}

bool TakeCleanEnd(const QString &databasePath) {
    const QString path = CleanEndPath(databasePath);
    return ::unlink(QFile::encodeName(path).constData()) == 0 && syncFolderOf(path);
}

void PutCleanEnd(const QString &databaseOrLockPath) {
    try {
        WriteFileAtomically(CleanEndPath(databaseOrLockPath), "TQ6200 clean end\r\n");
    } catch (const TqError &) {
        // No mark: the next opening walks the data folder, which is only slower.
    }
}

} // namespace tq
