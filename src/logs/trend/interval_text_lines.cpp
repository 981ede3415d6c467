/*
 * Decodes the text form of interval trend logs one line at a time. SetDatas frames each line,
 * joins a line without a record type of its own onto the previous record, finds or adds the log
 * under that key, and hands the line to the decoder its record type names. In a test pass the
 * decoders only check the line's form, and failing lines are collected in the collection's fail
 * line. An AD line sets the start, interval, name and folder and marks duplicates, so it must come
 * before the slot lines, which are skipped for duplicate or failed logs. Sample counters per slot
 * live in m_states, keyed by the log object's address, so an event's time depends on the samples
 * decoded before it.
 */
#include "logs/trend/interval_text_lines.h"

#include "core/database.h"
#include "core/gas_format.h"
#include "logs/trend/ascii_log_lines.h"
#include "logs/trend/log_items.h"
#include "logs/trend/run_length.h"
#include "logs/trend/trend_duplicates.h"

#include <QDate>
#include <QFileInfo>

namespace tq {

namespace {

using H = LogHeaderItem;
using G = GasInfoItem;

// The handling of one interval record type and the shortest line it takes.
struct IntervalRecord {
    // The two-character record type, as it stands at positions 3 and 4 of a framed line.
    QLatin1String type;
    // A shorter line fails without reaching the decoder. Slot records use 0 because SetDataA0
    // handles short lines itself.
    qsizetype minLength;
    bool (*decode)(IntervalTextLines &lines, clsInterval &log, const FramedLine &framed,
                   bool testFlag);
};

// User and station IDs are fixed fields at positions 5–14 and 15–24. A test pass accepts the line
// without storing them.
bool decodeUserAndStation(IntervalTextLines &, clsInterval &log, const FramedLine &f, bool test) {
    if (!test) {
        log.setGasBaseInfo(qint32(H::UserID), LineField(f.line, 5, 14));
        log.setGasBaseInfo(qint32(H::StationID), LineField(f.line, 15, 24));
    }
    return true;
}

// The serial number comes from positions 5–16 and the sampling mode from the single character at
// 23.
bool decodeSerial(IntervalTextLines &, clsInterval &log, const FramedLine &f, bool test) {
    if (!test) {
        log.setGasBaseInfo(qint32(H::SerialNo), LineField(f.line, 5, 16));
        log.setGasBaseInfo(qint32(H::Sampling),
                           LineField(f.line, 23, 23)); // ignored unless a number
    }
    return true;
}

bool decodeStart(IntervalTextLines &lines, clsInterval &log, const FramedLine &f, bool test) {
    return lines.SetDataAD(log, f.line, test);
}

bool decodeSummary(IntervalTextLines &lines, clsInterval &log, const FramedLine &f, bool test) {
    return lines.SetDataAE(log, f.line, test);
}

// The check record touches no log; only its two-slot form is checked.
bool decodeCheck(IntervalTextLines &, clsInterval &, const FramedLine &f, bool test) {
    return IntervalTextLines::SetDataAC(f.line, test);
}

bool decodeSlot(IntervalTextLines &lines, clsInterval &log, const FramedLine &f, bool test) {
    return lines.SetDataA0(log, f.line, test, f.compress);
}

// Linear lookup over the record types. nullptr for an unknown type, which SetDatas then accepts
// and ignores.
const IntervalRecord *findRecord(const QString &type) {
    static const IntervalRecord records[] = {
        {QLatin1String("AD"), 24, decodeStart},   {QLatin1String("AA"), 24, decodeUserAndStation},
        {QLatin1String("AB"), 16, decodeSerial},  {QLatin1String("A0"), 0, decodeSlot},
        {QLatin1String("A1"), 0, decodeSlot},     {QLatin1String("A2"), 0, decodeSlot},
        {QLatin1String("A3"), 0, decodeSlot},     {QLatin1String("A4"), 0, decodeSlot},
        {QLatin1String("A5"), 0, decodeSlot},     {QLatin1String("A6"), 0, decodeSlot},
        {QLatin1String("A7"), 0, decodeSlot},     {QLatin1String("AE"), 24, decodeSummary},
        {QLatin1String("AF"), 24, decodeSummary}, {QLatin1String("AG"), 24, decodeSummary},
        {QLatin1String("AH"), 24, decodeSummary}, {QLatin1String("AI"), 24, decodeSummary},
        {QLatin1String("AC"), 24, decodeCheck},
    };
    for (const IntervalRecord &record : records) {
        if (record.type == type)
            return &record;
    }
    return nullptr;
}

// What a gas summary record addresses: the slot, the extreme it carries with its time, and
// the other extreme, which it clears.
struct Summary {
    QLatin1String type;
    qint32 slot;
    G extreme;
    G when;
    G other;
};

// An unknown type falls back to the AE entry: slot 0, maximum. Only AF carries the minimum and
// clears the maximum.
const Summary &summaryOf(const QString &type) {
    static const Summary summaries[] = {
        {QLatin1String("AE"), 0, G::Max, G::MaxDate, G::Min},
        {QLatin1String("AF"), 1, G::Min, G::MinDate, G::Max},
        {QLatin1String("AG"), 1, G::Max, G::MaxDate, G::Min},
        {QLatin1String("AH"), 0, G::Max, G::MaxDate, G::Min},
        {QLatin1String("AI"), 3, G::Max, G::MaxDate, G::Min},
    };
    for (const Summary &summary : summaries) {
        if (summary.type == type)
            return summary;
    }
    return summaries[0];
}

// Three numeric two-character fields from position from on; nullopt otherwise.
std::optional<std::array<int, 3>> threeNumbers(const QString &line, qsizetype from) {
    // Each number is a two-digit field. For example, "240315" from position 15 gives {24, 3, 15];
    // a blank or non-numeric pair fails the whole field.
    std::array<int, 3> numbers{};
    for (qsizetype i = 0; i < 3; ++i) {
        const std::optional<double> number =
            ParseNumber(LineField(line, from + 2 * i, from + 2 * i + 1));
        if (!number || *number < 0 || *number > 99)
            return std::nullopt;
        numbers[i] = int(*number);
    }
    return numbers;
}

// Six asterisks mark a date or time the instrument did not record.
bool isPlaceholder(const QString &line, qsizetype from) {
    return LineField(line, from, from + 5) == QStringLiteral("******");
}

// A calendar date whose month and day may run over, into the following months and years.
Date rolledDate(int year, int month, int day) {
    // For example, year 2024, month 13, day 32: 1 Jan 2024 plus 12 months is 1 Jan 2025, plus 31
    // days is 1 Feb 2025.
    const QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    return Date::fromDateTime(date);
}

bool storedAlready(const StoreContext &store, const LogHeader &header) {
    const QString &path = store.DatabasePath;
    // Without a database file nothing is stored, and no database is opened.
    if (!QFileInfo::exists(path))
        return false;
    Database db(path);
    return IsTrendStored(db, header,
                         header.Sampling != 0 ? LogType::BarHoleTrend : LogType::IntervalTrend);
}

} // namespace

bool IntervalTextLines::SetDatas(const QString &vData, bool TestFlag) {
    FramedLine framed = FrameRecordLine(KeepPrintable(vData), m_previousKey, m_previousType);
    // Compressed sample lines are never joined; they take the key and type the framing gives them.
    if (!framed.compress && LineField(framed.line, 3, 3) != QStringLiteral("A")) {
        // A record line without a type of its own continues the previous record.
        framed.line = m_previousKey + m_previousType + framed.line;
        framed.key = m_previousKey;
        framed.type = m_previousType;
    }
    const QString key = framed.key + QStringLiteral(" L");
    clsIntervals::ItemPtr log = m_logs.Item(key);
    // Logs are keyed by the record key with " L" appended, so each key gets one log for the whole
    // text.
    if (!log) {
        log = m_logs.Add(key, 0);
        // A new log counts from the start, also when its object takes the place in memory of
        // a log the collection has dropped since.
        m_states.remove(log.get());
    }
    bool answer = true; // a type without a decoder is taken and ignored
    if (const IntervalRecord *record = findRecord(framed.type))
        answer = framed.line.size() >= record->minLength &&
                 record->decode(*this, *log, framed, TestFlag);
    // Failed lines are joined with CRLF, so the collection keeps every failing line of a test
    // pass.
    if (TestFlag && !answer)
        m_logs.setFailLine(m_logs.FailLine() + QStringLiteral("\r\n") + framed.line);
    // Remembered so the next line can continue this record.
    m_previousKey = framed.key;
    m_previousType = framed.type;
    return answer;
}

bool IntervalTextLines::SetDataAD(clsInterval &log, const QString &vData, bool TestFlag) {
    const LogStartFields fields = ParseLogStart(vData);
    // All three fields are needed for a proper start. A missing one marks the log failed, but the
    // parts present are still applied.
    const bool proper = fields.date && fields.time && fields.interval;
    if (!proper)
        log.setError(true);
    if (TestFlag)
        return true;
    Date start = log.header().Dates;
    if (fields.date)
        start = *fields.date;
    if (fields.time)
        start = start.addSeconds(fields.time->msecsSinceStartOfDay() / 1000);
    log.setGasBaseInfo(qint32(H::Dates), QVariant::fromValue(start));
    if (fields.interval)
        log.setGasBaseInfo(qint32(H::Interval), *fields.interval);
    // For example, a start of 5 March 14:07:09 gives the name "iv05140709_" plus the serial, and
    // the folder "03/yy". The serial is whatever an earlier AB line set, so an AB after AD is left
    // out of the name.
    if (!log.Error()) {
        log.setGasBaseInfo(qint32(H::Names), QStringLiteral("iv") +
                                                 start.format(QStringLiteral("ddhhmmss")) +
                                                 QLatin1Char('_') + log.header().SerialNo);
        log.setGasBaseInfo(qint32(H::FolderID), start.format(QStringLiteral("MM/yy")));
        log.setDuplicate(storedAlready(log.context(), log.header()));
    }
    if (!proper)
        WriteSerialLog(log.context().AppFolder,
                       QStringLiteral("<<< improper date in SetDataAD() >>> ") + vData);
    return true;
}

bool IntervalTextLines::SetDataAE(clsInterval &log, const QString &vData, bool TestFlag) {
    const Summary &summary = summaryOf(LineField(vData, 3, 4));
    // Only a real pass rejects a slot the log does not keep; a test pass checks the line's form
    // only.
    if (!TestFlag && summary.slot >= kLogGasSlots)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("Gas slot %1 is not kept").arg(summary.slot));
    bool answer = true;
    // Starts from the stored date, so a time without a date adds to that date.
    Date when =
        TestFlag ? Date() : log.GasListInfo(summary.slot, qint32(summary.when)).value<Date>();
    if (const auto date = threeNumbers(vData, 15))
        when = rolledDate(2000 + (*date)[0], (*date)[1], (*date)[2]);
    else if (isPlaceholder(vData, 15))
        when = Date::emptyLogDate();
    else
        answer = false;
    // Time is hhmmss from position 21. For example, 013005 adds 1*3600 + 30*60 + 5 = 5405 seconds.
    // A placeholder time empties the date as well.
    if (const auto time = threeNumbers(vData, 21))
        when = when.addSeconds((*time)[0] * 3600 + (*time)[1] * 60 + (*time)[2]);
    else if (isPlaceholder(vData, 21))
        when = Date::emptyLogDate();
    else
        answer = false;
    // Malformed date or time fields make the answer false, but a real pass still stores the values
    // read.
    if (!TestFlag) {
        const qint32 slot = summary.slot;
        log.setGasListInfo(slot, qint32(G::Avr), ParseGasValue(LineField(vData, 5, 9)));
        log.setGasListInfo(slot, qint32(summary.extreme), ParseGasValue(LineField(vData, 10, 14)));
        log.setGasListInfo(slot, qint32(summary.when), QVariant::fromValue(when));
        // The extreme this record does not carry is cleared to the no-value code.
        log.setGasListInfo(slot, qint32(summary.other), float(CodeValue(ReadingCode::NoValue)));
    }
    return answer;
}

