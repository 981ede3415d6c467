#include "core/journal_playback.h"

#include "core/database.h"
#include "core/errors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace tq {

namespace {

// The digest of the file's bytes; none when it cannot be read.
std::optional<QByteArray> digestOf(const QString &path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

void copyInto(const QString &from, const QString &to) {
    QFile source(from);
    if (!source.copy(to))
        throw TqError(ErrorKind::File, QStringLiteral("Cannot copy %1 to %2 to play back its "
                                                      "journal: %3")
                                           .arg(from, to, source.errorString()));
}

} // namespace

PlayedBackCopy::PlayedBackCopy(const QString &path) {
    if (!m_folder.isValid())
        throw TqError(ErrorKind::File,
                      QStringLiteral("Cannot make a folder to play back the journal of %1: %2")
                          .arg(path, m_folder.errorString()));
    m_path = m_folder.filePath(QFileInfo(path).fileName());
    copyInto(path, m_path);
    // A write-ahead log beside it is read after the journal, as SQLite reads the real file.
    for (const QLatin1String suffix : {QLatin1String("-journal"), QLatin1String("-wal")})
        if (QFileInfo::exists(path + suffix))
            copyInto(path + suffix, m_path + suffix);
    const std::optional<QByteArray> digest = digestOf(m_path);
    if (!digest)
        throw TqError(ErrorKind::File, QStringLiteral("Cannot read the copy %1").arg(m_path));
    m_digest = *digest;
    // The first read of a connection that may write plays the journal back.
    Database played(m_path);
    played.scalar(QStringLiteral("Select Count(*) From sqlite_master"));
}

bool PlayedBackCopy::changedSince(const QString &original) const {
    return digestOf(original) != m_digest;
}

} // namespace tq
