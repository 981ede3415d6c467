/*
 * Turns the graph into a picture and writes it as an uncompressed 24-bit bitmap. GraphBitmapImage
 * supplies the image, falling back to an area filled with the background color when nothing has
 * been drawn. WriteBitmap converts the image to blue-green-red byte order, builds both headers and
 * the bottom-up pixel rows in one buffer, and hands that buffer to WriteAll in a single call, so
 * nothing reaches the device before every byte is ready.
 */
#include "export/command/graph_bitmap.h"

#include "core/safe_file.h"
#include "graph/graph_drawing.h"
#include "graph/uclVtmGraph.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace tq {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr quint32 kPixelsPerMetre = 3780; // 96 dots per inch

void putLe16(char *&at, quint16 value) {
    qToLittleEndian(value, at);
    at += 2;
}
void putLe32(char *&at, quint32 value) {
    qToLittleEndian(value, at);
    at += 4;
}

} // namespace

QImage GraphBitmapImage(const uclVtmGraph &graph) {
    if (!graph.Picture().isNull())
        return graph.Picture();
    // expandedTo({1, 1}) keeps a zero-sized area from giving an empty image, so the bitmap always
    // has at least one row and one column.
    QImage empty(graph.contentsRect().size().expandedTo({1, 1}), QImage::Format_RGB32);
    empty.fill(GraphColor(graph.BackColor()));
    return empty;
}

void WriteBitmap(const QImage &image, QIODevice &device) {
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    const quint32 width = quint32(bgr.width());
    const quint32 height = quint32(bgr.height());
    // Each row is padded up to a multiple of 4 bytes. For example, a width of 5 gives 15 bytes,
    // and (15 + 3) & ~3 = 16.
    const quint32 rowBytes = (width * 3 + 3) & ~3u;
    const quint32 offset = kFileHeaderSize + kInfoHeaderSize;
    const quint32 pixelBytes = rowBytes * height;

    // The buffer starts zero-filled, so the padding at the end of each row stays zero; the copy
    // below fills only width * 3 bytes of each row.
    QByteArray bytes(qsizetype(offset + pixelBytes), '\0');
    char *at = bytes.data();
    *at++ = 'B';
    *at++ = 'M';
    putLe32(at, offset + pixelBytes);
    putLe32(at, 0); // reserved
    putLe32(at, offset);
    putLe32(at, kInfoHeaderSize);
    putLe32(at, width);
    putLe32(at, height); // positive: the rows run bottom up
    putLe16(at, 1);      // planes
    putLe16(at, 24);     // bits per pixel
    putLe32(at, 0);      // no compression
    putLe32(at, pixelBytes);
    putLe32(at, kPixelsPerMetre);
    putLe32(at, kPixelsPerMetre);
    putLe32(at, 0); // colors used
    putLe32(at, 0); // colors important
    // File row 0 is the image's bottom scan line, which matches the positive height written in the
    // header.
    for (quint32 row = 0; row < height; ++row)
        std::memcpy(bytes.data() + offset + row * rowBytes,
                    bgr.constScanLine(int(height - 1 - row)), width * 3);
    WriteAll(device, bytes);
}

} // namespace tq
