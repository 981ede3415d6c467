/*
 * Holds the settings of one connected detector, with a change flag beside each value so that edits
 * can be told apart. Options, texts, gas values and gas integers live in arrays indexed by their
 * enums. A spec table per kind, built from a list macro, decides how a set raises its flag, which
 * slots a value keeps and what ClearDatas puts back. Per-gas data exists for slot 0 only: other
 * slots read empty and writes to them are dropped, except for gas values whose rule keeps them per
 * slot. The constructor runs ClearDatas, LoadDatabase fills members from a stored log head without
 * touching flags, and HistoryUpdate writes slot 0's latest calibration to the database.
 */
#include "core/instrument/clsInstrument.h"

#include "core/database.h"
#include "core/database_gate.h"
#include "core/errors.h"
#include "core/gas_format.h"
#include "core/id_helpers.h"
#include "core/instrument/gas_info_field.h"
#include "core/log_schema.h"

#include <QFileInfo>

#include <functional>
#include <type_traits>

namespace tq {

namespace {

using Option = clsInstrument::Option;
using TextOption = clsInstrument::TextOption;
using GasFlag = clsInstrument::GasFlag;
using GasValue = clsInstrument::GasValue;
using GasInteger = clsInstrument::GasInteger;

// Always: every set raises the option's flag. OnChange: a set to the value already held changes
// nothing.
enum class FlagRule { Always, OnChange };
using enum FlagRule;

// SlotZero values exist for slot 0 only. TwoSlots values are kept for each slot below
// kGasSlotCount, and any other slot throws.
enum class SlotRule { SlotZero, TwoSlots };
using enum SlotRule;

// A nullopt clearValue leaves the option untouched by ClearDatas; coveredBySetChangeFlags picks
// the options whose flags SetChangeFlags sets.
struct OptionSpec {
    FlagRule flagRule;
    std::optional<qint16> clearValue;
    bool coveredBySetChangeFlags;
};

// An idKind sends the text through BlankToDashes on every read and write; clearValue is the
// Latin-1 text ClearDatas puts back.
struct TextSpec {
    std::optional<IdFieldKind> idKind;
    const char *clearValue;
};

// flag names the gas flag a set raises, or none. A nullopt clearValue keeps the value through
// ClearDatas.
struct GasValueSpec {
    SlotRule slotRule;
    std::optional<GasFlag> flag;
    std::optional<float> clearValue;
};

// Each gas integer raises its flag on every set, and ClearDatas always resets it.
struct GasIntegerSpec {
    GasFlag flag;
    qint16 clearValue;
};

#define TQ_OPTION_SPEC(name, flag, rule, clearValue, covered) {rule, clearValue, covered},
// One entry per row of the list macro. at(which) indexes these tables, so each table must follow
// the order of its enum.
constexpr OptionSpec kOptions[] = {TQ_INSTRUMENT_OPTIONS(TQ_OPTION_SPEC)};
#undef TQ_OPTION_SPEC

#define TQ_TEXT_SPEC(name, flag, kind, clearValue) {kind, clearValue},
constexpr TextSpec kTexts[] = {TQ_INSTRUMENT_TEXTS(TQ_TEXT_SPEC)};
#undef TQ_TEXT_SPEC

#define TQ_GAS_VALUE_SPEC(name, slotRule, flag, clearValue) {slotRule, flag, clearValue},
constexpr GasValueSpec kGasValues[] = {TQ_INSTRUMENT_GAS_VALUES(TQ_GAS_VALUE_SPEC)};
#undef TQ_GAS_VALUE_SPEC

#define TQ_GAS_INTEGER_SPEC(name, flag, clearValue) {flag, clearValue},
constexpr GasIntegerSpec kGasIntegers[] = {TQ_INSTRUMENT_GAS_INTEGERS(TQ_GAS_INTEGER_SPEC)};
#undef TQ_GAS_INTEGER_SPEC

template <typename E> constexpr int at(E which) {
    return static_cast<int>(which);
}

// Example: a blank UserID becomes 16 "-", as BlankToDashes gives for a user; texts without a kind
// pass through unchanged.
QString normalized(TextOption which, const QString &value) {
    const std::optional<IdFieldKind> kind = kTexts[at(which)].idKind;
    return kind ? BlankToDashes(value, *kind) : value;
}

bool inRange(qint16 index, qint16 count) {
    return index >= 0 && index < count;
}

// Unlike the station and slot-zero accessors, which fall back silently, this bound throws
// SubscriptOutOfRange.
void checkSubscript(qint16 index, qint16 count) {
    if (!inRange(index, count)) {
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("Subscript out of range: %1").arg(index));
    }
}

// `read` of an element, or the empty value of what it reads where there is no element.
template <typename Element, typename Read> auto readOrEmpty(const Element *element, Read read) {
    using Value = std::remove_cvref_t<std::invoke_result_t<Read, const Element &>>;
    // Value is the plain type read, so a missing element yields a default-constructed value: an
    // empty text, false or 0.
    return element ? Value(std::invoke(read, *element)) : Value();
}

} // namespace

