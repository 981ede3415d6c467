// The waits of the detector commands run on a clock of their own: they end on time with no
// tick at all, and polling, which starts the link's tick count again, never holds them.
#include "core/messages.h"
#include "link_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

namespace tq::test {
namespace {

constexpr int kTicksAtLastMs = 3000;

QByteArray answer(const char *code, char control) {
    return MakeFrame(QLatin1String(code) + QLatin1Char(control));
}

class DetectorWaits : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        connectDetector();
        // A tick's length on the waits' clock is a millisecond; the tick itself stays off.
        uclPvifProbe::fastTicks(link);
    }

    // Answers each command whose code `frame` holds with the reply its code maps to.
    void answerWith(const QMap<QByteArray, QList<QByteArray>> &replies) {
        auto left = std::make_shared<QMap<QByteArray, QList<QByteArray>>>(replies);
        serial->onWrite = [this, left](const QByteArray &frame) {
            if (answersSerialRead(frame))
                return;
            QList<QByteArray> &queue = (*left)[frame.mid(5, 4)];
            if (!queue.isEmpty())
                serial->reply(queue.size() > 1 ? queue.takeFirst() : queue.first());
        };
    }
};

// Each wait measured in ticks ends after its length with no tick coming.
TEST_F(DetectorWaits, EndWithoutTicks) {
    struct Case {
        const char *name;
        std::function<bool(uclPvif &)> run;
        QMap<QByteArray, QList<QByteArray>> replies;
        qint64 leastMs; // the waits' length, in ticks of a millisecond
    };
    const Case cases[] = {
        {"power off",
         [](uclPvif &l) { return l.BodyPowerOff(); },
         {{"RO,W", {answer("RO,W,", Ctrl::ACK)}}},
         50},
        {"zero calibration's pauses",
         [](uclPvif &l) { return l.ZeroCal(QStringLiteral("1000")); },
         {{"SZ,W", {answer("SZ,W,", Ctrl::ACK)}},
          {"SZ,C", {answer("SZ,C,", Ctrl::SUB), MakeFrame(QStringLiteral("SZ,C,01000"))}}},
         20},
        {"data clear's delays",
         [](uclPvif &l) { return l.BodyDataClear(); },
         {{"XC,W", {answer("XC,W,", Ctrl::ACK)}},
          {"XC,C", {answer("XC,C,", Ctrl::SUB), answer("XC,C,", Ctrl::ACK)}}},
         2 * 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        link.setLinkSettings({dir.path(), 1, 2, 30});
        uclPvifProbe::fastTicks(link);
        if (!link.Connected()) {
            serial->onWrite = {};
            connectDetector();
        }
        answerWith(c.replies);
        // A wait held by ticks that never come would stand here for good: the ticks start
        // after a while, and the wait is told to have ended too late.
        QTimer ticksAtLast;
        ticksAtLast.setSingleShot(true);
        QObject::connect(&ticksAtLast, &QTimer::timeout, [this] { link.setTimerEnabled(true); });
        ticksAtLast.start(kTicksAtLastMs);
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_TRUE(c.run(link));
        EXPECT_GE(elapsed.elapsed(), c.leastMs);
        EXPECT_LT(elapsed.elapsed(), kTicksAtLastMs) << "the wait needed ticks";
        link.setTimerEnabled(false);
    }
}

// The converter pulled while the power-off is tried and plugged back within its wait, with
// nothing answering after: the connect polls that go on, each starting the link's tick count
// again, do not hold the wait. It ends on time, and the line is polled for the next detector.
TEST_F(DetectorWaits, PollingDoesNotHoldThePowerOff) {
    // As in the automatic mode: polled on after "No Response".
    link.setKeepPolling(true);
    link.setTimerEnabled(true);
    serial->onWrite = [this](const QByteArray &frame) {
        if (answersSerialRead(frame) || !frame.contains("RO,W,"))
            return;
        // Pulled as the command leaves, plugged back at once; nothing answers.
        QMetaObject::invokeMethod(
            serial,
            [this] {
                serial->open = false;
                serial->setLines(0);
                serial->open = true;
                serial->setLines(ModemLine::Cts | ModemLine::Dsr);
            },
            Qt::QueuedConnection);
    };
    // Another detector answering a poll would end the old wait: it comes late, after the
    // wait should have ended long ago.
    bool answeredLate = false;
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, [&] {
        answeredLate = true;
        serial->receive(MakeFrame(QStringLiteral("RC,R,TQ-6200")));
    });
    late.start(3000);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(link.BodyPowerOff());
    EXPECT_GE(elapsed.elapsed(), 50);
    EXPECT_FALSE(answeredLate) << "the wait ended only when a detector answered";
    EXPECT_EQ(uclPvifProbe::linkState(link), LinkStateCode::Polling);
    EXPECT_TRUE(serialLog().contains(LoadMessage(30326)));
}

} // namespace
} // namespace tq::test
