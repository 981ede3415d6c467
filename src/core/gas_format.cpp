/*
 * Turns detector gas values into display, event-list and file texts, and turns such texts back
 * into values. A gas value is a float in which the negative ReadingCode numbers stand for words.
 * kReadingCodes ties each code to its display word, kind, event-list word and detector status
 * number, and kRawValues maps a few undecoded positive values onto codes before that table is
 * searched. FormatGasValue formats any other value through formatWithPattern, which rounds on a
 * string of decimal digits rather than on the binary value. FormatGasValue stores the kind of its
 * text in a file-level variable, so LastValueKind must be read after the call it describes and
 * before the next one.
 */
#include "core/gas_format.h"

#include <QLocale>

#include <array>

namespace tq {

namespace {

using RC = ReadingCode;
using VK = ValueKind;

// Marks the entries that no detector status number decodes to; StatusNumberCode skips them, so a
// status of -1 gives NoValue.
constexpr qint16 kNoStatusNumber = -1;

// One reading code: its display word, the kind of that word, its event-list word and
// the detector status number that decodes to it.
struct ReadingCodeInfo {
    ReadingCode code;
    const char *valueWord;
    ValueKind kind;
    // Empty for NoValue, so StatusCodeText gives it the same empty text as an unknown code.
    const char *statusWord;
    qint16 statusNumber;
};

// Searched in order and the first match wins. The word NORMAL appears twice, for Normal and
// UnitNormal, but each code number appears once, so lookups by code are unique.
constexpr auto kReadingCodes = std::to_array<ReadingCodeInfo>({
    {RC::NoValue, "-----", VK::NoValue, "", kNoStatusNumber},
    {RC::Normal, "NORMAL", VK::AlarmWord, "NORMAL", 0},
    {RC::Warning, "WARNING", VK::AlarmWord, "WARNING", 1},
    {RC::Alarm, "ALARM", VK::AlarmWord, "ALARM", 2},
    {RC::Stel, "STEL", VK::AlarmWord, "STEL", 3},
    {RC::Twa, "TWA", VK::AlarmWord, "TWA", 4},
    {RC::Over, "OVER", VK::AlarmWord, "OVER", 5},
    {RC::RawFeFe, "-----", VK::NoValue, "*****", kNoStatusNumber},
    {RC::RawDdDd, "*****", VK::NoValue, "NODATA", kNoStatusNumber},
    {RC::FailAir, "Fail(Air)", VK::SensorFailure, "Fail(Air)", 0x10},
    {RC::FailSpan, "Fail(Span)", VK::SensorFailure, "Fail(Span)", 0x11},
    {RC::FailSensor, "Fail(Sen.)", VK::SensorFailure, "Fail(Sens.)", 0x12},
    {RC::FailCom, "Fail(Com.)", VK::SensorFailure, "Fail(Com.)", 0x13},
    {RC::FailRam, "Fail(Ram)", VK::SensorFailure, "Fail(Ram)", 0x14},
    {RC::FailRom, "Fail(Rom)", VK::SensorFailure, "Fail(Rom)", 0x15},
    {RC::FailExt, "Fail(Ext.)", VK::SensorFailure, "Fail(Ext.)", 0x16},
    {RC::FailFol, "Fail(Fol.)", VK::SensorFailure, "Fail(Fol.)", 0x17},
    {RC::FailAlkaline, "Fail(ALK.)", VK::UnitFailure, "Fail(ALK.)", 0x20},
    {RC::FailLiIon, "Fail(Li-ion)", VK::UnitFailure, "Fail(Li-ion)", 0x21},
    {RC::FailFlow, "Fail(FLOW)", VK::UnitFailure, "Fail(FLOW)", 0x22},
    {RC::FailUnitRam, "Fail(RAM)", VK::UnitFailure, "Fail(RAM)", 0x23},
    {RC::FailUnitRom, "Fail(ROM)", VK::UnitFailure, "Fail(ROM)", 0x24},
    {RC::FailFram, "Fail(FRAM)", VK::UnitFailure, "Fail(FRAM)", 0x25},
    {RC::FailFlash, "Fail(FLA.)", VK::UnitFailure, "Fail(FLA.)", 0x26},
    {RC::FailClock, "Fail(CLO.)", VK::UnitFailure, "Fail(CLO.)", 0x27},
    {RC::UnitNormal, "NORMAL", VK::UnitFailure, "NORMAL", 0x28},
    {RC::FailBias, "Fail(BIAS)", VK::UnitFailure, "Fail(BIAS)", 0x29},
    {RC::CalOn, "CAL ON", VK::EventWord, "CALON", 0x30},
    {RC::CalOff, "CAL OFF", VK::EventWord, "CALOFF", 0x31},
    {RC::Clear, "CLEAR", VK::EventWord, "CLR", 0x32},
    {RC::Lel, "LEL", VK::EventWord, "LEL", 0x33},
    {RC::Ppm, "ppm", VK::EventWord, "ppm", 0x34},
    {RC::Vol, "vol", VK::EventWord, "vol", 0x35},
    {RC::EleOn, "ELE ON", VK::EventWord, "EL. ON", 0x36},
    {RC::EleOff, "ELE OFF", VK::EventWord, "EL.OFF", 0x37},
    {RC::CatOn, "CAT ON", VK::EventWord, "CATON", 0x38},
    {RC::CatOff, "CAT OFF", VK::EventWord, "CATOFF", 0x39},
    {RC::Air, "AIR", VK::EventWord, "AIR", 0x3A},
    {RC::WarningOff, "-WARNING", VK::AlarmWord, "-WARNING", 6},
    {RC::AlarmOff, "-ALARM", VK::AlarmWord, "-ALARM", 7},
    {RC::StelOff, "-STEL", VK::AlarmWord, "-STEL", 8},
    {RC::TwaOff, "-TWA", VK::AlarmWord, "-TWA", 9},
    {RC::OverOff, "-OVER", VK::AlarmWord, "-OVER", 10},
});

// Raw 16-bit values that reach the formatter undecoded, and the code each stands for.
struct RawValue {
    float raw;
    ReadingCode code;
};
// findValueCode checks these before the code table, so these positive values show as their code's
// word instead of as numbers; 65535 and 65287 both show "-----".
constexpr auto kRawValues = std::to_array<RawValue>({
    {65535.0f, RC::NoValue},
    {65287.0f, RC::NoValue},
    {56797.0f, RC::RawDdDd},
});

// Exact comparison with each code's number; nullptr for any value that is no code, which includes
// every non-negative value.
const ReadingCodeInfo *findCode(double value) {
    for (const ReadingCodeInfo &info : kReadingCodes) {
        if (value == CodeValue(info.code))
            return &info;
    }
    return nullptr;
}

const ReadingCodeInfo *findValueCode(float value) {
    for (const RawValue &raw : kRawValues) {
        if (value == raw.raw)
            return findCode(CodeValue(raw.code));
    }
    return findCode(value);
}

// Written only by FormatGasValue and read only by LastValueKind.
ValueKind g_lastValueKind = VK::Number;

// The pattern of FormatGasValue for its decimals.
QString valuePattern(qint16 decimals) {
    // Only 0 to 3 decimals are honoured; 5 gives "#0", so 1.23456 shows as "1".
    return decimals >= 0 && decimals <= 3 ? DecimalFormat(decimals) : DecimalFormat(0);
}

// A magnitude above the largest float is thrown as Overflow instead of being cast, e.g. 1e39.
float toSingle(double value) {
    if (std::fabs(value) > std::numeric_limits<float>::max())
        throw TqError(ErrorKind::Overflow,
                      QStringLiteral("Number %1 does not fit a single").arg(value));
    return static_cast<float>(value);
}

// Adds one unit in the last place of a string of decimal digits; true when it grew by a
// leading "1".
bool incrementDigits(QString &digits) {
    // Carries from the right: "199" becomes "200" and returns false, while "99" becomes "100" and
    // returns true, so the caller widens the integer part.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
        digits[i] = QLatin1Char('0');
    }
    digits.prepend(QLatin1Char('1'));
    return true;
}

// Rounds on decimal digits, half away from zero. For 2.675, 7 digits and "#0.00": digits
// "2675000", one integer digit, 3 kept, digits[3] is '5', so "267" becomes "268" and the result is
// "2.68".
QString formatWithPattern(double value, int significant, const QString &pattern,
                          const QString &point) {
    // Infinity and NaN have no digits to place, so they take Qt's general form, as does an empty
    // pattern, uppercased and with `point` put in for '.'.
    if (pattern.isEmpty() || !std::isfinite(value)) {
        QString text = QString::number(value, 'g', significant).toUpper();
        return text.replace(QLatin1Char('.'), point);
    }
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : static_cast<int>(pattern.size() - dot - 1);
    const int minIntegerDigits =
        static_cast<int>((dot < 0 ? pattern : pattern.left(dot)).count(QLatin1Char('0')));

    // The value's significant digits and the power of ten of the first one.
    const QString scientific = QString::number(std::fabs(value), 'e', significant - 1);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e).remove(QLatin1Char('.'));
    int integerDigits = scientific.mid(e + 1).toInt() + 1;
    // For 0.004 the exponent is -3, giving integerDigits -2; three zeros are prepended
    // ("0004000000") and integerDigits becomes 1.
    if (integerDigits < 1) {
        digits.prepend(QString(1 - integerDigits, QLatin1Char('0')));
        integerDigits = 1;
    }

