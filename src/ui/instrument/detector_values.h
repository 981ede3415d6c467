#pragma once

#include "core/instrument/clsInstrument.h"
#include "link/uclPvif.h"

namespace tq {

// Whether the instrument holds the settings of the detector connected now. CommFlags stands
// for a read on the current connection (the window clears it when a connection ends), and
// the link must still be up: only then may a command write settings or the clock to the
// detector, or the detector would take the values of another one.
inline bool DetectorValuesCurrent(const uclPvif &link, const clsInstrument &instrument) {
    return link.Connected() && instrument.CommFlags();
}

} // namespace tq
