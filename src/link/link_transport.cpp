// The transport of the link control: receive events, the frame loop, the 100 ms tick.
#include "core/messages.h"
#include "link/protocol/frame.h"
#include "link/serial_log.h"
#include "link/uclPvif.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace tq {

namespace {

// Writes whose repetition could do harm (a second clear, a second calibration start).
bool neverResent(const QByteArray &frame) {
    for (const char *code : {"UX,W", "XC,W", "SZ,W", "S1,W"}) {
        if (frame.contains(code))
            return true;
    }
    return false;
}

} // namespace

bool uclPvif::sentAgainThroughRequest(const QByteArray &frame) {
    return WritesToDetector(QString::fromLatin1(CommandCode(frame)) + QLatin1Char(',')) &&
           !neverResent(frame);
}

namespace {

// A reply of another command than the one sent, such as a late answer to a request that was
// sent again: it completes nothing. A frame too short or garbled to tell goes to the parser,
// which rejects it.
bool answersAnotherCommand(const QByteArray &reply, const QByteArray &sent) {
    return FrameChecksumValid(reply) && CommandCode(reply) != CommandCode(sent);
}

// A poll every few seconds (after the second a poll waits for its answer) on a line that
// stays polled for the next detector.
constexpr qint32 kQuietPollTicks = 20;

// Writes all `size` bytes at `offset` of the file open on `descriptor`.
bool writeAt(int descriptor, qint64 offset, const char *bytes, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::pwrite(descriptor, bytes, size_t(size), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        offset += written;
        size -= written;
    }
    return true;
}

} // namespace

// --- Serial port ----------------------------------------------------------------------

void uclPvif::onSerialEvent(CommEvent code) {
    if (code == CommEvent::CtsChange || code == CommEvent::DsrChange) {
        onSerialLineEvent(code);
        return;
    }
    if (!m_serial->isOpen())
        return;
    if (code != CommEvent::Receive) {
        const struct {
            CommEvent code;
            int message;
        } lineErrors[] = {
            {CommEvent::Break, 5542},         {CommEvent::Frame, 5543},
            {CommEvent::Overrun, 5544},       {CommEvent::ReceiveOverflow, 5545},
            {CommEvent::Parity, 5546},        {CommEvent::SendOverflow, 5547},
            {CommEvent::DeviceControl, 5548},
        };
        for (const auto &error : lineErrors) {
            if (error.code != code)
                continue;
            if (code == CommEvent::SendOverflow && m_context.LinkState == LinkStateCode::Polling)
                return;
            SetSerialLog(LoadMessage(error.message, {SerialLogNow()}));
            // Any line error but a break fails the exchange; none reports it done.
            if (code != CommEvent::Break)
                setStatus(LinkStatus::Failed);
        }
        return;
    }
    const QByteArray bytes = m_serial->takeReceived();
    if (takenOutOfOrder(bytes, m_status == LinkStatus::BlockPending))
        return;
    emit StsTransmit();
    m_replyReceived = true;
    if (m_status != LinkStatus::BlockPending)
        m_receiveBuffer += bytes;
    if (stoppedExchange()) {
        setStatus(LinkStatus::Canceled);
        m_receiveBuffer.clear();
        return;
    }
    if (m_status == LinkStatus::BlockPending)
        writeBlockBytes(bytes);
    runFrameLoop();
}

// A line change. Both lines off is a pulled cable: the link is down and the exchange, if
// any, has failed (never "done"). A port that the program did not close is closed at a line
// change only when its device went away: the converter was unplugged.
void uclPvif::onSerialLineEvent(CommEvent) {
    m_retryCounter = 0;
    if (m_serial->isOpen() != m_converterPresent) {
        m_converterPresent = m_serial->isOpen();
        if (m_converterPresent)
            emit ConverterFound();
        else
            emit ConverterRemoved();
    }
    if ((m_serial->modemLines() & (ModemLine::Cts | ModemLine::Dsr)) == 0) {
        m_context.LinkState = LinkStateCode::NoLink;
        setStatus(LinkStatus::Failed);
        emit Disconnected();
        return;
    }
    if (!m_serial->isOpen())
        return;
    m_quietPolling = false;
    m_context.LinkState = LinkStateCode::Polling;
}