    // For 9.996 with two decimals, digit 4 is '6', so "999" rounds to "1000" and the integer part
    // grows to "10", giving "10.00".
    const int kept = integerDigits + decimals;
    if (digits.size() > kept) {
        const bool roundUp = digits[kept] >= QLatin1Char('5');
        digits.truncate(kept);
        if (roundUp && incrementDigits(digits))
            ++integerDigits;
    } else {
        digits.append(QString(kept - digits.size(), QLatin1Char('0')));
    }

    // Leading zeros are stripped and then padded back to the pattern's zero count; "#0" keeps a
    // single "0" for values below one.
    QString integerPart = digits.left(integerDigits);
    while (!integerPart.isEmpty() && integerPart[0] == QLatin1Char('0'))
        integerPart.remove(0, 1);
    if (integerPart.size() < minIntegerDigits)
        integerPart.prepend(QString(minIntegerDigits - integerPart.size(), QLatin1Char('0')));

    // A value that rounds to zero shows no minus sign.
    const bool allZero = digits.count(QLatin1Char('0')) == digits.size();
    // With -0.004 and "#0.00" every kept digit is zero, so the text is "0.00" and not "-0.00".
    QString text = value < 0 && !allZero ? QStringLiteral("-") : QString();
    text += integerPart;
    if (decimals > 0)
        text += point + digits.mid(integerDigits);
    return text;
}

