/*
 * Judges values typed into the alarm grid against the levels already stored in the instrument, and
 * stores the ones it accepts. EditAlarmValue is the entry point. It sorts out blank and clearing
 * input, takes the column's range from AcceptedRange, rounds the number onto the gas's grid with
 * roundTyped, then stores and re-reads it with storeAndShow. AcceptedRange and CheckAlarmOrder
 * swap the order of warning and alarm when FallingAlarms holds, so both read the AlarmO2 option
 * and the gas names on every call.
 */
#include "core/instrument/alarm_checks.h"

#include "core/errors.h"
#include "core/gas_format.h"
#include "core/instrument/clsInstrument.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tq {

namespace {

// The not-set marker, the same code that clears a value. CheckAlarmOrder and the threshold choice
// treat any negative level as unset.
constexpr float kNotSet = CodeValue(ReadingCode::NoValue);

// The warning threshold of a slot whose warning level is not set.
float defaultThreshold(qint16 slot) {
    // Slots outside 0..3 have no default and get 0, so for a non-oxygen gas any non-negative
    // concentration reaches it.
    switch (slot) {
    case 0:
    case 2:
        return 10.0f;
    case 1:
        return 19.5f;
    case 3:
        return 25.0f;
    default:
        return 0.0f;
    }
}

using GasValue = clsInstrument::GasValue;

// Every column other than Warning, Alarm, STEL and TWA falls through to AutoCalib, so a caller
// must limit the column first, as EditAlarmValue does.
GasValue columnValue(int column) {
    switch (column) {
    case kWarningColumn:
        return GasValue::Warning;
    case kAlarmColumn:
        return GasValue::Alarm;
    case kStelColumn:
        return GasValue::Stel;
    case kTwaColumn:
        return GasValue::Twa;
    default:
        return GasValue::AutoCalib;
    }
}

// Only these columns may be emptied; Warning and Alarm always need a number.
bool clearable(int column) {
    return column == kStelColumn || column == kTwaColumn || column == kAutoCalColumn;
}

// The typed value on the gas's grid: whole steps of its resolution, or its decimals when
// it has none. nullopt for a negative value or more steps than 16 bits hold.
std::optional<float> roundTyped(const clsInstrument &instrument, qint16 slot, double typed) {
    // EditAlarmValue refuses a negative number as out of range before calling this.
    if (typed < 0)
        return std::nullopt;
    const float step = instrument.GasDesit(slot);
    try {
        if (step > 0)
            return RoundToStep(static_cast<float>(typed), step);
        // Without a resolution, the gas's decimal count sets the grid, and a negative count is
        // taken as 0. Example: 1 decimal and 2.46 typed gives scale 10; 24.6 rounds to 25, which
        // is stored as 2.5.
        const double scale = std::pow(10.0, std::max<qint16>(instrument.GasPoint(slot), 0));
        return static_cast<float>(RoundToWhole<qint32>(typed * scale) / scale);
    } catch (const TqError &) {
        return std::nullopt;
    }
}

// Stores the value and gives the text the cell shows for what was stored.
AlarmEdit storeAndShow(clsInstrument &instrument, qint16 slot, int column, float value) {
    // The value is read back rather than formatted as given, so the cell shows what the instrument
    // holds. A value the instrument does not keep for this slot reads back as 0.
    instrument.setGasValue(columnValue(column), slot, value);
    return {false, FormatGasValue(instrument.gasValue(columnValue(column), slot),
                                  instrument.GasPoint(slot))};
}

} // namespace

bool IsOxygenGas(const clsInstrument &instrument, qint16 slot) {
    const QString name = instrument.GasName(slot);
    return name == QLatin1String("O2") || name == QLatin1String("OXY");
}

bool FallingAlarms(const clsInstrument &instrument) {
    if (instrument.AlarmO2() == 0)
        return false;
    // GasName gives an empty name for every slot but 0, so only slot 0's gas can make the alarms
    // fall.
    for (qint16 slot = 0; slot < clsInstrument::kGasSlotCount; ++slot) {
        if (IsOxygenGas(instrument, slot))
            return true;
    }
    return false;
}

bool CheckAutoCalRange(const clsInstrument &instrument, qint16 slot, float value) {
    if (value < 0)
        return true;
    const float warning = instrument.Warning(slot);
    // Unlike AcceptedRange, this check has no full-scale bound.
    const float threshold = warning >= 0 ? warning : defaultThreshold(slot);
    return IsOxygenGas(instrument, slot) ? value <= threshold : value >= threshold;
}

