#pragma once

#include "core/instrument/clsInstrument.h"

#include <QString>

namespace tq {

// The gas heading of a slot of a detector's settings (GasTitle of its gas fields).
QString GetGasTitle(const clsInstrument &instrument, qint16 slot);

} // namespace tq
