/*
 * Decodes a detector's log header block into a LogHeader and its gas slots. DecodeLogHeader reads
 * IDs at fixed offsets from st, then 26-byte gas blocks for as long as ClassifyGasCode accepts the
 * lead byte, then an optional range block, the start date and LunchBreak. The LogHeaderOptions
 * passed in decide which gas codes count, how they touch Sampling, and whether Names and FolderID
 * are built. st is moved past what was read, so the caller continues right after LunchBreak.
 */
#include "logs/trend/log_header.h"

#include "core/errors.h"
#include "core/gas_format.h"
#include "core/id_helpers.h"
#include "core/messages.h"
#include "logs/trend/flash_image.h"
#include "logs/trend/powers_of_ten.h"

namespace tq {

namespace {

constexpr float kNoValue = CodeValue(ReadingCode::NoValue);
// Index of the 13th serial character, the one checked for ETX.
constexpr qint32 kSerialCut = 12;
constexpr QChar kEtx(3);

// Unit codes 0 to 3 have a name; any other code gives a single space.
QString unitText(quint8 unitCode) {
    switch (unitCode) {
    case 0:
        return QStringLiteral("vol%");
    case 1:
        return QStringLiteral("%LEL");
    case 2:
        return QStringLiteral("ppm");
    case 3:
        return QStringLiteral("ppb");
    default:
        return QStringLiteral(" ");
    }
}

// Divides the raw count by PowerOfTen(decimals), so the same count reads smaller as the format
// byte asks for more decimal places.
float scaled(double raw, qint32 decimals) {
    return static_cast<float>(raw / PowerOfTen(decimals));
}

// Layout from g: gas code, a 10-byte name at g+1, Full at g+11, Desit at g+13, the format byte at
// g+15, four coded thresholds at g+16..g+23, ratio at g+24. Any slot decoded here is marked
// enabled.
void decodeGasBlock(const QByteArray &block, qint32 g, GasInfo &gas) {
    // Read the whole block first, so one that runs past the buffer changes nothing.
    ReadBE16(block, g + kGasBlockSize - 2);
    const quint8 format = ByteAt(block, g + 15);
    // Low nibble is the decimal places, high nibble the unit; e.g. format 0x21 gives Point 1 and
    // unit code 2, "ppm".
    const qint32 p = format & 0x0F;
    gas.Name = BytesToText(block, g + 1, 10).trimmed();
    gas.Point = static_cast<qint16>(p);
    gas.Unit = unitText(format >> 4);
    gas.Full = scaled(ReadBE16(block, g + 11), p);
    gas.Desit = scaled(ReadBE16(block, g + 13), p);
    gas.Warning = ReadCodedValue(block, g + 16, p);
    gas.Alarm = ReadCodedValue(block, g + 18, p);
    gas.Stel = ReadCodedValue(block, g + 20, p);
    gas.Twa = ReadCodedValue(block, g + 22, p);
    // A ratio of 0xDDDD is a marker, stored as the RawDdDd code instead of being scaled as a
    // count.
    const quint16 ratio = ReadBE16(block, g + 24);
    gas.Ratio =
        ratio == 0xDDDD ? float(CodeValue(ReadingCode::RawDdDd)) : scaled(DecodeRawCount(ratio), p);
    gas.Enable = true;
}

// The serial is 20 bytes at st+38; with fixUp and ETX at index 12 the first 12 characters are kept
// and 8 spaces added, so the length stays 20.
QString serialNumber(const QByteArray &block, qint32 st, bool fixUp) {
    QString serial = BlankToDashes(BytesToText(block, st + 38, 20), IdFieldKind::Serial);
    if (fixUp && serial.size() > kSerialCut && serial.at(kSerialCut) == kEtx)
        serial = serial.left(kSerialCut) + QString(8, QChar(' '));
    return serial;
}

// Only end codes 8, 40 and 72 are followed by a 13-byte range block; any other end byte is skipped
// alone.
bool hasRangeBlock(quint8 endCode) {
    return endCode == 8 || endCode == 40 || endCode == 72;
}

} // namespace

// Resets everything except LogNo, and puts the dashed form of an empty ID in each ID field so a
// cleared header matches how blank IDs are stored.
void LogHeader::clear() {
    const qint32 logNo = LogNo;
    *this = LogHeader{};
    LogNo = logNo;
    UserID = BlankToDashes(QString(), IdFieldKind::User);
    StationID = BlankToDashes(QString(), IdFieldKind::Station);
    SerialNo = BlankToDashes(QString(), IdFieldKind::Serial);
}

// Every number, and Point, becomes the NoValue code, and both dates become the empty log date;
// Name, Unit and Enable keep their defaults.
void GasInfo::clear() {
    *this = GasInfo{};
    Full = Desit = Avr = Max = Min = Warning = Alarm = Stel = Twa = Ratio = kNoValue;
    Point = CodeValue(ReadingCode::NoValue);
    MaxDate = MinDate = Date::emptyLogDate();
}

// Codes 2..7, 34..39, 50..55 and 66..71 name slots 0..5. For example, 67 is slot 1 and sets
// Sampling only when gasCodeSetsSampling is on; 50..55 count only with acceptsCodes50. Any other
// code gives slot -1, which ends the gas blocks.
GasCode ClassifyGasCode(quint8 code, const LogHeaderOptions &options) {
    const auto effect = [&](SamplingEffect e) {
        return options.gasCodeSetsSampling ? e : SamplingEffect::Keep;
    };
    if (code >= 2 && code <= 7)
        return {code - 2, effect(SamplingEffect::Clear)};
    if (code >= 34 && code <= 39)
        return {code - 34, SamplingEffect::Keep};
    if (options.acceptsCodes50 && code >= 50 && code <= 55)
        return {code - 50, SamplingEffect::Keep};
    if (code >= 66 && code <= 71)
        return {code - 66, effect(SamplingEffect::Set)};
    return {};
}

void DecodeLogHeader(const QByteArray &block, qint32 &st, LogHeader &header, GasSlots &gas,
                     const LogHeaderOptions &options) {
    // Offsets from st: LogNo st+2, UserID 16 bytes at st+5, StationID 16 at st+21, serial at
    // st+38, Interval st+58; gas blocks begin at st+60.
    header.LogNo = ReadBE16(block, st + 2);
    header.UserID = BlankToDashes(BytesToText(block, st + 5, 16), IdFieldKind::User);
    header.StationID = BlankToDashes(BytesToText(block, st + 21, 16), IdFieldKind::Station);
    header.SerialNo = serialNumber(block, st, options.serialFixUp);
    header.Interval = ReadBE16(block, st + 58);

    qint32 pos = st + 60;
    for (GasCode code = ClassifyGasCode(ByteAt(block, pos), options); code.slot >= 0;
         code = ClassifyGasCode(ByteAt(block, pos), options)) {
        if (code.sampling == SamplingEffect::Clear)
            header.Sampling = 0;
        else if (code.sampling == SamplingEffect::Set)
            header.Sampling = 1;
        // Codes can name slots up to 5 while only two slots exist; such a block throws before it
        // is decoded, with earlier fields left set.
        if (code.slot >= kLogGasSlots)
            throw TqError(ErrorKind::SubscriptOutOfRange,
                          QStringLiteral("The log header names gas slot %1").arg(code.slot));
        decodeGasBlock(block, pos, gas[code.slot]);
        pos += kGasBlockSize;
    }

    // The range block is the end code and six big-endian pairs at pos+1..pos+12, read in the order
    // of the ranges array: LEL, then ppm, then vol, low before high.
    if (hasRangeBlock(ByteAt(block, pos))) {
        ReadBE16(block, pos + 11); // the whole block must be in the buffer
        std::array<qint32 *, 6> ranges{&header.LEL_lo, &header.LEL_hi, &header.ppm_lo,
                                       &header.ppm_hi, &header.vol_lo, &header.vol_hi};
        for (qsizetype i = 0; i < qsizetype(ranges.size()); ++i) {
            const quint16 raw = ReadBE16(block, pos + 1 + 2 * qint32(i));
            *ranges[i] =
                options.rangeCodes && raw == 0xDDDD ? CodeValue(ReadingCode::RawDdDd) : raw;
        }
        pos += 13;
    }
    // One byte is skipped here in both layouts: the end code without a range block, or the byte
    // after the range block.
    pos += 1;
    // Reading the last byte first makes a cut-short header throw before Dates or LunchBreak
    // change.
    ByteAt(block, pos + 6); // date and LunchBreak must be in the buffer
    header.Dates = BytesToDate(block, pos);
    pos += 6;
    header.LunchBreak = ByteAt(block, pos);
    pos += 1;

    // Names becomes the prefix, the start date formatted with the given pattern, "_" and the
    // serial; FolderID comes from the same date, so both follow the decoded start.
    if (!options.namePrefix.isEmpty()) {
        header.Names = options.namePrefix + header.Dates.format(QStringLiteral("ddhhmmss")) +
                       QLatin1Char('_') + header.SerialNo;
        header.FolderID = header.Dates.format(QStringLiteral("MM/yy"));
    }
    // st now points at the byte after LunchBreak.
    st = pos;
}

std::optional<Date> KnownDate(const Date &date) {
    if (date == Date::noDate())
        return std::nullopt;
    return date;
}

QString StoredDateText(const std::optional<Date> &date) {
    return date ? date->generalDate() : QString();
}

QString SamplingPeriodText(const Date &start, const Date &end) {
    // Both parts are optional: a no-date start adds nothing before the message text, and an
    // empty-log end adds nothing after it.
    QString text = StoredDateText(KnownDate(start)) + LoadMessage(5676);
    if (end != Date::emptyLogDate())
        text += end.generalDate();
    return text;
}

} // namespace tq
