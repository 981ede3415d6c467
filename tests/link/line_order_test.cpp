// The line's order after bytes that no block asked for: a block that came late, in part or
// not at all, a byte past a block's end or after the last block. Nothing is asked for until
// the serial-number read has been answered, every byte before that answer is dropped, and no
// lateness makes a block another's. The read is never sent twice for one answer; a line it
// does not prove in order ends the connection; another serial number is another detector.
#include "link_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gmock/gmock.h>

namespace tq::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr qsizetype kImage = 524288;
// The reply time-out, in ticks of a millisecond.
constexpr qint16 kTimeoutS = 30;
constexpr qint64 kTimeoutMs = kTimeoutS * 10;
// The program's default Retry: a proof's read waits four time-outs, and a tick each.
constexpr qint16 kRetry = 3;
constexpr qint64 kProofMs = (kRetry + 1) * (kTimeoutMs + 1);

const QString kSerialRead = QStringLiteral("IN,R,");

class LineOrder : public LinkFixture {
protected:
    QString image;
    QStringList sent; // the commands written, in order
    // The serial-number read's answers were all delivered when each block was asked for.
    bool blocksAskedInOrder = true;
    int answersOut = 0; // serial-number reads not answered yet

    // What the detector does with the nth frame of `command`; blocks are 512 bytes of 'b'.
    std::function<void(const QString &command, qsizetype nth)> detector;

    void SetUp() override {
        LinkFixture::SetUp();
        connectDetector();
        image = path(QStringLiteral("TQ6200.DAT"));
        writeFile(image, QByteArray(kImage, char(0xFF)));
        uclPvifProbe::fastTicks(link);
        link.setTimeout(kTimeoutS);
        link.setRetry(kRetry);
        link.setTimerEnabled(true);
        detector = [this](const QString &command, qsizetype) { answer(command); };
        listen();
    }

    // The detector takes what the link writes.
    void listen() {
        serial->onWrite = [this](const QByteArray &frame) {
            const QString command = commandOf(frame);
            sent << command;
            if (command.startsWith(QLatin1String("EP,R,")) && answersOut > 0)
                blocksAskedInOrder = false;
            detector(command, sent.count(command));
        };
    }

    // Connected again after the connection ended, the detector as `detector` says.
    void connectAgain() {
        link.setTimerEnabled(false);
        // The answers to the polls made meanwhile come first.
        QCoreApplication::processEvents();
        serial->onWrite = {};
        connectDetector();
        listen();
        link.setTimerEnabled(true);
    }

    // The detector's own answer: the block, its name to a connect poll, or its serial number.
    void answer(const QString &command, int afterMs = 0) {
        if (command.startsWith(QLatin1String("EP,R,")))
            serial->reply(QByteArray(512, 'b'));
        else if (command == QLatin1String("RC,R,"))
            serial->reply(MakeFrame(QStringLiteral("RC,R,TQ-6200")));
        if (command != kSerialRead)
            return;
        ++answersOut;
        QTimer::singleShot(afterMs, serial, [this] {
            --answersOut;
            serial->receive(MakeFrame(QStringLiteral("IN,R,6200A1234567")));
        });
    }

    // `pieces`, one receive event each, `gapMs` apart, from the first at once.
    void sendPieces(const QList<QByteArray> &pieces, qint64 gapMs) {
        for (int i = 0; i < pieces.size(); ++i)
            QTimer::singleShot(int(i * gapMs), serial,
                               [this, piece = pieces[i]] { serial->receive(piece); });
    }

    QByteArray blocks(int first, int count) const {
        return readFile(image).mid(first * 512, count * 512);
    }
};

