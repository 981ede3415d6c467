/*
 * Tests the flash image helpers: loading a full-size image file, decoding dates, text, byte-pair
 * codes and big-endian numbers, finding header marks, and locating and walking the interval and
 * trend rings. Most tests start from an erased buffer, write header marks or plain written units
 * at chosen offsets, wrap it with FlashImage::fromBytes and check the offsets, RingBounds or
 * RingWalk fields that come back. A ring's bounds hold a start, an end and a state, whose values 0
 * to 3 the ring tables below pin to concrete layouts.
 */
#include "logs/trend/flash_image.h"

#include "core/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tq {
namespace {

using test::bytes;

// A full-size image of 0xFF bytes, which the tests treat as unwritten flash, so only the bytes a
// case puts there count.
QByteArray erased() {
    return QByteArray(kFlashImageSize, char(0xFF));
}

void put(QByteArray &image, qint32 offset, const QByteArray &data) {
    // Replacing exactly data.size() bytes overwrites in place, so the image keeps its
    // kFlashImageSize length.
    image.replace(offset, data.size(), data);
}

// A header mark: EE EE, two bytes, the block kind.
void putMark(QByteArray &image, qint32 offset, int kind = 0x00) {
    put(image, offset, bytes({0xEE, 0xEE, 0x00, 0x01, kind}));
}

// Marks a unit as written without a header in it.
void putWritten(QByteArray &image, qint32 offset) {
    // Four bytes that are neither 0xFF nor EE EE, so the unit reads as written but holds no
    // header.
    put(image, offset, bytes({0x12, 0x34, 0x56, 0x78}));
}

TEST(FlashImageTest, LoadRefusesMissingAndWrongSizedFiles) {
    QTemporaryDir dir;
    EXPECT_THROW(FlashImage::load(dir.filePath("none.DAT")), TqError);
    // A 1000-byte file is not kFlashImageSize long, so load must refuse it with an error of kind
    // File.
    test::writeFile(dir.filePath("short.DAT"), QByteArray(1000, char(0xFF)));
    try {
        FlashImage::load(dir.filePath("short.DAT"));
        FAIL();
    } catch (const TqError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::File);
    }
    FillImageFile(dir.filePath("full.DAT"));
    const FlashImage image = FlashImage::load(dir.filePath("full.DAT"));
    // The last valid index reads back the 0xFF that the full-size file holds.
    EXPECT_EQ(image.at(kFlashImageSize - 1), 0xFF);
    // One past the end: at() throws rather than reading outside the image.
    EXPECT_THROW(image.at(kFlashImageSize), TqError);
    // Three bytes from size - 2 would run one byte past the end, so the read throws instead of
    // returning a short result.
    EXPECT_THROW(image.ReadImageBytes(kFlashImageSize - 2, 3), TqError);
}

TEST(FlashImageTest, BytesToDate) {
    struct Case {
        QByteArray raw;
        Date expected;
    };
    // Six bytes are year, month, day, hour, minute and second, with the year counted from 2000;
    // 0x15 0x0C 0x1F 0x17 0x3B 0x3B is 21, 12, 31, 23, 59, 59, giving 2021-12-31 23:59:59. Year
    // byte 123 still gives 2023, and all-0xFF or any out-of-range field gives the empty log date.
    const std::vector<Case> cases = {
        {bytes({0x15, 0x0C, 0x1F, 0x17, 0x3B, 0x3B}), Date::fromParts(2021, 12, 31, 23, 59, 59)},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Date::emptyLogDate()},
        {bytes({0x00, 0x01, 0x01, 0x00, 0x00, 0x00}), Date::fromParts(2000, 1, 1)},
        {bytes({5, 1, 1, 0, 0, 0}), Date::fromParts(2005, 1, 1)},
        {bytes({123, 1, 1, 0, 0, 0}), Date::fromParts(2023, 1, 1)},
        {bytes({21, 0, 1, 0, 0, 0}), Date::emptyLogDate()},  // month 0
        {bytes({21, 13, 1, 0, 0, 0}), Date::emptyLogDate()}, // month 13
        {bytes({21, 1, 32, 0, 0, 0}), Date::emptyLogDate()}, // day 32
        {bytes({21, 2, 30, 0, 0, 0}), Date::emptyLogDate()}, // 30 February
        {bytes({21, 1, 1, 24, 0, 0}), Date::emptyLogDate()}, // hour 24
    };
    for (const Case &c : cases) {
        const Date d = BytesToDate(c.raw, 0);
        // Dates are compared by their day count, and the failing bytes are printed in hex.
        EXPECT_EQ(d.days(), c.expected.days()) << c.raw.toHex().constData();
    }
    // Five bytes are one short of a date, so the decoder throws rather than reading past the
    // buffer.
    EXPECT_THROW(BytesToDate(bytes({1, 2, 3, 4, 5}), 0), TqError);
}

