/*
 * Tests for the uclPvif link transport, run against the fake serial and infrared ports that
 * LinkFixture supplies. Each test sets the port state (open, modem lines, Retry, Cancel). It then
 * advances the link with the probe's ticks or feeds bytes through receive, and checks the frames
 * written, the link status, the emitted signals and the serial log text. Parameterized suites
 * cover connect polling, how arriving bytes are cut into frames, rejected replies, reply time-outs
 * and line errors. Every expectation rests on the frame layout MakeFrame builds: STX, a
 * four-character field, the text, a terminator byte, two checksum characters and EOT or ETB.
 */
#include "core/errors.h"
#include "link_fixture.h"

#include <QDir>
#include <QRegularExpression>

#include <gmock/gmock.h>

namespace tq::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Breaks a frame's checksum by changing the byte just before the final terminator, which is the
// second checksum character. Any character other than '0' becomes '0', and '0' becomes '1', so the
// result always differs from the original. For the frame "...\x03FB\x04", the 'B' becomes '0'. The
// frame must be at least two bytes long.
QByteArray withBadChecksum(QByteArray frame) {
    frame[frame.size() - 2] = frame[frame.size() - 2] == '0' ? '1' : '0';
    return frame;
}

class LinkTransport : public LinkFixture {};

// Sent and received bytes are logged one line each, as hh:mm:ss, W or R, then the frame with
// control bytes spelled as [STX], [ETX] and [EOT], ending in a carriage return. The first tick
// sends the connect poll, and the same bytes are then fed back as the reply.
TEST_F(LinkTransport, FramesGoToTheSerialLogInVisibleForm) {
    serial->open = true;
    serial->setLines(ModemLine::Cts);
    uclPvifProbe::tick(link);
    // The literal is split because "\x02" followed by "0001" would read as one longer hex escape.
    // Likewise, "\x03" followed by "FB" would swallow the checksum characters.
    serial->receive(QByteArray("\x02"
                               "0001RC,R,\x03"
                               "FB\x04"));
    const QString log = serialLog();
    // MultilineOption lets ^ and $ anchor at each log line rather than at the whole log, so the
    // written and read lines are each matched on their own.
    const QRegularExpression sent(R"(^\d\d:\d\d:\d\d W : \[STX\]0001RC,R,\[ETX\]FB\[EOT\]\r$)",
                                  QRegularExpression::MultilineOption);
    const QRegularExpression received(R"(^\d\d:\d\d:\d\d R : \[STX\]0001RC,R,\[ETX\]FB\[EOT\]\r$)",
                                      QRegularExpression::MultilineOption);
    EXPECT_TRUE(sent.match(log).hasMatch()) << log.toStdString();
    EXPECT_TRUE(received.match(log).hasMatch()) << log.toStdString();
}

// Also while a Cancel stands: a connect poll belongs to no run.
TEST_F(LinkTransport, ConnectPollAnsweredByTheModelConnects) {
    QSignalSpy connected(&link, &uclPvif::OnConnect);
    // Cancel is raised before the port opens, to show that it does not hold back the connect poll
    // or the OnConnect signal.
    link.setCancel(true);
    serial->open = true;
    // DSR alone is enough to start connect polling, just as CTS alone is in the test above.
    serial->setLines(ModemLine::Dsr);
    EXPECT_EQ(uclPvifProbe::linkState(link), LinkStateCode::Polling);
    uclPvifProbe::tick(link);
    ASSERT_THAT(serial->written, ElementsAre(MakeFrame(QStringLiteral("RC,R,"))));
    EXPECT_EQ(link.Status(), LinkStatus::ReadPending);
    serial->receive(MakeFrame(QStringLiteral("RC,R,TQ-6200")));
    EXPECT_TRUE(link.Connected());
    EXPECT_EQ(link.Status(), LinkStatus::Done);
    EXPECT_EQ(connected.count(), 1);
}

