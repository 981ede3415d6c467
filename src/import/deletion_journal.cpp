#include "import/deletion_journal.h"

#include "core/errors.h"
#include "core/messages.h"
#include "core/safe_file.h"
#include "core/storage_fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace tq {

namespace {

// The lines of the file: its first line, then one line per entry.
const QString kFirstLine = QStringLiteral("TQ6200 deletion journal");
const QString kWholeFolder = QStringLiteral("every file of the data folder");
const QString kFile = QStringLiteral("file ");

// A journal that cannot be written, told in words with its cause kept, so that a full disk
// is told as the full disk it is wherever the deletion meets it; what the system said is
// kept for the serial log.
[[noreturn]] void notWritten(const QString &path, const TqError &error) {
    throw WordedError(
        ErrorKind::File,
        LoadMessage(30020, {QDir::toNativeSeparators(path), FileWriteFailureReason(error)}),
        path + QStringLiteral(": ") + error.message(), error.systemError());
}

// A journal that cannot be read, told in words as one that cannot be written is, with the
// errno of the failed call kept.
[[noreturn]] void notRead(const QString &path, int systemError) {
    const QString reason = QString::fromLocal8Bit(std::strerror(systemError));
    throw WordedError(
        ErrorKind::File,
        LoadMessage(30023, {QDir::toNativeSeparators(path),
                            FileReadFailureReason(TqError(ErrorKind::File, reason, systemError))}),
        path + QStringLiteral(": ") + reason, systemError);
}

// The bytes of the file at path, read through its descriptor so that a failure keeps its
// errno (a folder in its place fails the read, not the open); nothing when there is neither a
// file nor a link there. Throws as notRead.
std::optional<QByteArray> readFile(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            return std::nullopt;
        notRead(path, error);
    }
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            notRead(path, error);
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

} // namespace

QString DeletionJournalPath(const QString &databasePath) {
    return databasePath.chopped(4) + QStringLiteral(".DEL");
}

DeletionJournal ReadDeletionJournal(const QString &path) {
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return {};
    const QStringList lines =
        QString::fromUtf8(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    DeletionJournal journal;
    if (lines.value(0) != kFirstLine)
        return journal;
    for (const QString &line : lines) {
        if (line == kWholeFolder)
            journal.wholeFolder = true;
        else if (line.startsWith(kFile) && line.size() > kFile.size())
            journal.files << line.mid(kFile.size());
    }
    return journal;
}

void WriteDeletionJournal(const QString &path, const DeletionJournal &journal) {
    if (journal.isEmpty()) {
        if (::unlink(QFile::encodeName(path).constData()) != 0) {
            const int error = errno;
            if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
                notWritten(path, TqError(ErrorKind::File,
                                         QString::fromLocal8Bit(std::strerror(error)), error));
        }
        return;
    }
    QStringList lines{kFirstLine};
    if (journal.wholeFolder)
        lines << kWholeFolder;
    for (const QString &file : journal.files)
        lines << kFile + file;
    try {
        WriteWholeFile(path, [&](QIODevice &device) {
            WriteAll(device, lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        });
        // The journal is in place only once its folder is on disk; a file system that
        // cannot sync a folder is as good as it gets (SyncFolder).
        SyncFolder(QFileInfo(path).absolutePath());
    } catch (const TqError &error) {
        notWritten(path, error);
    }
}

} // namespace tq