// The connection ended without a line event (a power-off the detector did not take): the
// line is polled again as when it came up, as long as its port is open and, for the serial
// converter, a modem line still shows a detector.
void uclPvif::pollLineAgain() {
    m_context.LinkState = LinkStateCode::NoLink;
    const bool lineUp =
        infraredInUse()
            ? m_infrared->isOpen()
            : m_serial->isOpen() && (m_serial->modemLines() & (ModemLine::Cts | ModemLine::Dsr));
    if (!lineUp)
        return;
    m_retryCounter = 0;
    m_tickCount = 0;
    m_quietPolling = false;
    m_context.LinkState = LinkStateCode::Polling;
}

bool uclPvif::lineKeptPolled() const {
    return m_keepPolling && !infraredInUse() && m_serial->isOpen() &&
           (m_serial->modemLines() & (ModemLine::Cts | ModemLine::Dsr));
}

// After "No Response": a line whose modem lines stay up tells nothing of the next detector
// put on it, so it is polled on, quietly, for as long as it is kept polled.
void uclPvif::pollQuietly() {
    if (!lineKeptPolled())
        return;
    m_tickCount = 0;
    m_quietPolling = true;
    m_lastQuietReply.clear();
    m_context.LinkState = LinkStateCode::Polling;
}

void uclPvif::setKeepPolling(bool keep) {
    m_keepPolling = keep;
    if (keep && m_context.LinkState == LinkStateCode::NoLink)
        pollQuietly();
}