template <typename Read> auto clsInstrument::slotZero(qint16 slot, Read read) const {
    // Only slot 0 has gas data; any other slot, negative included, reads the empty value.
    return readOrEmpty(slot == 0 ? &m_gas : nullptr, read);
}

// A write to any slot but 0 is dropped without an error.
template <typename Let> void clsInstrument::letSlotZero(qint16 slot, Let let) {
    if (slot == 0) {
        let(m_gas);
    }
}

// True when this value is kept for the slot. A TwoSlots value throws for a slot outside
// 0..kGasSlotCount-1; a SlotZero value answers false for any other slot without throwing.
bool clsInstrument::gasValueSlot(GasValue which, qint16 slot) {
    if (kGasValues[at(which)].slotRule == TwoSlots) {
        checkSubscript(slot, kGasSlotCount);
        return true;
    }
    return slot == 0;
}

template <typename Read> auto clsInstrument::station(qint16 index, Read read) const {
    // An out-of-range station reads empty rather than throwing, and letStation drops a write to
    // it.
    return readOrEmpty(inRange(index, kStationCount) ? &m_stations[index] : nullptr, read);
}

template <typename Let> void clsInstrument::letStation(qint16 index, Let let) {
    if (inRange(index, kStationCount)) {
        let(m_stations[index]);
    }
}

// Returns a reference, so the setters write through the same bound check; an out-of-range index
// throws.
template <typename Table> auto &clsInstrument::reading(Table &table, qint16 index) {
    checkSubscript(index, qint16(table.size()));
    return table[index];
}

clsInstrument::clsInstrument() {
    // A new instrument starts from the cleared state with every flag down.
    ClearDatas();
}

qint16 clsInstrument::option(Option which) const {
    return m_options[at(which)];
}

void clsInstrument::setOption(Option which, qint16 value) {
    qint16 &stored = m_options[at(which)];
    // Example: an OnChange option holding 3 and set to 3 returns here, and its flag stays as it
    // was. An Always option would be rewritten and flagged.
    if (kOptions[at(which)].flagRule == OnChange && stored == value) {
        return;
    }
    stored = value;
    m_optionFlags[at(which)] = true;
}

bool clsInstrument::changeFlag(Option which) const {
    return m_optionFlags[at(which)];
}

void clsInstrument::setChangeFlag(Option which, bool raised) {
    m_optionFlags[at(which)] = raised;
}

QString clsInstrument::text(TextOption which) const {
    return normalized(which, m_texts[at(which)]);
}

void clsInstrument::setText(TextOption which, const QString &value) {
    // Every set raises the text's flag, even when the value does not change.
    m_texts[at(which)] = normalized(which, value);
    m_textFlags[at(which)] = true;
}

bool clsInstrument::changeFlag(TextOption which) const {
    return m_textFlags[at(which)];
}

void clsInstrument::setChangeFlag(TextOption which, bool raised) {
    m_textFlags[at(which)] = raised;
}