// name(scale unit); "----(---)" for a blank name.
QString gasHeading(const QString &name, const QString &scale, const QString &unit) {
    // A name of only blanks counts as blank.
    if (name.trimmed().isEmpty())
        return QStringLiteral("----(---)");
    return name + QLatin1Char('(') + scale + unit + QLatin1Char(')');
}

} // namespace

QString SystemDecimalMark() {
    return QLocale::system().decimalPoint();
}

QString FormatNumber(float value, const QString &pattern, const QString &mark) {
    // Seven significant digits make a float such as 2.675f (2.67499995... as a double) read as
    // 2.675000, so it rounds up as written; 15 do the same for a double.
    return formatWithPattern(value, 7, pattern, mark);
}

QString FormatNumber(double value, const QString &pattern, const QString &mark) {
    return formatWithPattern(value, 15, pattern, mark);
}

std::optional<double> ParseNumber(const QString &text) {
    const QString trimmed = text.trimmed();
    // The system locale is tried first and the C locale second, so a text with "." as the point
    // still reads where the system mark differs; a group separator fails under both.
    for (QLocale locale : {QLocale::system(), QLocale::c()}) {
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = locale.toDouble(trimmed, &ok);
        if (ok && std::isfinite(value))
            return value;
    }
    return std::nullopt;
}

