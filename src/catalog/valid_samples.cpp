/*
 * Counts the usable samples of a loaded interval trend by walking the DataCount readings of gas
 * slot 0 once.
 */
#include "catalog/valid_samples.h"

#include "core/gas_format.h"
#include "logs/trend/clsInterval.h"
#include "logs/trend/log_header.h"

namespace tq {

qint32 CountValidSamples(const clsInterval &log) {
    // The detector logs one gas, in slot 0.
    constexpr qint32 slot = 0;
    // A disabled gas gives 0 without any of its samples being read.
    if (!log.GasListInfo(slot, static_cast<qint32>(GasInfoItem::Enable)).toBool())
        return 0;
    constexpr float overRange = CodeValue(ReadingCode::Over);
    qint32 count = 0;
    for (qint32 i = 0; i < log.DataCount(); ++i) {
        const float value = log.GasValue(slot, i).toFloat();
        // Negative readings are codes, and only the over-range code counts; 0 and 12.5 count.
        if (value >= 0 || value == overRange)
            ++count;
    }
    return count;
}

} // namespace tq
