#pragma once

#include "core/instrument/clsInstrument.h"
#include "link/uclPvif.h"

#include <optional>

namespace tq {

// Reaches into the link control for tests: drives its timers and shows its private state.
class uclPvifProbe {
public:
    static void tick(uclPvif &link, int ticks = 1) {
        for (int i = 0; i < ticks; ++i)
            link.tmrTimer_Timer();
    }
    static void densityTick(uclPvif &link) { link.tmrDenst_Timer(); }
    // The 100 ms tick every millisecond, and the waits measured in ticks as short, so they
    // pass quickly.
    static void fastTicks(uclPvif &link) {
        link.m_timer.setInterval(1);
        link.m_tickMs = 1;
    }
    // Back to the link's own 100 ms tick.
    static void normalTicks(uclPvif &link) {
        link.m_timer.setInterval(100);
        link.m_tickMs = 100;
    }
    // The line is in order: no byte is being dropped, and no read proving it is out.
    static bool lineInOrder(const uclPvif &link) {
        return link.m_lineInOrder && !link.m_proofPending;
    }
    static LinkStateCode linkState(const uclPvif &link) { return link.m_context.LinkState; }
    // Polled on after "No Response", quietly.
    static bool pollingQuietly(const uclPvif &link) {
        return link.m_quietPolling && link.m_context.LinkState == LinkStateCode::Polling;
    }
    static QByteArray receiveBuffer(const uclPvif &link) { return link.m_receiveBuffer; }
    static ReplyContext &context(uclPvif &link) { return link.m_context; }
    static void setConfirmLimit(uclPvif &link, qint64 ms) { link.m_confirmLimitMs = ms; }
    // The connected detector's serial number read as a command reads it; none when it could
    // not be read.
    static std::optional<QString> readSerialNo(uclPvif &link) {
        clsInstrument detector;
        if (!link.ReadCommand(QStringLiteral("IN,R,"), &detector))
            return std::nullopt;
        return detector.SerialNo();
    }
};

} // namespace tq
