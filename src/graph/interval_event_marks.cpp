/*
 * Places the event marks of an interval log on graph series 0 and keeps them in a compact run:
 * skipped events leave no gaps, and the final count is the number of marks written.
 */
#include "graph/interval_event_marks.h"

#include "core/gas_format.h"
#include "graph/uclVtmGraph.h"
#include "logs/trend/clsInterval.h"
#include "logs/trend/log_header.h"

#include <optional>

namespace tq {

void MarkIntervalEvents(uclVtmGraph &graph, const clsInterval &log, qint16 decimals) {
    constexpr qint32 slot = 0;
    constexpr qint16 series = 0;
    qint16 m = 0;
    for (qint32 e = 0; e < log.EventCount(); ++e) {
        // Each event's gas-slot-0 text is read as a number; codes at or above NoValue, and the Lel
        // and Vol codes, get no mark.
        const float code = log.GasEvent(slot, e).toFloat();
        if (code >= CodeValue(ReadingCode::NoValue) || code == CodeValue(ReadingCode::Lel) ||
            code == CodeValue(ReadingCode::Vol))
            continue;
        const std::optional<Date> time = KnownDate(log.EventDateTimes(e));
        if (!time)
            continue;
        // The mark index m only advances for events that are placed, so marks stay contiguous from
        // 0.
        graph.setEventX(series, m, time->days());
        graph.setEventFlag(series, m, FormatGasValue(code, decimals));
        ++m;
    }
    // This sets the count explicitly after the loop, overriding what setEventX raised it to along
    // the way.
    graph.setEventCount(series, m);
}

} // namespace tq
