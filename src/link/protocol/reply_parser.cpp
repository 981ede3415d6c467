/*
 * Applies one received detector frame to the settings object and to the link's shared
 * ReplyContext. ParseReply checks the frame's length and checksum, reads its data byte, cuts the
 * frame down to a command code and comma-separated fields, looks the code up in the command table
 * and checks the field count. apply then dispatches on the row's ReplyRule to a handler that
 * stores a read value, compares a write's echo with the stored value, or updates context state
 * such as the link state, the zero and span status or the dump page. Each handler returns whether
 * the reply is accepted, and reject logs a fixed error line through AddLog before returning false.
 */
#include "link/protocol/reply_parser.h"

#include "core/clsToken.h"
#include "core/instrument/gas_info_field.h"
#include "core/messages.h"
#include "link/protocol/command_table.h"
#include "link/protocol/frame.h"
#include "link/protocol/reply_fields.h"

#include <QDate>

#include <algorithm>
#include <limits>

namespace tq {

namespace {

// STX, "0001", a four-character code, ",", one data byte, ETX, two checksum digits and the
// terminator: 1+4+4+1+1+1+2+1 = 15 bytes, so past this check the byte at kDataPosition always
// exists.
constexpr qsizetype kShortestFrame = 15;
constexpr qsizetype kDataPosition = 10; // 0-based: STX, "0001", "XX,R", ","
constexpr const char *kFormatError = "<<< Format error >>>";
constexpr const char *kResponseError = "<<< Response error >>>";
constexpr const char *kChecksumError = "<<< Checksum error >>>";
constexpr qsizetype kGasRecordLength = 25;
constexpr qsizetype kCalibrationLength = 22;
constexpr qsizetype kFlagCount = 4;
constexpr qsizetype kDumpLineDigits = 32;
constexpr const char *kModelName = "TQ-6200";

// An unset ReplyContext service is skipped, where calling an empty std::function would throw
// std::bad_function_call.
template <typename F, typename... Args> void notify(const F &callback, Args &&...args) {
    if (callback)
        callback(std::forward<Args>(args)...);
}

// --- Members of a row ------------------------------------------------------------------

bool isWide(const ReplyMember &member) {
    // PlainMember members are read as 32-bit fields and option members as 16-bit, which decides
    // how decimalValue and hexValue convert a field.
    return std::holds_alternative<PlainMember>(member);
}

// Any PlainMember other than FlowLevel reads the ROM number.
qint64 integerOf(const clsInstrument &instrument, const ReplyMember &member) {
    if (const auto *option = std::get_if<clsInstrument::Option>(&member))
        return instrument.option(*option);
    return std::get<PlainMember>(member) == PlainMember::FlowLevel ? instrument.FlowLevel()
                                                                   : instrument.RomNumber();
}

// Stores the value and clears the member's change flag.
void storeInteger(clsInstrument &instrument, const ReplyMember &member, qint32 value) {
    if (const auto *option = std::get_if<clsInstrument::Option>(&member)) {
        instrument.setOption(*option, static_cast<qint16>(value));
        instrument.setChangeFlag(*option, false);
    } else if (std::get<PlainMember>(member) == PlainMember::FlowLevel) {
        instrument.setFlowLevel(value);
        instrument.setChange_FlowLevel(false);
    } else {
        // The ROM number is stored without touching any change flag.
        instrument.setRomNumber(value);
    }
}

QString textOf(const clsInstrument &instrument, const ReplyMember &member) {
    if (const auto *text = std::get_if<clsInstrument::TextOption>(&member))
        return instrument.text(*text);
    return instrument.SUM();
}

// Any member that is not a TextOption stands for the SUM text, which has no change flag to clear.
void storeText(clsInstrument &instrument, const ReplyMember &member, const QString &value) {
    if (const auto *text = std::get_if<clsInstrument::TextOption>(&member)) {
        instrument.setText(*text, value);
        instrument.setChangeFlag(*text, false);
    } else {
        instrument.setSUM(value);
    }
}

qint32 decimalValue(const ReplyMember &member, const QString &field) {
    return isWide(member) ? DecimalField<qint32>(field) : DecimalField<qint16>(field);
}

qint32 hexValue(const ReplyMember &member, const QString &field) {
    return isWide(member) ? HexField32(field) : HexField16(field);
}

// Two characters of a record as a whole number, or nullopt when they are not numeric.
std::optional<qint16> recordNumber(const QString &record, qsizetype start) {
    const QString part = record.mid(start, 2);
    if (!IsNumericField(part))
        return std::nullopt;
    return DecimalField<qint16>(part);
}

// The calibration values of a record: -101 for stars or anything that is not a number.
float calibrationValue(const QString &record, qsizetype start) {
    const QString part = record.mid(start, 5);
    if (part.contains(QLatin1Char('*')) || !IsNumericField(part))
        return CodeValue(ReadingCode::NoValue);
    return ParseGasValue(part);
}

} // namespace

// One reply being applied.
struct ReplyParser::Reply {
    const QByteArray &frame; // with CR already turned into ","
    // The byte at kDataPosition before stripping: ACK, NAK or SUB there carry meaning that the
    // stripped fields lose.
    char dataPosition;
    const clsToken &fields;
    // Set by the rules that accept a reply before converting its fields: a conversion
    // failure after that point still leaves the reply accepted.
    bool accepted = false;