QString FormatGasValue(float value, qint16 decimals, const QString &mark) {
    // The kind is stored on both paths, so LastValueKind always matches this call's text.
    if (const ReadingCodeInfo *info = findValueCode(value)) {
        g_lastValueKind = info->kind;
        return QString::fromLatin1(info->valueWord);
    }
    g_lastValueKind = VK::Number;
    return FormatNumber(value, valuePattern(decimals), mark);
}

ValueKind LastValueKind() {
    return g_lastValueKind;
}

QString StatusCodeText(qint32 code) {
    const ReadingCodeInfo *info = findCode(code);
    return info ? QString::fromLatin1(info->statusWord) : QString();
}

// "2" gives Alarm (-104). "2.5" rounds half to even, to 2. "40000" throws Overflow from
// RoundToWhole.
qint16 StatusNumberToCode(const QString &text) {
    const std::optional<double> number = ParseNumber(text);
    if (!number)
        return 0;
    return StatusNumberCode(RoundToWhole<qint16>(*number));
}

qint16 StatusNumberCode(qint16 number) {
    for (const ReadingCodeInfo &info : kReadingCodes) {
        if (info.statusNumber != kNoStatusNumber && info.statusNumber == number)
            return CodeValue(info.code);
    }
    return CodeValue(RC::NoValue);
}

// 255 would match every bit below, so it is taken as no value first. In the bit table, 0x03 gives
// Alarm because 0x02 is checked before 0x01, and 0 gives NoValue.
qint16 AlarmBitsToCode(qint16 flags) {
    if (flags == 255)
        return CodeValue(RC::NoValue);
    struct Bit {
        qint16 mask;
        ReadingCode code;
    };
    // The first bit set in this order decides.
    static constexpr auto kBits = std::to_array<Bit>({
        {0x08, RC::Stel},
        {0x10, RC::Twa},
        {0x80, RC::Over},
        {0x02, RC::Alarm},
        {0x01, RC::Warning},
    });
    for (const Bit &bit : kBits) {
        if (flags & bit.mask)
            return CodeValue(bit.code);
    }
    return CodeValue(RC::NoValue);
}

float ParseGasValue(const QString &text) {
    // Any number is returned as it reads, a negative code number included; one beyond float range
    // throws Overflow.
    if (const std::optional<double> number = ParseNumber(text))
        return toSingle(*number);
    struct Word {
        const char *prefix;
        float value;
    };
    static constexpr auto kWords = std::to_array<Word>({
        {"OVE", CodeValue(RC::Over)},
        {"FAI", 0},
        {"WAR", CodeValue(RC::Warning)},
        {"ALR", CodeValue(RC::Alarm)},
        {"STE", CodeValue(RC::Stel)},
        {"TWA", CodeValue(RC::Twa)},
        {"MAX", 0},
        {"MIN", 0},
        {"NOR", CodeValue(RC::Normal)},
    });
    // Only the first three letters, uppercased, are compared; "FAI", "MAX" and "MIN" give 0, and
    // an unmatched prefix gives NoValue.
    const QString prefix = text.trimmed().left(3).toUpper();
    for (const Word &word : kWords) {
        if (prefix == QLatin1String(word.prefix))
            return word.value;
    }
    return CodeValue(RC::NoValue);
}

QString CheckOverRange(const QString &text, float fullScale) {
    // With a full scale of 100, "-0.5" and "100.1" give "OVER", "100" is returned unchanged, and a
    // word such as "ALARM" passes through.
    if (fullScale == CodeValue(RC::NoValue))
        return QStringLiteral("-----");
    const std::optional<double> number = ParseNumber(text);
    if (!number)
        return text;
    const float value = toSingle(*number);
    return value < 0 || value > fullScale ? QStringLiteral("OVER") : text;
}

