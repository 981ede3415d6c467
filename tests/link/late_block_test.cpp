// A flash block that comes after its time-out: its bytes are drained before the download
// starts again or the next block is asked for, so they never count as another block.
#include "link_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gmock/gmock.h>

namespace tq::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr qsizetype kImage = 524288;
// The reply time-out, in ticks of a millisecond: the quiet that ends a drain.
constexpr qint16 kTimeoutS = 30;
constexpr qint64 kQuietMs = kTimeoutS * 10;

class LateBlock : public LinkFixture {
protected:
    QString image;
    QStringList requests; // the blocks asked for, in order

    void SetUp() override {
        LinkFixture::SetUp();
        connectDetector();
        image = path(QStringLiteral("TQ6200.DAT"));
        writeFile(image, QByteArray(kImage, char(0xFF)));
        uclPvifProbe::fastTicks(link);
        link.setTimeout(kTimeoutS);
        link.setTimerEnabled(true);
    }

    // Every block asked for is answered with 512 bytes of 'b', but block `unanswered` the
    // first time, which gets `firstPart` bytes only.
    void answerAllBut(const QString &unanswered, qsizetype firstPart = 0) {
        serial->onWrite = [this, unanswered, firstPart](const QByteArray &frame) {
            const QString block = QString::fromLatin1(frame.mid(10, 4));
            requests << block;
            if (block != unanswered || requests.count(block) > 1)
                serial->reply(QByteArray(512, 'b'));
            else if (firstPart > 0)
                serial->reply(QByteArray(firstPart, 'L'));
        };
    }
};

// The late bytes come while the download starts again, at once, in pieces, or not at all; or
// the block came short and the rest comes late. The download that follows reads every block
// as it is, and the drain ends one quiet time-out after the last late byte.
TEST_F(LateBlock, LateBytesNeverCountAsAnotherBlock) {
    struct Case {
        const char *name;
        qsizetype firstPart;         // bytes of the block that came in time
        QList<qsizetype> latePieces; // what comes after the time-out, a piece at a time
        qint64 pieceGapMs;           // between the pieces
    };
    const Case cases[] = {
        {"whole block late", 0, {512}, 0},
        {"late in pieces", 0, {200, 200, 112}, kQuietMs / 3},
        {"short, the rest late", 256, {256}, 0},
        {"nothing late", 0, {}, 0},
        {"more than a block late", 0, {512, 512}, kQuietMs / 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(SerialLogPath(dir.path()));
        requests.clear();
        answerAllBut(QStringLiteral("000B"), c.firstPart);
        EXPECT_FALSE(link.GetBinDump(image, 10, 12));
        EXPECT_TRUE(link.BinaryRetry());
        EXPECT_TRUE(uclPvifProbe::draining(link));

        // The late bytes, while the download starts again.
        qint64 lastPieceAt = 0;
        for (int i = 0; i < c.latePieces.size(); ++i) {
            const QByteArray piece(c.latePieces[i], 'L');
            QTimer::singleShot(int(i * c.pieceGapMs), serial,
                               [this, piece] { serial->receive(piece); });
            lastPieceAt = i * c.pieceGapMs;
        }
        QElapsedTimer drain;
        drain.start();
        qint64 requestedAfterMs = -1;
        const auto answer = serial->onWrite;
        serial->onWrite = [&](const QByteArray &frame) {
            if (requestedAfterMs < 0)
                requestedAfterMs = drain.elapsed();
            answer(frame);
        };
        ASSERT_TRUE(link.GetBinDump(image, 10, 12));
        EXPECT_EQ(readFile(image).mid(10 * 512, 3 * 512), QByteArray(3 * 512, 'b'));
        // Without late bytes the quiet began at the time-out, a moment before the clock here.
        EXPECT_GE(requestedAfterMs, c.latePieces.isEmpty() ? kQuietMs / 2 : lastPieceAt + kQuietMs);
        EXPECT_FALSE(uclPvifProbe::draining(link));
        qsizetype late = 0;
        for (qsizetype piece : c.latePieces)
            late += piece;
        if (late > 0)
            EXPECT_THAT(serialLog().toStdString(),
                        HasSubstr("<<< Late block bytes dropped: " + std::to_string(late)));
        else
            EXPECT_THAT(serialLog().toStdString(), Not(HasSubstr("Late block bytes dropped")));
        EXPECT_EQ(requests.mid(requests.size() - 3).join(' ').toStdString(), "000A 000B 000C");
    }
}

// A block that failed inside the fast download ends its range, and the plan goes on: the
// rest of that block, coming later, is not read as the next area's first block.
TEST_F(LateBlock, TheFastPlanGoesOnOnlyAfterTheLineIsQuiet) {
    serial->onWrite = [this](const QByteArray &frame) {
        const QString block = QString::fromLatin1(frame.mid(10, 4));
        requests << block;
        if (block != QLatin1String("0040")) {
            serial->reply(QByteArray(512, char(0xFF)));
            return;
        }
        // Half the block, a line error, then the other half.
        serial->reply(QByteArray(256, 'L'));
        QMetaObject::invokeMethod(
            serial, [this] { emit serial->commEvent(CommEvent::Parity); }, Qt::QueuedConnection);
        QTimer::singleShot(int(kQuietMs / 3), serial,
                           [this] { serial->receive(QByteArray(256, 'L')); });
    };
    EXPECT_FALSE(link.GetFastBinDump(image));
    EXPECT_EQ(requests.last(), QStringLiteral("03C2"));
    EXPECT_FALSE(readFile(image).contains(QByteArray(256, 'L')));
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("<<< Late block bytes dropped: 256 >>>"));
}

