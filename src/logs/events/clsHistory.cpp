/*
 * Decodes the detector's history blocks into a table of dated entries with one cell column per gas
 * slot, and lets text record lines add to the same table. SetHeader decodes a block's header and
 * gas information first. SetData then takes one record at a time: it stamps the record's kind into
 * the header's Sampling and hands the record to the sensor-change or the readings decoder, and
 * both advance m_dcount. Cells are stored lazily: cell() grows a slot's column only as far as the
 * index written, and entry() answers any other index with the column's blank cell. kind() reads
 * Sampling back, so the last record decoded decides it.
 */
#include "logs/events/clsHistory.h"

#include "core/errors.h"
#include "core/gas_format.h"
#include "logs/events/text_line_fields.h"
#include "logs/trend/flash_image.h"

namespace tq {

namespace {

// History blocks carry the plain header of the event blocks: no name, Sampling left to
// the records (it holds the history kind), the serial-number fix-up, plain range values.
const LogHeaderOptions kHistoryHeaderOptions{QString(), false, false, true, false};

constexpr float kNoValue = CodeValue(ReadingCode::NoValue);

// Record codes and lengths by kind.
constexpr quint8 kSensorChangeCode = 0x80;
constexpr quint8 kBumpTestCode = 0x70;
constexpr quint8 kCalibrationCode = 0x60;
constexpr qint32 kSensorChangeLength = 21;
constexpr qint32 kBumpTestLength = 6;
constexpr qint32 kCalibrationLength = 5;
constexpr qint32 kTextLength = 10;

[[noreturn]] void throwIndex(const QString &what) {
    throw TqError(ErrorKind::SubscriptOutOfRange, what);
}

// Valid entry indexes are 0 to kEntries - 1, that is 0 to 300.
void checkEntryIndex(qint32 index) {
    if (index < 0 || index >= clsHistory::kEntries)
        throwIndex(QStringLiteral("A history has no entry %1").arg(index));
}

} // namespace

const HistoryStore &HistoryStoreOf(HistoryKind kind) {
    static const std::array<HistoryStore, 3> stores = {{
        {LogType::CalibrationHistory, QStringLiteral("Calibration Histories"),
         QStringLiteral("cHistory")},
        {LogType::BumpTest, QStringLiteral("Bump Test"), QStringLiteral("Bump")},
        {LogType::SensorChange, QStringLiteral("Sensor Change"), QStringLiteral("SensorChange")},
    }};
    // The array's order follows HistoryKind's values: 0 calibration, 1 bump test, 2 sensor change.
    return stores[qsizetype(kind)];
}

// Every date is first set to Date(), so a fresh object has no nullopt dates. ClearDatas then gives
// entry 0 the date Date(0.0).
clsHistory::clsHistory() : HeadedLogBase(LogHeaderItem::Last) {
    m_dates.fill(Date());
    ClearDatas();
}

void clsHistory::ClearDatas() {
    m_instrument.reset();
    m_error = false;
    clearEntries();
}

void clsHistory::clearEntries() {
    clearHeader();
    m_cells[0] = {};
    // Only slot 0's column is reset. Its blank cell reads kNoValue for Before and After, so
    // unwritten cells read as no value rather than 0.
    m_cells[0].blank.Before = m_cells[0].blank.After = kNoValue;
    m_dates[0] = Date(0.0);
    m_dcount = 0;
    m_dataCount = 0;
}

HistoryKind clsHistory::kind() const {
    // Any Sampling value other than 0 or 1 is taken as a sensor change.
    switch (m_header.Sampling) {
    case qint16(HistoryKind::Calibration):
        return HistoryKind::Calibration;
    case qint16(HistoryKind::BumpTest):
        return HistoryKind::BumpTest;
    default:
        return HistoryKind::SensorChange;
    }
}

void clsHistory::checkCell(qint32 gasNo, qint32 index) const {
    if (gasNo < 0 || gasNo >= kLogGasSlots)
        throwIndex(QStringLiteral("A history has no gas slot %1").arg(gasNo));
    checkEntryIndex(index);
}

HistoryEntry &clsHistory::cell(qint32 gasNo, qint32 index) {
    checkCell(gasNo, index);
    CellColumn &column = m_cells[gasNo];
    // Growing the column fills the new cells with the blank cell. Writing index 5 first leaves
    // indexes 0 to 4 reading as blank.
    if (qsizetype(column.written.size()) <= index)
        column.written.resize(index + 1, column.blank);
    return column.written[index];
}

const HistoryEntry &clsHistory::entry(qint32 gasNo, qint32 index) const {
    checkCell(gasNo, index);
    const CellColumn &column = m_cells[gasNo];
    // Reads never grow the column.
    return qsizetype(column.written.size()) > index ? column.written[index] : column.blank;
}

std::optional<Date> clsHistory::Dates(qint32 index) const {
    checkEntryIndex(index);
    return m_dates[index];
}
void clsHistory::setDates(qint32 index, const Date &date) {
    checkEntryIndex(index);
    m_dates[index] = date;
}
float clsHistory::Before(qint32 gasNo, qint32 index) const {
    return entry(gasNo, index).Before;
}
void clsHistory::setBefore(qint32 gasNo, qint32 index, float value) {
    cell(gasNo, index).Before = value;
}
float clsHistory::After(qint32 gasNo, qint32 index) const {
    return entry(gasNo, index).After;
}
void clsHistory::setAfter(qint32 gasNo, qint32 index, float value) {
    cell(gasNo, index).After = value;
}
float clsHistory::Judge(qint32 gasNo, qint32 index) const {
    return entry(gasNo, index).Judge;
}
void clsHistory::setJudge(qint32 gasNo, qint32 index, float value) {
    HistoryEntry &target = cell(gasNo, index);
    // RoundToWhole rounds halves to even, so 2.5 gives 2, and it throws TqError(Overflow) outside
    // 16 bits.
    target.Judge = RoundToWhole<qint16>(value);
}
QString clsHistory::GasName(qint32 gasNo, qint32 index) const {
    return entry(gasNo, index).GasName;
}
void clsHistory::setGasName(qint32 gasNo, qint32 index, const QString &name) {
    cell(gasNo, index).GasName = name;
}

bool clsHistory::SetHeader(const QByteArray &vData, qint32 &st) {
    DecodeLogHeader(vData, st, m_header, m_gas, kHistoryHeaderOptions);
    return true;
}

bool clsHistory::SetData(const QByteArray &vData, qint32 &st) {
    const quint8 code = ByteAt(vData, st);
    HistoryKind recordKind = HistoryKind::Calibration;
    // A code's offset from its kind's base code is the gas slot. For example, 0x81 gives a sensor
    // change for slot 1 with 21 bytes, and 0x71 gives a bump test for slot 1 with 6 bytes. A code
    // below 0x60 gives a negative slot, which decodeReadings rejects.
    qint32 slot = code - kCalibrationCode;
    qint32 length = kCalibrationLength;
    if (code >= kSensorChangeCode) {
        recordKind = HistoryKind::SensorChange;
        slot = code - kSensorChangeCode;
        length = kSensorChangeLength;
    } else if (code >= kBumpTestCode) {
        recordKind = HistoryKind::BumpTest;
        slot = code - kBumpTestCode;
        length = kBumpTestLength;
    }
    m_header.Sampling = qint16(recordKind);
    // Reading the record's last byte checks the bounds before anything is decoded or stored.
    ByteAt(vData, st + length - 1); // the whole record must lie in the block

    if (recordKind == HistoryKind::SensorChange)
        decodeSensorChange(vData, st, slot);
    else
        decodeReadings(vData, st, slot, recordKind);
    // st moves only when decoding did not throw.
    st += length;
    return true;
}

void clsHistory::decodeSensorChange(const QByteArray &vData, qint32 st, qint32 slot) {
    // Every sensor change is an entry of its own, also at the date of the one before.
    const qint32 n = m_dcount;
    checkEntryIndex(n);
    m_dates[n] = m_header.Dates;
    HistoryEntry &target = cell(0, n);
    target.Judge = qint16(slot);
    // The record's layout is the code byte, a 10-byte model and a 10-byte serial number, which
    // makes kSensorChangeLength (21).
    target.Model = BytesToText(vData, st + 1, kTextLength);
    target.SerialNo = BytesToText(vData, st + 1 + kTextLength, kTextLength);
    m_dcount = n + 1;
}

void clsHistory::decodeReadings(const QByteArray &vData, qint32 st, qint32 slot,
                                HistoryKind recordKind) {
    if (slot < 0 || slot >= kLogGasSlots)
        throwIndex(QStringLiteral("A history record names gas slot %1").arg(slot));
    const GasInfo &gas = m_gas[slot];
    // The record is still consumed by SetData, but no entry is added or counted.
    if (gas.Point == CodeValue(ReadingCode::NoValue))
        return; // no gas information for the slot
    // The records of one block share its date and fill one entry, a cell per slot.
    qint32 n = m_dcount;
    // Records under the same block date share one entry. For example, a calibration record for
    // slot 0 and then one for slot 1 with an equal header date both fill entry m_dcount - 1, and
    // m_dcount stays the same.
    if (m_dcount > 0 && m_dates[m_dcount - 1] == m_header.Dates)
        n = m_dcount - 1;
    checkEntryIndex(n);
    m_dates[n] = m_header.Dates;
    HistoryEntry &target = cell(slot, n);
    target.Before = ReadCodedValue(vData, st + 1, gas.Point);
    target.After = ReadCodedValue(vData, st + 3, gas.Point);
    target.GasName = gas.Name;
    // A bump test's raw result byte gets 1 added, so 0 gives 1 (failed) and 1 gives 2 (passed).
    // Calibrations store 0.
    target.Judge = recordKind == HistoryKind::BumpTest ? qint16(ByteAt(vData, st + 5) + 1) : 0;
    m_dcount = n + 1;
}

bool clsHistory::AddHistory(qint32 gasNo, const Date &dates, float before, float after,
                            const QString &no, qint32 /*po*/) {
    if (gasNo < 0 || gasNo >= kLogGasSlots)
        return false;
    // The search runs back from the newest entry for one with the same date. A new entry is made
    // only when none matches, and never past kLineEntries, so the lines never fill entry 300.
    qint32 n = m_dcount - 1;
    while (n >= 0 && m_dates[n] != dates)
        --n;
    if (n < 0) {
        if (m_dcount >= kLineEntries)
            return false;
        n = m_dcount++;
        m_dates[n] = dates;
    }
    HistoryEntry &target = cell(gasNo, n);
    target.Before = before;
    target.After = after;
    target.GasName = no;
    return true;
}

void clsHistory::SetSerialLog(const QString &text) const {
    AppendPlainSerialLogLine(m_context.AppFolder, text);
}

} // namespace tq