    // 1-based: field(1) is the first token after the code's comma.
    QString field(int n) const { return fields.Tokens(n - 1); }
};

bool ReplyParser::ParseReply(QByteArray &frame) {
    if (frame.size() < kShortestFrame)
        return reject(kFormatError);
    // The checksum is checked before CR is replaced below, as the replacement changes the byte
    // sum.
    if (!FrameChecksumValid(frame))
        return reject(kChecksumError);
    const char dataPosition = frame.at(kDataPosition);
    // Turning CR into a comma makes each CR a field separator; left as it was, StripControlChars
    // would remove it and join the fields on either side.
    frame.replace(Ctrl::CR, ',');
    // NAK in place of the data is the detector refusing the command, whatever its code:
    // nothing of it is stored, and the link asks again or gives up.
    if (dataPosition == Ctrl::NAK)
        return reject(kResponseError);

    // "0001", the code, ",", the data; the checksum digits come last. Only ASCII is left.
    const QByteArray text = StripControlChars(frame);
    // For STX "0001IN,R,AB,C" ETX, two digits and EOT, the stripped text is "0001IN,R,AB,C" plus
    // the digits; dropping the last two and then the first four leaves "IN,R,AB,C", whose code is
    // "IN,R" and whose fields, from position 5 on, are "AB" and "C".
    const QByteArray body = text.left(std::max<qsizetype>(text.size() - 2, 0)).mid(4);
    const QString code = QString::fromLatin1(body.left(4));

    clsToken fields;
    fields.AddDelimiters(QStringLiteral("\r"));
    fields.AddDelimiters(QStringLiteral(","));
    try {
        fields.setSource(QString::fromLatin1(body.mid(5)));
    } catch (const TqError &) {
        return false; // more fields than a reply can hold
    }

    const CommandRow *row = FindCommand(code);
    // A code the command table does not know is accepted without storing anything.
    if (!row)
        return true;
    // A fieldCount of 0 lets any number of fields through; a mismatch is logged as a format error
    // only where the row says so, otherwise it fails silently.
    if (row->fieldCount != 0 && fields.TokenCount() != row->fieldCount)
        return row->countIsFormatError ? reject(kFormatError) : false;

    // Reply holds references to frame and fields, so it must not outlive this call.
    Reply reply{frame, dataPosition, fields};
    try {
        return apply(*row, reply);
    } catch (const TqError &) {
        // A TqError inside a handler, including instrument() with no settings object attached,
        // counts as accepted only when the handler had already set accepted.
        return reply.accepted;
    }
}

bool ReplyParser::apply(const CommandRow &row, Reply &reply) {
    switch (row.rule) {
    case ReplyRule::Text:
    case ReplyRule::Exact:
    case ReplyRule::Decimal:
    case ReplyRule::Hex:
    case ReplyRule::Digit:
    case ReplyRule::Level:
    case ReplyRule::HexText:
        return applyField(row, reply);
    case ReplyRule::Station:
        return applyStation(reply);
    case ReplyRule::Clock:
        return applyClock(reply);
    case ReplyRule::Ranged:
        return applyRanged(row, reply);
    case ReplyRule::GasRecord:
        return applyGasRecord(reply);
    case ReplyRule::Calibration:
        return applyCalibration(reply);
    case ReplyRule::FlagString:
        return applyFlagString(row, reply);
    case ReplyRule::Analog:
        return applyAnalog(reply);
    case ReplyRule::Readings:
        return applyReadings(reply);
    case ReplyRule::Connect:
        return applyConnect(reply);
    case ReplyRule::DumpLine:
        return applyDumpLine(reply);
    case ReplyRule::FrameEcho:
        // The received frame must equal the last sent frame byte for byte.
        return reply.frame == m_context.LastSentFrame || reject(kResponseError);
    case ReplyRule::AckEcho:
        return reply.dataPosition == Ctrl::ACK || reject(kResponseError);
    case ReplyRule::LengthEcho:
        // Only the echoed field's length, four characters, is checked, not its content.
        return reply.field(1).size() == kFlagCount || reject(kResponseError);
    case ReplyRule::ConfirmAck:
        // ACK or not, the confirm reply is accepted; the outcome is left in ConfirmAcknowledged
        // for the link control.
        m_context.ConfirmAcknowledged = reply.dataPosition == Ctrl::ACK;
        return true;
    case ReplyRule::ZeroConfirm:
        return applyZeroConfirm(reply);
    case ReplyRule::SpanStatus: {
        const QString status = reply.field(1).trimmed();
        // Anything but a single character after trimming empties the status instead of failing the
        // reply.
        m_context.SpanStatusText = status.size() == 1 ? status : QString();
        return true;
    }
    case ReplyRule::Ignored:
        return true;
    }
    return true;
}

// The field-format rules: a read stores field 1, a write compares its echo.
bool ReplyParser::applyField(const CommandRow &row, Reply &reply) {
    // A write's reply is accepted only when its echo matches what the settings object holds.
    return row.isRead() ? storeField(row, reply) : echoMatches(row, reply.field(1));
}

bool ReplyParser::echoMatches(const CommandRow &row, const QString &echo) const {
    const ReplyMember &member = row.member;
    switch (row.rule) {
    case ReplyRule::Text:
        // Text compares with surrounding blanks ignored on both sides; Exact compares as is.
        return textOf(instrument(), member).trimmed() == echo.trimmed();
    case ReplyRule::Exact:
        return textOf(instrument(), member) == echo;
    case ReplyRule::Decimal: {
        const std::optional<double> value = NumericField(echo);
        // The echo is compared with the stored integer by numeric value, not by text.
        return value && *value == double(integerOf(instrument(), member));
    }
    case ReplyRule::Hex:
        // The echo is read at the member's width before the comparison.
        return IsHexField(echo) && hexValue(member, echo) == integerOf(instrument(), member);
    case ReplyRule::Digit: {
        const bool raised = integerOf(instrument(), member) != 0;
        // Any nonzero stored value expects the echo "1", zero expects "0".
        return IsNumericField(echo) && echo.trimmed() == QLatin1String(raised ? "1" : "0");
    }
    default: // Level: the form alone, the value is not compared
        return IsLevelField(echo);
    }
}

bool ReplyParser::storeField(const CommandRow &row, Reply &reply) {
    const QString field = reply.field(1);
    const ReplyMember &member = row.member;
    switch (row.rule) {
    case ReplyRule::Text:
        storeText(instrument(), member, field.trimmed());
        return true;
    case ReplyRule::Exact:
        // Exact reads take only the single characters "0" or "1"; anything else fails without a
        // log line.
        if (field != QLatin1String("0") && field != QLatin1String("1"))
            return false;
        storeText(instrument(), member, field);
        return true;
    case ReplyRule::Decimal:
        if (!IsNumericField(field))
            return false;
        storeInteger(instrument(), member, decimalValue(member, field));
        return true;
    case ReplyRule::Hex:
        if (!IsHexField(field))
            return false;
        storeInteger(instrument(), member, hexValue(member, field));
        return true;
    case ReplyRule::Digit:
        if (!IsNumericField(field))
            return false;
        // Only the first character decides: "10" stores 1, "01" stores 0.
        storeInteger(instrument(), member, field.startsWith(QLatin1Char('1')) ? 1 : 0);
        return true;
    case ReplyRule::HexText:
        if (!IsHexField(field))
            return false;
        storeText(instrument(), member, field);
        return true;
    default: { // Level
        if (!IsLevelField(field))
            return false;
        // Set before the conversion, so if ParseGasValue throws, ParseReply still answers true.
        reply.accepted = true;
        const auto level = std::get<GasLevelMember>(member);
        // Level values go to gas slot 0 only.
        instrument().setGasValue(level.value, 0, ParseGasValue(field));
        instrument().setGasChangeFlag(level.flag, 0, false);
        return true;
    }
    }
}

bool ReplyParser::applyStation(const Reply &reply) {
    const QString index = reply.field(1);
    const QString name = reply.field(2);
    // The index "****" names the detector's own station ID, stored trimmed; any other index is a
    // hex slot of the station list, whose name is stored untrimmed.
    if (index == QLatin1String("****")) {
        instrument().setStationID(name.trimmed());
        instrument().setChange_StationID(false);
    } else {
        const qint16 station = HexField16(index);
        instrument().setStationList(station, name);
        instrument().setChange_StationList(station, false);
    }
    return true;
}

bool ReplyParser::applyClock(const Reply &reply) {
    const QString digits = reply.field(1);
    // Twelve digits YYMMDDhhmmss, two per part, the year counted from 2000.
    if (digits.size() != 12)
        return false;
    std::optional<Date> clock;
    // A non-digit leaves clock empty without trying the parts; tryFromParts leaves it empty for
    // parts it rejects.
    if (std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); })) {
        const auto part = [&digits](int i) { return digits.mid(2 * i, 2).toInt(); };
        clock = Date::tryFromParts(2000 + part(0), part(1), part(2), part(3), part(4), part(5));
    }
    if (!clock) {
        instrument().setFailLine(QStringLiteral("HC,R"));
        notify(m_context.AddLog, QStringLiteral("<<< improper date at HC >>> ") + digits);
        return false;
    }
    instrument().setSysDate(*clock);
    // The offset is the PC clock minus the detector clock in days(), kept as a Date.
    instrument().setSysDateOffset(Date(m_context.Now().days() - clock->days()));
    return true;
}

