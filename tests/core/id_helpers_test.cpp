/*
 * Unit tests for the identifier and text helpers. They cover blank-field dashing, the two key
 * filters, the filtering of an edit in an identifier box, validity and digit checks, reading a
 * number from "value unit" text, trimming suffixes, event-time formatting, locale lookups and
 * language-id packing. Most tests run a table of inputs through one helper and tag each failure
 * with the input, so a failing row can be found. Only the time-format test depends on the system
 * locale, and it checks the exact text just when the locale's separators allow it.
 */
#include "core/errors.h"
#include "core/id_helpers.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace tq {
namespace {

// Blank or empty text becomes 16 dashes for User and Station, 20 for Serial and DummySerial, and
// "*" for Folder and for any other kind, including -1 cast to the enum. Other text is trimmed at
// both ends, but its inner blanks are kept.
TEST(IdHelpers, BlankToDashes) {
    const QString dashes16(16, QLatin1Char('-'));
    const QString dashes20(20, QLatin1Char('-'));
    const std::vector<std::tuple<QString, IdFieldKind, QString>> cases = {
        {"   ", IdFieldKind::User, dashes16},  {"   ", IdFieldKind::Station, dashes16},
        {"", IdFieldKind::Serial, dashes20},   {"", IdFieldKind::DummySerial, dashes20},
        {"", IdFieldKind::Folder, "*"},        {"", static_cast<IdFieldKind>(-1), "*"},
        {"  AB  ", IdFieldKind::Serial, "AB"}, {" A B ", IdFieldKind::User, "A B"},
    };
    // The input is quoted in the message so that a blank or empty input is still visible.
    for (const auto &[text, kind, result] : cases)
        EXPECT_EQ(BlankToDashes(text, kind), result)
            << '"' << text.toStdString() << "\" kind " << static_cast<int>(kind);
}

// Expected answers of both key filters for the characters they tell apart and a few
// neighbors of their ranges.
struct KeyCase {
    int code;
    bool idBox;
    bool stationCell;
};

// Among these codes the filters disagree only on 42, 47 and 95. Both refuse 13, 0, -1 and 0xE9.
// The rest test the edges 48/57, 65/90 and 97/122 together with the codes just outside them.
TEST(IdHelpers, KeyFilters) {
    const std::vector<KeyCase> cases = {
        {8, true, true},      {13, false, false},     {32, true, true},    {42, true, false},
        {45, true, true},     {47, false, true},      {95, false, true},   {48, true, true},
        {57, true, true},     {47 - 1, false, false}, {58, false, false},  {64, false, false},
        {65, true, true},     {90, true, true},       {91, false, false},  {96, false, false},
        {97, true, true},     {122, true, true},      {123, false, false}, {0, false, false},
        {0xE9, false, false}, {-1, false, false},
    };
    for (const KeyCase &c : cases) {
        EXPECT_EQ(IsIdKeyChar(c.code), c.idBox) << c.code;
        EXPECT_EQ(IsStationKeyChar(c.code), c.stationCell) << c.code;
    }
}

// An edit of an identifier box: the text before it, the text after it with the cursor at
// the end of what was typed or pasted, and what the box is to hold then, with the cursor
// and the length selected from it.
struct TypingCase {
    const char *what;
    QString before;
    QString after;
    int cursor;
    int limit;
    QString text;
    int shownCursor;
    int selected;
    bool refused;
};

// Only the characters inserted by the edit are filtered, uppercased and counted against the limit.
// Text the box already held stays as it is, even a refused character or text past the limit. The
// inserted span is found from the cursor rather than by comparing strings, as the "aAB" row shows.
TEST(IdHelpers, TypedIdTextFiltersOnlyWhatWasTyped) {
    const QString full16 = QStringLiteral("ABCDEFGHIJKLMNOP");
    const std::vector<TypingCase> cases = {
        {"a key after a held refused character", "T.SATO", "T.SATOx", 7, 16, "T.SATOX", 7, 0,
         false},
        {"a refused key", "T.SATO", "T.SATO.", 7, 16, "T.SATO", 6, 0, true},
        {"a key inside", "T.SATO", "Tx.SATO", 2, 16, "TX.SATO", 2, 0, false},
        {"a deletion keeps the rest", "T.SATO", "TSATO", 1, 16, "TSATO", 1, 0, false},
        {"a paste after held text", "A.B", "A.Bab_c", 7, 16, "A.BABC", 6, 0, true},
        {"a selection typed over", "T.SATO", "T.k", 3, 16, "T.K", 3, 0, false},
        {"a key at the limit", full16, full16 + "Q", 17, 16, full16, 16, 0, true},
        {"a paste cut at the limit", "", "abcdefghij.klmnopqrstuvwxyz", 27, 20,
         "ABCDEFGHIJKLMNOPQRST", 20, 0, true},
        {"a key equal to its neighbor", "AB", "aAB", 1, 16, "AAB", 1, 0, false},
        {"a repeated letter", "AAB", "AAAB", 2, 16, "AAAB", 2, 0, false},
        {"held text over the limit", full16 + "Q", full16 + "Qx", 18, 16, full16 + "Q", 17, 0,
         true},
        {"held text over the limit shortened", full16 + "Q", full16, 16, 16, full16, 16, 0, false},
        {"held wide characters", QString::fromUtf8("\u6771\u4eac"),
         QString::fromUtf8("\u6771\u4eac-1"), 4, 16, QString::fromUtf8("\u6771\u4eac-1"), 4, 0,
         false},
        {"a blank and a star", "", " *", 2, 16, " *", 2, 0, false},
        // By the time the box reports it, a selection typed over is gone from `after`.
        {"a refused key over the whole text", "T.SATO", ".", 1, 16, "T.SATO", 0, 6, true},
        {"a refused key over a part", "T.SATO", "T..", 3, 16, "T.SATO", 2, 4, true},
        {"a paste refused whole over a part", "AB", "A.,", 3, 16, "AB", 1, 1, true},
        {"a paste partly refused over the text", "T.SATO", "k.a", 3, 16, "KA", 2, 0, true},
        {"a selection deleted", "T.SATO", "T.", 2, 16, "T.", 2, 0, false},
        {"a key over held text at the limit", full16 + "Q", full16 + "x", 17, 16, full16 + "Q", 16,
         1, true},
    };
    for (const TypingCase &c : cases) {
        // Worked case: "A.B" becomes "A.Bab_c" with cursor 7, so "ab_c" was pasted. The "_" is
        // dropped, giving "A.BABC" with cursor 3 + 3 = 6 and refused set.
        const TypedId typed = TypedIdText(c.before, c.after, c.cursor, c.limit);
        EXPECT_EQ(typed.text, c.text) << c.what;
        EXPECT_EQ(typed.cursor, c.shownCursor) << c.what;
        // A selection is reported only when nothing typed was kept and the replaced text is put
        // back. For "T.." over "T.SATO", "SATO" is restored and selected from cursor 2, length 4.
        EXPECT_EQ(typed.selectionLength, c.selected) << c.what;
        EXPECT_EQ(typed.refused, c.refused) << c.what;
    }
}

// Empty text is valid. Letters, digits, "-", "_", "/" and blanks pass, while a star, a period, a
// non-ASCII letter or a tab makes the text invalid.
TEST(IdHelpers, IsValidIdText) {
    EXPECT_TRUE(IsValidIdText(QString()));
    EXPECT_TRUE(IsValidIdText(QStringLiteral("Tank-7_A/b 09")));
    for (const QString &text : {QStringLiteral("A*"), QStringLiteral("a.b"),
                                QStringLiteral("Caf\u00e9"), QStringLiteral("x\ty")})
        EXPECT_FALSE(IsValidIdText(text)) << text.toStdString();
}

// Empty text counts as all digits. Only the ASCII digits pass, so signs, points, the codes next to
// the digit range and digits of other scripts fail.
TEST(IdHelpers, IsAllDigits) {
    EXPECT_TRUE(IsAllDigits(QString()));
    EXPECT_TRUE(IsAllDigits(QStringLiteral("0123456789")));
    for (const char *text : {"12a", " 1", "-1", "1.0", "/", ":"})
        EXPECT_FALSE(IsAllDigits(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(IsAllDigits(QStringLiteral("\u0661"))); // Arabic-Indic one
}

// The number must start the text and be followed by a blank. The 4000000000 case needs a result
// wider than 32 bits.
TEST(IdHelpers, LeadingNumber) {
    EXPECT_EQ(LeadingNumber(QString()), 0);
    EXPECT_EQ(LeadingNumber(QStringLiteral("25 K")), 25);
    EXPECT_EQ(LeadingNumber(QStringLiteral("4000000000 K")), 4000000000LL);
    for (const char *text : {"25K", " 25 K", "A K", "#"}) {
        // A bad text is reported by throwing TqError with TypeMismatch. ADD_FAILURE marks the row
        // if the call returns normally.
        try {
            LeadingNumber(QString::fromLatin1(text));
            ADD_FAILURE() << "no failure for " << text;
        } catch (const TqError &e) {
            EXPECT_EQ(e.kind(), ErrorKind::TypeMismatch) << text;
        }
    }
}

// The last two characters, a one-letter unit and its blank, are removed. Text of two characters or
// fewer gives empty text.
TEST(IdHelpers, DropLastTwo) {
    EXPECT_EQ(DropLastTwo(QStringLiteral("AB")), QString());
    EXPECT_EQ(DropLastTwo(QString()), QString());
    EXPECT_EQ(DropLastTwo(QStringLiteral("1 K")), QStringLiteral("1"));
    EXPECT_EQ(DropLastTwo(QStringLiteral("SN123 S")), QStringLiteral("SN123"));
}

// A blank at the very end of a single word gives empty text, a text with no blank comes back
// whole, and the three-word text gives its last word even with two trailing blanks.
TEST(IdHelpers, AfterLastBlank) {
    EXPECT_EQ(AfterLastBlank(QStringLiteral("one two three")), QStringLiteral("three"));
    EXPECT_EQ(AfterLastBlank(QStringLiteral("one two three  ")), QStringLiteral("three"));
    EXPECT_EQ(AfterLastBlank(QStringLiteral("25 K")), QStringLiteral("K"));
    EXPECT_EQ(AfterLastBlank(QStringLiteral("word")), QStringLiteral("word"));
    EXPECT_EQ(AfterLastBlank(QStringLiteral("word ")), QString());
}

// A negative first argument gives five dashes whatever the date. The empty log date gives five
// stars. Any other date, even one second later, is formatted as a 14-character month/day and time.
TEST(IdHelpers, FormatEventTime) {
    const Date time = Date::fromParts(2024, 3, 7, 14, 5, 9);
    EXPECT_EQ(FormatEventTime(-118, time), QStringLiteral("-----"));
    EXPECT_EQ(FormatEventTime(-118, Date::emptyLogDate()), QStringLiteral("-----"));
    EXPECT_EQ(FormatEventTime(5, Date::emptyLogDate()), QStringLiteral("*****"));
    // The separators are the system's; in the C and English locales "/" and ":".
    const QString text = FormatEventTime(5, time);
    EXPECT_EQ(text.size(), 14);
    // Stripping everything but digits and blanks makes this check hold in any locale.
    EXPECT_EQ(QString(text).remove(QRegularExpression(QStringLiteral("[^0-9 ]"))),
              QStringLiteral("0307 140509"));
    if (QLocale::system().dateFormat(QLocale::ShortFormat).contains(QLatin1Char('/')) &&
        QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1Char(':'))) {
        EXPECT_EQ(text, QStringLiteral("03/07 14:05:09"));
    }
    // The second formatter must give the same text as the first.
    EXPECT_EQ(FormatEventTime2(5, time), text);
    // Just after the empty date is an ordinary time.
    EXPECT_NE(FormatEventTime(5, Date::emptyLogDate().addSeconds(1)), QStringLiteral("*****"));
}

// The calendar type is always "1", the short date matches Qt's system short format, and an unknown
// id gives empty text.
TEST(IdHelpers, GetUserLocaleInfo) {
    EXPECT_EQ(GetUserLocaleInfo(LocaleCalendarType), QStringLiteral("1"));
    EXPECT_EQ(GetUserLocaleInfo(LocaleShortDate),
              QLocale::system().dateFormat(QLocale::ShortFormat));
    EXPECT_FALSE(GetUserLocaleInfo(LocaleShortDate).isEmpty());
    EXPECT_EQ(GetUserLocaleInfo(0x7FFF), QString());
}

TEST(IdHelpers, LanguageAndLocaleIds) {
    // The sublanguage goes above bit 10 and the primary language below it, so 1 << 10 | 0 = 0x400
    // and 1 << 10 | 0x11 = 0x411. The locale id of a language id equals it here.
    EXPECT_EQ(MakeLangID(0, 1), 0x0400);
    EXPECT_EQ(MakeLCID(MakeLangID(0, 1)), 0x0400u);
    EXPECT_EQ(MakeLangID(0x11, 0x01), 0x0411); // Japanese
    EXPECT_EQ(MakeLangID(0x09, 0x01), 0x0409); // English (United States)
}

} // namespace
} // namespace tq