// One connect-polling scenario. The link's Retry setting caps how many polls go out before the
// alarm.
struct PollCase {
    qint16 retry;
    int ticks;                  // ticks run
    int polls;                  // connect polls sent
    QList<qint16> connectRetry; // ConnectRetry arguments
    bool alarm;                 // AlarmMessage raised
};

// Parameterized by PollCase. Ticks run from 1 to ticks, and the tick on which each poll is written
// is recorded.
class ConnectPolling : public LinkFixture, public ::testing::WithParamInterface<PollCase> {};

TEST_P(ConnectPolling, PollsTwelveTicksApartThenGivesUp) {
    const PollCase &c = GetParam();
    link.setRetry(c.retry);
    QSignalSpy retries(&link, &uclPvif::ConnectRetry);
    QSignalSpy alarms(&link, &uclPvif::AlarmMessage);
    serial->open = true;
    serial->setLines(ModemLine::Cts);
    QList<int> pollTicks;
    for (int t = 1; t <= c.ticks; ++t) {
        // A tick counts as a poll tick whenever it grows the written list, whatever number of
        // frames it wrote.
        const auto before = serial->written.size();
        uclPvifProbe::tick(link);
        if (serial->written.size() > before)
            pollTicks << t;
    }
    ASSERT_EQ(pollTicks.size(), c.polls);
    for (int i = 0; i < pollTicks.size(); ++i)
        EXPECT_EQ(pollTicks[i], 1 + 12 * i);
    QList<qint16> retryArgs;
    // Collects the first argument of each ConnectRetry emission, in order.
    for (const auto &args : retries)
        retryArgs << args.at(0).value<qint16>();
    EXPECT_EQ(retryArgs, c.connectRetry);
    ASSERT_EQ(alarms.count(), c.alarm ? 1 : 0);
    if (c.alarm) {
        EXPECT_THAT(alarms.at(0).at(0).toString().toStdString(), HasSubstr("No Response"));
        EXPECT_EQ(uclPvifProbe::linkState(link), LinkStateCode::NoLink);
    }
}

// With Retry 3, polls go out at ticks 1, 13 and 25. Tick 37 is the next poll slot, so 37 ticks
// raise the alarm and 36 do not. With Retry 10, the polls end at 1 + 12*9 = 109, and tick 121 = 1
// + 12*10 raises the alarm.
INSTANTIATE_TEST_SUITE_P(Cases, ConnectPolling,
                         ::testing::Values(
                             // Three polls, the alarm on the next poll tick, no ConnectRetry.
                             PollCase{3, 37, 3, {}, true}, PollCase{3, 36, 3, {}, false},
                             // ConnectRetry at the fifth and tenth poll.
                             PollCase{10, 121, 10, {1, 2}, true}));

// One receive scenario for a pending "XZ,R," read. Each element of events is handed to a single
// receive call, so a frame can be split across calls or several frames can share one.
struct FrameLoopCase {
    const char *name;
    std::vector<QByteArray> events;
    bool canceled;
    LinkStatus status;
    QByteArrayList sentAfterCommand; // "cmd" stands for the command frame, "ack" for its ACK
    QString userId;                  // what the reply stored ("" for nothing)
    QString serialNo;
};

// Builds a reply frame from Latin-1 text. EOT ends a complete reply, while ETB marks a frame that
// more frames follow.
QByteArray frame(const char *text, char terminator = Ctrl::EOT) {
    return MakeFrame(QString::fromLatin1(text), terminator);
}

class FrameLoop : public LinkFixture, public ::testing::WithParamInterface<FrameLoopCase> {};