bool ReplyParser::applyRanged(const CommandRow &row, const Reply &reply) {
    for (qsizetype i = 0; i < qsizetype(row.ranged.size()); ++i) {
        const RangedField &ranged = row.ranged[i];
        const qint16 value = DecimalField<qint16>(reply.field(int(i) + 1));
        // A value outside its range leaves that option and its change flag untouched; the other
        // fields are still stored and the reply is accepted.
        if (value < ranged.min || value > ranged.max)
            continue;
        instrument().setOption(ranged.member, value);
        instrument().setChangeFlag(ranged.member, false);
    }
    return true;
}

bool ReplyParser::applyGasRecord(const Reply &reply) {
    const QString record = reply.field(1);
    if (record.size() != kGasRecordLength)
        return false;
    SetGasInfo(record, instrument(), 0);
    instrument().setChange_GasEnable(0, false);
    return true;
}

bool ReplyParser::applyCalibration(const Reply &reply) {
    const QString record = reply.field(1);
    // Layout: YYMMDD at 0, hhmmss at 6, the before value in 5 characters at 12 and the after value
    // in 5 at 17, 22 in all.
    if (record.size() != kCalibrationLength)
        return false;
    clsInstrument &target = instrument();
    const auto year = recordNumber(record, 0);
    const auto month = recordNumber(record, 2);
    const auto day = recordNumber(record, 4);
    // The date is set only when all three parts are numeric; otherwise CalibDate(0) keeps what it
    // held.
    if (year && month && day) {
        // Months and days out of range carry over, as date arithmetic does.
        const QDate date = QDate(2000 + *year, 1, 1).addMonths(*month - 1).addDays(*day - 1);
        // Month 13 lands in January of the next year, day 0 on the last day of the month before.
        target.setCalibDate(0, Date::fromDateTime(date));
    }
    const auto hour = recordNumber(record, 6);
    const auto minute = recordNumber(record, 8);
    const auto second = recordNumber(record, 10);
    // The time is added to whatever CalibDate(0) holds, so with a non-numeric date it shifts the
    // earlier calibration date.
    if (hour && minute && second)
        target.setCalibDate(0, target.CalibDate(0).addSeconds(qint64(*hour) * 3600 +
                                                              qint64(*minute) * 60 + *second));
    target.setCalibBefore(0, calibrationValue(record, 12));
    target.setCalibAfter(0, calibrationValue(record, 17));
    return true;
}

