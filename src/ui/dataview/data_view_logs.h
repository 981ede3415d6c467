#pragma once

#include "logs/events/clsAlarmEvent.h"
#include "logs/events/clsHistory.h"
#include "logs/events/clsPowerEvent.h"
#include "logs/events/clsSnapShot.h"
#include "logs/events/clsTroubleEvent.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"

namespace tq {

// The log objects of the Data View page, one per log family. The page loads the one of the
// selected log's family; the others keep their last content. The fills, the trend search,
// the export and the printout read the one that belongs to the selected LogType.
struct DataViewLogs {
    clsInterval ViewInterval;         // interval and bar-hole trends
    clsAlarm ViewAlarm;               // alarm trend
    clsHistory ViewHistory;           // calibration history, bump test
    clsAlarmEvent ViewAlarmEvent;     // alarm events
    clsTroubleEvent ViewTroubleEvent; // trouble events
    clsPowerEvent ViewPowerEvent;     // power events
    clsSnapShot ViewSnapShot;         // snapshot
};

} // namespace tq