QString GetUnitSuffix(qint16 rangeCode, float ratio, float reading, float limit,
                      const QString &alternative, const QString &unit) {
    // A positive ratio takes the unit from the range code; any other code then gives an empty
    // suffix, with no leading blank.
    if (ratio > 0) {
        switch (rangeCode) {
        case CodeValue(RC::Lel):
            return QStringLiteral(" %LEL");
        case CodeValue(RC::Ppm):
            return QStringLiteral(" ppm");
        case CodeValue(RC::Vol):
            return QStringLiteral(" vol%");
        default:
            return QString();
        }
    }
    // The alternative unit is used only when it is not empty and the reading exceeds the limit.
    const bool useAlternative = !alternative.isEmpty() && reading > limit;
    return QLatin1Char(' ') + (useAlternative ? alternative : unit);
}

QString MakeGasTitle(const QString &name, const QString &unit, float fullScale, qint16 decimals,
                     const QString &mark) {
    // For "CH4", "%LEL", 100 and 0 decimals the heading is "CH4(100%LEL)", and a full scale of -1
    // gives "CH4(%LEL)".
    const QString scale =
        fullScale == -1 ? QString() : FormatNumber(fullScale, DecimalFormat(decimals), mark);
    return gasHeading(name, scale, unit);
}

QString GasTitle(const QString &name, const QString &unit, float fullScale, qint16 decimals,
                 const QString &mark) {
    return gasHeading(name, FormatNumber(fullScale, DecimalFormat(decimals), mark), unit);
}

QString DecimalFormat(qint16 decimals) {
    // 2 gives "#0.00"; 10 or a negative count gives the empty pattern, which formatWithPattern
    // writes in the general form.
    if (decimals == 0)
        return QStringLiteral("#0");
    if (decimals >= 1 && decimals <= 9)
        return QStringLiteral("#0.") + QString(decimals, QLatin1Char('0'));
    return QString();
}

QString FormatValue5(float value, qint16 decimals) {
    // Every reading code is negative, so each one becomes "*****".
    if (value < 0)
        return QStringLiteral("*****");
    // These fields go to the detector and into a CSV file, so the point is always ".".
    const QString text = formatWithPattern(value, 7, valuePattern(decimals), QStringLiteral("."));
    // 1.5 with one decimal gives "  1.5", and 12345.6 keeps only its last five characters,
    // "345.6".
    return (QStringLiteral("    ") + text).right(5);
}

qint16 CountDecimals(const QString &text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // "12.345" gives 3 and "12" gives 0.
    return dot < 0 ? 0 : RoundToWhole<qint16>(static_cast<double>(text.size() - dot - 1));
}

float DecodeRawCount(qint32 raw) {
    constexpr qint32 kExtendedFrom = 0xD000;
    // 0xD00A gives 10 * 100 + 50000 = 51000; the qint64 keeps the product from overflowing for
    // large raw counts.
    return raw <= kExtendedFrom ? static_cast<float>(raw)
                                : static_cast<float>((qint64(raw) - kExtendedFrom) * 100 + 50000);
}

qint16 GetIntervalIndex(qint16 seconds) {
    static constexpr auto kIntervals = std::to_array<qint16>({10, 20, 30, 60, 180, 300, 600});
    constexpr qint16 kDefaultIndex = 5; // the place of 300 seconds
    for (qsizetype i = 0; i < static_cast<qsizetype>(kIntervals.size()); ++i) {
        if (kIntervals[i] == seconds)
            return static_cast<qint16>(i);
    }
    // An interval that is not in the list, e.g. 45, gives the same index as 300 seconds.
    return kDefaultIndex;
}

float RoundToStep(float value, float step) {
    if (value < 0 || step == 0)
        return 0;
    const float steps = value / step;
    // 0.37 with step 0.05 is 7.4 steps, which rounds to 7 and gives 0.35; more than 32767 steps
    // throws Overflow.
    return static_cast<float>(RoundToWhole<qint16>(steps)) * step;
}

} // namespace tq