TEST(FlashImageTest, TextPairCodesAndNumbers) {
    // A zero byte inside text comes out as a space.
    EXPECT_EQ(BytesToText(bytes({0x41, 0x00, 0x42}), 0, 3), QStringLiteral("A B"));
    EXPECT_THROW(BytesToText(bytes({0x41}), 0, 2), TqError);

    struct Case {
        int high, low;
        qint16 code;
    };
    // Pairs of equal bytes DD DD, FE FE and FF FF map to the codes -121, -118 and -101; the
    // unequal pair FE FF and the plain number 0x0064 give 0, so they are not codes.
    for (const Case &c : std::vector<Case>{{0xDD, 0xDD, -121},
                                           {0xFE, 0xFE, -118},
                                           {0xFF, 0xFF, -101},
                                           {0xFE, 0xFF, 0},
                                           {0x00, 0x64, 0}})
        EXPECT_EQ(BytePairCode(quint8(c.high), quint8(c.low)), c.code);

    EXPECT_EQ(ReadBE16(bytes({0x12, 0x34}), 0), 0x1234);
    // Offset 1 leaves only one byte of the two needed, so the read throws.
    EXPECT_THROW(ReadBE16(bytes({0x12, 0x34}), 1), TqError);
    // The second argument is the decimal count: 0x0064 is 100, which one decimal makes 10.0, and
    // 0x012C is 300, giving 30.0. Code pairs come back as the code itself, whatever the decimal
    // count.
    EXPECT_FLOAT_EQ(ReadCodedValue(bytes({0x00, 0x64}), 0, 1), 10.0f);
    EXPECT_FLOAT_EQ(ReadCodedValue(bytes({0x01, 0x2C}), 0, 1), 30.0f);
    EXPECT_FLOAT_EQ(ReadCodedValue(bytes({0xFE, 0xFE}), 0, 2), -118.0f);
    EXPECT_FLOAT_EQ(ReadCodedValue(bytes({0xDD, 0xDD}), 0, 0), -121.0f);
}

TEST(FlashImageTest, FindRecordMark) {
    struct Case {
        QByteArray data;
        qint32 expected; // offset from the search start, or -1
    };
    // Offsets are counted from the search start. The cases are a mark at the start, a second mark
    // after a non-mark byte, three EE bytes in a row yielding no match, and a lone EE followed by
    // a real mark at offset 2.
    const std::vector<Case> cases = {
        {bytes({0xEE, 0xEE, 0x01, 0x02, 0x40}), 0},
        {bytes({0xEE, 0xEE, 0x01, 0x02, 0x12, 0xEE, 0xEE, 0x01, 0x02, 0x00}), 5},
        {bytes({0xEE, 0xEE, 0xEE, 0x01, 0x02, 0x00}), -1},
        {bytes({0xEE, 0x00, 0xEE, 0xEE, 0x01, 0x02, 0x00}), 2},
    };
    for (const Case &c : cases) {
        QByteArray raw = erased();
        put(raw, 0x40010, c.data);
        const FlashImage image = FlashImage::fromBytes(raw);
        // The search end is inclusive: start + size - 1 is the case's last byte.
        const qint32 found = FindRecordMark(image, 0x40010, 0x40010 + c.data.size() - 1);
        EXPECT_EQ(found, c.expected < 0 ? -1 : 0x40010 + c.expected) << c.data.toHex().constData();
    }
    // Both EE bytes must lie in the range; the kind byte may lie beyond it.
    QByteArray raw = erased();
    putMark(raw, 0x40000);
    const FlashImage image = FlashImage::fromBytes(raw);
    // With the end at 0x40001 both EE bytes lie in the range, so the mark is found even though its
    // kind byte lies beyond it.
    EXPECT_EQ(FindRecordMark(image, 0x40000, 0x40001), 0x40000);
    // With the range covering only the first EE, nothing is found.
    EXPECT_EQ(FindRecordMark(image, 0x40000, 0x40000), -1);
    // A mark at the image's very end does not read past it.
    QByteArray tail = erased();
    // EE EE in the image's last two bytes leaves no room for the rest of a mark; the search
    // returns -1 without reading past the end.
    put(tail, kFlashImageSize - 2, bytes({0xEE, 0xEE}));
    EXPECT_EQ(FindRecordMark(FlashImage::fromBytes(tail), kFlashImageSize - 2, kFlashImageSize - 1),
              -1);
}

