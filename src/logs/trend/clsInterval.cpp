/*
 * Keeps one interval trend's sample and event tables and merges decoded readings into them by
 * time. The tables are vectors that grow on first write up to fixed capacities; an index past the
 * capacity throws SubscriptOutOfRange. The public accessors see only entries below DataCount or
 * EventCount, so ClearDatas can reset the counts and leave stale entries behind them. AddValue and
 * AddEvents append past those counts or reuse an entry with the same time. getOrder, SerchDatas,
 * SerchEvent and SerchValue then walk or search both tables in time order, with sample indexes
 * returned as n + 1 and event indexes as -(n + 1).
 */
#include "logs/trend/clsInterval.h"

#include "core/errors.h"
#include "core/gas_format.h"
#include "logs/trend/log_items.h"

namespace tq {

namespace {

// The marker for a slot that has no reading; AddValue and AddEvents fill new entries with it, and
// AddEvents tests for it when it looks for an entry to share.
constexpr float kNoValue = CodeValue(ReadingCode::NoValue);

[[noreturn]] void throwSubscript(const char *what, qint32 index) {
    throw TqError(ErrorKind::SubscriptOutOfRange,
                  QStringLiteral("%1 %2 is out of range").arg(QLatin1String(what)).arg(index));
}

// Throws only for a slot outside 0..slotCount-1; the callers run it after their index test, so an
// invalid entry index returns first and never throws.
void checkSlot(qint32 slot, qint32 slotCount) {
    if (slot < 0 || slot >= slotCount)
        throwSubscript("Gas slot", slot);
}

// SerchValue refuses a search date that is not strictly between these two bounds, and ignores any
// entry found at or before the floor.
const Date kSearchFloor = Date::fromParts(1998, 1, 1);
const Date kSearchCeiling = Date::fromParts(2199, 1, 1);

// The first entry from strDim to count - 1 whose time lies after dates; of several with the
// earliest such time, the last. -1 when there is none.
template <typename Entries, typename TimeOf>
qint32 searchAfter(const Entries &entries, qint32 count, const Date &dates, qint32 strDim,
                   TimeOf timeOf) {
    // Keeps the earliest time after dates, and the <= lets a later entry with that same time
    // replace an earlier one. Example with dates 2 and times 5, 3, 7, 3: found goes 0, 1, stays 1,
    // then becomes 3.
    qint32 found = -1;
    // A negative strDim is clamped to 0, so the scan never reads before the first entry.
    for (qint32 i = std::max(strDim, 0); i < count; ++i) {
        const Date t = timeOf(entries[i]);
        if (t > dates && (found < 0 || t <= timeOf(entries[found])))
            found = i;
    }
    return found;
}

} // namespace

// Gas slot 1 is cleared only here; ClearDatas leaves it alone, so it keeps its value when the
// object is reused for another log.
clsInterval::clsInterval() : HeadedLog(std::nullopt) {
    m_gas[1].clear();
    ClearDatas();
}

void clsInterval::ClearDatas() {
    m_key.clear();
    m_seqNo = 0;
    m_dataCount = 0;
    m_eventCount = 0;
    m_duplicate = false;
    m_error = false;
    // The counters of every sample slot go back to 0, unlike clsAlarm, which resets only slot 0.
    m_sampleCounters.fill(0);
    clearHeader();
    m_pendingSamples.clear();
    m_trendFileCheck = {};
}

// Grows the vector to index + 1 fresh entries on the first write past its end, so writing entry 10
// of an empty table creates entries 0..10.
TrendSample &clsInterval::sampleEntry(qint32 index) {
    if (index < 0 || index >= kSampleEntries)
        throwSubscript("Sample entry", index);
    if (index >= qint32(m_samples.size()))
        m_samples.resize(index + 1);
    return m_samples[index];
}

TrendEvent &clsInterval::eventEntry(qint32 index) {
    if (index < 0 || index >= kEventEntries)
        throwSubscript("Event entry", index);
    if (index >= qint32(m_events.size()))
        m_events.resize(index + 1);
    return m_events[index];
}

const TrendSample &clsInterval::sampleAt(qint32 index) const {
    // Shared default returned for any index the vector does not hold yet, so reading never grows
    // the table.
    static const TrendSample fresh{};
    return index >= 0 && index < qint32(m_samples.size()) ? m_samples[index] : fresh;
}

const TrendEvent &clsInterval::eventAt(qint32 index) const {
    static const TrendEvent fresh{};
    return index >= 0 && index < qint32(m_events.size()) ? m_events[index] : fresh;
}

void clsInterval::setDataCount(qint32 count) {
    // The upper bound is kSampleEntries - 1, so only 0..53999 are taken; any other count leaves
    // DataCount unchanged, with no error.
    if (count >= 0 && count < kSampleEntries - 1)
        m_dataCount = count;
}

Date clsInterval::DateTimes(qint32 index) const {
    return validSample(index) ? sampleAt(index).DateTimes : Date();
}

void clsInterval::setDateTimes(qint32 index, const Date &time) {
    if (validSample(index))
        sampleEntry(index).DateTimes = time;
}

QVariant clsInterval::GasValue(qint32 gasNo, qint32 index) const {
    if (!validSample(index))
        return {};
    checkSlot(gasNo, kSampleSlots);
    return sampleAt(index).GasValue[gasNo];
}

void clsInterval::setGasValue(qint32 gasNo, qint32 index, const QVariant &value) {
    if (!validSample(index))
        return;
    checkSlot(gasNo, kSampleSlots);
    // The number goes through RequiredNumber with this message, then is narrowed to float.
    const double number = RequiredNumber(value, QStringLiteral("A gas value must be a number"));
    sampleEntry(index).GasValue[gasNo] = static_cast<float>(number);
}

Date clsInterval::StartTime(qint32 index) const {
    return validSample(index) ? sampleAt(index).StartTime : Date();
}

void clsInterval::setStartTime(qint32 index, const Date &time) {
    if (validSample(index))
        sampleEntry(index).StartTime = time;
}

Date clsInterval::EventDateTimes(qint32 index) const {
    return validEvent(index) ? eventAt(index).EventDateTimes : Date();
}

void clsInterval::setEventDateTimes(qint32 index, const Date &time) {
    if (validEvent(index))
        eventEntry(index).EventDateTimes = time;
}

QVariant clsInterval::GasEvent(qint32 gasNo, qint32 index) const {
    if (!validEvent(index))
        return {};
    checkSlot(gasNo, kEventSlots);
    return eventAt(index).GasEvent[gasNo];
}

void clsInterval::setGasEvent(qint32 gasNo, qint32 index, const QVariant &value) {
    if (!validEvent(index))
        return;
    checkSlot(gasNo, kEventSlots);
    const double number = RequiredNumber(value, QStringLiteral("An event code must be a number"));
    eventEntry(index).GasEvent[gasNo] = static_cast<float>(number);
}

qint16 clsInterval::AddEvents(qint32 gasNo, const Date &dates, qint32 eventNo,
                              const Date &baseDate) {
    checkSlot(gasNo, kEventSlots);
    qint32 target = -1;
    // Looks for an entry at the same time whose code in this slot is still the no-value marker.
    // When several match, the last one wins, so events of other slots at one time end up sharing
    // an entry.
    for (qint32 j = 0; j < m_eventCount && j < qint32(m_events.size()); ++j) {
        if (m_events[j].EventDateTimes == dates && m_events[j].GasEvent[gasNo] == kNoValue)
            target = j;
    }
    if (target < 0) {
        // A new event goes at EventCount; once that count reaches 2049, eventEntry throws.
        target = m_eventCount;
        // A new entry starts without codes: none is left over from an earlier log.
        eventEntry(target).GasEvent.fill(kNoValue);
        ++m_eventCount;
    }
    TrendEvent &e = eventEntry(target);
    e.EventDateTimes = dates;
    e.GasEvent[gasNo] = static_cast<float>(eventNo);
    e.BaseDate = baseDate;
    return static_cast<qint16>(target);
}

qint16 clsInterval::AddValue(qint32 gasNo, const Date &dates, float values) {
    checkSlot(gasNo, kSampleSlots);
    qint32 target = -1;
    // Matches on time alone, unlike AddEvents: a second value for the same slot and time
    // overwrites the first rather than opening a new entry.
    for (qint32 j = 0; j < m_dataCount && j < qint32(m_samples.size()); ++j) {
        if (m_samples[j].DateTimes == dates)
            target = j;
    }
    if (target < 0) {
        target = m_dataCount;
        sampleEntry(target).GasValue.fill(kNoValue);
        ++m_dataCount;
    }
    TrendSample &s = sampleEntry(target);
    s.DateTimes = dates;
    s.GasValue[gasNo] = values;
    return static_cast<qint16>(target);
}

bool clsInterval::priorityEvent(qint32 newEvent, qint32 curEvent) {
    using RC = ReadingCode;
    // When InCodeRange rejects either code, the new code always takes precedence; the switch only
    // ranks codes that pass both checks.
    if (!InCodeRange(curEvent, RC::Warning, RC::Over) ||
        !InCodeRange(newEvent, RC::Normal, RC::Over))
        return true;
    switch (curEvent) {
    case CodeValue(RC::Warning):
        return newEvent == CodeValue(RC::Normal);
    case CodeValue(RC::Alarm):
        return newEvent <= CodeValue(RC::Alarm);
    case CodeValue(RC::Twa):
        return newEvent == CodeValue(RC::Stel);
    case CodeValue(RC::Over):
        return newEvent == CodeValue(RC::Twa) || newEvent == CodeValue(RC::Stel);
    // Any current code that passes the range check and is not Warning, Alarm, Twa or Over falls
    // here, and nothing replaces it.
    default: // Stel
        return false;
    }
}

qint32 clsInterval::getOrder() {
    // Both cursors count entries already returned, so the value handed back is the 1-based number
    // of the entry just taken.
    const bool samplesLeft = m_sampleCursor < m_dataCount;
    const bool eventsLeft = m_eventCursor < m_eventCount;
    if (samplesLeft && eventsLeft) {
        // An event wins only when it is strictly earlier, so on equal times the sample comes
        // first. Example with both cursors at 0, sample 0 at 10:00 and event 0 at 09:59: the
        // result is -1 and the event cursor moves to 1.
        if (EventDateTimes(m_eventCursor) < DateTimes(m_sampleCursor))
            return -(++m_eventCursor);
        return ++m_sampleCursor;
    }
    if (samplesLeft)
        return ++m_sampleCursor;
    if (eventsLeft)
        return -(++m_eventCursor);
    return 0;
}

qint32 clsInterval::SerchDatas(const Date &dates, qint32 strDim) const {
    // The count is capped at the vector size, because DataCount may have been set higher than the
    // number of entries ever written.
    return searchAfter(m_samples, std::min<qint32>(m_dataCount, m_samples.size()), dates, strDim,
                       [](const TrendSample &s) { return s.DateTimes; });
}

qint32 clsInterval::SerchEvent(const Date &dates, qint32 strDim) const {
    return searchAfter(m_events, std::min<qint32>(m_eventCount, m_events.size()), dates, strDim,
                       [](const TrendEvent &e) { return e.EventDateTimes; });
}

qint32 clsInterval::SerchValue(const Date &dates) const {
    if (!(dates > kSearchFloor) || !(dates < kSearchCeiling))
        return 0;
    qint32 a = SerchDatas(dates, 0);
    qint32 e = SerchEvent(dates, 0);
    // An entry whose time is at or before the floor counts as not found, so unset times are never
    // returned.
    if (a >= 0 && !(m_samples[a].DateTimes > kSearchFloor))
        a = -1;
    if (e >= 0 && !(m_events[e].EventDateTimes > kSearchFloor))
        e = -1;
    if (a >= 0 && e >= 0)
        return m_samples[a].DateTimes >= m_events[e].EventDateTimes ? -(e + 1) : a + 1;
    if (a >= 0)
        return a + 1;
    if (e >= 0)
        return -(e + 1);
    return 0;
}

} // namespace tq