// The bytes of a flash block go to their place in the image file, never past the block's
// end: bytes past it answer nothing asked for. An image that cannot be written fails the
// block.
void uclPvif::writeBlockBytes(const QByteArray &bytes) {
    const qint64 room = qMax<qint64>(0, m_blockSize - m_blockCount);
    const qint64 size = qMin<qint64>(room, bytes.size());
    if (!m_imageFile || m_imageFile->fileName() != m_binDumpPath) {
        // Unbuffered: what is written is in the file at once for inRecord to read.
        m_imageFile = std::make_unique<QFile>(m_binDumpPath);
        if (!m_imageFile->open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            m_imageFile.reset();
    }
    // One positioned write per piece: the next request waits for the last piece's.
    if (!m_imageFile || !writeAt(m_imageFile->handle(), m_blockAddress, bytes.constData(), size)) {
        m_imageFile.reset();
        failPending(QStringLiteral("<<< Image file write error: %1 >>>").arg(m_binDumpPath));
        return;
    }
    m_blockAddress += size;
    m_blockCount += size;
    if (size < bytes.size() && m_countStrays)
        strayBytes(bytes.size() - size);
    if (m_blockCount >= m_blockSize)
        blockRead();
}

// The range goes on from the receive event itself: the next request leaves without the
// wait being left and entered again, and the wait wakes only when the range has ended.
void uclPvif::blockRead() {
    m_blockOut = false;
    if (!m_range) {
        setStatus(LinkStatus::Done);
        return;
    }
    m_status = LinkStatus::Done;
    blockEnded();
}

void uclPvif::failPending(const QString &logLine) {
    SetSerialLog(logLine);
    FlushSerialLog();
    setStatus(LinkStatus::Failed);
}

// --- Infrared port --------------------------------------------------------------------

void uclPvif::onInfraredEvent(CommEvent code) {
    if (code == CommEvent::Receive) {
        // A block's bytes stay with the port, which stores them.
        const bool block = m_status == LinkStatus::BlockPending && m_lineInOrder && !m_proofPending;
        QByteArray text;
        if (!block) {
            text = m_infrared->takeReceived();
            if (takenOutOfOrder(text, false))
                return;
        }
        emit StsTransmit();
        m_replyReceived = true;
        if (block) {
            if (!m_infrared->storeBlock(m_blockAddress + m_blockCount)) {
                failPending(QStringLiteral("<<< Image file write error: %1 >>>")
                                .arg(m_infrared->imagePath()));
            } else {
                m_blockCount += m_blockSize;
                if (m_blockCount == m_blockSize)
                    blockRead();
            }
        } else {
            m_receiveBuffer += text;
        }
        if (stoppedExchange()) {
            setStatus(LinkStatus::Canceled);
            m_receiveBuffer.clear();
        } else {
            runFrameLoop();
        }
        emit StsIdle();
        return;
    }
    if (code == CommEvent::InfraredConnect) {
        if (m_context.LinkState != LinkStateCode::NoLink)
            return;
        SetSerialLog(LoadMessage(5550, {SerialLogNow()}));
        m_retryCounter = 0;
        m_receiveBuffer.clear();
        m_tickCount = 0;
        m_context.LinkState = LinkStateCode::Polling;
        return;
    }
    setStatus(LinkStatus::Failed);
    const int error = m_infrared->lastError();
    if (code == CommEvent::InfraredSocketError) {
        SetSerialLog(QStringLiteral("Soket Error[%1](%2)").arg(SerialLogNow()).arg(error));
        emit IrDAError(static_cast<qint16>(error));
        // The detector went away with the port: the link is down until it is back.
        if (!m_infrared->isOpen()) {
            m_context.LinkState = LinkStateCode::NoLink;
            emit Disconnected();
        }
    } else {
        SetSerialLog(QStringLiteral("IrDA Error[%1][%2] (%3)")
                         .arg(SerialLogNow())
                         .arg(CommEventNumber(code))
                         .arg(error));
    }
}

// --- Frame loop -----------------------------------------------------------------------

void uclPvif::runFrameLoop() {
    while (m_receiveBuffer.contains(Ctrl::ETB) || m_receiveBuffer.contains(Ctrl::EOT) ||
           m_receiveBuffer.contains(Ctrl::CR)) {
        const qsizetype etb = m_receiveBuffer.indexOf(Ctrl::ETB);
        const qsizetype eot = m_receiveBuffer.indexOf(Ctrl::EOT);
        if (etb < 0 && eot < 0) {
            // A CR before any terminator: the reply is incomplete, ask again at once (a write
            // that may be repeated as a new request, the detector proven first).
            if (m_retryCounter < m_retry && !sentAgainThroughRequest(m_context.LastSentFrame)) {
                ++m_retryCounter;
                if (m_retryCounter > 1)
                    emit ConnectRetry(m_retryCounter);
                DataSend(m_context.LastSentFrame, false);
            } else {
                // Retries used up: give up on this reply and drop its text.
                m_receiveBuffer.clear();
                setStatus(LinkStatus::Failed);
            }
            return;
        }
        const qsizetype end = (etb < 0 || (eot >= 0 && eot < etb)) ? eot : etb;
        const bool more = end == etb;
        const QByteArray frame = m_receiveBuffer.left(end + 1);
        m_receiveBuffer.remove(0, end + 1);
        if (answersAnotherCommand(frame, m_context.LastSentFrame)) {
            logReceived(frame);
            SetSerialLog(QStringLiteral("<<< Reply to another command: dropped >>>"));
            continue;
        }
        if (!repeatsQuietReply(frame))
            logReceived(frame);
        m_lastReplyFrame = frame;
        const bool accepted = parseReply();
        if (accepted && more)
            DataSend(MakeAckFrame(m_context.LastSentFrame), true);
        else if (accepted)
            setStatus(LinkStatus::Done);
        else
            requestAgain();
    }
}

// A rejected reply: re-send the command or send a negative acknowledge, until the retries
// are used up.
void uclPvif::requestAgain() {
    if (m_retryCounter >= m_retry || sentAgainThroughRequest(m_context.LastSentFrame)) {
        setStatus(LinkStatus::Failed);
        return;
    }
    ++m_retryCounter;
    if (m_status == LinkStatus::ReadPending || m_status == LinkStatus::WritePending) {
        if (!neverResent(m_context.LastSentFrame))
            DataSend(m_context.LastSentFrame, false);
    } else {
        DataSend(MakeNakFrame(m_context.LastSentFrame), false);
    }
}

// An idle watch or poll leaves the serial log alone: its frames are written when the reply
// is the first or differs from the one before, or when the watched detector went silent.
bool uclPvif::quietExchange() const {
    return m_watchReadPending || (m_quietPolling && m_context.LinkState == LinkStateCode::Polling);
}

bool uclPvif::repeatsQuietReply(const QByteArray &frame) {
    if (!quietExchange())
        return false;
    return std::exchange(m_lastQuietReply, frame) == frame;
}

void uclPvif::logReceived(const QByteArray &frame) {
    logHeldSent();
    SetSerialLog(LoadMessage(5549, {ShowControlChars(frame)}));
}

void uclPvif::logHeldSent() {
    if (m_heldSent.isEmpty())
        return;
    SetSerialLog(LoadMessage(5552, {ShowControlChars(m_heldSent)}));
    m_heldSent.clear();
}

// --- Timer tick -----------------------------------------------------------------------

void uclPvif::tmrTimer_Timer() {
    ++m_tickCount;
    if (!infraredInUse())
        m_serial->pollLines();
    if (m_context.LinkState != LinkStateCode::Polling)
        m_quietPolling = false;
    if (m_context.LinkState == LinkStateCode::Polling)
        pollForDetector();
    else if (m_context.LinkState == LinkStateCode::Connected)
        countReplyTimeout();
    checkLineProof();
    // Also when the connection ended meanwhile: a caller may wait for the read's end. A read
    // would be answered into the bytes dropped while the line is out of order: it is proven
    // in order first.
    if (m_watchReadPending && m_status != LinkStatus::ReadPending)
        endWatchRead();
    else if (m_context.LinkState == LinkStateCode::Connected && !m_lineInOrder)
        proveLineWhenIdle();
    else if (m_context.LinkState == LinkStateCode::Connected)
        watchDetector();
    if (m_irPollCountdown > 0) {
        --m_irPollCountdown;
    } else {
        m_infrared->poll();
        m_irPollCountdown = 5;
    }
    wake();
}

void uclPvif::pollForDetector() {
    if (m_status == LinkStatus::ReadPending) {
        // An unanswered poll is dropped after a second; the next tick polls again.
        if (m_tickCount > 10) {
            setStatus(LinkStatus::Reset);
            m_tickCount = 0;
        }
        return;
    }
    if (m_quietPolling) {
        if (!lineKeptPolled()) {
            m_quietPolling = false;
            m_context.LinkState = LinkStateCode::NoLink;
        } else if (m_tickCount >= kQuietPollTicks) {
            setStatus(LinkStatus::ReadPending);
            DataSend(MakeFrame(QStringLiteral("RC,R,")), false);
            m_tickCount = 0;
        }
        return;
    }
    SetSerialLog(LoadMessage(5512));
    if (m_retryCounter < m_retry) {
        ++m_retryCounter;
        if (m_retryCounter > 1 && m_retryCounter % 5 == 0)
            emit ConnectRetry(static_cast<qint16>(m_retryCounter / 5));
        setStatus(LinkStatus::ReadPending);
        DataSend(MakeFrame(QStringLiteral("RC,R,")), false);
    } else {
        setStatus(LinkStatus::Reset);
        m_context.LinkState = LinkStateCode::NoLink;
        emit AlarmMessage(LoadMessage(5405));
        pollQuietly();
    }
    m_tickCount = 0;
}

void uclPvif::countReplyTimeout() {
    // The proof's read is never sent again: it has a limit of its own (checkLineProof).
    if (m_proofPending)
        return;
    if (m_replyCountdown > 0) {
        --m_replyCountdown;
        return;
    }
    if (m_retryCounter >= retryLimit()) {
        if (m_status == LinkStatus::Canceled) {
            setStatus(LinkStatus::Idle);
        } else if (m_status != LinkStatus::Idle && m_status != LinkStatus::Done) {
            setStatus(LinkStatus::Failed);
            m_replyReceived = false;
        }
        return;
    }
    ++m_retryCounter;
    switch (m_status) {
    case LinkStatus::MultiFramePending:
        if (m_context.LastSentFrame.endsWith(Ctrl::EOT))
            DataSend(m_context.LastSentFrame, false);
        else
            DataSend(MakeNakFrame(m_context.LastSentFrame, AckWidth::Five), false);
        break;
    case LinkStatus::ReadPending:
    case LinkStatus::WritePending:
        if (sentAgainThroughRequest(m_context.LastSentFrame)) {
            setStatus(LinkStatus::Failed);
            m_replyReceived = false;
        } else if (!neverResent(m_context.LastSentFrame)) {
            DataSend(m_context.LastSentFrame, false);
        }
        break;
    case LinkStatus::BlockPending:
        SetSerialLog(QStringLiteral("= timeout ="));
        FlushSerialLog();
        stopDownload();
        break;
    default:
        break;
    }
}

} // namespace tq
