/*
 * Unit tests for the gas-reading formatters and parsers of namespace tq. They cover how
 * FormatGasValue turns reading codes and raw values into words and records a kind that
 * LastValueKind reads back. They also cover number formatting with the system's or a given decimal
 * mark, conversion of status and alarm numbers to codes, text parsing, range checks, unit
 * suffixes, titles and rounding helpers. LastValueKind keeps state between calls, so the tests
 * reset it with another FormatGasValue call before each case. Expected number texts are written
 * with "." and passed through num, so the tests hold under any locale.
 */
#include "core/errors.h"
#include "core/gas_format.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <vector>

namespace tq {
namespace {

// A number text written with "." in the test, shown with the system's separator.
QString num(const char *text) {
    // Every "." is replaced, exponent forms included: on a comma locale "1.234568E+07" becomes
    // "1,234568E+07".
    return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// The test fails if the call returns normally or throws a TqError of another kind. Exceptions of
// other types are not caught here, so GoogleTest reports them as failures.
template <typename F> void expectOverflow(F &&call) {
    try {
        call();
        FAIL() << "expected an overflow";
    } catch (const TqError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
    }
}

// The two words can differ for the same code: -132 shows "Fail(Sen.)" but its status word is
// "Fail(Sens.)", and -118 shows "-----" but its status word is "*****".
struct CodeCase {
    float value;
    const char *valueWord;
    ValueKind kind;
    const char *statusWord; // nullptr where the value is no reading code
};

// Every reading code with both of its words, and the raw values the formatter knows.
using K = ValueKind;
// The three positive raw values have no status word, so only their FormatGasValue text and kind
// are checked. -158 is a UnitFailure whose word is "NORMAL".
const std::vector<CodeCase> kCodeCases = {
    {-101, "-----", K::NoValue, ""},
    {-102, "NORMAL", K::AlarmWord, "NORMAL"},
    {-103, "WARNING", K::AlarmWord, "WARNING"},
    {-104, "ALARM", K::AlarmWord, "ALARM"},
    {-105, "STEL", K::AlarmWord, "STEL"},
    {-106, "TWA", K::AlarmWord, "TWA"},
    {-107, "OVER", K::AlarmWord, "OVER"},
    {-118, "-----", K::NoValue, "*****"},
    {-121, "*****", K::NoValue, "NODATA"},
    {-130, "Fail(Air)", K::SensorFailure, "Fail(Air)"},
    {-131, "Fail(Span)", K::SensorFailure, "Fail(Span)"},
    {-132, "Fail(Sen.)", K::SensorFailure, "Fail(Sens.)"},
    {-133, "Fail(Com.)", K::SensorFailure, "Fail(Com.)"},
    {-134, "Fail(Ram)", K::SensorFailure, "Fail(Ram)"},
    {-135, "Fail(Rom)", K::SensorFailure, "Fail(Rom)"},
    {-136, "Fail(Ext.)", K::SensorFailure, "Fail(Ext.)"},
    {-137, "Fail(Fol.)", K::SensorFailure, "Fail(Fol.)"},
    {-150, "Fail(ALK.)", K::UnitFailure, "Fail(ALK.)"},
    {-151, "Fail(Li-ion)", K::UnitFailure, "Fail(Li-ion)"},
    {-152, "Fail(FLOW)", K::UnitFailure, "Fail(FLOW)"},
    {-153, "Fail(RAM)", K::UnitFailure, "Fail(RAM)"},
    {-154, "Fail(ROM)", K::UnitFailure, "Fail(ROM)"},
    {-155, "Fail(FRAM)", K::UnitFailure, "Fail(FRAM)"},
    {-156, "Fail(FLA.)", K::UnitFailure, "Fail(FLA.)"},
    {-157, "Fail(CLO.)", K::UnitFailure, "Fail(CLO.)"},
    {-158, "NORMAL", K::UnitFailure, "NORMAL"},
    {-159, "Fail(BIAS)", K::UnitFailure, "Fail(BIAS)"},
    {-170, "CAL ON", K::EventWord, "CALON"},
    {-171, "CAL OFF", K::EventWord, "CALOFF"},
    {-172, "CLEAR", K::EventWord, "CLR"},
    {-173, "LEL", K::EventWord, "LEL"},
    {-174, "ppm", K::EventWord, "ppm"},
    {-175, "vol", K::EventWord, "vol"},
    {-176, "ELE ON", K::EventWord, "EL. ON"},
    {-177, "ELE OFF", K::EventWord, "EL.OFF"},
    {-178, "CAT ON", K::EventWord, "CATON"},
    {-179, "CAT OFF", K::EventWord, "CATOFF"},
    {-180, "AIR", K::EventWord, "AIR"},
    {-193, "-WARNING", K::AlarmWord, "-WARNING"},
    {-194, "-ALARM", K::AlarmWord, "-ALARM"},
    {-195, "-STEL", K::AlarmWord, "-STEL"},
    {-196, "-TWA", K::AlarmWord, "-TWA"},
    {-197, "-OVER", K::AlarmWord, "-OVER"},
    {65535, "-----", K::NoValue, nullptr},
    {65287, "-----", K::NoValue, nullptr},
    {56797, "*****", K::NoValue, nullptr},
};

TEST(GasFormat, EveryReadingCodeHasItsWords) {
    for (const CodeCase &c : kCodeCases) {
        SCOPED_TRACE(c.value);
        // Without this call, LastValueKind could still hold the previous case's kind, and an equal
        // kind would hide a case that sets none.
        FormatGasValue(1.0f, 0); // a number in between resets the kind
        // Two decimals are passed to show that decimals have no effect on code words.
        EXPECT_EQ(FormatGasValue(c.value, 2), QString::fromLatin1(c.valueWord));
        EXPECT_EQ(LastValueKind(), c.kind);
        if (c.statusWord) {
            // All codes in the table are whole numbers, so the cast to qint32 is exact.
            EXPECT_EQ(StatusCodeText(static_cast<qint32>(c.value)),
                      QString::fromLatin1(c.statusWord));
        }
    }
}

// -120 lies in the gap between -118 and -121. 65535 has a display word but no status word.
TEST(GasFormat, StatusCodeTextOfOtherNumbersIsEmpty) {
    for (qint32 code : {-120, -100, -198, 0, 5, 65535})
        EXPECT_EQ(StatusCodeText(code), QString()) << code;
}

struct NumberCase {
    float value;
    qint16 decimals;
    const char *text; // with "." for the system's separator
};

// Rounding goes half away from zero: 0.5 gives 1, -2.5 gives -3 and -1.25 gives -1.3. Decimals of
// 7 or -1 give no fraction. -0.001 shows "0.00" with no minus sign. -101.5, -100 and -102.25 are
// not codes, so they format as numbers.
TEST(GasFormat, FormatsNumbers) {
    const std::vector<NumberCase> cases = {
        {0, 2, "0.00"},          {12.345f, 7, "12"},       {12.345f, -1, "12"},
        {12.345f, 3, "12.345"},  {12.345f, 1, "12.3"},     {2.675f, 2, "2.68"},
        {0.5f, 0, "1"},          {2.5f, 0, "3"},           {-2.5f, 0, "-3"},
        {-1.25f, 1, "-1.3"},     {-0.001f, 2, "0.00"},     {99.95f, 1, "100.0"},
        {1234567, 0, "1234567"}, {0.0005f, 3, "0.001"},    {-101.5f, 1, "-101.5"},
        {-100, 0, "-100"},       {-102.25f, 2, "-102.25"},
    };
    for (const NumberCase &c : cases) {
        // Setting the kind to NoValue first proves that each case itself sets it to Number.
        FormatGasValue(-101, 0);
        EXPECT_EQ(FormatGasValue(c.value, c.decimals), num(c.text))
            << c.value << " with " << c.decimals;
        EXPECT_EQ(LastValueKind(), ValueKind::Number);
    }
}

// Export files pass their own decimal mark, whatever the locale's.
TEST(GasFormat, AGivenDecimalMarkReplacesTheSystems) {
    // The mark changes only the numeric part: code words such as ALARM are unaffected, and
    // MakeGasTitle formats 25 at one decimal as "25,0".
    const QString comma = QStringLiteral(",");
    EXPECT_EQ(FormatNumber(2.675, QStringLiteral("#0.00"), comma), QStringLiteral("2,68"));
    EXPECT_EQ(FormatNumber(5.0f, QStringLiteral("#0.0"), comma), QStringLiteral("5,0"));
    EXPECT_EQ(FormatGasValue(12.5f, 1, QStringLiteral(".")), QStringLiteral("12.5"));
    EXPECT_EQ(FormatGasValue(-104, 1, comma), QStringLiteral("ALARM"));
    EXPECT_EQ(MakeGasTitle(QStringLiteral("O2"), QStringLiteral("vol%"), 25, 1, comma),
              QStringLiteral("O2(25,0vol%)"));
}

// A "#" digit prints nothing for a value that rounds to zero, "000" pads to three digits, and 1e20
// is written in full. The empty pattern keeps seven significant digits and moves to an exponent
// for 12345678.
TEST(GasFormat, FormatNumberPatterns) {
    EXPECT_EQ(FormatNumber(5.0f, QStringLiteral("##0.0")), num("5.0"));
    EXPECT_EQ(FormatNumber(0.4f, QStringLiteral("#")), QString());
    EXPECT_EQ(FormatNumber(7.0f, QStringLiteral("000")), QStringLiteral("007"));
    EXPECT_EQ(FormatNumber(2.675, QStringLiteral("#0.00")), num("2.68"));
    EXPECT_EQ(FormatNumber(1e20, QStringLiteral("#0")), QStringLiteral("100000000000000000000"));
    // The empty pattern gives the general number form.
    EXPECT_EQ(FormatNumber(500.0f, QString()), QStringLiteral("500"));
    EXPECT_EQ(FormatNumber(0.25f, QString()), num("0.25"));
    EXPECT_EQ(FormatNumber(12345678.0f, QString()), num("1.234568E+07"));
}

// The text is trimmed and rounded half to even: both "1.5" and "2.5" become 2, which maps to -104.
// Numbers outside the status runs give -101, but text that is not a number gives 0. "32768" does
// not fit 16 bits and overflows.
TEST(GasFormat, StatusNumberToCode) {
    const std::vector<std::pair<const char *, qint16>> cases = {
        {"0", -102},   {"5", -107},   {"6", -193},   {"10", -197}, {"11", -101}, {"15", -101},
        {"16", -130},  {"18", -132},  {"23", -137},  {"24", -101}, {"32", -150}, {"41", -159},
        {"42", -101},  {"48", -170},  {"58", -180},  {"59", -101}, {"-1", -101}, {"255", -101},
        {" 2 ", -104}, {"2.5", -104}, {"1.5", -104}, {"abc", 0},   {"", 0},      {"32767", -101},
    };
    for (const auto &[text, code] : cases)
        EXPECT_EQ(StatusNumberToCode(QString::fromLatin1(text)), code) << text;
    expectOverflow([] { StatusNumberToCode(QStringLiteral("32768")); });
}

// The decoders hand a status byte over as its number, no longer as its decimal text: both
// roads give the code of the status table for every 16-bit number.
TEST(GasFormat, StatusNumberCodeEqualsTheTextRoad) {
    // Each run maps its numbers to consecutive codes that count down from firstCode.
    struct Run {
        qint16 firstNumber, lastNumber, firstCode;
    };
    const std::vector<Run> table = {
        {0, 5, -102}, {6, 10, -193}, {16, 23, -130}, {32, 41, -150}, {48, 58, -170}};
    // For example, 18 lies in the run starting at 16, so it maps to -130 - 2 = -132. Numbers
    // outside every run map to -101.
    const auto expected = [&](qint32 number) -> qint16 {
        for (const Run &run : table) {
            if (number >= run.firstNumber && number <= run.lastNumber)
                return qint16(run.firstCode - (number - run.firstNumber));
        }
        return -101;
    };
    // All 65536 qint16 values are checked. ASSERT_EQ stops at the first mismatch instead of
    // printing thousands of failures.
    for (qint32 number = -32768; number <= 32767; ++number) {
        ASSERT_EQ(StatusNumberCode(qint16(number)), expected(number)) << number;
        ASSERT_EQ(StatusNumberToCode(QString::number(number)), expected(number)) << number;
    }
}

// Combined bits resolve to a single code. 0x10 alone gives -106 but 0x18 gives -105. 0xFE gives
// -105 but 0xFF gives -101.
TEST(GasFormat, AlarmBitsToCode) {
    const std::vector<std::pair<qint16, qint16>> cases = {
        {0x0A, -105}, {0x04, -101}, {255, -101},  {0x00, -101}, {0x18, -105},
        {0x10, -106}, {0x90, -106}, {0x82, -107}, {0x03, -104}, {0x01, -103},
        {0x64, -101}, {0x7F, -105}, {0xFE, -105},
    };
    for (const auto &[flags, code] : cases)
        EXPECT_EQ(AlarmBitsToCode(flags), code) << flags;
}

// Matching trims the text and ignores case: " ove" gives -107 and "alr" gives -104. However,
// "ALARM" and "OV" give -101. "Fail", "MAX" and "min" give 0, and both "." and the system's
// separator parse as decimal points.
TEST(GasFormat, ParseGasValue) {
    const std::vector<std::pair<QString, float>> cases = {
        {" ove", -107},  {"Fail", 0},    {"3.5", 3.5f}, {num("3.25"), 3.25f}, {"-3", -3},
        {" 12 ", 12},    {"WARN", -103}, {"alr", -104}, {"ALARM", -101},      {"STEL", -105},
        {"twa ", -106},  {"MAX", 0},     {"min", 0},    {"NORMAL", -102},     {"", -101},
        {"*****", -101}, {"OV", -101},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(ParseGasValue(text), value) << text.toStdString();
    // 1e39 is beyond the float range.
    expectOverflow([] { ParseGasValue(QStringLiteral("1e39")); });
}

// ParseNumber accepts surrounding spaces and exponents. It refuses inf, nan, a second point and
// inner spaces.
TEST(GasFormat, ParseNumberRefusesOtherTexts) {
    EXPECT_EQ(ParseNumber(QStringLiteral(" 1e3 ")), 1000.0);
    for (const char *text : {"", " ", "abc", "inf", "nan", "1.2.3", "3 4"})
        EXPECT_FALSE(ParseNumber(QString::fromLatin1(text))) << text;
}

// A number above full scale or below zero becomes "OVER", while a value equal to full scale
// passes. Text that is not a number comes back unchanged. A full scale of -101 gives "-----" for
// any text.
TEST(GasFormat, CheckOverRange) {
    const std::vector<std::tuple<QString, float, QString>> cases = {
        {"100", 100, "100"},
        {num("100.5"), 100, "OVER"},
        {"-1", 100, "OVER"},
        {"0", 100, "0"},
        {"---", 100, "---"},
        {"ALARM", 100, "ALARM"},
        {num("0.7"), 0.7f, num("0.7")},
        {"12", -101, "-----"},
        {"OVER", -101, "-----"},
        {"", -101, "-----"},
    };
    for (const auto &[text, fullScale, result] : cases)
        EXPECT_EQ(CheckOverRange(text, fullScale), result)
            << text.toStdString() << " / " << fullScale;
}

// With a positive ratio, codes -173 to -175 fix the suffix and -172 gives none. Otherwise a
// reading above the limit takes a non-empty alternative unit, for example 5 over 1 gives " vol%".
// With both units empty, the suffix is a single space.
TEST(GasFormat, GetUnitSuffix) {
    struct Case {
        qint16 range;
        float ratio, reading, limit;
        const char *alternative, *unit, *suffix;
    };
    const std::vector<Case> cases = {
        {-173, 1, 0, 0, "", "x", " %LEL"},   {-174, 0.5f, 0, 0, "", "x", " ppm"},
        {-175, 2, 0, 0, "", "x", " vol%"},   {-172, 2, 0, 0, "alt", "x", ""},
        {-173, 0, 5, 1, "", "ppm", " ppm"},  {-173, -1, 5, 1, "vol%", "ppm", " vol%"},
        {0, 0, 1, 1, "vol%", "ppm", " ppm"}, {0, 0, 1, 1, "", "", " "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetUnitSuffix(c.range, c.ratio, c.reading, c.limit,
                                QString::fromLatin1(c.alternative), QString::fromLatin1(c.unit)),
                  QString::fromLatin1(c.suffix))
            << c.range << " " << c.ratio;
}

// The name is not trimmed, a negative full scale omits the number, and 12 decimals give "12.5"
// with no padding. A blank name gives the placeholder title.
TEST(GasFormat, MakeGasTitle) {
    EXPECT_EQ(MakeGasTitle("CH4", "%LEL", 100, 0), QStringLiteral("CH4(100%LEL)"));
    EXPECT_EQ(MakeGasTitle(" CO", "ppm", 500, 1), num(" CO(500.0ppm)"));
    EXPECT_EQ(MakeGasTitle("CO", "ppm", -1, 2), QStringLiteral("CO(ppm)"));
    EXPECT_EQ(MakeGasTitle("CO", "ppm", 12.5f, 12), num("CO(12.5ppm)"));
    for (const char *name : {"", "   "})
        EXPECT_EQ(MakeGasTitle(name, "ppm", 100, 1), QStringLiteral("----(---)"));
}

// Only 0 to 9 decimals give a pattern. Any other count gives the empty pattern.
TEST(GasFormat, DecimalFormat) {
    EXPECT_EQ(DecimalFormat(0), QStringLiteral("#0"));
    EXPECT_EQ(DecimalFormat(1), QStringLiteral("#0.0"));
    EXPECT_EQ(DecimalFormat(3), QStringLiteral("#0.000"));
    EXPECT_EQ(DecimalFormat(9), QStringLiteral("#0.000000000"));
    EXPECT_EQ(DecimalFormat(10), QString());
    EXPECT_EQ(DecimalFormat(-1), QString());
}

// The field is five characters wide and right-aligned. Longer numbers keep their last five
// characters, so 123456 gives "23456". Negative values and codes fill the field with "*".
TEST(GasFormat, FormatValue5) {
    // Always ".": the fields go to the detector whatever the system's separator.
    EXPECT_EQ(FormatValue5(3, 1), QStringLiteral("  3.0"));
    EXPECT_EQ(FormatValue5(0.125f, 2), QStringLiteral(" 0.13"));
    EXPECT_EQ(FormatValue5(123456, 0), QStringLiteral("23456"));
    EXPECT_EQ(FormatValue5(0, 0), QStringLiteral("    0"));
    EXPECT_EQ(FormatValue5(12.5f, 7), QStringLiteral("   13"));
    EXPECT_EQ(FormatValue5(-0.5f, 1), QStringLiteral("*****"));
    EXPECT_EQ(FormatValue5(-101, 1), QStringLiteral("*****"));
}

// Characters after the first point are counted, so "1.2.3" counts "2.3" as 3.
TEST(GasFormat, CountDecimals) {
    EXPECT_EQ(CountDecimals(QStringLiteral("12.345")), 3);
    EXPECT_EQ(CountDecimals(QStringLiteral("100")), 0);
    EXPECT_EQ(CountDecimals(QStringLiteral("1.2.3")), 3);
    EXPECT_EQ(CountDecimals(QStringLiteral("5.")), 0);
    EXPECT_EQ(CountDecimals(QString()), 0);
}

// Counts up to 53248 are returned as they are. Above that, each step adds 100 from 50100, so 65535
// gives 50100 + 12286 × 100 = 1278700.
TEST(GasFormat, DecodeRawCount) {
    EXPECT_EQ(DecodeRawCount(0), 0.0f);
    EXPECT_EQ(DecodeRawCount(53248), 53248.0f);
    EXPECT_EQ(DecodeRawCount(53249), 50100.0f);
    EXPECT_EQ(DecodeRawCount(65535), 1278700.0f);
}

// Only the seven listed intervals have their own index. Any other value, such as 45 or 0, gives 5,
// the index of 300.
TEST(GasFormat, GetIntervalIndex) {
    const std::vector<std::pair<qint16, qint16>> cases = {
        {10, 0}, {20, 1}, {30, 2}, {60, 3}, {180, 4}, {300, 5}, {600, 6}, {45, 5}, {0, 5},
    };
    for (const auto &[seconds, index] : cases)
        EXPECT_EQ(GetIntervalIndex(seconds), index) << seconds;
}

// Value over step is rounded half to even: 7 / 2 = 3.5 rounds to 4, giving 8, and 0.26 / 0.05 =
// 5.2 rounds to 5, giving 0.25. A negative value or a step of 0 gives 0, and 99999 overflows.
TEST(GasFormat, RoundToStep) {
    EXPECT_EQ(RoundToStep(2.5f, 1), 2.0f);
    EXPECT_EQ(RoundToStep(3.5f, 1), 4.0f);
    EXPECT_EQ(RoundToStep(-1, 1), 0.0f);
    EXPECT_EQ(RoundToStep(5, 0), 0.0f);
    EXPECT_EQ(RoundToStep(7, 2), 8.0f);
    EXPECT_FLOAT_EQ(RoundToStep(0.26f, 0.05f), 0.25f);
    EXPECT_EQ(RoundToStep(32767, 1), 32767.0f);
    expectOverflow([] { RoundToStep(99999, 1); });
}

TEST(GasFormat, RoundToWholeRangeEnds) {
    EXPECT_EQ(RoundToWhole<qint16>(-32768.5), -32768);
    EXPECT_EQ(RoundToWhole<qint16>(0.5), 0);
    expectOverflow([] { RoundToWhole<qint16>(32767.5); });
    expectOverflow([] { RoundToWhole<qint64>(9.3e18); });
}

} // namespace
} // namespace tq
