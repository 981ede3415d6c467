#include "link/image_draft.h"

#include "core/errors.h"
#include "core/safe_file.h"

#include <QFile>

#include <cerrno>

namespace tq {

namespace {

// The failure names the file and keeps the system's errno, so a full disk is told as such.
[[noreturn]] void cannotWrite(const QString &path, const TqError &error) {
    throw TqError(ErrorKind::File, QStringLiteral("Cannot write %1: %2").arg(path, error.message()),
                  error.systemError());
}

// A file that cannot be opened or read (`verb`), with the errno of the failed call.
[[noreturn]] void cannot(const char *verb, const QFile &file) {
    const int error = errno;
    throw TqError(ErrorKind::File,
                  QStringLiteral("Cannot %1 %2: %3")
                      .arg(QLatin1String(verb), file.fileName(), file.errorString()),
                  error);
}

} // namespace

ImageDraft::ImageDraft(QString image)
    : m_image(std::move(image)), m_draft(m_image + QStringLiteral(".part")) {
    QFile::remove(m_draft);
}

ImageDraft::~ImageDraft() {
    if (!m_placed)
        QFile::remove(m_draft);
}

void ImageDraft::copyImage() {
    QFile image(m_image);
    if (!image.open(QIODevice::ReadOnly))
        cannot("open", image);
    const QByteArray bytes = image.readAll();
    // A read cut short would give the draft holes where the blocks this download skips
    // keep the last image's bytes.
    if (image.error() != QFileDevice::NoError || bytes.size() != image.size())
        cannot("read", image);
    QFile draft(m_draft);
    if (!draft.open(QIODevice::WriteOnly | QIODevice::Truncate))
        cannot("open", draft);
    try {
        // Through the descriptor, so a full disk keeps its errno.
        WriteAllTo(draft.handle(), bytes);
    } catch (const TqError &error) {
        cannotWrite(m_draft, error);
    }
}

void ImageDraft::place() {
    try {
        PlaceFinishedFile(m_draft, m_image);
    } catch (const TqError &error) {
        cannotWrite(m_image, error);
    }
    m_placed = true;
}

} // namespace tq