float clsInstrument::gasValue(GasValue which, qint16 slot) const {
    // A slot the value does not keep reads 0; a TwoSlots value with a bad slot throws before the
    // array is touched.
    return gasValueSlot(which, slot) ? m_gasValues[slot][at(which)] : 0.0f;
}

void clsInstrument::setGasValue(GasValue which, qint16 slot, float value) {
    if (!gasValueSlot(which, slot)) {
        return;
    }
    m_gasValues[slot][at(which)] = value;
    // setGasChangeFlag keeps flags for slot 0 only, so a TwoSlots value set on another slot raises
    // no flag.
    if (const std::optional<GasFlag> flag = kGasValues[at(which)].flag) {
        setGasChangeFlag(*flag, slot, true);
    }
}

qint16 clsInstrument::gasInteger(GasInteger which, qint16 slot) const {
    return slotZero(slot, [&](const GasSlotZero &gas) { return gas.integers[at(which)]; });
}

void clsInstrument::setGasInteger(GasInteger which, qint16 slot, qint16 value) {
    letSlotZero(slot, [&](GasSlotZero &gas) {
        gas.integers[at(which)] = value;
        // The flag raised is the one the integer's spec names, not one per integer.
        gas.flags[at(kGasIntegers[at(which)].flag)] = true;
    });
}

bool clsInstrument::gasChangeFlag(GasFlag which, qint16 slot) const {
    return slotZero(slot, [&](const GasSlotZero &gas) { return gas.flags[at(which)]; });
}

void clsInstrument::setGasChangeFlag(GasFlag which, qint16 slot, bool raised) {
    letSlotZero(slot, [&](GasSlotZero &gas) { gas.flags[at(which)] = raised; });
}

void clsInstrument::setFlowLevel(qint32 value) {
    // The flow level's flag stands alone: SetChangeFlags does not touch it.
    m_flowLevel = value;
    m_changeFlowLevel = true;
}

QString clsInstrument::StationList(qint16 index) const {
    return station(index, &Station::name);
}

void clsInstrument::setStationList(qint16 index, const QString &value) {
    // Replaces the whole station, so the name and a raised flag go in together.
    letStation(index, [&](Station &s) { s = {value, true}; });
}

bool clsInstrument::Change_StationList(qint16 index) const {
    return station(index, &Station::changed);
}

void clsInstrument::setChange_StationList(qint16 index, bool raised) {
    letStation(index, [&](Station &s) { s.changed = raised; });
}

QString clsInstrument::GasName(qint16 slot) const {
    return slotZero(slot, &GasSlotZero::name);
}

// Name, unit, calibration date and log dates are set without raising any flag; only setGasEnabled
// raises GasEnable.
void clsInstrument::setGasName(qint16 slot, const QString &value) {
    letSlotZero(slot, [&](GasSlotZero &gas) { gas.name = value; });
}

QString clsInstrument::GasUnit(qint16 slot) const {
    return slotZero(slot, &GasSlotZero::unit);
}

void clsInstrument::setGasUnit(qint16 slot, const QString &value) {
    letSlotZero(slot, [&](GasSlotZero &gas) { gas.unit = value; });
}

bool clsInstrument::GasEnabled(qint16 slot) const {
    return slotZero(slot, &GasSlotZero::enabled);
}

void clsInstrument::setGasEnabled(qint16 slot, bool value) {
    letSlotZero(slot, [&](GasSlotZero &gas) {
        gas.enabled = value;
        gas.flags[at(GasFlag::GasEnable)] = true;
    });
}

Date clsInstrument::CalibDate(qint16 slot) const {
    return slotZero(slot, &GasSlotZero::calibDate);
}

void clsInstrument::setCalibDate(qint16 slot, const Date &value) {
    letSlotZero(slot, [&](GasSlotZero &gas) { gas.calibDate = value; });
}

Date clsInstrument::LogMaxDate(qint16 slot) const {
    return slotZero(slot, &GasSlotZero::logMaxDate);
}

void clsInstrument::setLogMaxDate(qint16 slot, const Date &value) {
    letSlotZero(slot, [&](GasSlotZero &gas) { gas.logMaxDate = value; });
}

