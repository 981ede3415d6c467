// Alarm trends received as ASCII record lines.
#include "logs/trend/ascii_log_lines.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/run_length.h"

#include "core/gas_format.h"
#include "core/id_helpers.h"

#include <cmath>

namespace tq {

namespace {

// Sample times in SetDataB0 are measured from this counter: counter 361 lands on the header date,
// and counter 362 one interval later.
constexpr qint32 kAlarmPointCounter = 361; // the sample counter of the alarm point

// The record types of the alarm family and the shortest line each takes.
struct AlarmRecord {
    // Matched against the framed line's record type.
    QLatin1String type;
    // Lines shorter than this are refused without being decoded; 0 lets a line of any length
    // through.
    qsizetype minLength;
    // Returns whether the line was taken.
    bool (*decode)(clsAlarm &log, const FramedLine &framed, bool testFlag);
};

// BA: characters 5 to 14 become the UserID item. Nothing is checked, so a line that passes the
// length test is always taken.
bool decodeUser(clsAlarm &log, const FramedLine &framed, bool testFlag) {
    if (!testFlag)
        log.setGasBaseInfo(qint32(LogHeaderItem::UserID), LineField(framed.line, 5, 14));
    return true;
}

// B1 to B6 share this decoder. The gas slot comes from the record type stored by the last
// uncompressed sample line of the log.
bool decodeSamples(clsAlarm &log, const FramedLine &framed, bool testFlag) {
    return log.SetDataB0(framed.line, testFlag, framed.compress);
}

const AlarmRecord *findRecord(const QString &type) {
    // Searched in order by type. A type absent from the table is taken and ignored by SetDatas.
    static const AlarmRecord records[] = {
        {QLatin1String("BD"), 23,
         [](clsAlarm &log, const FramedLine &f, bool t) { return log.SetDataBD(f.line, t); }},
        {QLatin1String("BA"), 24, decodeUser},
        {QLatin1String("BB"), 16,
         [](clsAlarm &log, const FramedLine &f, bool t) { return log.SetDataBB(f.line, t); }},
        {QLatin1String("B1"), 0, decodeSamples},
        {QLatin1String("B2"), 0, decodeSamples},
        {QLatin1String("B3"), 0, decodeSamples},
        {QLatin1String("B4"), 0, decodeSamples},
        {QLatin1String("B5"), 0, decodeSamples},
        {QLatin1String("B6"), 0, decodeSamples},
        {QLatin1String("BC"), 24,
         [](clsAlarm &log, const FramedLine &f, bool t) { return log.SetDataBC(f.line, t); }},
    };
    for (const AlarmRecord &record : records) {
        if (record.type == type)
            return &record;
    }
    return nullptr;
}

// Counts the samples of a sample line that `log` still takes into the input's bound; one
// past it is refused as SetDataB0 refuses a failure, and the log takes no more.
void countInputSamples(InputSampleBound &bound, clsAlarm &log, const FramedLine &framed) {
    // Uncompressed lines carry no samples, and a duplicate or errored log skips its samples in
    // SetDataB0, so none of these are counted.
    if (!framed.compress || log.Duplicate() || log.Error())
        return;
    try {
        // A TqError from counting or from the bound is logged the way SetDataB0 logs its own. The
        // error flag then makes SetDataB0 skip this line and every later one of the log.
        bound.take(RunLengthSampleCount(RunLengthGroups(framed.line)));
    } catch (const TqError &error) {
        WriteSerialLog(log.context().AppFolder, ErrorCatchLine(QStringLiteral("SetDataB0"), error));
        log.setError(true);
    }
}

} // namespace

bool clsAlarms::SetDatas(const QString &vData, bool TestFlag) {
    // The previous key and type are passed in here and updated at the end, so each line is framed
    // against the line before it.
    const FramedLine framed = FrameRecordLine(KeepPrintable(vData), m_previousKey, m_previousType);
    // Each record key gets its own log, looked up under the key followed by " L".
    const ItemPtr log = itemFor(framed.key + QStringLiteral(" L"));
    bool answer = true; // a type without a decoder is taken and ignored
    if (const AlarmRecord *record = findRecord(framed.type)) {
        // Counting runs before decoding, so a log whose input bound was just passed is already in
        // error when SetDataB0 sees the line.
        if (record->decode == decodeSamples && !TestFlag)
            countInputSamples(m_inputSamples, *log, framed);
        // A line shorter than the record's minimum is refused without calling the decoder.
        answer = framed.line.size() >= record->minLength && record->decode(*log, framed, TestFlag);
    }
    // In a test pass, each refused line is appended to the failure text after a CRLF.
    if (TestFlag && !answer)
        setFailLine(FailLine() + QStringLiteral("\r\n") + framed.line);
    m_previousKey = framed.key;
    m_previousType = framed.type;
    return answer;
}

bool clsAlarm::SetDataBD(const QString &vData, bool TestFlag) {
    const LogStartFields fields = ParseLogStart(vData);
    // The log is put in error unless date, time and interval all parse, yet the line is always
    // taken.
    const bool proper = fields.date && fields.time && fields.interval;
    if (!proper)
        m_error = true;
    // A test pass records only the error flag.
    if (TestFlag)
        return true;
    if (fields.date)
        m_header.Dates = *fields.date;
    // The time is added to the date in whole seconds. If the date failed to parse, it is added to
    // the header date already held.
    if (fields.time)
        m_header.Dates = m_header.Dates.addSeconds(fields.time->msecsSinceStartOfDay() / 1000);
    if (fields.interval)
        m_header.Interval = *fields.interval;
    if (!m_error) {
        // Prefix iv when Sampling is nonzero, else al. For example, a log dated the 5th at
        // 14:03:07 with serial S1 is named al05140307_S1, and its folder is the date's month and
        // year.
        const QString prefix = m_header.Sampling != 0 ? QStringLiteral("iv") : QStringLiteral("al");
        m_header.Names = prefix + m_header.Dates.format(QStringLiteral("ddhhmmss")) +
                         QLatin1Char('_') + m_header.SerialNo;
        m_header.FolderID = m_header.Dates.format(QStringLiteral("MM/yy"));
        // The duplicate test runs only after the name and folder are set, and only for a proper
        // date.
        m_duplicate = CheckDuplicate();
    }
    if (!proper)
        WriteSerialLog(m_context.AppFolder,
                       QStringLiteral("<<< improper date in SetDataBD() >>> ") + vData);
    return true;
}

bool clsAlarm::SetDataBB(const QString &vData, bool TestFlag) {
    if (!TestFlag) {
        // The serial comes from characters 5 to 16. A non-digit sampling character at 23 throws
        // instead of refusing the line, and only outside a test pass.
        m_header.SerialNo = BlankToDashes(LineField(vData, 5, 16), IdFieldKind::Serial);
        const QString sampling = LineField(vData, 23, 23);
        if (sampling.isEmpty() || !sampling[0].isDigit())
            throw TqError(ErrorKind::TypeMismatch,
                          QStringLiteral("The sampling mode \"%1\" is no digit").arg(sampling));
        m_header.Sampling = static_cast<qint16>(sampling.toShort());
    }
    // The line is taken only when characters 18 to 21 are numeric; this test also runs in a test
    // pass.
    return IsNumericText(LineField(vData, 18, 21));
}

bool clsAlarm::SetDataB0(const QString &vData, bool TestFlag, bool compress) {
    // A duplicate or errored log takes every further sample line without decoding it.
    if (m_duplicate || m_error)
        return true;
    if (!compress) {
        // An uncompressed line only records its record type (characters 3 to 4), which picks the
        // gas slot for the compressed lines that follow.
        m_lastRecordType = LineField(vData, 3, 4);
        return true;
    }
    if (TestFlag)
        return SampleLineFits(vData, kSampleEntries);
    try {
        // The slot is the number after the type's first character, less one: a recorded type "B2"
        // gives slot 1. Slots outside kLogGasSlots throw.
        const qint32 slot = m_lastRecordType.mid(1).toInt() - 1;
        if (slot < 0 || slot >= kLogGasSlots)
            throw TqError(ErrorKind::SubscriptOutOfRange,
                          QStringLiteral("Gas slot %1 is not kept").arg(slot));
        const GasInfo &gas = m_gas[slot];
        qint16 &counter = m_sampleCounters[slot];
        for (const RunLengthGroup &group : SampleGroupsWithin(vData, counter, kSampleEntries)) {
            const float value = HexSampleValue(group.digits, !gas.Name.isEmpty(), gas.Point);
            // The trend file holds gas slot 0 only.
            if (slot != 0) {
                // Other slots only advance their own counter, keeping their position in step
                // without writing points.
                counter = static_cast<qint16>(counter + group.count);
                continue;
            }
            for (qint32 i = 0; i < group.count; ++i) {
                ++counter;
                // With a 10 s interval, counter 360 gives 10 s before the header date and counter
                // 363 gives 20 s after it.
                const Date time = m_header.Dates.addSeconds(qint64(counter - kAlarmPointCounter) *
                                                            m_header.Interval);
                // Sampling 2 keeps only counters 361 to 540, renumbered from 1. Any other mode
                // writes every point under its own counter.
                if (m_header.Sampling != 2)
                    m_trendFile.PutTrendPoint(counter, time, value);
                else if (counter >= kAlarmPointCounter && counter < kAlarmPointCounter + 180)
                    m_trendFile.PutTrendPoint(counter - kAlarmPointCounter + 1, time, value);
            }
        }
    } catch (const TqError &error) {
        // Any TqError in decoding is logged and puts the log in error, and the line is still
        // taken.
        WriteSerialLog(m_context.AppFolder, ErrorCatchLine(QStringLiteral("SetDataB0"), error));
        m_error = true;
    }
    return true;
}

bool clsAlarm::SetDataBC(const QString &vData, bool TestFlag) {
    return CheckTwoSlotRecord(vData, TestFlag);
}

bool clsAlarm::SetData96(const QString &vData, bool TestFlag) {
    // Each half counts when its numeric character is present or its three-character field is
    // blank. A test pass needs both halves; otherwise either one is enough.
    const bool first = IsNumericText(LineField(vData, 11, 11)) || LineField(vData, 5, 7) == "   ";
    const bool second =
        IsNumericText(LineField(vData, 20, 20)) || LineField(vData, 15, 17) == "   ";
    return TestFlag ? first && second : first || second;
}

bool clsAlarm::SetDataXX(const QString &vData, bool TestFlag) {
    const std::optional<double> number =
        vData.size() > 13 ? ParseNumber(LineField(vData, 11, 14)) : std::nullopt;
    if (!number)
        return false;
    // The number is rounded to an entry: entry 181 gets the header date, 182 one interval later,
    // and the entry's values all become the no-value code.
    const double entry = std::nearbyint(*number);
    if (!TestFlag && entry >= 1 && entry <= kSampleEntries) {
        AlarmSample &sample = m_samples[qsizetype(entry) - 1];
        sample.time = m_header.Dates.addSeconds(qint64(entry - 181) * m_header.Interval);
        sample.value.fill(CodeValue(ReadingCode::NoValue));
    }
    // Acceptance compares the unrounded number with kMaxDataCount, whether or not an entry was
    // written.
    return *number <= kMaxDataCount;
}

} // namespace tq
