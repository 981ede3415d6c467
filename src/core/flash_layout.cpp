#include "core/flash_layout.h"

#include "core/errors.h"
#include "core/safe_file.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>

namespace tq {

void FillImageFile(const QString &path, qint32 count) {
    QFile file(path);
    try {
        if (!file.open(QIODevice::ReadWrite)) {
            const int error = errno;
            throw TqError(ErrorKind::File, file.errorString(), error);
        }
        // Written through the descriptor, so a full disk is told as such (with its errno).
        WriteAllTo(file.handle(), QByteArray(count, char(kErasedByte)));
    } catch (const TqError &error) {
        throw TqError(
            ErrorKind::File,
            QStringLiteral("Cannot write the image file %1: %2").arg(path, error.message()),
            error.systemError());
    }
}

} // namespace tq
