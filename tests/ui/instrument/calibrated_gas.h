// A detector's first gas channel as a download stores it once calibrated, for the tests of
// the pages that show a detector's record and its calibrations.
#pragma once

#include "core/instrument/clsInstrument.h"

#include <QString>

namespace tq::test {

// The gas of the first channel and its reading before the last calibration.
struct CalibratedGas {
    QString name;
    QString unit;
    float fullScale = 0;
    qint16 point = 0;
    float calibBefore = 0;
};

// The first channel set to `gas` and enabled, calibrated to 50 (after the span and by the
// automatic calibration), with calibrations due every 90 days.
inline void SetCalibratedGas(clsInstrument &detector, const CalibratedGas &gas) {
    detector.setGasName(0, gas.name);
    detector.setGasUnit(0, gas.unit);
    detector.setGasFullScale(0, gas.fullScale);
    detector.setGasPoint(0, gas.point);
    detector.setGasEnabled(0, true);
    detector.setCalLimit(90);
    detector.setCalibBefore(0, gas.calibBefore);
    detector.setCalibAfter(0, 50);
    detector.setAutoCalib(0, 50);
}

} // namespace tq::test
