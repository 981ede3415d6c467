#pragma once

#include "core/errors.h"

#include <QString>

#include <cmath>
#include <limits>
#include <optional>

namespace tq {

// Negative gas values that stand for no value, unreadable data and the detector's alarm,
// failure and event states.
enum class ReadingCode : qint16 {
    NoValue = -101,
    Normal = -102,
    Warning = -103,
    Alarm = -104,
    Stel = -105,
    Twa = -106,
    Over = -107,
    RawFeFe = -118, // the flash bytes FE FE where a value belongs
    RawDdDd = -121, // the flash bytes DD DD where a value belongs
    // Sensor failures.
    FailAir = -130,
    FailSpan = -131,
    FailSensor = -132,
    FailCom = -133,
    FailRam = -134,
    FailRom = -135,
    FailExt = -136,
    FailFol = -137,
    // Instrument failures.
    FailAlkaline = -150,
    FailLiIon = -151,
    FailFlow = -152,
    FailUnitRam = -153,
    FailUnitRom = -154,
    FailFram = -155,
    FailFlash = -156,
    FailClock = -157,
    UnitNormal = -158,
    FailBias = -159,
    // Events and units.
    CalOn = -170,
    CalOff = -171,
    Clear = -172,
    Lel = -173,
    Ppm = -174,
    Vol = -175,
    EleOn = -176,
    EleOff = -177,
    CatOn = -178,
    CatOff = -179,
    Air = -180,
    // Alarm states ending.
    WarningOff = -193,
    AlarmOff = -194,
    StelOff = -195,
    TwaOff = -196,
    OverOff = -197,
};

// The number that stands for the code in gas values, images and databases.
constexpr qint16 CodeValue(ReadingCode code) {
    return static_cast<qint16>(code);
}

// Whether `value` is one of the codes from `first` down to `last` (codes count downward).
constexpr bool InCodeRange(double value, ReadingCode first, ReadingCode last) {
    return value <= CodeValue(first) && value >= CodeValue(last);
}

// Whether the value is the code of a unit (Lel, Ppm, Vol): among events, a change of the
// unit the detector reads in.
constexpr bool IsUnitCode(double value) {
    return value == CodeValue(ReadingCode::Lel) || value == CodeValue(ReadingCode::Ppm) ||
           value == CodeValue(ReadingCode::Vol);
}

// The system locale's decimal mark, the mark of screen and printed texts.
QString SystemDecimalMark();

// The kind of the text that FormatGasValue produced last.
enum class ValueKind {
    Number = 0,
    AlarmWord = 1,     // Normal..Over, WarningOff..OverOff
    SensorFailure = 2, // FailAir..FailFol
    UnitFailure = 3,   // FailAlkaline..FailBias
    EventWord = 4,     // CalOn..Air
    NoValue = 9,       // "-----" or "*****"
};
// Display text of a gas value: the word of a reading code (also of the raw values 65535,
// 65287 and 56797), or the number with 0 to 3 decimals (none for any other count).
// Records the kind of the text for LastValueKind(). `mark` is the decimal mark (export
// files always use ".", whatever the locale).
QString FormatGasValue(float value, qint16 decimals, const QString &mark = SystemDecimalMark());
ValueKind LastValueKind();

// Short word of a reading code for event lists; empty for -101 and unknown codes.
QString StatusCodeText(qint32 code);
// Reading code of a detector status number given as decimal text; 0 for a text that is
// not a number, -101 for an unknown number. Throws TqError(Overflow) outside 16 bits.
qint16 StatusNumberToCode(const QString &text);
// Reading code of a detector status number: what StatusNumberToCode gives for its decimal
// text, for the decoders that hold the number itself (a status byte of the flash image).
qint16 StatusNumberCode(qint16 number);
// Reading code of a snapshot's alarm flag byte.
qint16 AlarmBitsToCode(qint16 flags);
// A number text as its value; otherwise the reading code of a level word.
float ParseGasValue(const QString &text);
// "OVER" for a number outside 0..fullScale, "-----" for any text when the full scale is
// -101, otherwise the text unchanged.
QString CheckOverRange(const QString &text, float fullScale);
// Unit text to append to a formatted reading.
QString GetUnitSuffix(qint16 rangeCode, float ratio, float reading, float limit,
                      const QString &alternative, const QString &unit);
// Gas heading: name(full scale unit), "----(---)" for a blank name.
QString MakeGasTitle(const QString &name, const QString &unit, float fullScale, qint16 decimals,
                     const QString &mark = SystemDecimalMark());
// The gas heading of a slot from its own fields, as MakeGasTitle but with a full scale of
// -1 written as it is.
QString GasTitle(const QString &name, const QString &unit, float fullScale, qint16 decimals,
                 const QString &mark = SystemDecimalMark());
// Number pattern for 0..9 decimals ("#0", "#0.0", ...); empty for any other count.
QString DecimalFormat(qint16 decimals);
// Five characters: the value formatted as by FormatGasValue but always with "." as the
// decimal point, right-aligned (cut on the left); "*****" when negative.
QString FormatValue5(float value, qint16 decimals);
// Characters after the first "." of the text.
qint16 CountDecimals(const QString &text);
// A log header's ratio count with its extended range above 0xD000.
float DecodeRawCount(qint32 raw);
// Position of a logging interval in the Set page's interval list.
qint16 GetIntervalIndex(qint16 seconds);
// The value rounded to a whole number of steps (halves to even); 0 for a negative value
// or a zero step. Throws TqError(Overflow) when the steps exceed 16 bits.
float RoundToStep(float value, float step);

// Formats a number with a pattern of '#' and '0' integer places, optionally "." and
// decimal places ("#0.00"): at least as many integer digits as the pattern has zeros,
// exactly as many decimals as places after the point, rounded half away from zero, the
// decimal mark `mark` (the system's unless given) and no grouping. An empty pattern gives
// the general number form. A single is taken at its 7 significant digits, a double at 15.
QString FormatNumber(float value, const QString &pattern,
                     const QString &mark = SystemDecimalMark());
QString FormatNumber(double value, const QString &pattern,
                     const QString &mark = SystemDecimalMark());

// A text that reads as a number in the system locale or in the C locale, ignoring
// surrounding blanks; group separators are refused. nullopt for any other text.
std::optional<double> ParseNumber(const QString &text);

// The value rounded to a whole number (halves to even) in T; throws TqError(Overflow)
// when it does not fit.
template <typename T> T RoundToWhole(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= static_cast<double>(std::numeric_limits<T>::min()) &&
          rounded < static_cast<double>(std::numeric_limits<T>::max()) + 1.0))
        throw TqError(ErrorKind::Overflow,
                      QStringLiteral("Number %1 is out of range").arg(value, 0, 'g', 17));
    return static_cast<T>(rounded);
}

} // namespace tq