// start() sends the command and returns its frame. Cancel is set only after the command went out,
// so it acts on the replies alone.
TEST_P(FrameLoop, CutsFramesAsTheyArrive) {
    const FrameLoopCase &c = GetParam();
    connectDetector();
    const QByteArray command = start(LinkStatus::ReadPending, QStringLiteral("XZ,R,"));
    link.setCancel(c.canceled);
    for (const QByteArray &bytes : c.events)
        serial->receive(bytes);
    EXPECT_EQ(link.Status(), c.status);
    QByteArrayList expected{command};
    for (const QByteArray &sent : c.sentAfterCommand)
        expected << (sent == "cmd" ? command : sent == "ack" ? MakeAckFrame(command) : sent);
    EXPECT_EQ(serial->written, expected);
    // The instrument's UserID holds 16 dashes and its SerialNo holds 20 until a reply stores text.
    // An empty expected value therefore means the field was never written.
    EXPECT_EQ(instrument.UserID().trimmed(), c.userId.isEmpty() ? QString(16, '-') : c.userId);
    EXPECT_EQ(instrument.SerialNo().trimmed(),
              c.serialNo.isEmpty() ? QString(20, '-') : c.serialNo);
}

// Built when used: frames are not made during static initialization.
QByteArray userFrame() {
    // The XZ read reply that carries USER1. It is used whole or cut into pieces by the cases
    // below.
    return frame("XZ,R,USER1");
}