struct RingCase {
    const char *name;
    std::vector<qint32> written; // units written without a header
    std::vector<qint32> marks;   // header marks
    RingBounds expected;
};

// Written units go in first so that a mark put at the same offset overwrites their first bytes;
// the reverse order would wipe out the mark.
void expectRing(const RingCase &c, RingBounds (*find)(const FlashImage &)) {
    QByteArray raw = erased();
    for (qint32 p : c.written)
        putWritten(raw, p);
    for (qint32 p : c.marks)
        putMark(raw, p);
    const RingBounds r = find(FlashImage::fromBytes(raw));
    EXPECT_EQ(r.start, c.expected.start) << c.name;
    EXPECT_EQ(r.end, c.expected.end) << c.name;
    EXPECT_EQ(r.state, c.expected.state) << c.name;
}

// The unit offsets first, first + step, ... last, without those in skip.
std::vector<qint32> units(qint32 first, qint32 last, qint32 step, std::vector<qint32> skip = {}) {
    // With a positive step, units(0x40000, 0x40500, 0x100) yields the six page offsets 0x40000 to
    // 0x40500.
    std::vector<qint32> out;
    for (qint32 p = first; p <= last; p += step)
        if (std::find(skip.begin(), skip.end(), p) == skip.end())
            out.push_back(p);
    return out;
}

TEST(FlashImageTest, FindIntervalRing) {
    // Interval pages are 0x100 apart from 0x40000. In this table an erased area gives state 0 at
    // 0x40000, pages written from the first one give state 1, an erased first page gives state 2
    // up to 0x4FFFF, and an erased page inside gives state 3. In that last case, erasing 0x41000
    // gives start 0x41200 at the mark and end 0x40F00, the page before the gap.
    const std::vector<RingCase> cases = {
        {"erased", {}, {}, {0x40000, 0x40000, 0}},
        {"pages to 0x40500", units(0x40000, 0x40500, 0x100), {0x40020}, {0x40020, 0x40500, 1}},
        {"no mark in the first page", units(0x40000, 0x40500, 0x100), {}, {0x40000, 0x40500, 1}},
        {"every page", units(0x40000, 0x4FF00, 0x100), {}, {0x40000, 0x4FE00, 1}},
        {"all but the last", units(0x40000, 0x4FE00, 0x100), {0x40000}, {0x40000, 0x4FE00, 1}},
        {"first erased", units(0x40100, 0x4FF00, 0x100), {0x40100}, {0x40100, 0x4FFFF, 2}},
        {"erased inside",
         units(0x40000, 0x4FF00, 0x100, {0x41000}),
         {0x41200},
         {0x41200, 0x40F00, 3}},
    };
    for (const RingCase &c : cases)
        expectRing(c, FindIntervalRing);
}

TEST(FlashImageTest, FindTrendRing) {
    // Trend sectors are 0x3000 apart, ten of them from 0x10000 to 0x2B000; with none erased the
    // ring is reported as -1, -1, state 0.
    auto sectors = [](std::vector<qint32> skip) { return units(0x10000, 0x2B000, 0x3000, skip); };
    const std::vector<RingCase> cases = {
        {"erased", {}, {}, {0x10000, 0x10000, 0}},
        {"no erased sector", sectors({}), {}, {-1, -1, 0}},
        {"sector 0x19000 erased", sectors({0x19000}), {0x1C000}, {0x1C000, 0x16000, 3}},
        {"first erased", sectors({0x10000}), {0x13000}, {0x13000, 0x2B000, 2}},
        {"last erased", sectors({0x2B000}), {0x10000}, {0x10000, 0x28000, 1}},
        {"not wrapped", {0x10000, 0x13000}, {0x10004}, {0x10004, 0x13000, 1}},
    };
    for (const RingCase &c : cases)
        expectRing(c, FindTrendRing);
}

