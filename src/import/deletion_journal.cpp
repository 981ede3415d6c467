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
#include <unistd.h>

namespace tq {

namespace {

// The lines of the file: its first line, then one line per entry.
const QString kFirstLine = QStringLiteral("TQ6200 deletion journal");
const QString kWholeFolder = QStringLiteral("every file of the data folder");
const QString kFile = QStringLiteral("file ");

// A rename is on disk only once its folder is: best effort, as a folder of a file system
// that cannot sync one still takes the rename.
void syncFolderOf(const QString &path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

[[noreturn]] void failed(int message, const QString &path, const QString &reason) {
    throw TqError(ErrorKind::File, LoadMessage(message, {QDir::toNativeSeparators(path), reason}));
}

// A journal that cannot be written, told in words with its cause kept, so that a full disk
// is told as the full disk it is wherever the deletion meets it; what the system said is
// kept for the serial log.
[[noreturn]] void notWritten(const QString &path, const TqError &error) {
    throw WordedError(
        ErrorKind::File,
        LoadMessage(30020, {QDir::toNativeSeparators(path), FileWriteFailureReason(error)}),
        path + QStringLiteral(": ") + error.message(), error.systemError());
}

} // namespace

QString DeletionJournalPath(const QString &databasePath) {
    return databasePath.chopped(4) + QStringLiteral(".DEL");
}

DeletionJournal ReadDeletionJournal(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            return {};
        failed(30023, path, file.errorString());
    }
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (file.error() != QFileDevice::NoError)
        failed(30023, path, file.errorString());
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
    } catch (const TqError &error) {
        notWritten(path, error);
    }
    syncFolderOf(path);
}

} // namespace tq
