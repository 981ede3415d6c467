/*
 * Loads a flash image of fixed size and reads bytes, big-endian words, coded readings, dates and
 * text from it, with each index range checked. Each ring (alarm trend and interval trend) is an
 * area of units. findRing finds the unit last written and the first erased one, and FindRecordMark
 * finds where records begin; together they give a start, an end and a fill state.
 * StartIntervalWalk and NextRingBlock then step through the interval ring one page at a time,
 * wrapping from the area's end back to its first unit when the state is 3.
 */
#include "logs/trend/flash_image.h"

#include "core/errors.h"
#include "core/gas_format.h"
#include "core/text_codec.h"
#include "logs/trend/powers_of_ten.h"

#include <QFile>

namespace tq {

namespace {

[[noreturn]] void throwOutOfRange(qint32 index, qint64 size) {
    throw TqError(ErrorKind::SubscriptOutOfRange,
                  QStringLiteral("Index %1 is outside a buffer of %2 bytes").arg(index).arg(size));
}

void checkRange(const QByteArray &buffer, qint32 index, qint32 count) {
    // The sum is taken in 64 bits so that a large count cannot overflow. The error names the
    // range's last byte: index 10 and count 4 on a 12-byte buffer report 13.
    if (index < 0 || count < 0 || qint64(index) + count > buffer.size())
        throwOutOfRange(index < 0 ? index : index + count - 1, buffer.size());
}

// What differs between the two rings' fill-state rules.
struct RingRules {
    FlashArea area;
    bool readWholeWhenFull; // no erased unit: read the whole ring (else start -1)
    bool fallBackToFirst;   // no mark in the first unit: start at the ring's first byte
    qint32 wrappedEnd;      // end of a state-2 ring
};

RingBounds findRing(const FlashImage &image, const RingRules &rules) {
    const FlashArea &a = rules.area;
    // When no unit is written, lastWritten stays one unit before the area, and firstErased stays
    // past its end when no unit is erased.
    qint32 lastWritten = a.first - a.unit;
    for (qint32 p = a.lastUnit(); p >= a.first; p -= a.unit) {
        if (image.isUnitWritten(p)) {
            lastWritten = p;
            break;
        }
    }
    qint32 firstErased = a.last + 1;
    for (qint32 p = a.first; p <= a.lastUnit(); p += a.unit) {
        if (!image.isUnitWritten(p)) {
            firstErased = p;
            break;
        }
    }

    RingBounds ring;
    // A ring with no erased unit is read from its first unit, up to the unit before its last, only
    // under the interval rules; the alarm rules return a default RingBounds.
    if (firstErased > a.last) {
        if (rules.readWholeWhenFull)
            ring = {a.first, a.lastUnit() - a.unit, 1};
        return ring;
    }
    if (firstErased == a.lastUnit()) {
        ring = {FindRecordMark(image, a.first, lastWritten + a.unit - 1), a.lastUnit() - a.unit, 1};
        return ring;
    }
    // The search for a record start begins just after the erased unit and runs to the end of the
    // last written unit.
    const qint32 c = FindRecordMark(image, firstErased + a.unit, lastWritten + a.unit - 1);
    if (c < 0 && firstErased == a.first)
        return {a.first, a.first, 0};
    if (c < 0) {
        // With no mark after the gap, the start is the mark in the first unit. Under the alarm
        // rules it may stay -1; under the interval rules it becomes the area's first byte.
        qint32 start = FindRecordMark(image, a.first, a.first + a.unit - 1);
        if (start < 0 && rules.fallBackToFirst)
            start = a.first;
        return {start, firstErased - a.unit, 1};
    }
    // A mark past the gap while the first unit is erased gives state 2, ending at the rule's
    // wrappedEnd. With the first unit written it gives state 3, which NextRingBlock wraps past the
    // area's end.
    if (firstErased == a.first)
        return {c, rules.wrappedEnd, 2};
    return {c, firstErased - a.unit, 3};
}

// The interval walk reads the ring in pages of one interval-area unit.
constexpr qint32 kPageSize = FlashAreas::IntervalTrend.unit;

TqError wrongImageSize(qint64 bytes) {
    return TqError(
        ErrorKind::File,
        QStringLiteral("An image must hold %1 bytes, not %2").arg(kFlashImageSize).arg(bytes));
}

} // namespace

// --- FlashImage

FlashImage FlashImage::load(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TqError(
            ErrorKind::File,
            QStringLiteral("Cannot open the image file %1: %2").arg(path, file.errorString()));
    // Read into a buffer of the image's size, one byte more telling a longer file: readAll
    // would grow a buffer of twice that, a fresh megabyte on every load of every import.
    QByteArray bytes(kFlashImageSize + 1, Qt::Uninitialized);
    // Asks for one byte more than the image size, so a longer file shows up as read >
    // kFlashImageSize. A shorter file is truncated and then rejected by fromBytes.
    const qint64 read = file.read(bytes.data(), bytes.size());
    if (read < 0 || file.error() != QFileDevice::NoError)
        throw TqError(
            ErrorKind::File,
            QStringLiteral("Cannot read the image file %1: %2").arg(path, file.errorString()));
    if (read > kFlashImageSize)
        throw wrongImageSize(file.size());
    bytes.truncate(read);
    return fromBytes(std::move(bytes));
}

FlashImage FlashImage::fromBytes(QByteArray bytes) {
    if (bytes.size() != kFlashImageSize)
        throw wrongImageSize(bytes.size());
    return FlashImage(std::move(bytes));
}

quint8 FlashImage::at(qint32 offset) const {
    return ByteAt(m_bytes, offset);
}

QByteArray FlashImage::ReadImageBytes(qint32 offset, qint32 count) const {
    checkRange(m_bytes, offset, count);
    return m_bytes.mid(offset, count);
}

bool FlashImage::isUnitWritten(qint32 offset) const {
    // A unit counts as written when any of its first four bytes differs from the erased value.
    for (qint32 i = 0; i < 4; ++i) {
        if (at(offset + i) != kErasedByte)
            return true;
    }
    return false;
}

// --- Buffer helpers

quint8 ByteAt(const QByteArray &buffer, qint32 index) {
    if (index < 0 || index >= buffer.size())
        throwOutOfRange(index, buffer.size());
    return static_cast<quint8>(buffer[index]);
}

quint16 ReadBE16(const QByteArray &buffer, qint32 index) {
    checkRange(buffer, index, 2);
    return static_cast<quint16>(quint8(buffer[index]) << 8 | quint8(buffer[index + 1]));
}

qint16 BytePairCode(quint8 high, quint8 low) {
    // A code comes only from two equal bytes of 0xDD, 0xFE or 0xFF; any other pair gives 0, which
    // means a plain number.
    if (high != low)
        return 0;
    switch (high) {
    case 0xDD:
        return CodeValue(ReadingCode::RawDdDd);
    case 0xFE:
        return CodeValue(ReadingCode::RawFeFe);
    case 0xFF:
        return CodeValue(ReadingCode::NoValue);
    default:
        return 0;
    }
}

float ReadCodedValue(const QByteArray &buffer, qint32 index, qint32 decimals) {
    const quint16 raw = ReadBE16(buffer, index);
    if (const qint16 code = BytePairCode(quint8(raw >> 8), quint8(raw & 0xFF)))
        return code;
    // The raw word is unsigned and is divided by PowerOfTen(decimals); if that is 100, raw 1234
    // reads 12.34.
    return static_cast<float>(raw / PowerOfTen(decimals));
}

Date BytesToDate(const QByteArray &buffer, qint32 index) {
    checkRange(buffer, index, 6);
    auto b = [&](int i) { return int(quint8(buffer[index + i])); };
    // The year byte is taken modulo 100 and added to 2000, so every year lands in 2000..2099.
    // Parts that do not form a date give emptyLogDate instead of an error.
    return Date::tryFromParts(2000 + b(0) % 100, b(1), b(2), b(3), b(4), b(5))
        .value_or(Date::emptyLogDate());
}

QString BytesToText(const QByteArray &buffer, qint32 index, qint32 count) {
    checkRange(buffer, index, count);
    QByteArray bytes = buffer.mid(index, count);
    // NUL padding becomes spaces before the device text is decoded.
    bytes.replace('\0', ' ');
    return DecodeDeviceText(bytes);
}

// --- Rings

qint32 FindRecordMark(const FlashImage &image, qint32 first, qint32 last) {
    qint32 pending = -1; // offset of an unpaired EE
    for (qint32 p = first; p <= last; ++p) {
        if (image.at(p) != kMarkByte) {
            pending = -1;
            continue;
        }
        // The first mark byte of a possible pair is held as pending; the next byte must be a mark
        // as well, or the pair starts over.
        if (pending < 0) {
            pending = p;
            continue;
        }
        const qint32 kindAt = pending + 4;
        // The kind byte four bytes after the first mark must be 0x00 or 0x40, or the pair is
        // dropped. The bound check keeps at() from throwing near the image's end.
        if (kindAt < kFlashImageSize) {
            const quint8 kind = image.at(kindAt);
            if (kind == 0x00 || kind == 0x40)
                return pending;
        }
        pending = -1;
    }
    return -1;
}

RingBounds FindTrendRing(const FlashImage &image) {
    const FlashArea &a = FlashAreas::AlarmTrend;
    return findRing(image, {a, false, false, a.lastUnit()});
}

RingBounds FindIntervalRing(const FlashImage &image) {
    const FlashArea &a = FlashAreas::IntervalTrend;
    return findRing(image, {a, true, true, a.last});
}

RingWalk StartIntervalWalk(const FlashImage &image, const RingBounds &bounds) {
    RingWalk walk;
    walk.bounds = bounds;
    // The position is rounded down to a page boundary, and index keeps the offset inside it: a
    // start of 3 pages plus 10 gives that page and index 10.
    walk.position = bounds.start - bounds.start % kPageSize;
    walk.index = bounds.start - walk.position;
    walk.buffer = image.ReadImageBytes(walk.position, kPageSize);
    return walk;
}

bool NextRingBlock(const FlashImage &image, RingWalk &walk) {
    const FlashArea &a = FlashAreas::IntervalTrend;
    bool more = true;
    // A state-3 walk runs to the area's last unit, then jumps to the first one and sets state -1,
    // so later calls apply the end test.
    if (walk.bounds.state == 3) {
        if (walk.position < a.lastUnit()) {
            walk.position += kPageSize;
        } else {
            walk.position = a.first;
            walk.bounds.state = -1;
        }
    } else if (walk.position > walk.bounds.end || walk.position + kPageSize > a.lastUnit()) {
        more = false; // past the end, or the next page would leave the area
        walk.passedEnd = true;
    } else {
        walk.position += kPageSize;
    }
    walk.index = 0;
    // The page at position is read even on the call that returns false.
    walk.buffer = image.ReadImageBytes(walk.position, kPageSize);
    // A page whose first two bytes are erased counts as empty. Three empty pages in a row end the
    // walk, and any written page resets the count.
    if (ByteAt(walk.buffer, 0) == kErasedByte && ByteAt(walk.buffer, 1) == kErasedByte) {
        if (++walk.emptyPages == 3)
            more = false;
    } else {
        walk.emptyPages = 0;
    }
    return more;
}

} // namespace tq