Date clsInstrument::LogMinDate(qint16 slot) const {
    return slotZero(slot, &GasSlotZero::logMinDate);
}

void clsInstrument::setLogMinDate(qint16 slot, const Date &value) {
    letSlotZero(slot, [&](GasSlotZero &gas) { gas.logMinDate = value; });
}

qint16 clsInstrument::AnalogValue(qint16 index) const {
    return reading(m_analogValues, index);
}

void clsInstrument::setAnalogValue(qint16 index, qint16 value) {
    reading(m_analogValues, index) = value;
}

float clsInstrument::LimitValue(qint16 index) const {
    return reading(m_limitValues, index);
}

void clsInstrument::setLimitValue(qint16 index, float value) {
    reading(m_limitValues, index) = value;
}

void clsInstrument::SetChangeFlags(bool raised) {
    // Only options marked in their spec follow; texts, stations and slot 0's gas flags all take
    // the given state.
    for (int i = 0; i < kOptionCount; ++i) {
        if (kOptions[i].coveredBySetChangeFlags) {
            m_optionFlags[i] = raised;
        }
    }
    m_textFlags.fill(raised);
    for (Station &station : m_stations) {
        station.changed = raised;
    }
    m_gas.flags.fill(raised);
}

void clsInstrument::ClearDatas() {
    // Members are written directly: only the no-gas step below goes through setters, and
    // the flags it raises are cleared at the end.
#define TQ_CLEAR_PLAIN(type, name, clearValue)                                                     \
    if (const std::optional<type> value = clearValue) {                                            \
        m_##name = *value;                                                                         \
    }
    // Each listed plain member with a clear value is reset; one with nullopt keeps what it holds.
    TQ_INSTRUMENT_PLAIN(TQ_CLEAR_PLAIN)
#undef TQ_CLEAR_PLAIN

    for (int i = 0; i < kTextCount; ++i) {
        // Texts with an id kind are reset to their dashed form through normalized.
        m_texts[i] = normalized(TextOption(i), QString::fromLatin1(kTexts[i].clearValue));
    }
    for (int i = 0; i < kOptionCount; ++i) {
        if (kOptions[i].clearValue) {
            m_options[i] = *kOptions[i].clearValue;
        }
    }

    for (Station &station : m_stations) {
        // Every station name becomes the dashed blank of a station, 16 "-".
        station.name = BlankToDashes(QString(), IdFieldKind::Station);
    }
    // The current station is station 0 again.
    m_texts[at(TextOption::StationID)] = normalized(TextOption::StationID, m_stations[0].name);

    m_gas.name.clear();
    m_gas.enabled = false;
    m_gas.calibDate = Date::noDate();
    // Only row 0 of the gas values is reset, and within it only values whose spec has a clear
    // value.
    for (int i = 0; i < kGasValueCount; ++i) {
        if (kGasValues[i].clearValue) {
            m_gasValues[0][i] = *kGasValues[i].clearValue;
        }
    }
    for (int i = 0; i < kGasIntegerCount; ++i) {
        m_gas.integers[i] = kGasIntegers[i].clearValue;
    }
    SetGasInfo(QString(kNoGasInfoField), *this, 0);

    ClearChangeFlags();
}