bool IntervalTextLines::SetDataAC(const QString &vData, bool TestFlag) {
    return CheckTwoSlotRecord(vData, TestFlag);
}

bool IntervalTextLines::SetDataA0(clsInterval &log, const QString &vData, bool TestFlag,
                                  bool compress) {
    if (log.Duplicate() || log.Error())
        return true;
    LogState &state = m_states[&log];
    // Only an uncompressed slot line sets the record type. The compressed lines after it take
    // their slot from the last one.
    if (!compress)
        state.lastRecordType = LineField(vData, 3, 4);
    // In a test pass, compressed lines must fit within the sample table.
    if (TestFlag)
        return !compress || SampleLineFits(vData, clsInterval::kSampleEntries);
    // Uncompressed lines shorter than 24 characters carry no event offset and are taken without
    // decoding.
    if (!compress && vData.size() < 24)
        return true;
    try {
        // The digit after 'A' less one, so "A1" gives slot 0.
        const qint32 slot = state.lastRecordType.mid(1).toInt() - 1;
        if (compress)
            decodeSamples(log, state, slot, vData);
        else
            decodeEvent(log, state, slot, vData);
    } catch (const TqError &error) {
        WriteSerialLog(log.context().AppFolder, ErrorCatchLine(QStringLiteral("SetDataA0"), error));
        log.setError(true);
    }
    return true;
}

