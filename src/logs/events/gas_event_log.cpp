/*
 * Holds an alarm or a trouble event log, chosen by GasEventKind. The kind supplies the trouble
 * flag, head type and name, detail table and name prefix. Binary blocks go through SetHeader and
 * then SetData, which appends 2-byte records dated with the header's date. Text lines go through
 * dateLine, eventLine, gasLine and serialLine, which fill the header, entry 0 and the count.
 * Entries grow only as written, and an unwritten reachable entry reads as m_cleared. Update stores
 * entries under a head keyed by the header identity and skips rows already stored with the same
 * time, gas and status.
 */
#include "logs/events/gas_event_log.h"

#include "core/database.h"
#include "core/gas_format.h"
#include "core/id_helpers.h"
#include "logs/events/text_line_fields.h"
#include "logs/trend/flash_image.h"

#include <QHash>

#include <set>
#include <stdexcept>
#include <tuple>

namespace tq {

namespace {

// The event header is the shared log header without a name, sampling flag or range codes.
const LogHeaderOptions kEventHeaderOptions{QString(), false, false, true, false};

// A gas byte offset by kGasNumberBase, then a status byte.
constexpr qint32 kRecordSize = 2;
constexpr quint8 kGasNumberBase = 0x70;
// For trouble logs only, gas 15 is headed "Body" rather than looked up in a gas slot.
constexpr qint16 kBodyGas = 15;

// The Log_Head columns that ReLoad copies into the header and gas slot 0.
const QStringList &reloadColumns() {
    static const QStringList columns = {"Names",      "Dates",       "UserID",      "StationID",
                                        "SerialNo",   "Interval",    "FolderID",    "Gas1Name",
                                        "Gas1Full",   "Gas1Desit",   "Gas1Point",   "Gas1Max",
                                        "Gas1Min",    "Gas1Avr",     "Gas1MaxDate", "Gas1MinDate",
                                        "Gas1Enable", "Gas1Warning", "Gas1Alarm"};
    return columns;
}

// A name made only of '*' or only of blanks counts as absent, and so does an empty name. "***" is
// absent and "CO " is not.
bool isGasAbsent(const QString &name) {
    const QString blanks(name.size(), QChar(' '));
    return name == QString(name.size(), QChar('*')) || name == blanks;
}

} // namespace

GasEventLog::GasEventLog(const GasEventKind &kind) : m_kind(kind) {
    ClearDatas();
}

// m_cleared is reset too, so unwritten reachable entries read as cleared. `now` is taken once, so
// every trouble entry gets the same date.
void GasEventLog::ClearDatas() {
    clearLog();
    const Date now = Date::now();
    // Clearing resets the status of every reachable entry, and the date of a trouble entry
    // or the gas of an alarm entry; the other field keeps what it held.
    const auto clear = [&](GasEventEntry &e) {
        e.Events = 0;
        if (m_kind.trouble)
            e.Dates = now;
        else
            e.GasNo = 0;
    };
    clear(m_cleared);
    for (qint32 i = 0; i < qMin(qint32(m_entries.size()), kReachableEntries); ++i)
        clear(m_entries[i]);
}

// Accepts 0..1024, one more than the per-field accessors reach.
const GasEventEntry &GasEventLog::entry(qint32 index) const {
    if (index < 0 || index >= kEntryCount)
        throw std::out_of_range("event entry index");
    return entryAt(index);
}

// Written entries read what they hold. An unwritten entry in 0..1023 reads m_cleared, and an
// unwritten 1024 reads the static default. The index must not be negative.
const GasEventEntry &GasEventLog::entryAt(qint32 index) const {
    static const GasEventEntry neverWritten;
    if (index < qint32(m_entries.size()))
        return m_entries[index];
    return index < kReachableEntries ? m_cleared : neverWritten;
}

// The gap is filled with copies of what entryAt returns, so growth keeps the cleared values. For
// example, size 2 and index 4 push three copies of m_cleared. Growth can invalidate earlier
// references.
GasEventEntry &GasEventLog::writableEntry(qint32 index) {
    while (qint32(m_entries.size()) <= index)
        m_entries.push_back(entryAt(qint32(m_entries.size())));
    return m_entries[index];
}

// An unreachable index reads gas 0, status 0 and the current time on every call.
GasEventEntry GasEventLog::readEntry(qint32 index) const {
    return reachable(index) ? entryAt(index) : GasEventEntry{0, Date::now(), 0};
}

template <typename Let> void GasEventLog::letEntry(qint32 index, Let let) {
    if (reachable(index))
        let(writableEntry(index));
}

Date GasEventLog::Dates(qint32 index) const {
    return readEntry(index).Dates;
}
void GasEventLog::setDates(qint32 index, const Date &value) {
    letEntry(index, [&](GasEventEntry &e) { e.Dates = value; });
}
qint16 GasEventLog::Events(qint32 index) const {
    return readEntry(index).Events;
}
void GasEventLog::setEvents(qint32 index, qint16 value) {
    letEntry(index, [&](GasEventEntry &e) { e.Events = value; });
}
qint16 GasEventLog::GasNo(qint32 index) const {
    return readEntry(index).GasNo;
}
void GasEventLog::setGasNo(qint32 index, qint16 value) {
    letEntry(index, [&](GasEventEntry &e) { e.GasNo = value; });
}

bool GasEventLog::SetHeader(const QByteArray &vData, qint32 &st) {
    DecodeLogHeader(vData, st, m_header, m_gas, kEventHeaderOptions);
    return true;
}

// The count is checked before the block is probed, and the block before the vector grows. The
// entry is dated with the header's date, so SetHeader must come first.
bool GasEventLog::SetData(const QByteArray &vData, qint32 &st) {
    const qint32 index = nextEntryIndex(QStringLiteral("event log"));
    ByteAt(vData, st + kRecordSize - 1); // the whole record must be in the block
    GasEventEntry &e = writableEntry(index);
    // For example, 0x72 gives gas 2. A byte below 0x70 gives a negative gas number.
    e.GasNo = static_cast<qint16>(ByteAt(vData, st) - kGasNumberBase);
    e.Events = StatusNumberCode(ByteAt(vData, st + 1));
    e.Dates = m_header.Dates;
    ++m_dataCount;
    st += kRecordSize;
    return true;
}

// The body case is tested before the range check. A gas number outside the slots gets a title with
// an empty name and unit.
QString GasEventLog::gasHeading(qint16 gasNo) const {
    if (m_kind.trouble && gasNo == kBodyGas)
        return QStringLiteral("Body");
    if (gasNo < 0 || gasNo >= kLogGasSlots)
        return MakeGasTitle(QString(), QString(), 0, 0);
    const GasInfo &g = m_gas[gasNo];
    return MakeGasTitle(g.Name, g.Unit, g.Full, g.Point);
}

// No instrument is needed, and the ROM number is 0 without one. Trouble heads get no log number.
void GasEventLog::Update() {
    if (m_dataCount <= 0)
        return;
    Database db(m_context.DatabasePath);
    Transaction transaction(db);
    const EventHead head{m_kind.type,
                         m_kind.headName,
                         headerIdentity(),
                         m_kind.trouble ? std::nullopt : std::optional<qint32>(m_header.LogNo),
                         m_instrument ? m_instrument->RomNumber() : 0,
                         &m_header,
                         &m_gas[0]};
    const StoredHead stored = StoreEventHead(db, head);
    const qint32 count = qMin(m_dataCount, kEntryCount);

    // An entry is stored once per head, gas number, time and status. Entries of a trouble
    // log whose head this store made are all stored.
    const bool checkDuplicates = !(m_kind.trouble && stored.created);
    using EntryKey = std::tuple<qint64, qint16, qint16>;
    // Holds time in seconds, gas number and status.
    std::set<EntryKey> present;
    // A trouble head created by this store has nothing stored under it, so no query runs. Repeats
    // within the log are then all stored.
    if (checkDuplicates) {
        QList<Date> times;
        for (qint32 i = 0; i < count; ++i)
            times.append(entryAt(i).Dates);
        ForEachDetailRowAt(db, m_kind.detailTable, QStringLiteral("GasNo, Alarm_Type"), stored.key,
                           times, [&](const Date &time, const DbRow &row) {
                               present.insert({time.totalSeconds(), qint16(row.integer("GasNo")),
                                               qint16(row.integer("Alarm_Type"))});
                           });
    }

    qint64 key = db.nextKey(m_kind.detailTable);
    QList<QVariantList> rows;
    QHash<qint16, QString> headings; // a log's entries name a few gases many times
    for (qint32 i = 0; i < count; ++i) {
        const GasEventEntry &e = entryAt(i);
        // A failed insert also drops an entry repeating an earlier one of this log.
        if (checkDuplicates && !present.insert({e.Dates.totalSeconds(), e.GasNo, e.Events}).second)
            continue;
        // Headings are computed once per gas number.
        auto heading = headings.constFind(e.GasNo);
        if (heading == headings.cend())
            heading = headings.insert(e.GasNo, gasHeading(e.GasNo));
        rows.append({key++, stored.key, e.GasNo, *heading, e.Events, QVariant::fromValue(e.Dates)});
    }
    InsertRows(db, m_kind.detailTable,
               {"SeqNo", "RelNo", "GasNo", "GasName", "Alarm_Type", "Dates"}, rows);
    transaction.commit();
}

// ClearDatas zeroes m_seqNo, so it is restored before reloadHead uses it.
bool GasEventLog::ReLoad() {
    const qint64 seqNo = m_seqNo;
    ClearDatas();
    m_seqNo = seqNo;
    return reloadHead(reloadColumns());
}

// Error is set even under TestFlag, which then stops. With a valid day and a bad time, the date is
// that day at midnight. With a bad day, the old header date stays, but Names and FolderID are
// still rebuilt from it.
bool GasEventLog::dateLine(const QString &vData, bool TestFlag) {
    const std::optional<Date> day = LineDay(vData, 4);
    const std::optional<qint64> time = LineTimeOfDay(vData, 10);
    if (!day || !time)
        m_error = true;
    if (TestFlag)
        return true;
    if (day)
        m_header.Dates = *day;
    if (day && time)
        m_header.Dates = m_header.Dates.addSeconds(*time);
    m_header.Names = m_kind.namePrefix + m_header.Dates.format(QStringLiteral("ddhhmmss"));
    m_header.FolderID = m_header.Dates.format(QStringLiteral("MM/yy"));
    return true;
}

// The gas number is one character at position 3. A number 0, or no number, refuses the line. The
// number is stored 0-based, so "3" gives gas 2, with the status from characters 4-5. Entry 0 is
// overwritten and the count is set to 1.
bool GasEventLog::eventLine(const QString &vData, bool TestFlag) {
    const std::optional<int> gas = LineNumber(vData, 3, 1);
    if (!gas || *gas == 0)
        return false;
    if (!TestFlag) {
        GasEventEntry &first = writableEntry(0);
        first.GasNo = static_cast<qint16>(*gas - 1);
        first.Events = StatusNumberToCode(vData.mid(4, 2));
        m_dataCount = 1;
    }
    return true;
}

// Lines shorter than 69 characters are refused. TestFlag changes nothing here.
bool GasEventLog::gasLine(const QString &vData, bool TestFlag) {
    Q_UNUSED(TestFlag);
    constexpr qint32 kMinimumLength = 69;
    if (vData.size() < kMinimumLength)
        return false;
    // The fourth and fifth gas go into slots 3 and 4, which a log cannot hold: a line that
    // names either is refused, one that names neither has nothing to store.
    return isGasAbsent(vData.mid(4, 3)) && isGasAbsent(vData.mid(56, 4));
}

// The serial number from characters 4-15 is set before the count is checked, so a line refused for
// its count still changes it. The 4-digit count at 17 is bounded, so 1500 becomes 1024.
bool GasEventLog::serialLine(const QString &vData, bool TestFlag) {
    if (!TestFlag)
        m_header.SerialNo = BlankToDashes(vData.mid(4, 12), IdFieldKind::Serial);
    const std::optional<int> count = LineNumber(vData, 17, 4);
    if (!count)
        return false;
    if (!TestFlag)
        setBoundedDataCount(static_cast<qint16>(*count));
    return true;
}

} // namespace tq
