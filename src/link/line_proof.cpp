// The line's order. Raw flash blocks carry no command code or address, so bytes that come
// when no block asks for them (the rest of a block that timed out, a block answered after
// its time-out, a stray byte, noise) would be read as the next block asked for, however late
// they come. After such bytes the line is out of order: everything it brings is dropped until
// the serial-number read has been answered. The detector answers in order, so nothing older
// can follow that answer; a quiet time proves nothing.
//
// The read is never sent again after a time-out: its answer may still come, and the answer
// to a second read would then follow it and be read as what is asked next. A read whose
// answer does not come in the time that a read with its re-sends has ends the connection, as
// the watch's unanswered reads do; the line is polled as when it came up. The answer also
// names the detector: another serial number than the one read from the detector served is
// another detector put in its place, which then connects as the new detector it is. So the
// read is also sent, on a line in order, right before every command that writes to the
// detector or ends its session: nothing is written to a detector not proven to be the one
// the command is meant for, whenever it was put in place.
#include "core/id_helpers.h"
#include "core/instrument/clsInstrument.h"
#include "link/protocol/frame.h"
#include "link/serial_log.h"
#include "link/uclPvif.h"

namespace tq {

namespace {

// The time a read has with its re-sends: (Retry + 1) time-outs of TimeoutTicks + 1 ticks.
qint64 proofMs(qint16 timeoutTicks, qint16 retry, qint32 tickMs) {
    return (qMax<qint64>(retry, 0) + 1) * (qMax<qint64>(timeoutTicks, 0) + 1) * tickMs;
}

} // namespace

void uclPvif::lineOutOfOrder() {
    if (m_lineInOrder)
        m_droppedBytes = 0;
    m_lineInOrder = false;
}

void uclPvif::connectedInOrder() {
    // A new connection: nothing read on the one before says which detector this is.
    m_detectorSerialNo.reset();
    m_proofPending = false;
    m_proofBytes.clear();
    m_lineInOrder = true;
    applyInfraredReceiveSize();
}

void uclPvif::startLineProof() {
    if (m_proofPending || !Connected())
        return;
    m_proofPending = true;
    m_proofBytes.clear();
    m_proofGivesUp = QDeadlineTimer(proofMs(m_timeoutTicks, m_retry, m_tickMs), Qt::PreciseTimer);
    applyInfraredReceiveSize();
    sendSerialNoRead();
}

// While nothing waits on the link and no exchange is out: the watch's reads and the reading
// poll would be answered into the bytes being dropped, and a run's next request would wait.
void uclPvif::proveLineWhenIdle() {
    if (!m_lineInOrder && !m_proofPending && m_waits.empty() && !IsPending(m_status))
        startLineProof();
}

bool uclPvif::proveLineInOrder(bool detectorToo) {
    if (m_lineInOrder && !m_proofPending) {
        if (!detectorToo)
            return true;
        m_droppedBytes = 0;
    }
    startLineProof();
    waitUntil(
        [this] {
            checkLineProof();
            return !m_proofPending || m_cancel;
        },
        &m_proofGivesUp);
    return m_lineInOrder && !m_proofPending;
}

bool uclPvif::takenOutOfOrder(const QByteArray &bytes, bool blockAskedFor) {
    // A line that went down, or is being polled, has no order to keep.
    if (!Connected())
        return false;
    if (m_proofPending) {
        scanProof(bytes);
        return true;
    }
    if (!m_lineInOrder) {
        m_droppedBytes += bytes.size();
        return true;
    }
    if (m_countStrays && !blockAskedFor) {
        strayBytes(bytes.size());
        return true;
    }
    return false;
}

// Looks for the proof's answer: a whole frame with the read's command code and a sound
// checksum. Everything before it is dropped; of what has no terminator yet, only the part
// from the last frame start on is kept.
void uclPvif::scanProof(const QByteArray &bytes) {
    m_proofBytes += bytes;
    const QByteArray code = CommandCode(m_context.LastSentFrame);
    for (qsizetype end = m_proofBytes.indexOf(Ctrl::EOT); end >= 0;
         end = m_proofBytes.indexOf(Ctrl::EOT)) {
        const qsizetype start = m_proofBytes.lastIndexOf(Ctrl::STX, end);
        if (start >= 0) {
            const QByteArray frame = m_proofBytes.mid(start, end - start + 1);
            if (FrameChecksumValid(frame) && CommandCode(frame) == code) {
                m_droppedBytes += start;
                // What follows the answer answers nothing that was asked.
                m_proofBytes.clear();
                proofAnswered(frame);
                return;
            }
        }
        m_droppedBytes += end + 1;
        m_proofBytes.remove(0, end + 1);
    }
    const qsizetype start = m_proofBytes.lastIndexOf(Ctrl::STX);
    const qsizetype dropped = start < 0 ? m_proofBytes.size() : start;
    m_droppedBytes += dropped;
    m_proofBytes.remove(0, dropped);
}

void uclPvif::proofAnswered(const QByteArray &frame) {
    emit StsTransmit();
    m_replyReceived = true;
    logReceived(frame);
    m_lastReplyFrame = frame;
    if (!parseReply()) {
        // A refused read was answered: one sent again is answered after that answer, once.
        if (m_retryCounter < m_retry) {
            ++m_retryCounter;
            DataSend(m_context.LastSentFrame, false);
            return;
        }
        finishLineProof(false);
        SetSerialLog(QStringLiteral("<<< Line not proven in order: the connection ends >>>"));
        pollLineAgain();
        emit WatchLost();
        return;
    }
    const std::optional<QString> served = m_detectorSerialNo;
    const QString answering = m_watchInstrument->SerialNo();
    if (!served || *served == answering) {
        // The first read that names the detector names the one served from then on.
        if (!served && answering != BlankToDashes(QString(), IdFieldKind::Serial))
            m_detectorSerialNo = answering;
        finishLineProof(true);
        return;
    }
    finishLineProof(false);
    SetSerialLog(QStringLiteral("<<< Another detector answered: %1 >>>").arg(answering));
    pollLineAgain();
    emit AnotherDetectorAnswered(*served, answering);
    emit Disconnected();
}

void uclPvif::finishLineProof(bool inOrder) {
    m_proofPending = false;
    m_proofBytes.clear();
    applyInfraredReceiveSize();
    if (m_droppedBytes > 0)
        SetSerialLog(QStringLiteral("<<< Bytes dropped before the line was in order: %1 >>>")
                         .arg(m_droppedBytes));
    m_lineInOrder = inOrder;
    setStatus(inOrder ? LinkStatus::Done : LinkStatus::Failed);
}

void uclPvif::checkLineProof() {
    if (!m_proofPending)
        return;
    // The line went down: the next connection starts in order.
    if (!Connected()) {
        finishLineProof(false);
        return;
    }
    if (!m_proofGivesUp.hasExpired())
        return;
    finishLineProof(false);
    logHeldSent();
    SetSerialLog(QStringLiteral("<<< No answer proved the line in order: the connection ends >>>"));
    m_replyReceived = false;
    pollLineAgain();
    emit WatchLost();
}

// What brought them may bring more: the rest of the download is not read, and the download
// is read again once the line is in order.
void uclPvif::strayBytes(qsizetype count) {
    m_strayBytes += count;
    lineOutOfOrder();
    SetSerialLog(QStringLiteral("<<< Bytes that no block asked for: %1 >>>").arg(count));
    stopDownload();
}

void uclPvif::stopDownload() {
    m_binaryRetry = true;
    m_downloadStopped = true;
    wake();
}

bool uclPvif::dumpEndedInOrder() {
    // The blocks are all in and the line in order: only what comes from now on counts.
    m_droppedBytes = 0;
    startLineProof();
    if (!proveLineInOrder())
        return false;
    if (m_droppedBytes == 0)
        return true;
    SetSerialLog(QStringLiteral("<<< Bytes that no block asked for: %1 >>>").arg(m_droppedBytes));
    m_strayBytes += m_droppedBytes;
    m_binaryRetry = true;
    return false;
}

void uclPvif::applyInfraredReceiveSize() {
    m_infrared->setReceiveSize(m_blockReceive && !m_proofPending ? m_blockSize : 0);
}

void uclPvif::noteDetectorSerialNo() {
    const QByteArray code = CommandCode(m_lastReplyFrame);
    const clsInstrument *instrument = m_context.Instrument;
    if ((code != "IN,R" && code != "IN,W") || !instrument)
        return;
    if (instrument->SerialNo() == BlankToDashes(QString(), IdFieldKind::Serial))
        m_detectorSerialNo.reset();
    else
        m_detectorSerialNo = instrument->SerialNo();
}

} // namespace tq
