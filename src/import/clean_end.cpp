#include "import/clean_end.h"

#include "core/errors.h"
#include "core/safe_file.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace tq {

namespace {

// Whether the folder of path, with the entries just removed from it, is on disk.
bool syncFolderOf(const QString &path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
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
