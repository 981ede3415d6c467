/*
 * Turns a fixed-width gas information field into the gas fields of one slot of a clsInstrument,
 * and builds such a field from its parts. SetGasInfo either clears the slot for the no-gas field
 * or cuts the name, full scale, resolution and unit out at their GasInfoPart positions.
 * MakeGasInfoField pads and cuts each part to those same widths, so a field it builds is read back
 * part for part.
 */
#include "core/instrument/gas_info_field.h"

#include "core/errors.h"
#include "core/gas_format.h"
#include "core/instrument/clsInstrument.h"

#include <cmath>
#include <limits>
#include <optional>

namespace tq {

namespace {

// QString::mid returns whatever lies in range, so a field shorter than the part gives a shorter or
// empty text.
QString part(const QString &field, GasInfoPart where) {
    return field.mid(where.start, where.length);
}

float fieldNumber(const QString &text) {
    const std::optional<double> value = ParseNumber(text);
    if (!value) {
        throw TqError(ErrorKind::TypeMismatch,
                      QStringLiteral("Gas information is not a number: \"%1\"").arg(text));
    }
    // Rejecting any magnitude above float's maximum, about 3.4e38, keeps the narrowing cast below
    // from producing an infinity.
    if (std::fabs(*value) > std::numeric_limits<float>::max()) {
        throw TqError(ErrorKind::Overflow,
                      QStringLiteral("Gas information out of range: \"%1\"").arg(text));
    }
    return static_cast<float>(*value);
}

} // namespace

// The slot's setters take effect only at slot 0. A parse failure throws after the name and enabled
// flag are already written.
void SetGasInfo(const QString &field, clsInstrument &instrument, qint16 slot) {
    if (field == kNoGasInfoField) {
        instrument.setGasName(slot, QString());
        instrument.setGasUnit(slot, QString());
        instrument.setGasEnabled(slot, false);
        instrument.setGasFullScale(slot, CodeValue(ReadingCode::NoValue));
        instrument.setGasDesit(slot, 0.0f);
        instrument.setGasPoint(slot, CodeValue(ReadingCode::NoValue));
        return;
    }
    instrument.setGasName(slot, part(field, kGasInfoName).trimmed());
    instrument.setGasEnabled(slot, true);
    const QString fullScale = part(field, kGasInfoFullScale);
    instrument.setGasFullScale(slot, fieldNumber(fullScale));
    instrument.setGasDesit(slot, fieldNumber(part(field, kGasInfoResolution)));
    // The decimal count comes from the full-scale text as written, not from the parsed float,
    // which no longer carries its written form.
    instrument.setGasPoint(slot, CountDecimals(fullScale));
    instrument.setGasUnit(slot, part(field, kGasInfoUnit).trimmed());
}

QString MakeGasInfoField(const QString &name, const QString &fullScaleText,
                         const QString &resolutionText, const QString &unit) {
    // Each part is padded and also truncated. The name fills exactly up to the full-scale start,
    // the two numbers are right-aligned and the unit is left-aligned. For example, with a start of
    // 10, "CO" becomes "CO" followed by eight spaces.
    return name.leftJustified(kGasInfoFullScale.start, u' ', true) +
           fullScaleText.rightJustified(kGasInfoFullScale.length, u' ', true) +
           resolutionText.rightJustified(kGasInfoResolution.length, u' ', true) +
           unit.leftJustified(kGasInfoUnit.length, u' ', true);
}

} // namespace tq
