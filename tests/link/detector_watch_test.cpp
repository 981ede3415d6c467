// The watch of a detector left connected: its serial number is read while nothing else talks
// to it, and its leaving or another detector in its place ends the connection.
#include "core/messages.h"
#include "link_fixture.h"

#include <QElapsedTimer>

#include <gmock/gmock.h>

namespace tq::test {
namespace {

const QString kWatched = QStringLiteral("6200A1234567");
const QByteArray kSerialRead = MakeFrame(QStringLiteral("IN,R,"));

// Ticks between the end of one exchange and the next read.
constexpr int kWatchTicks = 20;

class DetectorWatch : public LinkFixture {
protected:
    QSignalSpy disconnected{&link, &uclPvif::Disconnected};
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
    const char *answer; // what the detector answers the read, nullptr for nothing
    bool connected;     // afterwards
    LinkStateCode state;
    int disconnected;
    bool alarm;
};

TEST_F(DetectorWatch, ALeavingOrAnotherDetectorEndsTheConnection) {
    const WatchCase cases[] = {
        {"the same detector", "IN,R,6200A1234567", true, LinkStateCode::Connected, 0, false},
        {"silent", nullptr, false, LinkStateCode::NoLink, 1, true},
        {"refusing the read", "IN,R,\x15", false, LinkStateCode::NoLink, 1, true},
        // Polled as a new connection at once.
        {"another detector", "IN,R,6200B7654321", false, LinkStateCode::Polling, 1, false},
    };
    for (const WatchCase &c : cases) {
        SCOPED_TRACE(c.name);
        disconnected.clear();
        alarms.clear();
        instrument.setSerialNo(QStringLiteral("SHOWN"));
        ASSERT_NO_FATAL_FAILURE(connectDetector());
        link.setWatchedSerialNo(kWatched);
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
        EXPECT_EQ(uclPvifProbe::linkState(link), c.state);
        EXPECT_EQ(disconnected.count(), c.disconnected);
        ASSERT_EQ(alarms.count(), c.alarm ? 1 : 0);
        if (c.alarm) {
            EXPECT_EQ(alarms.at(0).at(0).toString(), LoadMessage(5405));
        }
        // The instrument the link fills for its commands keeps what it held.
        EXPECT_EQ(instrument.SerialNo(), QStringLiteral("SHOWN"));
        link.setWatchedSerialNo(std::nullopt);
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
    EXPECT_EQ(link.ReadSerialNo(), std::optional<QString>(kWatched));
    EXPECT_EQ(serial->written, QByteArrayList{kSerialRead});
    EXPECT_TRUE(link.Connected());
}

} // namespace
} // namespace tq::test