bool ReplyParser::applyFlagString(const CommandRow &row, Reply &reply) {
    const QString flags = reply.field(1);
    if (flags.size() != kFlagCount)
        return reject(kFormatError);
    reply.accepted = true;
    const auto member = std::get<GasFlagsMember>(row.member);
    // Slot i takes character i: "1021" stores 1, 0, 0, 1, as any digit but '1' stores 0.
    for (qint16 slot = 0; slot < kFlagCount; ++slot) {
        const QChar flag = flags.at(slot);
        if (!flag.isDigit()) {
            reply.accepted = false; // the other slots are still taken
            continue;
        }
        instrument().setGasInteger(member.value, slot, flag == QLatin1Char('1') ? 1 : 0);
        instrument().setGasChangeFlag(member.flag, slot, false);
    }
    // False when any slot held a non-digit, though the digit slots were stored.
    return reply.accepted;
}

bool ReplyParser::applyAnalog(const Reply &reply) {
    constexpr int kHexValues = 8;
    // Fields 1 to 8 go to analog slots 0 to 7; a field that is not hex leaves its slot as it was.
    for (int k = 0; k < kHexValues; ++k) {
        const QString field = reply.field(k + 1);
        if (IsHexField(field))
            instrument().setAnalogValue(qint16(k), HexField16(field));
    }
    const QString single = reply.field(kHexValues + 1);
    // Field 9 is converted by HexToSingle and stored by setAdrealValue.
    if (IsHexField(single))
        instrument().setAdrealValue(HexToSingle(single));
    return true;
}

