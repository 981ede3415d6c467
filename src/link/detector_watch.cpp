// The watch of a detector that stays connected while no command talks to it: it is asked for
// its serial number now and then, so that its leaving, or another detector in its place, is
// noticed although the converter's lines stay up.
#include "core/instrument/clsInstrument.h"
#include "link/protocol/frame.h"
#include "link/uclPvif.h"

#include <utility>

namespace tq {

namespace {

// A second of the 100 ms tick between the end of one exchange and the next read.
constexpr qint32 kWatchTicks = 10;
// A read waits for its reply at most two seconds (less when the link's time-out is shorter)
// and is sent once more: a detector switched off is noticed within about five seconds, and
// one whose answer comes after the time-out still answers the read sent again.
constexpr qint16 kWatchReplyTicks = 20;
constexpr qint16 kWatchRetries = 1;

const QString kSerialNoRead = QStringLiteral("IN,R,");

} // namespace

void uclPvif::setWatchedSerialNo(const std::optional<QString> &serialNo) {
    if (serialNo != m_watchedSerialNo) {
        m_watchIdleTicks = 0;
        m_lastQuietReply.clear();
    }
    m_watchedSerialNo = serialNo;
}

// Only while nothing else talks to the detector or waits on the link.
void uclPvif::watchDetector() {
    if (!m_watchedSerialNo || !m_waits.empty() || IsPending(m_status)) {
        m_watchIdleTicks = 0;
        return;
    }
    if (++m_watchIdleTicks < kWatchTicks)
        return;
    m_watchIdleTicks = 0;
    m_watchReadPending = true;
    sendSerialNoRead();
}

void uclPvif::sendSerialNoRead() {
    if (!m_watchInstrument)
        m_watchInstrument = std::make_unique<clsInstrument>();
    m_watchInstrument->setSerialNo(QString());
    m_status = LinkStatus::ReadPending;
    DataSend(MakeFrame(kSerialNoRead), true);
}

// The reply to a watch read or to the line's proof fills the watch's own instrument, never
// the one that the commands fill and the window shows.
bool uclPvif::parseReply() {
    if (!m_watchReadPending && !m_proofPending) {
        const bool accepted = m_parser.ParseReply(m_lastReplyFrame);
        if (accepted)
            noteDetectorSerialNo();
        return accepted;
    }
    clsInstrument *const commands = std::exchange(m_context.Instrument, m_watchInstrument.get());
    const bool accepted = m_parser.ParseReply(m_lastReplyFrame);
    m_context.Instrument = commands;
    return accepted;
}

void uclPvif::endWatchRead() {
    m_watchReadPending = false;
    if (!Connected() || !m_watchedSerialNo)
        return;
    if (m_status != LinkStatus::Done) {
        // Two replies lost or garbled in a row (a crossed beam, a moment's noise) prove no
        // silence: a run would still wait for a reply several seconds later. The line is
        // polled as when it came up; only polls that go unanswered say "No Response".
        logHeldSent();
        setStatus(LinkStatus::Reset);
        pollLineAgain();
        emit WatchLost();
        return;
    }
    // A serial number that could not be read tells nothing: the watch then waits for silence.
    if (!m_watchedSerialNo->isEmpty() && m_watchInstrument->SerialNo() != *m_watchedSerialNo) {
        pollLineAgain();
        emit Disconnected();
        return;
    }
    emit WatchedDetectorAnswered();
}

qint16 uclPvif::replyTicks() const {
    return m_watchReadPending ? qMin(m_timeoutTicks, kWatchReplyTicks) : m_timeoutTicks;
}

qint16 uclPvif::retryLimit() const {
    return m_watchReadPending ? qMin(m_retry, kWatchRetries) : m_retry;
}

} // namespace tq
