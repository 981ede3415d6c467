// The late bytes of a flash block that did not complete. Raw blocks carry no command code,
// so an answer that comes after its block timed out would be read as the next block asked
// for: the line is drained first, its bytes dropped until it has been quiet for one
// time-out.
#include "link/serial_log.h"
#include "link/uclPvif.h"

namespace tq {

namespace {

// The quiet that ends a drain: one reply time-out, and never less than a tick.
qint64 quietMs(qint16 timeoutTicks, qint32 tickMs) {
    return qMax<qint64>(1, timeoutTicks) * tickMs;
}

// How long a request waits for a line that keeps bringing bytes, in quiet time-outs: a
// late block is in by then, so a line still busy is not quieting down, and the request
// fails rather than wait for good.
constexpr qint64 kDrainLimit = 10;

} // namespace

void uclPvif::startDrain() {
    m_draining = true;
    m_lateBytes = 0;
    m_quietUntil = QDeadlineTimer(quietMs(m_timeoutTicks, m_tickMs), Qt::PreciseTimer);
}

// Only the connected detector can still be sending: a line that went down or another
// detector polled for has nothing of the block.
bool uclPvif::draining() const {
    return m_draining && Connected();
}

// Bytes that arrived while draining are dropped, and the quiet starts again.
void uclPvif::dropLateBytes(qsizetype count) {
    m_lateBytes += count;
    m_quietUntil = QDeadlineTimer(quietMs(m_timeoutTicks, m_tickMs), Qt::PreciseTimer);
}

void uclPvif::endDrainWhenQuiet() {
    if (!m_draining)
        return;
    if (Connected() && !m_quietUntil.hasExpired())
        return;
    m_draining = false;
    if (m_lateBytes > 0)
        SetSerialLog(QStringLiteral("<<< Late block bytes dropped: %1 >>>").arg(m_lateBytes));
    wake();
}

bool uclPvif::waitForQuietLine() {
    endDrainWhenQuiet();
    if (!m_draining)
        return true;
    // Whole blocks are not waited for: every byte is taken as it comes.
    const QDeadlineTimer givesUp(kDrainLimit * quietMs(m_timeoutTicks, m_tickMs), Qt::PreciseTimer);
    const int receiveSize = m_infrared->receiveSize();
    m_infrared->setReceiveSize(0);
    waitUntil(
        [this, &givesUp] {
            endDrainWhenQuiet();
            return !m_draining || m_cancel || givesUp.hasExpired();
        },
        &m_quietUntil);
    m_infrared->setReceiveSize(receiveSize);
    return !m_draining;
}

} // namespace tq