bool clsInstrument::LoadDatabase(const QString &databasePath, qint64 SeqNo) {
    // False when the file is missing or no Log_Head row has this SeqNo; the members then stay as
    // they were.
    if (!QFileInfo::exists(databasePath))
        return false;
    Database db(databasePath, Database::Access::ReadOnly);
    const QList<DbRow> rows =
        db.query(QStringLiteral("Select * From Log_Head Where SeqNo=?"), {SeqNo});
    if (rows.isEmpty())
        return false;
    const DbRow &row = rows.first();
    const auto text = [&](const char *name) {
        // A null text becomes one blank, which an id text turns into dashes: a null UserID is
        // stored as 16 "-".
        return row.isNull(name) ? QStringLiteral(" ") : row.text(name);
    };
    const float noValue = CodeValue(ReadingCode::NoValue);
    // A null number takes the given default: 0 for resolution and full scale, the not-set code for
    // readings and levels.
    const auto single = [&](const char *name, float null) {
        return row.isNull(name) ? null : static_cast<float>(row.real(name));
    };
    const auto date = [&](const char *name) {
        return row.isNull(name) ? Date::noDate() : row.date(name);
    };
    const auto integer = [&](const char *name) {
        // A null integer reads 0; any other integer is rounded into 16 bits.
        return row.isNull(name) ? qint16(0) : RoundToWhole<qint16>(double(row.integer(name)));
    };

    // The row is read into the members without raising a change flag.
    const auto optionFlags = m_optionFlags;
    const auto textFlags = m_textFlags;
    const auto gasFlags = m_gas.flags;
    setUserID(text("UserID"));
    setStationID(text("StationID"));
    setSerialNo(text("SerialNo"));
    setIntervals(integer("Interval"));
    // A blank gas name is stored as "*", the dashed form of the Folder kind.
    setGasName(0, BlankToDashes(text("Gas1Name"), IdFieldKind::Folder));
    setGasDesit(0, single("Gas1Desit", 0));
    setGasPoint(0, integer("Gas1Point"));
    setGasUnit(0, text("Gas1Unit"));
    setGasFullScale(0, single("Gas1Full", 0));
    // A null enable column counts as enabled.
    setGasEnabled(0, row.isNull("Gas1Enable") || row.boolean("Gas1Enable"));
    setLogMax(0, single("Gas1Max", noValue));
    setLogMin(0, single("Gas1Min", noValue));
    setLogAvr(0, single("Gas1Avr", noValue));
    setLogMaxDate(0, date("Gas1MaxDate"));
    setLogMinDate(0, date("Gas1MinDate"));
    // The levels the detector held when it recorded the log: a fresh record has none of its
    // own, so showing it without them would show levels that are not so.
    setWarning(0, single("Gas1Warning", noValue));
    setAlarm(0, single("Gas1Alarm", noValue));
    setStel(0, single("Gas1STEL", noValue));
    setTwa(0, single("Gas1TWA", noValue));
    m_optionFlags = optionFlags;
    m_textFlags = textFlags;
    m_gas.flags = gasFlags;
    return true;
}

bool clsInstrument::HistoryUpdate(const QString &databasePath) {
    if (!QFileInfo::exists(databasePath))
        return false;
    RequireSoundDatabase(databasePath);
    // The keys are dashed in the same way as stored ids, so a blank id still matches its row.
    const QString station = BlankToDashes(StationID(), IdFieldKind::Station);
    const QString user = BlankToDashes(UserID(), IdFieldKind::User);
    const QString serial = BlankToDashes(SerialNo(), IdFieldKind::Serial);
    Database db(databasePath);
    // The old row goes and the new one comes in one step, so a failure keeps the old row.
    Transaction transaction(db);
    // Removes any row with the same station, user and serial, so only the newest stays for that
    // triple.
    db.execute(
        QStringLiteral("Delete From cLatestHist Where StationID=? And UserID=? And SerialNo=?"),
        {station, user, serial});
    // The new row takes the next key of cLatestHist and the current time, and holds only slot 0's
    // gas and calibration.
    db.execute(QStringLiteral("Insert Into cLatestHist (SeqNo,UserID,SerialNo,StationID,WriteDates,"
                              "CalLimit,Gas1Name,Gas1Desit,Gas1Point,Gas1Unit,Gas1Enable,"
                              "Gas1AutoCal,Gas1CalDate,Gas1Before,Gas1After) "
                              "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               {db.nextKey(QStringLiteral("cLatestHist")), user, serial, station,
                QVariant::fromValue(Date::now()), CalLimit(), GasName(0), GasDesit(0), GasPoint(0),
                GasUnit(0), GasEnabled(0), AutoCalib(0), QVariant::fromValue(CalibDate(0)),
                CalibBefore(0), CalibAfter(0)});
    // The delete and the insert take effect together only here.
    transaction.commit();
    return false;
}

} // namespace tq