// Some traces: two frames in one event are both parsed, and USER1 overwrites USER0. An ETB frame
// stores USER1 and is ACKed, the IN frame behind it is dropped, and the link keeps waiting.
// userFrame().left(9) is STX plus "0001XZ,R", so the frame completes only with the second event. A
// CR arriving before any terminator makes the link send the command again at once, with nothing
// stored.
INSTANTIATE_TEST_SUITE_P(Cases, FrameLoop,
                         ::testing::Values(FrameLoopCase{"TwoFramesInOneEventBothParsed",
                                                         {frame("XZ,R,USER0") + userFrame()},
                                                         false,
                                                         LinkStatus::Done,
                                                         {},
                                                         "USER1",
                                                         ""},
                                           // A late answer to another command: dropped, the
                                           // exchange still waits for its own.
                                           FrameLoopCase{"AnotherCommandsReplyCompletesNothing",
                                                         {frame("IN,R,SER9")},
                                                         false,
                                                         LinkStatus::ReadPending,
                                                         {},
                                                         "",
                                                         ""},
                                           FrameLoopCase{"AnotherCommandsReplyBeforeItsOwn",
                                                         {frame("IN,R,SER9") + userFrame()},
                                                         false,
                                                         LinkStatus::Done,
                                                         {},
                                                         "USER1",
                                                         ""},
                                           FrameLoopCase{"EtbFrameAcknowledgedAndTheRestDropped",
                                                         {frame("XZ,R,USER1", Ctrl::ETB) +
                                                          frame("IN,R,SER9")},
                                                         false,
                                                         LinkStatus::ReadPending,
                                                         {"ack"},
                                                         "USER1",
                                                         ""},
                                           FrameLoopCase{"FrameSplitOverTwoEventsParsedOnce",
                                                         {userFrame().left(9), userFrame().mid(9)},
                                                         false,
                                                         LinkStatus::Done,
                                                         {},
                                                         "USER1",
                                                         ""},
                                           FrameLoopCase{"CrBeforeTerminatorAsksAgainAtOnce",
                                                         {QByteArray("\x02"
                                                                     "0001XZ,R,US\rER")},
                                                         false,
                                                         LinkStatus::ReadPending,
                                                         {"cmd"},
                                                         "",
                                                         ""},
                                           FrameLoopCase{"DataWhileCanceledEndsTheExchange",
                                                         {userFrame()},
                                                         true,
                                                         LinkStatus::Canceled,
                                                         {},
                                                         "",
                                                         ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// Cancel comes between two pieces of one frame: 8 bytes, then 3 more. The second piece ends the
// exchange and also empties the receive buffer that held the unfinished frame.
TEST_F(LinkTransport, DataWhileCanceledEmptiesTheBuffer) {
    connectDetector();
    start(LinkStatus::ReadPending, QStringLiteral("XZ,R,"));
    serial->receive(userFrame().left(8));
    link.setCancel(true);
    serial->receive(userFrame().mid(8, 3));
    EXPECT_EQ(link.Status(), LinkStatus::Canceled);
    EXPECT_TRUE(uclPvifProbe::receiveBuffer(link).isEmpty());
}

// With Retry 1, the first truncated reply (STX, "0001XZ", CR) re-sends the command once. The
// second truncated reply exhausts the retries, so the exchange fails with no further write and an
// emptied buffer.
TEST_F(LinkTransport, IncompleteReplyWithRetriesUsedUpFailsAndDropsTheText) {
    link.setRetry(1);
    connectDetector();
    start(LinkStatus::ReadPending, QStringLiteral("XZ,R,"));
    serial->receive("\x02"
                    "0001XZ\r");
    ASSERT_EQ(serial->written.size(), 2); // asked again once
    serial->receive("\x02"
                    "0001XZ\r");
    EXPECT_EQ(link.Status(), LinkStatus::Failed);
    EXPECT_EQ(serial->written.size(), 2);
    EXPECT_TRUE(uclPvifProbe::receiveBuffer(link).isEmpty());
}

// A write that may be repeated is not asked again bare: it fails at once, and goes again as a
// new request, the detector proven first.
TEST_F(LinkTransport, IncompleteReplyToAWriteFailsForANewRequest) {
    link.setRetry(1);
    connectDetector();
    // Same truncated reply as in the test above, but for a write. It fails at once, and the
    // written list holds only the original command.
    start(LinkStatus::WritePending, QStringLiteral("XZ,W,USER1"));
    serial->receive("\x02"
                    "0001XZ\r");
    EXPECT_EQ(link.Status(), LinkStatus::Failed);
    EXPECT_EQ(serial->written.size(), 1);
    EXPECT_TRUE(uclPvifProbe::receiveBuffer(link).isEmpty());
}

// One kind of rejected reply. It names the pending status and command, the reply fed back
// repeatedly, and what each rejection sends.
struct RejectCase {
    const char *name;
    LinkStatus status;
    const char *command;
    QByteArray reply;
    QByteArray again; // what a rejection sends; empty: nothing
};

class RejectedReply : public LinkFixture, public ::testing::WithParamInterface<RejectCase> {};

// Each of the first Retry() rejections must leave the exchange pending, and one more rejection
// fails it.
TEST_P(RejectedReply, IsRequestedAgainUntilTheRetriesAreUsedUp) {
    const RejectCase &c = GetParam();
    connectDetector();
    const QByteArray command = start(c.status, QString::fromLatin1(c.command));
    // "cmd" stands for the command frame itself, and an empty again means a rejection sends
    // nothing.
    const QByteArray again = c.again == "cmd" ? command : c.again;
    for (int attempt = 0; attempt < link.Retry(); ++attempt) {
        serial->receive(c.reply);
        EXPECT_EQ(link.Status(), c.status);
    }
    serial->receive(c.reply);
    EXPECT_EQ(link.Status(), LinkStatus::Failed);
    QByteArrayList expected{command};
    // Exactly two re-sends are expected, which ties the loop above to a Retry of 2.
    if (!again.isEmpty())
        expected << again << again;
    EXPECT_EQ(serial->written, expected);
}

// A bad checksum on a plain read re-sends the read. In a multi-frame read, a bad checksum sends a
// NAK frame built from the command frame. A data-clear write answered with an ASCII NAK byte in
// its text fails without ever being sent a second time.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedReply,
    ::testing::Values(RejectCase{"WrongChecksumReSendsTheRead", LinkStatus::ReadPending, "XZ,R,",
                                 withBadChecksum(frame("XZ,R,USER1")), "cmd"},
                      RejectCase{"WrongChecksumInAMultiFrameReadIsNegativelyAcknowledged",
                                 LinkStatus::MultiFramePending, "EF,R,",
                                 withBadChecksum(frame("EF,R,0,1,0,FF", Ctrl::ETB)),
                                 MakeNakFrame(MakeFrame(QStringLiteral("EF,R,")))},
                      RejectCase{"RejectedDataClearIsNeverSentTwice", LinkStatus::WritePending,
                                 "XC,W,", frame("XC,W,\x15"), ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A reply with a bad checksum leaves UserID at its 16 dashes, so nothing is stored before the
// checksum is checked.
TEST_F(LinkTransport, RejectedReplyStoresNothing) {
    connectDetector();
    start(LinkStatus::ReadPending, QStringLiteral("XZ,R,"));
    serial->receive(withBadChecksum(frame("XZ,R,USER1")));
    EXPECT_EQ(instrument.UserID(), QString(16, '-'));
}

struct TimeoutCase {
    const char *name;
    LinkStatus status;
    const char *command;
    int sends; // frames written in all
    int ticks; // ticks until the exchange failed
};

class ReplyTimeout : public LinkFixture, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(ReplyTimeout, ReSendsThenFails) {
    const TimeoutCase &c = GetParam();
    connectDetector();
    ASSERT_TRUE(link.ReplyReceived()) << "the detector answered the connect poll";
    start(c.status, QString::fromLatin1(c.command));
    int ticks = 0;
    // The 200-tick cap ends the loop even if the status never leaves the pending value, so a
    // failing case stops instead of spinning.
    while (link.Status() == c.status && ticks < 200) {
        uclPvifProbe::tick(link);
        ++ticks;
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(link.Status(), LinkStatus::Failed);
    EXPECT_EQ(serial->written.size(), c.sends);
    // ReplyReceived, true after the connect poll's answer, is cleared once the exchange fails by
    // time-out.
    EXPECT_FALSE(link.ReplyReceived());
}

// In ReadIsReSent, 3 tries of 11 ticks give 33 ticks and 3 frames written, the original plus two
// re-sends. For the never-re-sent writes, 11 ticks for the time-out plus one tick for each of the
// 2 retries give 13 ticks with a single frame written.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyTimeout,
    ::testing::Values(
        // Timeout 1 s = 10 ticks, Retry 2: 11 ticks per try, then one more tick fails.
        TimeoutCase{"ReadIsReSent", LinkStatus::ReadPending, "XZ,R,", 3, 33},
        // A write that may be repeated fails at its first time-out: it goes again only as a
        // new request, the detector proven first.
        TimeoutCase{"PowerDataClearFailsForANewRequest", LinkStatus::WritePending, "XY,W,", 1, 11},
        // Never re-sent: one time-out, then one tick per retry.
        TimeoutCase{"DataClearIsNeverReSent", LinkStatus::WritePending, "XC,W,", 1, 13},
        TimeoutCase{"ZeroCalibrationIsNeverReSent", LinkStatus::WritePending, "SZ,W,1", 1, 13}),
    [](const auto &info) { return std::string(info.param.name); });

// The link's own stop: the person's Cancel stays down.
TEST_F(LinkTransport, BlockTimeoutStopsAndFlagsBinaryRetry) {
    connectDetector();
    start(LinkStatus::BlockPending, QStringLiteral("EP,R,0000"));
    // 11 ticks are one 10-tick time-out plus the tick that acts on it.
    uclPvifProbe::tick(link, 11);
    EXPECT_TRUE(link.BinaryRetry());
    EXPECT_FALSE(link.Cancel());
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("= timeout ="));
}

TEST_F(LinkTransport, PulledCableFailsThePendingExchange) {
    connectDetector();
    QSignalSpy disconnected(&link, &uclPvif::Disconnected);
    start(LinkStatus::ReadPending, QStringLiteral("XZ,R,"));
    // Dropping both CTS and DSR fails the pending read, clears Connected and emits Disconnected
    // exactly once.
    serial->setLines(0);
    EXPECT_EQ(link.Status(), LinkStatus::Failed);
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(disconnected.count(), 1);
}

TEST_F(LinkTransport, ExchangeWhileNotConnectedFailsAtOnce) {
    // The link was never connected, so the exchange fails at once without writing a byte.
    EXPECT_FALSE(link.GetRomNo(&instrument));
    EXPECT_EQ(link.Status(), LinkStatus::Failed);
    EXPECT_TRUE(serial->written.isEmpty());
}

// One line event. It names the event, whether it arrives during connect polling or on a connected
// link, the status it leaves, and the log text it must produce.
struct LineErrorCase {
    const char *name;
    CommEvent code;
    bool polling; // the event comes while connect polling
    LinkStatus status;
    const char *logged; // "" for no line
};

class LineError : public LinkFixture, public ::testing::WithParamInterface<LineErrorCase> {};

TEST_P(LineError, IsLoggedAndSetsTheStatus) {
    const LineErrorCase &c = GetParam();
    if (c.polling) {
        serial->open = true;
        serial->setLines(ModemLine::Cts);
    } else {
        connectDetector();
    }
    // The status is set directly so that every case has a pending exchange for the event to fail
    // or leave alone.
    link.setStatus(LinkStatus::ReadPending);
    emit serial->commEvent(c.code);
    EXPECT_EQ(link.Status(), c.status);
    if (*c.logged)
        EXPECT_THAT(serialLog().toStdString(), HasSubstr(c.logged));
    else
        EXPECT_FALSE(serialLog().contains("Over Flow"));
}

// A break is logged but leaves the read pending, while parity, send overflow and device-control
// errors fail it. A send overflow during connect polling is neither logged nor acted on.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineError,
    ::testing::Values(LineErrorCase{"Break", CommEvent::Break, false, LinkStatus::ReadPending,
                                    "Break Signal Found. Date = "},
                      LineErrorCase{"Parity", CommEvent::Parity, false, LinkStatus::Failed,
                                    "Parity Error. Date = "},
                      // Never reported as done.
                      LineErrorCase{"SendOverflow", CommEvent::SendOverflow, false,
                                    LinkStatus::Failed, "Send Buffer Over Flow. Date = "},
                      LineErrorCase{"DeviceControl", CommEvent::DeviceControl, false,
                                    LinkStatus::Failed, "Device Control Memory Error. Date = "},
                      LineErrorCase{"SendOverflowWhilePollingIgnored", CommEvent::SendOverflow,
                                    true, LinkStatus::ReadPending, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LinkTransport, SerialLogThatCannotBeWrittenStopsNothing) {
    // A directory created at the log file's path makes the log unwritable. The exchange must still
    // complete, and SetSerialLog must report false for that folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SerialLog.log")));
    connectDetector();
    start(LinkStatus::ReadPending, QStringLiteral("XZ,R,"));
    serial->receive(userFrame());
    EXPECT_EQ(link.Status(), LinkStatus::Done);
    EXPECT_FALSE(SetSerialLog(dir.path(), QStringLiteral("x")));
}

// Density ticks alternate between sending DN,R, and, when no reply has come, logging a time-out
// and returning to Idle. The third tick therefore brings the write count to 2.
TEST_F(LinkTransport, ReadingPollAlternatesWithTimeOutLines) {
    connectDetector();
    uclPvifProbe::densityTick(link);
    EXPECT_EQ(serial->written, QByteArrayList{MakeFrame(QStringLiteral("DN,R,"))});
    EXPECT_EQ(link.Status(), LinkStatus::ReadPending);
    uclPvifProbe::densityTick(link);
    EXPECT_EQ(link.Status(), LinkStatus::Idle);
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("Current reading download time out"));
    uclPvifProbe::densityTick(link);
    EXPECT_EQ(serial->written.size(), 2);
}

// Switching the reading poll off after its reply is available still lets that reply complete the
// exchange. Densty is emitted once, with 1.5 as its first value.
TEST_F(LinkTransport, ReadingPollSwitchedOffWaitsForThePendingReply) {
    connectDetector();
    link.setRunDensty(true);
    uclPvifProbe::densityTick(link);
    ASSERT_EQ(link.Status(), LinkStatus::ReadPending);
    QSignalSpy readings(&link, &uclPvif::Densty);
    serial->reply(MakeFrame(QStringLiteral("DN,R,1.5,20.9,0,0,0")));
    link.setRunDensty(false);
    EXPECT_FALSE(link.RunDensty());
    EXPECT_EQ(link.Status(), LinkStatus::Done);
    ASSERT_EQ(readings.count(), 1);
    EXPECT_EQ(readings.at(0).at(0).toFloat(), 1.5f);
}

TEST_F(LinkTransport, InfraredArrivalStartsPollingAndSocketErrorFails) {
    infrared->isAvailable = true;
    infrared->open = true;
    QSignalSpy errors(&link, &uclPvif::IrDAError);
    // The infrared connect event alone starts polling and logs the connection. The poll that
    // follows goes to the infrared port, not the serial one.
    emit infrared->commEvent(CommEvent::InfraredConnect);
    EXPECT_EQ(uclPvifProbe::linkState(link), LinkStateCode::Polling);
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("TQ-6200 ...Conneted. Date = "));
    uclPvifProbe::tick(link);
    EXPECT_EQ(infrared->written, QByteArrayList{MakeFrame(QStringLiteral("RC,R,"))});
    EXPECT_TRUE(serial->written.isEmpty());
    // The port's error number is passed unchanged as the IrDAError argument and is logged after
    // the socket error text.
    infrared->error = 10054;
    emit infrared->commEvent(CommEvent::InfraredSocketError);
    EXPECT_EQ(link.Status(), LinkStatus::Failed);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).value<qint16>(), 10054);
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("Soket Error["));
}