TEST(FlashImageTest, NextRingBlockStopsAtItsEndAndInsideTheArea) {
    QByteArray raw = erased();
    for (qint32 p : units(0x40000, 0x40500, 0x100))
        putWritten(raw, p);
    putMark(raw, 0x40000);
    const FlashImage image = FlashImage::fromBytes(raw);
    RingWalk walk = StartIntervalWalk(image, FindIntervalRing(image));
    // The walk is placed at the ring's end, 0x40500. It still reads one page further, then returns
    // false and leaves the position where it was.
    walk.position = 0x40500;
    EXPECT_TRUE(NextRingBlock(image, walk)); // reads one more page
    EXPECT_EQ(walk.position, 0x40600);
    EXPECT_FALSE(NextRingBlock(image, walk));
    EXPECT_EQ(walk.position, 0x40600);

    // A state-2 walk ends with the area's last page; it never reads the next area.
    RingWalk wrapped;
    wrapped.bounds = {0x40100, 0x4FFFF, 2};
    wrapped.position = 0x4FE00;
    EXPECT_TRUE(NextRingBlock(image, wrapped));
    EXPECT_EQ(wrapped.position, 0x4FF00);
    EXPECT_FALSE(NextRingBlock(image, wrapped));
    EXPECT_EQ(wrapped.position, 0x4FF00);
}

TEST(FlashImageTest, NextRingBlockWrapsAStateThreeWalkOnce) {
    QByteArray raw = erased();
    for (qint32 p : units(0x40000, 0x4FF00, 0x100))
        putWritten(raw, p);
    const FlashImage image = FlashImage::fromBytes(raw);
    RingWalk walk;
    // A state-3 walk at the area's last page wraps to 0x40000, and its state becomes -1 so it
    // cannot wrap again. It then reads 0x40100 and 0x40200 before stopping.
    walk.bounds = {0x4FE00, 0x40100, 3};
    walk.position = 0x4FF00;
    EXPECT_TRUE(NextRingBlock(image, walk));
    EXPECT_EQ(walk.position, 0x40000);
    EXPECT_EQ(walk.bounds.state, -1);
    EXPECT_TRUE(NextRingBlock(image, walk));
    EXPECT_TRUE(NextRingBlock(image, walk));
    EXPECT_EQ(walk.position, 0x40200);
    EXPECT_FALSE(NextRingBlock(image, walk));
}

TEST(FlashImageTest, ThreeEmptyPagesInARowEndTheWalk) {
    QByteArray raw = erased();
    putWritten(raw, 0x40000);
    const FlashImage image = FlashImage::fromBytes(raw);
    RingWalk walk;
    walk.bounds = {0x40000, 0x4FE00, 1};
    walk.position = 0x40000;
    // Only 0x40000 is written, so the walk meets empty pages at 0x40100, 0x40200 and 0x40300. The
    // third in a row returns false, emptyPages keeps counting, and a further call returns true
    // again.
    EXPECT_TRUE(NextRingBlock(image, walk));
    EXPECT_TRUE(NextRingBlock(image, walk));
    EXPECT_FALSE(NextRingBlock(image, walk));
    EXPECT_TRUE(NextRingBlock(image, walk)); // a fourth empty page goes on
    EXPECT_EQ(walk.emptyPages, 4);
}

TEST(FlashImageTest, AWalkThatStartsMidPageHoldsThatPageFromItsStart) {
    QByteArray raw = erased();
    putWritten(raw, 0x40000);
    putMark(raw, 0x40080);
    const FlashImage image = FlashImage::fromBytes(raw);
    // A start at 0x40080 lies mid-page: the walk's position is the page start 0x40000, its index
    // is the 0x80 offset within the page, and its buffer holds the whole 0x100-byte page.
    const RingWalk walk = StartIntervalWalk(image, {0x40080, 0x40000, 1});
    EXPECT_EQ(walk.position, 0x40000);
    EXPECT_EQ(walk.index, 0x80);
    EXPECT_EQ(walk.buffer, raw.mid(0x40000, 0x100));
}

} // namespace
} // namespace tq
