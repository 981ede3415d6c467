/*
 * Decodes run-length-coded sample text into groups of four hex digits, each with a repeat count,
 * and turns one group's digits into a sample value. RunLengthGroups is the one parser; sample
 * counting, the capacity checks and DecodeRunLength all work from its groups.
 */
#include "logs/trend/run_length.h"

#include "core/errors.h"
#include "core/gas_format.h"
#include "logs/trend/powers_of_ten.h"

#include <cmath>
#include <limits>

namespace tq {

namespace {

// Four hex digits, one 16-bit sample per group.
constexpr int kGroupDigits = 4;

// Character classes: 32..47 add a whole byte (two digits), 48..63 add one hex digit, 64..127 set a
// repeat count.
bool isByteChar(int code) {
    return code >= 32 && code <= 47;
}
bool isHalfByteChar(int code) {
    return code >= 48 && code <= 63;
}
bool isCountChar(int code) {
    return code >= 64 && code <= 127;
}

// Code 48 gives '0', 58 gives 'A' and 63 gives 'F'.
QChar halfByteDigit(int code) {
    return QChar(QLatin1Char("0123456789ABCDEF"[(code - 48) & 0xF]));
}

} // namespace

// Only these seven characters have a byte; any other byte character returns an empty string and
// adds no digits.
QString RunLengthByteCode(QChar ch) {
    switch (ch.unicode()) {
    case '!':
        return QStringLiteral("00");
    case '"':
        return QStringLiteral("FF");
    case '#':
        return QStringLiteral("D1");
    case '$':
        return QStringLiteral("01");
    case '%':
        return QStringLiteral("02");
    case '&':
        return QStringLiteral("03");
    case '\'':
        return QStringLiteral("FE");
    default:
        return {};
    }
}

// A count applies to the next complete group and then resets to 1. For example, "B!$" sets count 2
// ('B' is 66, 66-64), then adds "00" and "01", giving group "0001" twice. Characters below 32 or
// above 127 are skipped, and a partial group at the end is dropped.
QList<RunLengthGroup> RunLengthGroups(QStringView text) {
    QList<RunLengthGroup> groups;
    QString group;
    qint32 count = 1;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const int code = text[i].unicode();
        if (isByteChar(code)) {
            group += RunLengthByteCode(text[i]);
            i += 1;
        } else if (isHalfByteChar(code)) {
            group += halfByteDigit(code);
            // A half-byte character at the very end adds only its own digit.
            if (i + 1 < size)
                group += halfByteDigit(text[i + 1].unicode());
            i += 2;
        } else if (isCountChar(code)) {
            // Two count characters in a row form one count: "AB" is (65-64)*64 + (66-64) = 66.
            if (i + 1 < size && isCountChar(text[i + 1].unicode())) {
                count = (code - 64) * 64 + (text[i + 1].unicode() - 64);
                i += 2;
            } else {
                count = code - 64;
                i += 1;
            }
            continue;
        } else {
            i += 1;
            continue;
        }
        if (group.size() == kGroupDigits) {
            // A count of 0, such as from '@', drops the group it precedes.
            if (count > 0)
                groups.append({group, count});
            group.clear();
            count = 1;
        }
    }
    return groups;
}

// Summed in qint64, since two-character counts reach 4095 per group.
qint64 RunLengthSampleCount(const QList<RunLengthGroup> &groups) {
    qint64 samples = 0;
    for (const RunLengthGroup &group : groups)
        samples += group.count;
    return samples;
}

// For example, counter 54000 plus 2 decoded samples against capacity 54001 throws Overflow without
// returning groups.
QList<RunLengthGroup> SampleGroupsWithin(QStringView text, qint64 counter, qint64 capacity) {
    QList<RunLengthGroup> groups = RunLengthGroups(text);
    const qint64 samples = RunLengthSampleCount(groups);
    if (counter + samples > capacity)
        throw TqError(ErrorKind::Overflow,
                      QStringLiteral("%1 samples after %2 exceed the %3 a log holds")
                          .arg(samples)
                          .arg(counter)
                          .arg(capacity));
    return groups;
}

bool SampleLineFits(QStringView text, qint64 capacity) {
    return RunLengthSampleCount(RunLengthGroups(text)) <= capacity;
}

QString DecodeRunLength(QStringView text) {
    QString output;
    for (const RunLengthGroup &group : RunLengthGroups(text))
        output += group.digits.repeated(group.count);
    return output;
}

// FEFE and FFFF are checked first, case-insensitively, and keep their codes even in a slot without
// gas; any other group in such a slot is NoValue.
float HexSampleValue(QStringView digits, bool slotHasGas, qint16 decimals) {
    if (digits.compare(QLatin1String("FEFE"), Qt::CaseInsensitive) == 0)
        return CodeValue(ReadingCode::RawFeFe);
    if (digits.compare(QLatin1String("FFFF"), Qt::CaseInsensitive) == 0)
        return CodeValue(ReadingCode::NoValue);
    if (!slotHasGas)
        return CodeValue(ReadingCode::NoValue);
    bool ok = false;
    const uint raw = digits.toUInt(&ok, 16);
    if (!ok || raw > 0xFFFF)
        throw TqError(ErrorKind::TypeMismatch,
                      QStringLiteral("\"%1\" is not a sample").arg(digits.toString()));
    // The digits are read as signed 16 bits, so "FF9C" is -100 before scaling by
    // PowerOfTen(-decimals).
    const double value = static_cast<qint16>(static_cast<quint16>(raw)) * PowerOfTen(-decimals);
    // The negated test also rejects NaN, which fails every comparison.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        throw TqError(ErrorKind::Overflow,
                      QStringLiteral("Sample %1 is out of range").arg(digits.toString()));
    return static_cast<float>(value);
}

} // namespace tq