ValueRange AcceptedRange(const clsInstrument &instrument, qint16 slot, int column) {
    const float warning = instrument.Warning(slot);
    const float alarm = instrument.Alarm(slot);
    const float fullScale = instrument.GasFullScale(slot);
    const bool falling = FallingAlarms(instrument);
    switch (column) {
    case kWarningColumn:
        // Example, rising: warning 10, alarm 20, full scale 100 gives Warning 0..20. Falling:
        // warning 19.5, alarm 18 gives Warning 18..100.
        return falling ? ValueRange{alarm, fullScale} : ValueRange{0, alarm};
    case kAlarmColumn:
        // With the rising example, Alarm runs 10..100; with the falling one, Alarm runs 0..19.5.
        return falling ? ValueRange{0, warning} : ValueRange{warning, fullScale};
    case kStelColumn:
    case kTwaColumn:
        return {0, fullScale};
    case kAutoCalColumn: {
        const float threshold = warning >= 0 ? warning : defaultThreshold(slot);
        // For oxygen the threshold is capped at full scale, so the range never runs past it.
        return IsOxygenGas(instrument, slot) ? ValueRange{0, std::min(threshold, fullScale)}
                                             : ValueRange{threshold, fullScale};
    }
    default:
        // Low 1 lies above high 0, so no value fits an unknown column.
        return {1, 0};
    }
}

bool CheckAlarmValue(const clsInstrument &instrument, qint16 slot, float value, int column) {
    // Auto Cal. always gives false here; EditAlarmValue applies its range itself.
    if (column < kWarningColumn || column > kTwaColumn)
        return false;
    const ValueRange range = AcceptedRange(instrument, slot, column);
    return value >= range.low && value <= range.high;
}

bool CheckAlarmOrder(const clsInstrument &instrument, qint16 slot) {
    const float warning = instrument.Warning(slot);
    const float alarm = instrument.Alarm(slot);
    if (warning < 0 || alarm < 0)
        return true;
    // Slot 1 falls on the AlarmO2 option alone, whatever its gas; other slots need FallingAlarms.
    const bool falling = (slot == 1 && instrument.AlarmO2() != 0) || FallingAlarms(instrument);
    return falling ? warning >= alarm : warning <= alarm;
}

AlarmEdit EditAlarmValue(clsInstrument &instrument, qint16 slot, int column, const QString &text) {
    // The dashes of a not-set value: the text of a cleared cell and of a refused blank one.
    const QString dashes = FormatGasValue(kNotSet, 0);
    if (text.trimmed().isEmpty()) {
        if (!clearable(column))
            return {true, dashes, AlarmRefusal::Blank};
        // A blank clear is stored directly and shown as dashes, without the read-back that
        // storeAndShow does.
        instrument.setGasValue(columnValue(column), slot, kNotSet);
        return {false, dashes};
    }
    const std::optional<double> typed = ParseNumber(text);
    if (!typed) {
        // A non-number holding "--" clears a clearable column; any other non-number is refused
        // with its text left in the editor.
        if (text.contains(QLatin1String("--")) && clearable(column))
            return storeAndShow(instrument, slot, column, kNotSet);
        return {true, text, AlarmRefusal::NotANumber};
    }
    // A column outside the grid accepts any number and stores nothing.
    if (column < kWarningColumn || column > kAutoCalColumn)
        return {false, text};
    const ValueRange range = AcceptedRange(instrument, slot, column);
    const AlarmEdit outOfRange{true, text, AlarmRefusal::OutOfRange};
    // The concentration is judged as typed, the levels as stored on the gas's grid.
    const float typedValue = static_cast<float>(*typed);
    // Auto Cal. is judged on the typed number before rounding. Example: a non-oxygen gas with
    // warning 10 and full scale 100 refuses 5 typed, which lies below 10.
    if (typedValue < 0 ||
        (column == kAutoCalColumn && (typedValue < range.low || typedValue > range.high)))
        return outOfRange;
    const std::optional<float> value = roundTyped(instrument, slot, *typed);
    if (!value)
        return typedValue > range.high ? outOfRange : AlarmEdit{true, text, AlarmRefusal::TooFine};
    // Levels are judged after rounding. Example: with alarm 20 and 1 decimal, 20.04 typed for
    // Warning rounds to 20.0 and passes.
    if (column != kAutoCalColumn && !CheckAlarmValue(instrument, slot, *value, column))
        return outOfRange;
    return storeAndShow(instrument, slot, column, *value);
}

} // namespace tq