// A line that keeps bringing bytes is not waited for without end: the request fails, says
// so, and is not sent; once the line is quiet, the next one leaves.
TEST_F(LateBlock, ALineThatNeverGoesQuietFailsTheRequest) {
    answerAllBut(QStringLiteral("000A"));
    EXPECT_FALSE(link.GetBinDump(image, 10, 10));
    QTimer noise;
    QObject::connect(&noise, &QTimer::timeout, serial,
                     [this] { serial->receive(QByteArray(8, 'N')); });
    noise.start(int(kQuietMs / 3));
    requests.clear();
    QElapsedTimer wait;
    wait.start();
    link.setCancel(false);
    EXPECT_FALSE(link.GetBinDump2(10, 10));
    EXPECT_GE(wait.elapsed(), 9 * kQuietMs);
    EXPECT_LT(wait.elapsed(), 20 * kQuietMs);
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("<<< Line not quiet: EP,R,000A not sent"));

    noise.stop();
    answerAllBut(QString());
    EXPECT_TRUE(link.GetBinDump(image, 10, 10));
    EXPECT_EQ(requests, QStringList{QStringLiteral("000A")});
}

// Cancel ends the drain at once: the request waiting for it does not leave.
TEST_F(LateBlock, CancelEndsTheDrain) {
    answerAllBut(QStringLiteral("000A"));
    EXPECT_FALSE(link.GetBinDump(image, 10, 10));
    QTimer::singleShot(int(kQuietMs / 10), &link, [this] { link.setCancel(true); });
    requests.clear();
    QElapsedTimer wait;
    wait.start();
    // As the download's second attempt does, after clearing the Cancel of the time-out.
    link.setCancel(false);
    EXPECT_FALSE(link.GetBinDump2(10, 10));
    EXPECT_LT(wait.elapsed(), kQuietMs);
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(uclPvifProbe::draining(link));
}

// A line that goes down ends the drain: the next detector's connect polls are answered.
TEST_F(LateBlock, ALineThatGoesDownEndsTheDrain) {
    answerAllBut(QStringLiteral("000A"));
    EXPECT_FALSE(link.GetBinDump(image, 10, 10));
    ASSERT_TRUE(uclPvifProbe::draining(link));
    serial->onWrite = {};
    serial->setLines(0);
    EXPECT_FALSE(uclPvifProbe::draining(link));
    link.setTimerEnabled(false);
    link.setCancel(false); // the time-out's
    connectDetector();
}

} // namespace
} // namespace tq::test