void IntervalTextLines::decodeEvent(clsInterval &log, LogState &state, qint32 slot,
                                    const QString &vData) {
    if (slot < 0 || slot >= kLogGasSlots)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("Gas slot %1 is not kept").arg(slot));
    // Events of a slot without a gas name are dropped.
    if (log.gas(slot).Name.isEmpty())
        return;
    const qint16 code = StatusNumberToCode(LineField(vData, 5, 6));
    const std::optional<double> offset = ParseNumber(LineField(vData, 24, 27));
    const LogHeader &header = log.header();
    // An event sits after the samples its slot has counted. For example, counter 10, interval 60
    // and offset 25 give 625 seconds after the start.
    const qint64 seconds = qint64(state.counters[slot]) * header.Interval +
                           (offset ? RoundToWhole<qint32>(*offset) : 0);
    log.AddEvents(slot, header.Dates.addSeconds(seconds), code, header.Dates);
}

void IntervalTextLines::decodeSamples(clsInterval &log, LogState &state, qint32 slot,
                                      const QString &vData) {
    if (slot < 0 || slot >= kSampleSlots)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("Gas slot %1 has no sample counter").arg(slot));
    qint32 &counter = state.counters[slot];
    // Only the groups that still fit in the sample table from the current counter are kept.
    const QList<RunLengthGroup> groups =
        SampleGroupsWithin(vData, counter, clsInterval::kSampleEntries);
    // Samples are counted as taken before the slot is known to be kept, so a rejected slot still
    // uses up input.
    m_inputSamples.take(RunLengthSampleCount(groups));
    if (groups.isEmpty())
        return;
    if (slot >= kLogGasSlots)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("Gas slot %1 is not kept").arg(slot));
    const LogHeader &header = log.header();
    const GasInfo &gas = log.gas(slot);
    for (const RunLengthGroup &group : groups) {
        // The hex digits become a value using the slot's decimals. A slot without a gas name is
        // treated as having no gas information.
        const float value = HexSampleValue(group.digits, !gas.Name.isEmpty(), gas.Point);
        // The trend file holds gas slot 0 only.
        if (slot == 0)
            log.pendingSamples().addRun(counter + 1, group.count, value, header.Dates,
                                        header.Interval);
        // Every slot's counter advances, even where no samples are kept, so its events still get
        // the right times.
        counter += group.count;
    }
}

} // namespace tq
