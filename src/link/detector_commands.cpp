// The detector's one-shot commands: clock, pump, calibrations, clears, defaults, power off.
#include "core/messages.h"
#include "link/protocol/frame.h"
#include "link/serial_log.h"
#include "link/uclPvif.h"

#include <QDeadlineTimer>

#include <utility>

namespace tq {

namespace {

constexpr qint32 kZeroConfirmTicks = 10;
constexpr qint32 kPowerOffTicks = 50;
constexpr qint64 kDefaultConfirmSeconds = 5;

bool statusCharIsZero(const QString &text, qint16 index) {
    return index >= 0 && index <= 4 && index < text.size() && text.at(index) == '0';
}

} // namespace

bool uclPvif::SetDateTime(const Date &vData) {
    return exchange(LinkStatus::WritePending,
                    QStringLiteral("HC,W,") + vData.format(QStringLiteral("yyMMddHHmmss"))) ==
           LinkStatus::Done;
}

bool uclPvif::SetPump(bool Values) {
    return exchange(LinkStatus::WritePending, QStringLiteral("BP,W,") + (Values ? '1' : '0')) ==
           LinkStatus::Done;
}

// Yields until `done` holds; false when Cancel ended the wait first.
bool uclPvif::waitOrCancel(const std::function<bool()> &done) {
    waitUntil([&] { return m_cancel || done(); });
    return !m_cancel;
}

// Sends `confirm` after each `pause` until `finished` holds. Ends early on a failed exchange,
// on Cancel (a `pause` that answers false), and when the detector is still busy after the
// confirm limit.
uclPvif::ConfirmEnd uclPvif::confirmLoop(const QString &confirm, LinkStatus pending,
                                         const std::function<bool()> &pause,
                                         const std::function<bool()> &finished) {
    const QDeadlineTimer limit(m_confirmLimitMs);
    for (;;) {
        if (!pause())
            return ConfirmEnd::Stopped;
        if (limit.hasExpired()) {
            SetSerialLog(QStringLiteral("<<< %1 no confirmation >>>").arg(confirm));
            return ConfirmEnd::PastLimit;
        }
        if (exchange(pending, confirm) != LinkStatus::Done)
            return ConfirmEnd::Failed;
        if (finished())
            return ConfirmEnd::Confirmed;
    }
}

bool uclPvif::ZeroCal(const QString &GasFlag) {
    m_operationOk = true;
    m_cancel = false;
    if (exchange(LinkStatus::WritePending, QStringLiteral("SZ,W,") + GasFlag) != LinkStatus::Done) {
        SetSerialLog(LoadMessage(5516, {SerialLogNow()}));
        return false;
    }
    return confirmLoop(
               QStringLiteral("SZ,C,"), LinkStatus::WritePending,
               [this] { return waitTicks(kZeroConfirmTicks, true); },
               [this] { return m_context.ZeroStatusText.size() == 5; }) == ConfirmEnd::Confirmed;
}

bool uclPvif::ZeroStatus(qint16 Index) const {
    return m_context.ZeroStatusText.size() == 5 &&
           statusCharIsZero(m_context.ZeroStatusText, Index);
}

bool uclPvif::SpanCal(const QString &GasFlag) {
    m_operationOk = true;
    if (exchange(LinkStatus::WritePending, QStringLiteral("S1,W,") + GasFlag) == LinkStatus::Done)
        return true;
    SetSerialLog(LoadMessage(5516, {SerialLogNow()}));
    return false;
}

bool uclPvif::SpanStatus(qint16 Index) const {
    return statusCharIsZero(m_context.SpanStatusText, Index);
}

bool uclPvif::clearSequence(const QString &write, const QString &confirm) {
    m_operationOk = true;
    m_cancel = false;
    SetSerialLog(LoadMessage(5556));
    // Only an answer to this command tells a refusal.
    m_lastReplyFrame.clear();
    // A command that never left (the detector not proven) was taken by no detector; one that
    // left once may have been, whatever became of a send after it.
    bool left = false;
    const LinkStatus written =
        exchange(LinkStatus::WritePending, write, {}, [&left] { left = true; });
    const bool taken = written == LinkStatus::Done;
    // An answer that came after the Cancel was dropped unread: the detector may have taken it.
    const bool mayHaveTaken = taken || (left && written == LinkStatus::Canceled && m_replyReceived);
    ConfirmEnd confirmed = ConfirmEnd::Failed;
    if (taken) {
        m_context.ConfirmAcknowledged = false;
        const qint32 delay = m_commDelay;
        confirmed = confirmLoop(
            confirm, LinkStatus::WritePending, [this, delay] { return waitTicks(delay, true); },
            [this] { return m_context.ConfirmAcknowledged; });
    }
    // A detector that took the command may have cleared its logs however the confirms went
    // unanswered, were canceled or stayed busy, or the line ended: not known, rather than failed.
    if (confirmed == ConfirmEnd::Confirmed)
        m_clearEnd = ClearEnd::Cleared;
    else if (mayHaveTaken && !Connected())
        m_clearEnd = ClearEnd::ConnectionEnded;
    else if (!mayHaveTaken && RefusesCommand(m_lastReplyFrame, MakeFrame(write)))
        m_clearEnd = ClearEnd::Refused;
    else if (mayHaveTaken && m_cancel)
        m_clearEnd = ClearEnd::Canceled;
    else if (left && !m_replyReceived)
        m_clearEnd = ClearEnd::Unanswered;
    else if (confirmed == ConfirmEnd::PastLimit)
        m_clearEnd = ClearEnd::NotConfirmed;
    else
        m_clearEnd = ClearEnd::Failed;
    static constexpr std::pair<ClearEnd, int> kLogLines[] = {
        {ClearEnd::Cleared, 5557},     {ClearEnd::Refused, 30374},
        {ClearEnd::Unanswered, 30372}, {ClearEnd::ConnectionEnded, 30376},
        {ClearEnd::Canceled, 30362},   {ClearEnd::NotConfirmed, 30364},
        {ClearEnd::Failed, 5558},
    };
    for (const auto &[end, message] : kLogLines)
        if (end == m_clearEnd)
            SetSerialLog(LoadMessage(message));
    return m_clearEnd == ClearEnd::Cleared;
}

bool uclPvif::BodyDataClear() {
    return clearSequence(QStringLiteral("XC,W,"), QStringLiteral("XC,C,"));
}

bool uclPvif::PowerDataClear() {
    return clearSequence(QStringLiteral("XY,W,"), QStringLiteral("XY,C,"));
}

bool uclPvif::DefaultInstrument() {
    m_operationOk = true;
    m_cancel = false;
    bool done = exchange(LinkStatus::WritePending, QStringLiteral("UX,W,")) == LinkStatus::Done;
    if (done) {
        m_context.ConfirmAcknowledged = false;
        done = confirmLoop(
                   QStringLiteral("UX,C,"), LinkStatus::ReadPending,
                   [this] {
                       const qint64 start = Date::now().totalSeconds();
                       return waitOrCancel([start] {
                           return Date::now().totalSeconds() - start >= kDefaultConfirmSeconds;
                       });
                   },
                   [this] { return m_context.ConfirmAcknowledged; }) == ConfirmEnd::Confirmed;
    }
    SetSerialLog(done ? QStringLiteral("--- Default Setting Finished---.")
                      : QStringLiteral("--- Default Setting Failed---."));
    return done;
}

bool uclPvif::BodyPowerOff() {
    // A stop of what ran before (a canceled download) does not stop the power-off that
    // follows it, nor make its answer read as refused.
    m_cancel = false;
    SetSerialLog(LoadMessage(5506));
    m_powerOffSent = false;
    exchange(LinkStatus::WritePending, QStringLiteral("RO,W,"), {},
             [this] { m_powerOffSent = true; });
    const bool accepted = m_powerOffSent && m_status == LinkStatus::Done;
    // A detector that did not take the command may still be on: its port stays open.
    if (accepted) {
        m_serial->setOpen(false);
        m_infrared->setOpen(false);
    }
    // Time for the detector to switch off, also one whose answer was lost.
    waitTicks(kPowerOffTicks);
    m_context.LinkState = LinkStateCode::NoLink;
    setStatus(LinkStatus::Reset);
    if (!accepted) {
        pollLineAgain();
        SetSerialLog(LoadMessage(m_powerOffSent ? 30326 : 30378));
        return false;
    }
    if (!m_serialComm)
        m_infrared->setOpen(true);
    SetSerialLog(LoadMessage(5507));
    return true;
}

} // namespace tq