bool ReplyParser::applyReadings(const Reply &reply) {
    std::array<float, 5> values{};
    for (int channel = 0; channel < int(values.size()); ++channel) {
        const QString field = reply.field(channel + 1);
        const bool numeric = IsNumericField(field);
        // Channels below kLimitCount update the limit values and pass on the model's value, so a
        // non-numeric field repeats the previous one; later channels pass the field as received or
        // the no-value code.
        if (channel < clsInstrument::kLimitCount) {
            if (numeric)
                instrument().setLimitValue(qint16(channel), ParseGasValue(field));
            values[channel] = instrument().LimitValue(qint16(channel));
        } else {
            values[channel] =
                numeric ? ParseGasValue(field) : float(CodeValue(ReadingCode::NoValue));
        }
    }
    notify(m_context.Densty, values);
    return true;
}

bool ReplyParser::applyConnect(Reply &reply) {
    // Without the model name anywhere in the frame, the connect reply fails without a log line.
    if (!reply.frame.contains(kModelName))
        return false;
    reply.accepted = true;
    // Only the change into Connected calls OnConnect and logs message 5514; repeated connect
    // replies are accepted quietly.
    if (m_context.LinkState != LinkStateCode::Connected) {
        m_context.LinkState = LinkStateCode::Connected;
        notify(m_context.OnConnect);
        notify(m_context.SetSerialLog, LoadMessage(5514));
    }
    return true;
}

// The frame's memory is placed only when all of it can be: a frame with memory but no
// usable frame number, or with anything but hex digits, is rejected before any line is
// kept, so that the frame sent again is collected once and the list holds no gap.
bool ReplyParser::applyDumpLine(const Reply &reply) {
    const QString hex = reply.field(4);
    if (hex.isEmpty())
        return true; // a frame without memory
    const QString frameNumber = reply.field(2);
    if (!IsNumericField(frameNumber) || !IsHexDigits(hex))
        return false;
    // Each frame number covers 128 addresses, 8 lines of 16 bytes. Frame 3 with 70 digits: first =
    // 256, lines = (70 + 31) / 32 = 3 at addresses 256, 272 and 288, the last of 6 digits padded
    // with 26 'F'.
    const qint64 first = (qint64(DecimalField<qint32>(frameNumber)) - 1) * 128;
    const qint64 lines = (hex.size() + kDumpLineDigits - 1) / kDumpLineDigits;
    // A frame number of 0 or below gives a negative first address; the last line's address must
    // fit in qint32.
    if (first < 0 || first + 16 * (lines - 1) > std::numeric_limits<qint32>::max())
        return false;
    DumpListPage &page = m_context.DumpPage;
    for (qint64 i = 0; i < lines; ++i) {
        page.Lines[page.Count] = hex.mid(i * kDumpLineDigits, kDumpLineDigits)
                                     .leftJustified(kDumpLineDigits, QLatin1Char('F'));
        page.Addresses[page.Count] = qint32(first + 16 * i);
        // A full page is handed to WriteDumpList before Count returns to 0; the old lines stay in
        // their slots until overwritten.
        if (++page.Count == DumpListPage::kLines) {
            notify(m_context.WriteDumpList);
            page.Count = 0;
        }
    }
    return true;
}

bool ReplyParser::applyZeroConfirm(const Reply &reply) {
    const QString status = reply.field(1).trimmed();
    // A five-character status is stored; a SUB reply (still busy) clears it and is accepted;
    // anything else is a logged response error.
    if (status.size() == 5) {
        m_context.ZeroStatusText = status;
        return true;
    }
    if (reply.dataPosition == Ctrl::SUB) {
        m_context.ZeroStatusText.clear();
        return true;
    }
    return reject(kResponseError);
}

// Always false, so handlers can write a condition followed by || reject(line).
bool ReplyParser::reject(const char *line) {
    notify(m_context.AddLog, QString::fromLatin1(line));
    return false;
}

clsInstrument &ReplyParser::instrument() const {
    // Throws rather than returning null; ParseReply catches the TqError and answers with
    // Reply::accepted.
    if (!m_context.Instrument)
        throw TqError(ErrorKind::TypeMismatch, QStringLiteral("No settings object is attached"));
    return *m_context.Instrument;
}

} // namespace tq