// A block that did not come in time: its bytes, whenever they come before the serial-number
// read's answer, are dropped and counted, and the download started again reads every block as
// it is. A quiet time longer than the time-out between them changes nothing.
TEST_F(LineOrder, NoLateBlockIsReadAsAnother) {
    QByteArray everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte += char(value);
    struct Case {
        const char *name;
        qsizetype firstPart;    // bytes of the block that came in time
        QList<QByteArray> late; // what comes after its time-out, before the read's answer
        qint64 gapMs;           // between the pieces, and before the answer
    };
    const Case cases[] = {
        {"whole block late", 0, {QByteArray(512, 'L')}, 0},
        {"in pieces, a time-out and more apart",
         0,
         {QByteArray(200, 'L'), QByteArray(312, 'L')},
         kTimeoutMs + 20},
        {"short, the rest late", 256, {QByteArray(256, 'L')}, 0},
        {"nothing late", 0, {}, 0},
        {"more than a block late", 0, {QByteArray(512, 'L'), QByteArray(512, 'L')}, kTimeoutMs},
        {"every byte value, and the frame of another read",
         0,
         {everyByte + MakeFrame(QStringLiteral("VP,R,10207")) + everyByte},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(SerialLogPath(dir.path()));
        sent.clear();
        blocksAskedInOrder = true;
        detector = [this, &c](const QString &command, qsizetype nth) {
            if (command == QLatin1String("EP,R,000B") && nth == 1) {
                if (c.firstPart > 0)
                    serial->reply(QByteArray(c.firstPart, 'L'));
            } else if (command == kSerialRead && nth == 1) {
                sendPieces(c.late, c.gapMs);
                answer(command, int(c.late.size() * c.gapMs));
            } else {
                answer(command);
            }
        };
        EXPECT_FALSE(link.GetBinDump(image, 10, 12));
        EXPECT_TRUE(link.BinaryRetry());
        EXPECT_FALSE(link.DumpUnsound());
        EXPECT_FALSE(uclPvifProbe::lineInOrder(link));

        link.setCancel(false);
        ASSERT_TRUE(link.GetBinDump(image, 10, 12));
        EXPECT_EQ(blocks(10, 3), QByteArray(3 * 512, 'b'));
        EXPECT_TRUE(blocksAskedInOrder);
        EXPECT_EQ(sent.join(' ').toStdString(),
                  "EP,R,000A EP,R,000B IN,R, EP,R,000A EP,R,000B EP,R,000C IN,R,");
        qsizetype late = 0;
        for (const QByteArray &piece : c.late)
            late += piece.size();
        const std::string dropped = "<<< Bytes dropped before the line was in order: ";
        if (late > 0)
            EXPECT_THAT(serialLog().toStdString(), HasSubstr(dropped + std::to_string(late)));
        else
            EXPECT_THAT(serialLog().toStdString(), Not(HasSubstr(dropped)));
        EXPECT_TRUE(uclPvifProbe::lineInOrder(link));
        EXPECT_TRUE(link.Connected());
    }
}

// A block that failed inside the fast download ends its range, and the plan goes on only
// once the line is in order: the rest of that block is not read as the next area's first.
TEST_F(LineOrder, TheFastPlanGoesOnOnlyOnceTheLineIsInOrder) {
    detector = [this](const QString &command, qsizetype) {
        if (command == kSerialRead) {
            answer(command, int(kTimeoutMs));
        } else if (command != QLatin1String("EP,R,0040")) {
            serial->reply(QByteArray(512, char(0xFF)));
        } else {
            // Half the block, a line error, then the other half.
            serial->reply(QByteArray(256, 'L'));
            QMetaObject::invokeMethod(
                serial, [this] { emit serial->commEvent(CommEvent::Parity); },
                Qt::QueuedConnection);
            QTimer::singleShot(int(kTimeoutMs / 3), serial,
                               [this] { serial->receive(QByteArray(256, 'L')); });
        }
    };
    EXPECT_FALSE(link.GetFastBinDump(image));
    EXPECT_TRUE(blocksAskedInOrder);
    EXPECT_EQ(sent.mid(sent.indexOf(QStringLiteral("EP,R,0040")), 3).join(' ').toStdString(),
              "EP,R,0040 IN,R, EP,R,0080");
    EXPECT_EQ(sent.last(), QStringLiteral("EP,R,03C2"));
    EXPECT_FALSE(readFile(image).contains(QByteArray(256, 'L')));
    EXPECT_THAT(serialLog().toStdString(),
                HasSubstr("<<< Bytes dropped before the line was in order: 256 >>>"));
}

// The read is never sent again while its answer may still come: a Cancel ends the wait at
// once and leaves it out, and the next request waits for that same answer. A refused read
// was answered, and is asked again.
TEST_F(LineOrder, TheReadIsSentAgainOnlyAfterItsAnswer) {
    struct Case {
        const char *name;
        bool cancel;       // Cancel while the read is out
        bool refusedFirst; // the first answer refuses the read
        const char *sent;  // what the download started again sends
    };
    const Case cases[] = {
        {"canceled", true, false, "IN,R, EP,R,000A IN,R,"},
        {"refused", false, true, "IN,R, IN,R, EP,R,000A IN,R,"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        detector = [this, &c](const QString &command, qsizetype nth) {
            if (command == QLatin1String("EP,R,000A") && nth == 1)
                return; // never answered
            if (command == kSerialRead && nth == 1 && c.refusedFirst)
                serial->reply(MakeFrame(QStringLiteral("IN,R,\x15")));
            else
                answer(command, command == kSerialRead && nth == 1 ? int(kProofMs / 2) : 0);
        };
        EXPECT_FALSE(link.GetBinDump(image, 10, 10));
        link.setCancel(false);
        if (c.cancel) {
            QTimer::singleShot(int(kTimeoutMs / 10), &link, [this] { link.setCancel(true); });
            QElapsedTimer wait;
            wait.start();
            EXPECT_FALSE(link.GetBinDump(image, 10, 10));
            EXPECT_LT(wait.elapsed(), kProofMs / 2);
            EXPECT_EQ(sent.count(kSerialRead), 1);
            link.setCancel(false);
        }
        EXPECT_TRUE(link.GetBinDump(image, 10, 10));
        EXPECT_EQ(sent.mid(1).join(' ').toStdString(), c.sent);
        EXPECT_TRUE(blocksAskedInOrder);
    }
}

// A read that goes unanswered proves nothing and is not sent again: the request fails once the
// read's time is up, the connection ends (the line is polled again) and no block is asked for.
// A line that goes down ends the wait too; the next connection starts in order.
TEST_F(LineOrder, ALineNotProvenInOrderEndsTheConnection) {
    for (const bool linesDrop : {false, true}) {
        SCOPED_TRACE(linesDrop ? "lines dropped" : "no answer");
        sent.clear();
        detector = [](const QString &, qsizetype) {};
        QSignalSpy lost(&link, &uclPvif::WatchLost);
        EXPECT_FALSE(link.GetBinDump(image, 10, 10));
        link.setCancel(false);
        if (linesDrop)
            QTimer::singleShot(int(kTimeoutMs), serial, [this] { serial->setLines(0); });
        QElapsedTimer wait;
        wait.start();
        EXPECT_FALSE(link.GetBinDump(image, 10, 10));
        if (linesDrop) {
            EXPECT_LT(wait.elapsed(), kProofMs);
        } else {
            EXPECT_GE(wait.elapsed(), kProofMs - kTimeoutMs / 10);
            EXPECT_EQ(lost.count(), 1);
            EXPECT_THAT(serialLog().toStdString(),
                        HasSubstr("<<< No answer proved the line in order: the connection ends"));
        }
        EXPECT_EQ(sent.join(' ').toStdString(), "EP,R,000A IN,R,");
        EXPECT_FALSE(link.Connected());

        // Connected again: nothing is dropped, nothing proven before the first block.
        connectAgain();
        detector = [this](const QString &command, qsizetype) { answer(command); };
        sent.clear();
        EXPECT_TRUE(link.GetBinDump(image, 10, 10));
        EXPECT_EQ(sent.join(' ').toStdString(), "EP,R,000A IN,R,");
    }
}

// The serial-number read's answer names another detector than the one read before, after a
// block that did not come or at the end of a clean dump: the download fails with the image
// untouched, nothing more is asked, the user's side hears which detector answered, and the
// connection ends so that the new one connects as itself.
TEST_F(LineOrder, AnotherDetectorAnsweringEndsTheConnection) {
    for (const bool blockMissed : {true, false}) {
        SCOPED_TRACE(blockMissed ? "after a block that did not come" : "at the end of the dump");
        // A clean dump's closing read names the detector served.
        detector = [this](const QString &command, qsizetype) { answer(command); };
        ASSERT_TRUE(link.GetBinDump(dir.filePath(QStringLiteral("named.bin")), 10, 10));
        sent.clear();
        detector = [this, blockMissed](const QString &command, qsizetype nth) {
            if (command == QLatin1String("EP,R,000B") && nth == 1 && blockMissed)
                return;
            if (command == kSerialRead)
                serial->reply(MakeFrame(QStringLiteral("IN,R,6200B7654321")));
            else
                answer(command);
        };
        QSignalSpy another(&link, &uclPvif::AnotherDetectorAnswered);
        QSignalSpy disconnected(&link, &uclPvif::Disconnected);
        if (blockMissed) {
            EXPECT_FALSE(link.GetBinDump(image, 10, 12));
            link.setCancel(false);
        }
        EXPECT_FALSE(link.GetBinDump(image, 10, 12));
        EXPECT_EQ(readFile(image), QByteArray(kImage, char(0xFF)));
        ASSERT_EQ(another.count(), 1);
        EXPECT_EQ(another[0][0].toString(), QStringLiteral("6200A1234567"));
        EXPECT_EQ(another[0][1].toString(), QStringLiteral("6200B7654321"));
        EXPECT_EQ(disconnected.count(), 1);
        EXPECT_FALSE(link.Connected());
        EXPECT_FALSE(sent.mid(sent.indexOf(kSerialRead)).join(' ').contains(QLatin1String("EP,R")));

        connectAgain();
    }
}

// A dump is sound only when no byte came that no block asked for; one that is not fails with
// the image as it was and asks to be read again, which, the line proven in order first, reads
// every block as it is.
TEST_F(LineOrder, ABytePastABlockOrAfterTheLastFailsTheDump) {
    struct Case {
        const char *name;
        QString block;            // the block answered differently, the first time
        QList<QByteArray> answer; // its answer, one receive event each
        const char *sent;         // what the unsound download sent
    };
    const QByteArray block(512, 'b');
    const Case cases[] = {
        {"a byte past a block, in the same event",
         QStringLiteral("EP,R,000B"),
         {block + 'x'},
         "EP,R,000A EP,R,000B"},
        {"a byte before a block's answer",
         QStringLiteral("EP,R,000B"),
         {QByteArray(1, 'x'), block},
         "EP,R,000A EP,R,000B"},
        {"a byte after the last block",
         QStringLiteral("EP,R,000C"),
         {block, QByteArray(1, 'x')},
         "EP,R,000A EP,R,000B EP,R,000C IN,R,"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        detector = [this, &c](const QString &command, qsizetype nth) {
            if (command == c.block && nth == 1)
                sendPieces(c.answer, 5);
            else
                answer(command, command == kSerialRead ? 20 : 0);
        };
        EXPECT_FALSE(link.GetBinDump(image, 10, 12));
        EXPECT_TRUE(link.DumpUnsound());
        EXPECT_TRUE(link.BinaryRetry());
        EXPECT_EQ(readFile(image), QByteArray(kImage, char(0xFF)));
        EXPECT_EQ(sent.join(' ').toStdString(), c.sent);

        EXPECT_THAT(serialLog().toStdString(),
                    HasSubstr("<<< Bytes that no block asked for: 1 >>>"));

        link.setCancel(false);
        ASSERT_TRUE(link.GetBinDump(image, 10, 12));
        EXPECT_FALSE(link.DumpUnsound());
        EXPECT_EQ(blocks(10, 3), QByteArray(3 * 512, 'b'));
        EXPECT_EQ(sent.last(), kSerialRead);
        EXPECT_TRUE(blocksAskedInOrder);
        writeFile(image, QByteArray(kImage, char(0xFF)));
    }
}

} // namespace
} // namespace tq::test