// Any other event of the infrared port is a line error: logged with its event number and
// the port's error number, and it fails the exchange.
TEST_F(LinkTransport, InfraredLineErrorIsLoggedWithItsNumbers) {
    infrared->isAvailable = true;
    infrared->open = true;
    link.setStatus(LinkStatus::ReadPending);
    // The port's error number 31 must appear in parentheses in the log line, after the event's
    // number in brackets.
    infrared->error = 31;
    emit infrared->commEvent(CommEvent::Parity);
    EXPECT_EQ(link.Status(), LinkStatus::Failed);
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("][1009] (31)"));
}

// On the infrared port, a 512-byte block arriving after Cancel still ends the exchange as
// Canceled, yet the block is stored exactly once.
TEST_F(LinkTransport, InfraredBlockIsStoredEvenWhenCanceled) {
    infrared->isAvailable = true;
    infrared->open = true;
    emit infrared->commEvent(CommEvent::InfraredConnect);
    uclPvifProbe::tick(link);
    infrared->receive(MakeFrame(QStringLiteral("RC,R,TQ-6200")));
    ASSERT_TRUE(link.Connected());
    start(LinkStatus::BlockPending, QStringLiteral("EP,R,0003"));
    link.setCancel(true);
    infrared->receive(QByteArray(512, 'x'));
    EXPECT_EQ(link.Status(), LinkStatus::Canceled);
    EXPECT_EQ(infrared->storedAt.size(), 1);
}

TEST_F(LinkTransport, PropertiesKeepTheirRanges) {
    // Timeout accepts 3 and throws TqError for 3277. FactCal accepts index 4 but throws for 5 and
    // for -1. A null instrument is ignored, and the current instrument stays set.
    link.setTimeout(3);
    EXPECT_EQ(link.Timeout(), 3);
    EXPECT_THROW(link.setTimeout(3277), TqError);
    link.setFactCal(4, 1.5f);
    EXPECT_EQ(link.FactCal(4), 1.5f);
    EXPECT_THROW(link.FactCal(5), TqError);
    EXPECT_THROW(link.setFactCal(-1, 0), TqError);
    link.setInstrument(nullptr);
    EXPECT_EQ(link.Instrument(), &instrument);
}

} // namespace
} // namespace tq::test
