/*
 * Collects power events for one detector, either from a binary block with one 9-byte record or
 * from "FD" text lines, and stores them as Power_Event rows under the instrument's "Power Events"
 * head. Entries live in m_entries, which grows only as far as an entry is written. entryAt answers
 * any unwritten index with a shared default, so reads never grow the vector. SetData and SetDataF0
 * append at m_dataCount through nextEntry, which throws once the count leaves 0..1024. Update
 * stores entries 0..count-1 in one transaction and skips times already stored under the head.
 * ReLoad refills only the header and gas slot 0.
 */
#include "logs/events/clsPowerEvent.h"

#include "core/database.h"
#include "logs/events/text_line_fields.h"
#include "logs/trend/flash_image.h"

#include <QSet>
#include <stdexcept>

namespace tq {

namespace {

// Bytes 0-1 hold the counter, 2-7 the time and 8 the power flag.
constexpr qint32 kRecordSize = 9;
// Byte 8 equal to 1 reads as power on, and any other value reads as off.
constexpr quint8 kPowerOn = 1;

// The Log_Head columns that ReLoad copies into the header and gas slot 0. The list is built once,
// on first use.
const QStringList &reloadColumns() {
    static const QStringList columns = {
        "Names",       "Dates",       "UserID",     "StationID",   "SerialNo",  "FolderID",
        "Interval",    "Sampling",    "Dcount",     "LunchBreak",  "LEL_lo",    "LEL_hi",
        "ppm_lo",      "ppm_hi",      "vol_lo",     "vol_hi",      "Gas1Name",  "Gas1Full",
        "Gas1Desit",   "Gas1Point",   "Gas1Unit",   "Gas1Max",     "Gas1Min",   "Gas1Avr",
        "Gas1MaxDate", "Gas1MinDate", "Gas1Enable", "Gas1Warning", "Gas1Alarm", "Gas1Stel",
        "Gas1Twa",     "Gas1Ratio"};
    return columns;
}

} // namespace

clsPowerEvent::clsPowerEvent() {
    ClearDatas();
}

// Only entries 0..min(size, 1024)-1 are reset, so a written entry 1024 keeps its values. The
// vector keeps its size. clearLog also zeroes m_seqNo, which is why ReLoad saves it first.
void clsPowerEvent::ClearDatas() {
    clearLog();
    m_error = false;
    for (qint32 i = 0; i < qMin(qint32(m_entries.size()), kReachableEntries); ++i)
        m_entries[i] = PowerEventEntry{};
}

// Accepts 0..1024, one more than the per-field accessors reach.
const PowerEventEntry &clsPowerEvent::entry(qint32 index) const {
    if (index < 0 || index >= kEntryCount)
        throw std::out_of_range("power-event entry index");
    return entryAt(index);
}

// Any index at or past the written size gets the one static default entry: counter 0, the empty
// log date, power off. The index must not be negative.
const PowerEventEntry &clsPowerEvent::entryAt(qint32 index) const {
    static const PowerEventEntry neverWritten;
    return index < qint32(m_entries.size()) ? m_entries[index] : neverWritten;
}

// Grows the vector with default entries up to index+1. For example, size 0 and index 3 give size
// 4. Growth can invalidate references taken earlier.
PowerEventEntry &clsPowerEvent::writableEntry(qint32 index) {
    if (qint32(m_entries.size()) <= index)
        m_entries.resize(index + 1);
    return m_entries[index];
}

// An unreachable index (negative or 1024 and up) reads the date value 0, not the empty log date
// that an unwritten reachable entry holds.
PowerEventEntry clsPowerEvent::readEntry(qint32 index) const {
    return reachable(index) ? entryAt(index) : PowerEventEntry{0, Date(0.0), false};
}

// An unreachable index is ignored and does not grow the vector.
template <typename Let> void clsPowerEvent::letEntry(qint32 index, Let let) {
    if (reachable(index))
        let(writableEntry(index));
}

qint32 clsPowerEvent::LogCnt(qint32 index) const {
    return readEntry(index).LogCnt;
}
void clsPowerEvent::setLogCnt(qint32 index, qint32 value) {
    letEntry(index, [&](PowerEventEntry &e) { e.LogCnt = value; });
}
bool clsPowerEvent::Flags(qint32 index) const {
    return readEntry(index).Flags;
}
void clsPowerEvent::setFlags(qint32 index, bool value) {
    letEntry(index, [&](PowerEventEntry &e) { e.Flags = value; });
}
Date clsPowerEvent::Dates(qint32 index) const {
    return readEntry(index).Dates;
}
void clsPowerEvent::setDates(qint32 index, const Date &value) {
    letEntry(index, [&](PowerEventEntry &e) { e.Dates = value; });
}

// The index is m_dataCount, so entries fill from 0 without gaps.
PowerEventEntry &clsPowerEvent::nextEntry() {
    return writableEntry(nextEntryIndex(QStringLiteral("power-event log")));
}

bool clsPowerEvent::SetData(const QByteArray &vData) {
    PowerEventEntry &e = nextEntry();
    ByteAt(vData, kRecordSize - 1); // the whole record must be in the block
    e.LogCnt = ReadBE16(vData, 0);
    e.Dates = BytesToDate(vData, 2);
    e.Flags = ByteAt(vData, 8) == kPowerOn;
    ++m_dataCount;
    return true;
}

// TestFlag returns before anything is touched. The day is read from character 4 and the time of
// day from character 10, and both must parse. Otherwise the entry is still appended and counted,
// with the date value 0.
bool clsPowerEvent::SetDataF0(const QString &vData, bool TestFlag) {
    if (TestFlag)
        return true;
    PowerEventEntry &e = nextEntry();
    const std::optional<Date> day = LineDay(vData, 4);
    const std::optional<qint64> time = LineTimeOfDay(vData, 10);
    const bool improper = !day || !time;
    // The day plus the seconds into it.
    e.Dates = improper ? Date(0.0) : day->addSeconds(*time);
    e.Flags = vData.mid(16, 4) == QStringLiteral("1111");
    ++m_dataCount;
    if (improper) {
        m_error = true;
        AppendPlainSerialLogLine(m_context.AppFolder,
                                 QStringLiteral("<<< improper date in SetDataF0() >>> ") + vData);
    }
    return true;
}

// The count is capped at 1025, so entry 1024 is stored too. Nothing is written before commit,
// which runs after every row has been inserted.
void clsPowerEvent::Update() {
    if (m_dataCount <= 0)
        return;
    // Taken first, so a log without an instrument throws before the database is opened.
    const EventIdentity identity = instrumentIdentity();
    Database db(m_context.DatabasePath);
    Transaction transaction(db);
    // The power-event head has no log number and no decoded header, so StoreEventHead writes a
    // blank header when it creates one.
    const EventHead head{LogType::PowerEvents,
                         QStringLiteral("Power Events"),
                         identity,
                         std::nullopt,
                         m_instrument->RomNumber(),
                         nullptr,
                         &m_gas[0]};
    const qint64 relNo = StoreEventHead(db, head).key;

    const qint32 count = qMin(m_dataCount, kEntryCount);
    // A power event is stored once per head and time.
    QList<Date> times;
    for (qint32 i = 0; i < count; ++i)
        times.append(entryAt(i).Dates);
    // Stored times and this log's own times, keyed by whole seconds.
    QSet<qint64> present;
    ForEachDetailRowAt(
        db, QStringLiteral("Power_Event"), QStringLiteral("SeqNo"), relNo, times,
        [&](const Date &time, const DbRow &) { present.insert(time.totalSeconds()); });

    qint64 key = db.nextKey(QStringLiteral("Power_Event"));
    QList<QVariantList> rows;
    for (qint32 i = 0; i < count; ++i) {
        const PowerEventEntry &e = entryAt(i);
        if (present.contains(e.Dates.totalSeconds()))
            continue;
        // Recording the time as well means two entries of this log with the same second give one
        // row.
        present.insert(e.Dates.totalSeconds());
        // The values follow the column list below. Flags is written as Power_Type.
        rows.append({key++, relNo, e.LogCnt, QVariant::fromValue(e.Dates), e.Flags});
    }
    InsertRows(db, QStringLiteral("Power_Event"),
               {"SeqNo", "RelNo", "LogCnt", "Dates", "Power_Type"}, rows);
    transaction.commit();
}

// ClearDatas zeroes m_seqNo, so it is restored before reloadHead queries the row it names.
bool clsPowerEvent::ReLoad() {
    const qint64 seqNo = m_seqNo;
    ClearDatas();
    m_seqNo = seqNo;
    return reloadHead(reloadColumns());
}

} // namespace tq
