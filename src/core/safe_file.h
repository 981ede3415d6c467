#pragma once

#include "core/errors.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

class QFileDevice;
class QIODevice;

namespace tq {

// A file written whole beside its target (the file a symbolic link target leads to) and put
// in the target's place only when complete, so a failure leaves the old file as it was. It
// is written as an unnamed file of the target's folder (O_TMPFILE), so a process killed
// while writing leaves no file behind. A new target is that file linked to its name; an
// existing one is replaced by linking the file as TransientName(target) and renaming that
// over it, so only a kill in that instant leaves a file, under that one name, which the next
// write of the target removes. Where the file system has no unnamed files the file is
// written under that name from the start.
class SaveFile : public QFile {
public:
    // Opens the file for writing. Throws TqError(File) with the system's reason.
    explicit SaveFile(const QString &target);
    // Drops the file unless it was committed.
    ~SaveFile() override;
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    // Writes out what is buffered, syncs the file to disk and puts it in the target's place
    // with the permissions of the file it replaces (an ordinary new file's otherwise).
    // Throws TqError(File) with the system's reason; the file is then dropped and the target
    // stays as it was.
    void commit();
    // Drops the file; the target stays as it was.
    void discard() noexcept;

private:
    QString m_target;
    QString m_transient;
    // Whether the file has a name (m_transient) that it must not leave behind.
    bool m_named = false;
    bool m_done = false;
};

// The one name a write of `target` may leave beside it: "." + its name + ".tq-writing".
QString TransientName(const QString &target);

// Writes a file whole through SaveFile: `write` fills it, and it takes the target's place
// only when every byte is on disk. On any failure (the file cannot be made, a write or the
// final flush fails, `write` throws) the old file stays as it was and no file of the write
// remains; the failure passes on as TqError, of kind File with the reason when the file
// itself failed.
void WriteWholeFile(const QString &path, const std::function<void(QIODevice &)> &write);

// Writes every byte to the device; a failure throws TqError(File) with the system's reason
// ("No space left on device", "File too large").
void WriteAll(QIODevice &device, const QByteArray &bytes);
// Writes every byte to the open file descriptor; a failure throws TqError(File) with the
// system's reason and its errno.
void WriteAllTo(int descriptor, const QByteArray &bytes);
// Why a file device failed, in the system's words: a write or flush that stopped part-way
// gives no reason of its own, so what is left is flushed again until the system says it.
// `systemError`, when given, takes the errno behind it (0 when unknown).
QString FileFailure(QFileDevice &file, int *systemError = nullptr);
// The failure of a file device as an error to throw: FileFailure's reason and its errno.
TqError FileDeviceError(QFileDevice &file);

// Puts a finished file (written beside target under another name) in target's place: it
// is synced to disk first, so a power cut after the rename finds it whole, gets the
// permissions of the file it replaces or those of an ordinary new file (a temporary file is
// its owner's alone), and replaces target in one rename, never leaving a moment without
// either file. Throws TqError(File) with the system's reason; target then stays as it was.
void PlaceFinishedFile(const QString &finished, const QString &target);

// Makes the entries of `folder` durable: files put in place, made or removed there are on
// disk only once their folder is. A folder its file system cannot sync (EINVAL) counts as
// synced. Throws TqError(File) with the system's reason and its errno when the folder cannot
// be opened or its sync fails (EIO).
void SyncFolder(const QString &folder);

// WriteWholeFile with `bytes`; the failure names the file. Throws TqError(File).
void WriteFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace tq
