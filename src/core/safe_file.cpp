#include "core/safe_file.h"

#include "core/errors.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {

namespace {

[[noreturn]] void systemFailure() {
    const int error = errno;
    throw TqError(ErrorKind::File, QString::fromLocal8Bit(std::strerror(error)), error);
}

} // namespace

QString FileFailure(QFileDevice &file, int *systemError) {
    // A write that stops part-way (the disk fills, the file-size limit is reached) reports
    // no reason of its own: Qt then gives the last one it had, mostly "Unknown error". The
    // system says why only when a write of what is left fails at once.
    int cause = errno; // of the failed call that brought us here, as far as it is known
    QString reason = file.errorString();
    qint64 left = file.bytesToWrite();
    while (left > 0) {
        file.unsetError();
        if (file.flush())
            break;
        cause = errno;
        reason = file.errorString();
        const qint64 now = file.bytesToWrite();
        if (now >= left)
            break; // nothing more went out: this failure is the system's own
        left = now;
    }
    if (systemError)
        *systemError = cause;
    return reason;
}

TqError FileDeviceError(QFileDevice &file) {
    int cause = 0;
    const QString reason = FileFailure(file, &cause);
    return TqError(ErrorKind::File, reason, cause);
}

void WriteAll(QIODevice &device, const QByteArray &bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        // A short write is followed by another: the failure comes with its reason.
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            auto *file = qobject_cast<QFileDevice *>(&device);
            if (file)
                throw FileDeviceError(*file);
            throw TqError(ErrorKind::File, device.errorString());
        }
        done += written;
    }
}

void WriteAllTo(int descriptor, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.constData() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that takes nothing without a reason is the disk filling up.
            if (written == 0)
                errno = ENOSPC;
            systemFailure();
        }
        done += written;
    }
}

QString TransientName(const QString &target) {
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tq-writing");
}

SaveFile::SaveFile(const QString &target) {
    const QFileInfo info(target);
    m_target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    m_transient = TransientName(m_target);
    const QByteArray folder = QFile::encodeName(QFileInfo(m_target).path());
    int descriptor = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // A file system without unnamed files says so in one of these ways.
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        const QByteArray transient = QFile::encodeName(m_transient);
        ::unlink(transient.constData()); // left by a write that was killed
        descriptor = ::open(transient.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        m_named = descriptor >= 0;
    }
    if (descriptor < 0)
        systemFailure();
    if (!open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        discard();
        throw TqError(ErrorKind::File, errorString());
    }
}

SaveFile::~SaveFile() {
    if (!m_done)
        discard();
}

void SaveFile::discard() noexcept {
    close();
    if (m_named)
        ::unlink(QFile::encodeName(m_transient).constData());
    m_named = false;
    m_done = true;
}

void SaveFile::commit() {
    try {
        // A short write at a file-size limit shows only when what is buffered goes out.
        if (!flush() || error() != QFileDevice::NoError)
            throw FileDeviceError(*this);
        const int descriptor = handle();
        const QByteArray target = QFile::encodeName(m_target);
        const QByteArray transient = QFile::encodeName(m_transient);
        struct stat old {};
        const bool replacing = ::stat(target.constData(), &old) == 0;
        if (replacing && ::fchmod(descriptor, old.st_mode & 07777) != 0)
            systemFailure();
        if (::fsync(descriptor) != 0)
            systemFailure();
        if (!m_named) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor);
            const auto linkAs = [&](const QByteArray &name) {
                return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                                AT_SYMLINK_FOLLOW) == 0;
            };
            if (!replacing && linkAs(target)) {
                discard();
                return;
            }
            if (!replacing && errno != EEXIST)
                systemFailure();
            ::unlink(transient.constData()); // left by a write that was killed
            if (!linkAs(transient))
                systemFailure();
            m_named = true;
        }
        if (std::rename(transient.constData(), target.constData()) != 0)
            systemFailure();
        m_named = false;
    } catch (...) {
        discard();
        throw;
    }
    discard();
}

void WriteWholeFile(const QString &path, const std::function<void(QIODevice &)> &write) {
    // An uncommitted SaveFile drops its file when it goes.
    SaveFile file(path);
    try {
        write(file);
    } catch (const TqError &error) {
        if (error.kind() == ErrorKind::File && file.error() != QFileDevice::NoError)
            throw FileDeviceError(file);
        throw;
    }
    file.commit();
}

void PlaceFinishedFile(const QString &finished, const QString &target) {
    QFile file(finished);
    if (!file.open(QIODevice::ReadOnly))
        throw TqError(ErrorKind::File, file.errorString());
    if (::fsync(file.handle()) != 0)
        systemFailure();
    file.close();
    QFile::setPermissions(finished, QFileInfo::exists(target)
                                        ? QFile::permissions(target)
                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                              QFile::WriteUser | QFile::ReadGroup |
                                              QFile::ReadOther);
    if (std::rename(QFile::encodeName(finished).constData(),
                    QFile::encodeName(target).constData()) != 0)
        systemFailure();
}

void SyncFolder(const QString &folder) {
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        systemFailure();
    // A file system that cannot sync a folder says so with EINVAL: its entries are then as
    // durable as it makes them, and nothing more can be done for them. Any other failure
    // (EIO) leaves them not known to be on disk, and fails.
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(descriptor);
    if (!synced) {
        errno = error;
        systemFailure();
    }
}

void WriteFileAtomically(const QString &path, const QByteArray &bytes) {
    try {
        WriteWholeFile(path, [&](QIODevice &device) { WriteAll(device, bytes); });
    } catch (const TqError &error) {
        throw TqError(ErrorKind::File,
                      QStringLiteral("Cannot write %1: %2").arg(path, error.message()),
                      error.systemError());
    }
}

} // namespace tq
