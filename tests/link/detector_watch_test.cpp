// The watch of a detector left connected: its serial number is read while nothing else talks
// to it; reads that go unanswered or another detector in its place end the connection, and
// only connect polls that go unanswered tell that it left.
#include "core/messages.h"
#include "link_fixture.h"

#include <QElapsedTimer>

#include <gmock/gmock.h>

namespace tq::test {
namespace {

const QString kWatched = QStringLiteral("6200A1234567");
const QByteArray kSerialRead = MakeFrame(QStringLiteral("IN,R,"));

// Ticks between the end of one exchange and the next read.
constexpr int kWatchTicks = 10;

class DetectorWatch : public LinkFixture {
protected:
    QSignalSpy disconnected{&link, &uclPvif::Disconnected};
    QSignalSpy lost{&link, &uclPvif::WatchLost};
    QSignalSpy answered{&link, &uclPvif::WatchedDetectorAnswered};
    QSignalSpy alarms{&link, &uclPvif::AlarmMessage};

    // Ticks until the watch's read is sent; false when it was not within the watch's time.
    bool tickUntilRead() {
        for (int tick = 0; tick < kWatchTicks; ++tick) {
            uclPvifProbe::tick(link);
            if (serial->written.contains(kSerialRead))
                return tick == kWatchTicks - 1;
        }
        return false;
    }
};

struct WatchCase {
    const char *name;
    const char *answer;                   // what the detector answers the read, nullptr for nothing
    bool connected;                       // afterwards
    int disconnected;                     // another detector
    int lost;                             // the reads went unanswered
    const char *watched = "6200A1234567"; // empty: the run could not read it
};

// Either way the line is polled again as when it came up; no read tells "No Response".
TEST_F(DetectorWatch, UnansweredReadsOrAnotherDetectorEndTheConnection) {
    const WatchCase cases[] = {
        {"the same detector", "IN,R,6200A1234567", true, 0, 0},
        {"silent", nullptr, false, 0, 1},
        {"refusing the read", "IN,R,\x15", false, 0, 1},
        {"another detector", "IN,R,6200B7654321", false, 1, 0},
        // A serial number never read tells no detector from another: only silence counts.
        {"any detector for an unknown one", "IN,R,6200B7654321", true, 0, 0, ""},
        {"silent for an unknown one", nullptr, false, 0, 1, ""},
    };
    for (const WatchCase &c : cases) {
        SCOPED_TRACE(c.name);
        disconnected.clear();
        lost.clear();
        answered.clear();
        alarms.clear();
        instrument.setSerialNo(QStringLiteral("SHOWN"));
        ASSERT_NO_FATAL_FAILURE(connectDetector());
        link.setWatchedSerialNo(QString::fromLatin1(c.watched));
        ASSERT_TRUE(tickUntilRead());
        // Replies come as often as the link asks again; then time runs out for them.
        for (int tick = 0; tick < 60 && link.Connected(); ++tick) {
            if (c.answer && serial->written.endsWith(kSerialRead)) {
                serial->written.clear();
                serial->receive(MakeFrame(QString::fromLatin1(c.answer)));
            }
            uclPvifProbe::tick(link);
            if (link.Status() == LinkStatus::Done && c.connected)
                break;
        }
        EXPECT_EQ(link.Connected(), c.connected);
        EXPECT_EQ(uclPvifProbe::linkState(link),
                  c.connected ? LinkStateCode::Connected : LinkStateCode::Polling);
        EXPECT_EQ(disconnected.count(), c.disconnected);
        EXPECT_EQ(lost.count(), c.lost);
        // Only a detector that is the one watched is told as having answered.
        EXPECT_EQ(!answered.isEmpty(), c.connected);
        EXPECT_EQ(alarms.count(), 0);
        // The instrument the link fills for its commands keeps what it held.
        EXPECT_EQ(instrument.SerialNo(), QStringLiteral("SHOWN"));
        link.setWatchedSerialNo(std::nullopt);
        serial->setLines(0);
    }
}

// After the watch lost its reads, the detector that answers a poll connects again without
// a word; polls that go unanswered say "No Response" once, and a line kept polled is
// polled on for the next detector.
TEST_F(DetectorWatch, OnlyUnansweredPollsSayNoResponse) {
    const QByteArray poll = MakeFrame(QStringLiteral("RC,R,"));
    struct PollCase {
        const char *name;
        bool answered;
        bool keepPolling;
    } const cases[] = {{"answered", true, false},
                       {"unanswered", false, false},
                       {"unanswered on a line kept polled", false, true}};
    for (const PollCase &c : cases) {
        SCOPED_TRACE(c.name);
        alarms.clear();
        QSignalSpy connections(&link, &uclPvif::OnConnect);
        ASSERT_NO_FATAL_FAILURE(connectDetector());
        link.setKeepPolling(c.keepPolling);
        link.setWatchedSerialNo(kWatched);
        for (int tick = 0; tick < 100 && link.Connected(); ++tick)
            uclPvifProbe::tick(link);
        ASSERT_FALSE(link.Connected());
        serial->written.clear();
        for (int tick = 0; tick < 100 && !link.Connected() && alarms.isEmpty(); ++tick) {
            uclPvifProbe::tick(link);
            if (c.answered && serial->written.endsWith(poll))
                serial->receive(MakeFrame(QStringLiteral("RC,R,TQ-6200")));
        }
        EXPECT_TRUE(serial->written.contains(poll)) << "not polled";
        EXPECT_EQ(link.Connected(), c.answered);
        EXPECT_EQ(connections.count(), c.answered ? 2 : 1);
        ASSERT_EQ(alarms.count(), c.answered ? 0 : 1);
        if (!c.answered) {
            EXPECT_EQ(alarms.at(0).at(0).toString(), LoadMessage(5405));
            EXPECT_EQ(uclPvifProbe::pollingQuietly(link), c.keepPolling);
        }
        link.setWatchedSerialNo(std::nullopt);
        link.setKeepPolling(false);
        link.DisConnect();
        serial->setLines(0);
    }
}

// A detector switched off is noticed within seconds: a read every second of quiet, each
// waiting two seconds at most and sent once again.
TEST_F(DetectorWatch, ASilentDetectorIsNoticedWithinSeconds) {
    link.setLinkSettings({dir.path(), 3, 3, 0});
    ASSERT_NO_FATAL_FAILURE(connectDetector());
    link.setWatchedSerialNo(kWatched);
    int ticks = 0;
    while (link.Connected() && ticks < 300) {
        uclPvifProbe::tick(link);
        ++ticks;
    }
    EXPECT_FALSE(link.Connected());
    EXPECT_LE(ticks, kWatchTicks + 2 * 21 + 1) << "noticed after " << ticks << " ticks";
    EXPECT_EQ(serial->written.count(kSerialRead), 2);
}

// An idle watch leaves the serial log alone: its first read is written, the same answer
// again is not, and the read that went unanswered is.
TEST_F(DetectorWatch, AnIdleWatchWritesItsFirstReadAndItsEnd) {
    ASSERT_NO_FATAL_FAILURE(connectDetector());
    link.setWatchedSerialNo(kWatched);
    const QString sent = LoadMessage(5552, {ShowControlChars(kSerialRead)});
    for (int read = 0; read < 5; ++read) {
        ASSERT_TRUE(tickUntilRead());
        serial->written.clear();
        serial->receive(MakeFrame(QStringLiteral("IN,R,6200A1234567")));
        uclPvifProbe::tick(link);
        ASSERT_TRUE(link.Connected());
    }
    EXPECT_EQ(serialLog().count(sent), 1);
    EXPECT_EQ(serialLog().count(QStringLiteral("IN,R,6200A1234567")), 1);
    for (int tick = 0; tick < 100 && link.Connected(); ++tick)
        uclPvifProbe::tick(link);
    ASSERT_FALSE(link.Connected());
    EXPECT_EQ(serialLog().count(sent), 2);
}

// After "No Response" a line kept polled is polled on, every few seconds and without a line
// in the serial log, and the detector that answers connects; a line not kept polled is left.
TEST_F(DetectorWatch, ALineKeptPolledIsPolledOnQuietly) {
    const QByteArray poll = MakeFrame(QStringLiteral("RC,R,"));
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept polled" : "not kept polled");
        alarms.clear();
        link.setKeepPolling(keep);
        serial->open = true;
        serial->setLines(ModemLine::Cts);
        uclPvifProbe::tick(link, 40);
        ASSERT_EQ(alarms.count(), 1);
        const qsizetype logged = serialLog().size();
        serial->written.clear();
        uclPvifProbe::tick(link, 100);
        EXPECT_EQ(alarms.count(), 1);
        EXPECT_EQ(serialLog().size(), logged);
        if (!keep) {
            EXPECT_TRUE(serial->written.isEmpty());
            EXPECT_EQ(uclPvifProbe::linkState(link), LinkStateCode::NoLink);
            continue;
        }
        EXPECT_GE(serial->written.count(poll), 3);
        EXPECT_LE(serial->written.count(poll), 4);
        for (int tick = 0; tick < 40 && !serial->written.endsWith(poll); ++tick)
            uclPvifProbe::tick(link);
        serial->receive(MakeFrame(QStringLiteral("RC,R,TQ-6200")));
        EXPECT_TRUE(link.Connected());
        EXPECT_TRUE(serialLog().mid(logged).contains(LoadMessage(5552, {ShowControlChars(poll)})));
        link.DisConnect();
        serial->setLines(0);
    }
}

// Only while nothing else talks to the detector, and only a detector asked for.
TEST_F(DetectorWatch, ReadsOnlyWhenTheLinkIsIdleAndAsked) {
    ASSERT_NO_FATAL_FAILURE(connectDetector());
    uclPvifProbe::tick(link, 3 * kWatchTicks);
    EXPECT_TRUE(serial->written.isEmpty()) << "read without being asked";
    link.setWatchedSerialNo(kWatched);
    start(LinkStatus::ReadPending, QStringLiteral("XZ,R,"));
    serial->written.clear();
    // An exchange waiting for its reply is never interleaved with a read.
    uclPvifProbe::tick(link, 5);
    serial->receive(MakeFrame(QStringLiteral("XZ,R,USER")));
    ASSERT_EQ(link.Status(), LinkStatus::Done);
    EXPECT_TRUE(tickUntilRead()) << "the read is due two seconds after the exchange ended";
}

// An exchange asked for while a read is out goes once the read has ended: the read's reply
// is never taken for its own.
TEST_F(DetectorWatch, AnExchangeWaitsForTheReadOut) {
    ASSERT_NO_FATAL_FAILURE(connectDetector());
    link.setWatchedSerialNo(kWatched);
    ASSERT_TRUE(tickUntilRead());
    serial->written.clear();
    // The detector answers every read, a little later.
    serial->onWrite = [this](const QByteArray &frame) {
        if (frame == kSerialRead)
            serial->reply(MakeFrame(QStringLiteral("IN,R,6200A1234567")));
    };
    serial->reply(MakeFrame(QStringLiteral("IN,R,6200A1234567")));
    uclPvifProbe::fastTicks(link);
    link.setTimerEnabled(true);
    EXPECT_EQ(uclPvifProbe::readSerialNo(link), std::optional<QString>(kWatched));
    EXPECT_EQ(serial->written, QByteArrayList{kSerialRead});
    EXPECT_TRUE(link.Connected());
}

} // namespace
} // namespace tq::test
