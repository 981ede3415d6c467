#include "core/write_ahead_log.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <cstring>

namespace tq {

namespace {

constexpr qint64 kHeaderSize = 32;
constexpr qint64 kFrameHeaderSize = 24;
constexpr quint32 kMagic = 0x377f0682; // the last bit tells the byte order of the checksums
constexpr quint32 kVersion = 3007000;
constexpr quint32 kMinPageSize = 512;
constexpr quint32 kMaxPageSize = 65536;

quint32 bigEndian32(const char *at) {
    return qFromBigEndian<quint32>(at);
}

quint32 littleEndian32(const char *at) {
    return qFromLittleEndian<quint32>(at);
}

// The log's running checksum: two sums over pairs of 32-bit words, read in the byte order that
// the log's magic number names, continued from `sums`.
class Checksum {
public:
    explicit Checksum(bool bigEndianWords) : m_bigEndian(bigEndianWords) {}

    void add(const char *data, qint64 size) {
        for (qint64 at = 0; at + 8 <= size; at += 8) {
            m_sums[0] += word(data + at) + m_sums[1];
            m_sums[1] += word(data + at + 4) + m_sums[0];
        }
    }
    bool matches(const char *stored) const {
        return m_sums[0] == bigEndian32(stored) && m_sums[1] == bigEndian32(stored + 4);
    }

private:
    quint32 word(const char *at) const {
        return m_bigEndian ? bigEndian32(at) : littleEndian32(at);
    }

    bool m_bigEndian;
    std::array<quint32, 2> m_sums{0, 0};
};

} // namespace

WriteAheadLogPages ReadWriteAheadLogPages(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() != kHeaderSize)
        return {};
    const quint32 magic = bigEndian32(header.constData());
    const quint32 pageSize = bigEndian32(header.constData() + 8);
    if ((magic & ~1u) != kMagic || pageSize < kMinPageSize || pageSize > kMaxPageSize ||
        (pageSize & (pageSize - 1)) != 0 || bigEndian32(header.constData() + 4) != kVersion)
        return {};
    Checksum checksum((magic & 1u) != 0);
    checksum.add(header.constData(), kHeaderSize - 8);
    if (!checksum.matches(header.constData() + kHeaderSize - 8))
        return {};

    WriteAheadLogPages committed;
    QSet<quint32> pending; // the pages of the frames since the last commit
    QByteArray frame(kFrameHeaderSize + pageSize, Qt::Uninitialized);
    while (file.read(frame.data(), frame.size()) == frame.size()) {
        const char *frameHeader = frame.constData();
        const quint32 page = bigEndian32(frameHeader);
        // A frame of an earlier round of the log (other salts) ends it, as a torn one does.
        if (page == 0 || std::memcmp(frameHeader + 8, header.constData() + 16, 8) != 0)
            break;
        checksum.add(frameHeader, 8);
        checksum.add(frameHeader + kFrameHeaderSize, pageSize);
        if (!checksum.matches(frameHeader + 16))
            break;
        pending.insert(page);
        if (const quint32 commitSize = bigEndian32(frameHeader + 4); commitSize != 0) {
            committed.pageSize = pageSize;
            committed.databasePages = commitSize;
            committed.pages.unite(pending);
            pending.clear();
        }
    }
    return committed;
}

} // namespace tq
