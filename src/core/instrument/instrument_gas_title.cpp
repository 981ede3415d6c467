/*
 * Builds a slot's gas heading by passing its name, unit, full scale and decimal count to GasTitle.
 */
#include "core/instrument/instrument_gas_title.h"

#include "core/gas_format.h"

namespace tq {

QString GetGasTitle(const clsInstrument &instrument, qint16 slot) {
    return GasTitle(instrument.GasName(slot), instrument.GasUnit(slot),
                    instrument.GasFullScale(slot), instrument.GasPoint(slot));
}

} // namespace tq
