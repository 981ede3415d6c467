/*
 * Maps record status codes to cell colours and decides which interval-trend events let a record
 * listing go on.
 */
#include "catalog/event_codes.h"

#include "core/gas_format.h"

namespace tq {

using RC = ReadingCode;

QColor GetCodeColor(qint32 code, const QColor &current) {
    const QColor failure(128, 128, 128);
    switch (code) {
    case CodeValue(RC::Normal):
        return QColor(64, 192, 128);
    case CodeValue(RC::Warning):
        return QColor(255, 128, 0);
    case CodeValue(RC::Alarm):
        return QColor(255, 0, 0);
    case CodeValue(RC::Stel):
        return QColor(255, 192, 192);
    case CodeValue(RC::Twa):
        return QColor(192, 128, 192);
    case CodeValue(RC::Over):
        return QColor(255, 64, 64);
    case CodeValue(RC::NoValue):
    // Zero is treated like the "no reading" code.
    case 0:
        return current.isValid() ? QColor(192, 192, 192) : QColor();
    default:
        break;
    }
    // Reached only by codes the switch did not match; any code left over after these ranges gets
    // the grid's default.
    if (InCodeRange(code, RC::FailAir, RC::FailExt) ||
        InCodeRange(code, RC::FailAlkaline, RC::FailClock) || code == CodeValue(RC::FailBias))
        return failure;
    if (InCodeRange(code, RC::WarningOff, RC::OverOff))
        return QColor(160, 160, 0);
    return QColor();
}

bool fix001(qint32 eventCode, qint64 listedSamples) {
    switch (eventCode) {
    case CodeValue(RC::FailAlkaline):
    case CodeValue(RC::FailLiIon):
    case CodeValue(RC::FailUnitRam):
    case CodeValue(RC::FailUnitRom):
    case CodeValue(RC::FailFram):
    case CodeValue(RC::FailFlash):
    case CodeValue(RC::FailClock):
        return false;
    // For example, a sensor failure with 0 samples listed lets the listing go on, and with 3
    // samples listed it ends it.
    case CodeValue(RC::FailSensor):
        return listedSamples == 0;
    default:
        return true;
    }
}

} // namespace tq
