// The link control against the detector simulator, through a real pseudo-terminal, on the
// serial port and on the infrared port.
#include "core/instrument/clsInstrument.h"
#include "core/messages.h"
#include "link/dump_list.h"
#include "link/serial_log.h"
#include "link/uclPvif.h"
#include "link/usb_port_finder.h"
#include "link_probe.h"
#include "simulator.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

namespace tq::test {
namespace {

using ::testing::HasSubstr;

// What a detector receives for `commands` that change it: each proven by a serial-number read
// right before it.
QStringList EachAfterASerialRead(const QStringList &commands) {
    QStringList frames;
    for (const QString &command : commands)
        frames << QStringLiteral("IN,R,") << command;
    return frames;
}

enum class Port { Serial, Infrared };

// How long a port may take to open or a connection to come up: generous, as many test
// processes with their simulators share the machine under ctest --parallel.
constexpr int kLinkWaitMs = 20000;
// A reply time-out for runs that test no time-out.
constexpr qint16 kBusyMachineTimeoutS = 15;

// Where two byte strings first differ, -1 where they do not.
qsizetype firstDifference(const QByteArray &a, const QByteArray &b) {
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return i;
    return a.size() == b.size() ? -1 : n;
}

class LinkAgainstSimulator : public TempFolderTest, public ::testing::WithParamInterface<Port> {
protected:
    std::unique_ptr<Simulator> sim;
    std::unique_ptr<uclPvif> link;
    clsInstrument instrument;

    void TearDown() override {
        link.reset();
        sim.reset();
        qunsetenv("TQ6200_SERIAL_PORT");
        qunsetenv("TQ6200_IRDA_PORT");
    }

    // Starts the simulator with `options`, opens the port as the program's start-up does and
    // waits for the connection.
    void connectTo(const QStringList &options = {}, qint16 timeout = 2, qint16 retry = 2) {
        sim = std::make_unique<Simulator>(options);
        openPort(timeout, retry);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return link->Connected(); }, kLinkWaitMs));
    }

    // Opens the port to the running simulator as the program's start-up does.
    void openPort(qint16 timeout, qint16 retry) {
        ASSERT_FALSE(sim->device().isEmpty());
        if (GetParam() == Port::Serial) {
            qputenv("TQ6200_SERIAL_PORT", sim->device().toUtf8());
            qunsetenv("TQ6200_IRDA_PORT");
        } else {
            qunsetenv("TQ6200_SERIAL_PORT");
            qputenv("TQ6200_IRDA_PORT", sim->device().toUtf8());
        }
        link = std::make_unique<uclPvif>();
        link->setLinkSettings({dir.path(), timeout, retry, 1});
        if (GetParam() == Port::Serial) {
            const ConverterSearch search =
                FindUsbSerialPort(QString::fromLatin1(kConverterDeviceId));
            ASSERT_EQ(search, ConverterSearch::One);
            link->setSerialComm(true);
            link->setCommPort(ConverterPortNumber(search));
            link->setSettings(QString::fromLatin1(kConverterCommSettings));
        }
        // Parallel test processes reuse terminal numbers quickly, and the serial port's
        // lock file of a number may outlive its last user for a moment.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                link->setPortOpen(true);
                return link->PortOpen();
            },
            kLinkWaitMs));
    }

    // Ticks every millisecond, a reply time-out long enough for the simulator.
    void fastTicks() {
        uclPvifProbe::fastTicks(*link);
        link->setTimeout(30);
    }

    QString serialLog() const { return QString::fromUtf8(readFile(SerialLogPath(dir.path()))); }

    // The serial log's last lines, to say where a run went wrong.
    std::string serialLogTail() const {
        const QStringList lines = serialLog().split(QLatin1Char('\n'));
        return lines.mid(qMax(0, lines.size() - 40)).join(QLatin1Char('\n')).toStdString();
    }

    // The flash blocks the detector was asked for, in order.
    QList<int> requestedBlocks() const {
        QList<int> blocks;
        for (const QString &command : sim->commands()) {
            if (command.startsWith(QLatin1String("EP,R,")))
                blocks << command.mid(5).toInt(nullptr, 16);
        }
        return blocks;
    }

    static QByteArray randomImage() {
        QByteArray image(524288, Qt::Uninitialized);
        QRandomGenerator generator(6200);
        for (char &byte : image)
            byte = static_cast<char>(generator.bounded(256));
        return image;
    }
};

TEST_P(LinkAgainstSimulator, ReadsTheSettings) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    ASSERT_TRUE(link->GetInstrument(&instrument));
    EXPECT_EQ(instrument.RomNumber(), 10207);
    EXPECT_EQ(instrument.UserID(), QStringLiteral("SAFETY TEAM"));
    EXPECT_EQ(instrument.StationList(1), QStringLiteral("TANK YARD A     "));
    EXPECT_EQ(instrument.Intervals(), 0x3C);
    EXPECT_EQ(instrument.GasName(0).trimmed(), QStringLiteral("CH4"));
    const QStringList commands = sim->commands();
    EXPECT_EQ(commands.size(), 1 + 287); // the connect poll and the read list
    EXPECT_EQ(commands.last(), QStringLiteral("XS,R,00FF"));
    ASSERT_TRUE(link->GetLatestHistory(&instrument));
    EXPECT_EQ(instrument.CalibDate(0), Date::fromParts(2026, 9, 15, 9, 30, 12));
    EXPECT_FLOAT_EQ(instrument.CalibAfter(0), 50.1f);
    // Frames in both directions, control characters visible.
    EXPECT_THAT(serialLog().toStdString(), HasSubstr(" W : [STX]0001VP,R,[ETX]"));
    EXPECT_THAT(serialLog().toStdString(), HasSubstr(" R : [STX]0001VP,R,10207[ETX]"));
}

TEST_P(LinkAgainstSimulator, UploadsOnlyFlaggedSettingsThenCommits) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    ASSERT_TRUE(link->GetInstrument(&instrument));
    const qsizetype readCommands = sim->commands().size();
    instrument.setUserID(QStringLiteral("NIGHT SHIFT"));
    instrument.setAlarmMode(1);
    instrument.setConfermation(16);
    instrument.setStationList(10, QStringLiteral("PUMP HOUSE"));
    ASSERT_TRUE(link->SetInstrument(&instrument));
    EXPECT_EQ(sim->commands().mid(readCommands),
              EachAfterASerialRead({"XZ,W,NIGHT SHIFT     ", "AP,W,1", "XB,W,0010",
                                    "XS,W,000A,PUMP HOUSE      ", "DW,W,"}));
    EXPECT_FALSE(instrument.Change_UserID());
    EXPECT_FALSE(instrument.Change_StationList(10));
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("---Instrument Upload Finished---"));

    // What was written is what is read back.
    clsInstrument readBack;
    ASSERT_TRUE(link->GetInstrument(&readBack));
    EXPECT_EQ(readBack.Confermation(), 16);
    EXPECT_EQ(readBack.UserID(), QStringLiteral("NIGHT SHIFT"));
    EXPECT_EQ(readBack.StationList(10), QStringLiteral("PUMP HOUSE      "));
}

TEST_P(LinkAgainstSimulator, UploadWithNothingFlaggedSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    ASSERT_TRUE(link->GetInstrument(&instrument));
    const qsizetype readCommands = sim->commands().size();
    EXPECT_FALSE(link->SetInstrument(&instrument));
    EXPECT_EQ(sim->commands().size(), readCommands);
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("---Instrument Upload Finished---"));
}

TEST_P(LinkAgainstSimulator, SetsTheClock) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    ASSERT_TRUE(link->SetDateTime(Date::fromParts(2024, 3, 5, 14, 7, 9)));
    EXPECT_EQ(sim->commands().last(), QStringLiteral("HC,W,240305140709"));
}

TEST_P(LinkAgainstSimulator, ClearsTheDataAfterTheDetectorConfirms) {
    const struct {
        bool (uclPvif::*clear)();
        const char *write;
        const char *confirm;
    } clears[] = {{&uclPvif::BodyDataClear, "XC,W,", "XC,C,"},
                  {&uclPvif::PowerDataClear, "XY,W,", "XY,C,"}};
    for (const auto &c : clears) {
        SCOPED_TRACE(c.write);
        ASSERT_NO_FATAL_FAILURE(connectTo({"--busy", "2"}));
        fastTicks();
        ASSERT_TRUE(((*link).*c.clear)());
        EXPECT_EQ(sim->commands().mid(1),
                  EachAfterASerialRead({c.write, c.confirm, c.confirm, c.confirm}));
        EXPECT_THAT(serialLog().toStdString(), HasSubstr("--- Data Remove Finished---."));
        link.reset();
        sim.reset();
    }
}

TEST_P(LinkAgainstSimulator, FactoryDefaultConfirmsAfterFiveSeconds) {
    ASSERT_NO_FATAL_FAILURE(connectTo({"--busy", "0"}, 10));
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(link->DefaultInstrument());
    EXPECT_GE(took.elapsed(), 4000);
    EXPECT_EQ(sim->commands().mid(1), EachAfterASerialRead({"UX,W,", "UX,C,"}));
}

TEST_P(LinkAgainstSimulator, SpanCalibrationKeepsTheStatus) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    ASSERT_TRUE(link->SpanCal(QStringLiteral("1000")));
    EXPECT_TRUE(link->SpanStatus(0));
    EXPECT_FALSE(link->SpanStatus(1));
    EXPECT_EQ(sim->commands().last(), QStringLiteral("S1,W,1000"));
}

// A clear the detector took may have been carried out however its confirms end: canceled,
// or still busy at the confirm limit, it is not known.
TEST_P(LinkAgainstSimulator, ConfirmLoopHonoursCancel) {
    ASSERT_NO_FATAL_FAILURE(connectTo({"--busy-forever"}));
    QTimer::singleShot(300, [&] { link->setCancel(true); });
    EXPECT_FALSE(link->BodyDataClear());
    EXPECT_EQ(link->LastClearEnd(), ClearEnd::Canceled);
    EXPECT_THAT(serialLog().toStdString(), HasSubstr("--- Data Remove Not Known: canceled---."));
}

TEST_P(LinkAgainstSimulator, ADataClearBusyPastTheConfirmLimitIsNotKnown) {
    ASSERT_NO_FATAL_FAILURE(connectTo({"--busy-forever"}));
    uclPvifProbe::setConfirmLimit(*link, 500);
    EXPECT_FALSE(link->BodyDataClear());
    EXPECT_EQ(link->LastClearEnd(), ClearEnd::NotConfirmed);
    EXPECT_THAT(serialLog().toStdString(),
                HasSubstr("--- Data Remove Not Known: not confirmed---."));
}

TEST_P(LinkAgainstSimulator, ConfirmLoopGivesUpOnADetectorBusyForEver) {
    ASSERT_NO_FATAL_FAILURE(connectTo({"--busy-forever"}));
    uclPvifProbe::setConfirmLimit(*link, 500);
    EXPECT_FALSE(link->ZeroCal(QStringLiteral("1000")));
}

TEST_P(LinkAgainstSimulator, ZeroCalibrationReportsTheStatus) {
    ASSERT_NO_FATAL_FAILURE(connectTo({"--busy", "2"}));
    fastTicks();
    ASSERT_TRUE(link->ZeroCal(QStringLiteral("1000")));
    EXPECT_TRUE(link->ZeroStatus(0));
    EXPECT_FALSE(link->ZeroStatus(5));
    EXPECT_EQ(sim->commands().mid(1).count(QStringLiteral("SZ,C,")), 3);
}

struct PowerOffCase {
    const char *name;
    QStringList options;
    bool canceledBefore; // the exchange before it was canceled
    bool accepted;
    // The detector is still on and on the line: the link polls it and it answers.
    bool answersAgain;
    // Its serial number is read first.
    bool serialReadFirst = false;
    // A block that never ends keeps the line busy: the power-off is never sent.
    bool lineKeptBusy = false;
};

// The connection ends with every power-off. A detector that did not take the command keeps
// its port open, and the link's next poll reaches it. The serial log tells a power-off that
// never left from one the detector did not take.
TEST_P(LinkAgainstSimulator, PowerOffEndsTheConnection) {
    const PowerOffCase cases[] = {
        {"acknowledged", {}, false, true, false},
        {"acknowledged after a cancel", {}, true, true, false},
        {"ignored", {QStringLiteral("--ignore-power-off")}, false, false, true},
        // Its answer to the read comes after the time-out, the read is sent again, and the
        // second answer comes while the power-off waits: it completes nothing.
        {"ignored after a serial read answered late",
         {QStringLiteral("--ignore-power-off"), QStringLiteral("--late"),
          QStringLiteral("IN,R=2500")},
         false,
         false,
         true,
         true},
        {"cable pulled",
         {QStringLiteral("--pull-cable-at"), QStringLiteral("RO,W")},
         false,
         false,
         false},
        {"never sent: the line never falls quiet",
         {QStringLiteral("--endless-block"), QStringLiteral("10")},
         false,
         false,
         false,
         false,
         true},
    };
    for (const PowerOffCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(connectTo(c.options));
        QSignalSpy connections(link.get(), &uclPvif::OnConnect);
        // At the link's own pace, so the late answer arrives while the power-off waits.
        if (c.serialReadFirst) {
            EXPECT_EQ(uclPvifProbe::readSerialNo(*link),
                      std::optional<QString>(QStringLiteral("6200A1234567")));
        } else {
            fastTicks();
        }
        if (c.lineKeptBusy) {
            // A quiet time-out of a few of its bytes' gaps.
            link->setTimeout(15);
            EXPECT_FALSE(link->GetBinDump(path(QStringLiteral("TQ6200.DAT")), 10, 10));
        }
        link->setCancel(c.canceledBefore);
        EXPECT_EQ(link->BodyPowerOff(), c.accepted);
        EXPECT_EQ(link->PowerOffSent(), !c.lineKeptBusy);
        EXPECT_FALSE(link->Connected());
        EXPECT_EQ(link->Status(), LinkStatus::Reset);
        const QString log = serialLog();
        const int closing = c.lineKeptBusy ? 30378 : c.accepted ? 5507 : 30326;
        for (int line : {5507, 30326, 30378})
            EXPECT_EQ(log.contains(LoadMessage(line)), line == closing) << line;
        EXPECT_EQ(sim->state().value("powered_off").toBool(), c.accepted);
        // The pulled cable goes as the command arrives, before the detector takes it in.
        EXPECT_TRUE(!c.lineKeptBusy || !sim->commands().contains(QStringLiteral("RO,W,")));
        if (c.answersAgain) {
            EXPECT_TRUE(link->PortOpen());
            uclPvifProbe::normalTicks(*link);
            EXPECT_TRUE(QTest::qWaitFor([&] { return link->Connected(); }, kLinkWaitMs));
            EXPECT_EQ(connections.count(), 1);
            const QStringList commands = sim->commands();
            EXPECT_EQ(commands.mid(commands.lastIndexOf(QStringLiteral("RO,W,"))).last(),
                      QStringLiteral("RC,R,"));
        }
        link.reset();
        sim.reset();
        QFile::remove(SerialLogPath(dir.path()));
    }
}

TEST_P(LinkAgainstSimulator, FastDumpOfAnErasedImageReadsOnlyThePlannedBlocks) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    const QString image = path(QStringLiteral("TQ6200.DAT"));
    ASSERT_TRUE(link->GetFastBinDump(image));
    link.reset();
    sim->finish();
    const QList<int> blocks = requestedBlocks();
    QList<int> expected{0, 64, 65, 66};
    for (int s = 128; s <= 344; s += 24)
        expected << s;
    expected << 511 << 384 << 385 << 386 << 639 << 512 << 513 << 514 << 640 << 704 << 705 << 706
             << 768 << 832 << 833 << 834 << 896 << 960 << 961 << 962;
    EXPECT_EQ(blocks, expected);
    EXPECT_EQ(readFile(image), QByteArray(524288, char(0xFF)));
}

struct HalvesCase {
    const char *name;
    // Written 256-byte event blocks, as first index and count; every event area holds the
    // same ones (indexes 0 to 127 are the first half, 128 to 255 the second).
    QList<std::pair<int, int>> written;
    int blocks; // flash blocks the fast dump asks for
};

// A half of an event area that holds records is read whatever the other half holds, so the
// image holds every written block; a half found erased costs one block.
TEST_P(LinkAgainstSimulator, FastDumpReadsEveryHalfOfAnEventAreaThatHoldsRecords) {
    const HalvesCase cases[] = {
        // Four blocks of each event area, 34 in all.
        {"erased", {}, 34},
        // 5 flash blocks written, 3 erased ones end the half, and the second half's first
        // block: one block more per event area than the first half alone.
        {"first halves", {{0, 10}}, 54},
        {"both halves", {{0, 10}, {128, 20}}, 102},
        {"second halves", {{128, 20}}, 74},
        // The newest record alone in the first half, the older ones filling the second.
        {"one record and a full second half", {{0, 1}, {128, 128}}, 278},
    };
    const QByteArray records = randomImage();
    const QString source = path(QStringLiteral("source.bin"));
    const QString image = path(QStringLiteral("TQ6200.DAT"));
    for (const HalvesCase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray original(524288, char(0xFF));
        for (const qsizetype area : {0x00000, 0x50000, 0x60000, 0x70000}) {
            for (const auto &[first, count] : c.written) {
                const qsizetype at = area + first * 256;
                original.replace(at, count * 256, records.mid(at, count * 256));
            }
        }
        writeFile(source, original);
        ASSERT_NO_FATAL_FAILURE(connectTo({"--image", source}));
        ASSERT_TRUE(link->GetFastBinDump(image));
        link.reset();
        sim->finish();
        const QList<int> blocks = requestedBlocks();
        EXPECT_EQ(blocks.size(), c.blocks);
        EXPECT_EQ(QSet<int>(blocks.begin(), blocks.end()).size(), blocks.size()) << "a block twice";
        EXPECT_TRUE(readFile(image) == original) << "a written block was not read";
        sim.reset();
    }
}

// The blocks read hold the detector's bytes, however they are handed over; a fresh image
// holds erased bytes beyond them, whatever file was there before.
TEST_P(LinkAgainstSimulator, DumpEqualsTheImage) {
    struct Case {
        const char *name;
        QStringList options;
        qint16 lastBlock;
        QByteArray before; // the image file before the dump; none when empty
    };
    const Case cases[] = {
        {"every block", {}, 1023, "an older image"},
        // As a USB converter passes them on at the line rate.
        {"64-byte pieces", {"--baud", "921600", "--chunk", "64"}, 127, {}},
    };
    const QByteArray original = randomImage();
    const QString source = path(QStringLiteral("source.bin"));
    writeFile(source, original);
    const QString image = path(QStringLiteral("TQ6200.DAT"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A generous time-out: a machine busy with other tests may hold a process for
        // seconds, and a dump that times out is canceled.
        ASSERT_NO_FATAL_FAILURE(
            connectTo(QStringList{"--image", source} + c.options, kBusyMachineTimeoutS));
        QFile::remove(image);
        if (!c.before.isEmpty())
            writeFile(image, c.before);
        ASSERT_TRUE(link->GetBinDump(image, 0, c.lastBlock)) << serialLogTail();
        const qsizetype read = (c.lastBlock + 1) * 512;
        const QByteArray got = readFile(image);
        const QByteArray want =
            original.left(read) + QByteArray(original.size() - read, char(0xFF));
        EXPECT_EQ(got.size(), want.size());
        EXPECT_EQ(firstDifference(got, want), -1) << serialLogTail();
        EXPECT_FALSE(QFile::exists(image + ".part"));
        link.reset();
        sim.reset();
    }
}

TEST_P(LinkAgainstSimulator, DumpListIsWritten) {
    const QByteArray original = randomImage();
    const QString source = path(QStringLiteral("source.bin"));
    writeFile(source, original);
    // 1104 bytes: 69 lines, the fifth page holds five.
    ASSERT_NO_FATAL_FAILURE(connectTo({"--image", source, "--dump-bytes", "1104"}));
    const QString list = path(QStringLiteral("DumpEF.dat"));
    ASSERT_TRUE(link->GetRomDump2(list));
    const QStringList lines = QString::fromUtf8(readFile(list)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.count(DumpPageHeading()), 5);
    for (qint32 address : {0x000, 0x3F0, 0x440}) {
        const QString hex = QString::fromLatin1(original.mid(address, 16).toHex().toUpper());
        EXPECT_TRUE(lines.contains(DumpListLine(address, hex))) << address;
    }
    // The last page is filled up with erased lines whose addresses go on.
    EXPECT_TRUE(lines.contains(DumpListLine(0x450, QString(32, 'F'))));
    EXPECT_TRUE(lines.contains(DumpListLine(0x4F0, QString(32, 'F'))));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^[0-9A-F]{6} "))).size(), 80);
    EXPECT_EQ(lines.filter(QStringLiteral(";\tTotal Download Time = ")).size(), 1);
}

// Faults that keep the detector from connecting: the polls are used up, then the alarm.
TEST_P(LinkAgainstSimulator, ConnectFaultsEndInTheAlarm) {
    for (const char *fault : {"--silent", "--nak", "--bad-checksum"}) {
        SCOPED_TRACE(fault);
        sim = std::make_unique<Simulator>(QStringList{fault});
        ASSERT_NO_FATAL_FAILURE(openPort(1, 2));
        QSignalSpy alarms(link.get(), &uclPvif::AlarmMessage);
        EXPECT_TRUE(QTest::qWaitFor([&] { return alarms.count() > 0; }, 8000));
        EXPECT_FALSE(link->Connected());
        link.reset();
        sim.reset();
    }
}

struct RecoveryCase {
    const char *name;
    QStringList options;
    int sends; // frames of the read the detector received
};

// Faults the retries get over.
TEST_P(LinkAgainstSimulator, ExchangeFaultsAreRetried) {
    const RecoveryCase cases[] = {
        {"negative acknowledge", {"--nak", "2"}, 2}, {"bad checksum", {"--bad-checksum", "2"}, 2},
        {"reply in chunks", {"--chunk", "3"}, 1},    {"slow reply", {"--delay", "300"}, 1},
        {"paced bytes", {"--baud", "9600"}, 1},
    };
    for (const RecoveryCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A time-out well above the slowest reply, so a loaded machine adds no re-send.
        ASSERT_NO_FATAL_FAILURE(connectTo(c.options, 3, 2));
        EXPECT_TRUE(link->GetRomNo(&instrument));
        EXPECT_EQ(sim->commands().count(QStringLiteral("VP,R,")), c.sends);
        link.reset();
        sim.reset();
    }
}

// A block that does not come, or comes short, ends the download for another try; the
// last complete image stays as it was.
TEST_P(LinkAgainstSimulator, AMissingOrShortBlockEndsTheDumpForAnotherTry) {
    struct Case {
        const char *fault;
        bool fast;
    };
    for (const Case &c : {Case{"--drop-block", false}, Case{"--short-block", true}}) {
        SCOPED_TRACE(c.fault);
        const QString image = path(QStringLiteral("TQ6200.DAT"));
        const QByteArray last = randomImage();
        writeFile(image, last);
        QFile::remove(SerialLogPath(dir.path()));
        ASSERT_NO_FATAL_FAILURE(connectTo({c.fault, "65"}, 1, 1));
        EXPECT_FALSE(c.fast ? link->GetFastBinDump(image) : link->GetBinDump(image, 60, 70));
        EXPECT_TRUE(link->BinaryRetry());
        EXPECT_THAT(serialLog().toStdString(), HasSubstr("= timeout ="));
        EXPECT_TRUE(readFile(image) == last);
        EXPECT_FALSE(QFile::exists(image + ".part"));
        link.reset();
        sim.reset();
    }
}

// A block answered after its time-out, the download started again at once as the window
// does: the serial-number read proves the line in order first, the late block is dropped,
// never read as the new attempt's first block, and the image is the detector's, whole or in
// paced pieces. A block later than the read's time has ends the connection: that download
// fails with the image untouched, and the next connection's gives the detector's image.
TEST_P(LinkAgainstSimulator, ABlockAnsweredLateIsNeverReadAsAnother) {
    const QByteArray original = randomImage();
    const QString source = path(QStringLiteral("source.bin"));
    writeFile(source, original);
    const QString image = path(QStringLiteral("TQ6200.DAT"));
    const QByteArray before(original.size(), 'x');
    struct Case {
        const char *late;  // the block's lateness, past a one-second time-out
        QStringList pace;  // paced, its bytes take half a second
        bool inProofsTime; // within the three time-outs (Retry 2) the read has
    };
    const Case cases[] = {
        {"EP,R,000B=1500", {}, true},
        {"EP,R,000B=1500", {"--baud", "9600"}, true},
        {"EP,R,000B=2600", {}, true},
        {"EP,R,000B=6000", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.late + QLatin1Char(' ') + c.pace.join(' ')).toStdString());
        writeFile(image, before);
        ASSERT_NO_FATAL_FAILURE(
            connectTo(QStringList{"--image", source, "--late", c.late} + c.pace, 1, 2));
        QElapsedTimer sinceFirstDump;
        sinceFirstDump.start();
        EXPECT_FALSE(link->GetBinDump(image, 10, 12));
        ASSERT_TRUE(link->BinaryRetry());
        const bool retried = link->GetBinDump(image, 10, 12);
        EXPECT_EQ(retried, c.inProofsTime) << serialLogTail();
        if (!retried) {
            EXPECT_TRUE(readFile(image) == before);
            EXPECT_FALSE(link->Connected());
            EXPECT_THAT(serialLog().toStdString(),
                        HasSubstr("<<< No answer proved the line in order"));
            // The late block and the read's answer come, then the polls' answers.
            ASSERT_TRUE(QTest::qWaitFor([&] { return link->Connected(); }, kLinkWaitMs));
            // On a busy machine the new connection can come before the late block: the dump
            // that must succeed starts once it has come.
            QTest::qWait(int(qMax<qint64>(0, 6500 - sinceFirstDump.elapsed())));
            ASSERT_TRUE(link->GetBinDump(image, 10, 12)) << serialLogTail();
        }
        EXPECT_EQ(firstDifference(readFile(image).mid(10 * 512, 3 * 512),
                                  original.mid(10 * 512, 3 * 512)),
                  -1)
            << serialLogTail();
        // Later than that, the polls of the new connection take them, as any late reply.
        if (c.inProofsTime) {
            EXPECT_THAT(serialLog().toStdString(),
                        HasSubstr("<<< Bytes dropped before the line was in order: 512 >>>"));
        }
        link.reset();
        sim->finish();
        const QStringList commands = sim->commands();
        const qsizetype proof = commands.indexOf(QStringLiteral("IN,R,"));
        EXPECT_EQ(commands.mid(proof - 2, 3).join(' ').toStdString(), "EP,R,000A EP,R,000B IN,R,");
        EXPECT_EQ(commands.count(QStringLiteral("IN,R,")), 2)
            << "the read is sent once for the proof and once at the end of the sound dump";
        sim.reset();
        QFile::remove(SerialLogPath(dir.path()));
    }
}

// Bytes that no block asked for make the dump unsound: a byte past a block's 512 (in the same
// receive event or, paced in 64-byte pieces, after the next request left), a stray byte before
// a block's answer. It fails with the image untouched and asks to be read again; read again
// after the line is proven in order, it is the detector's image, or it fails again, untouched,
// when the fault comes every time.
TEST_P(LinkAgainstSimulator, BytesNoBlockAskedForFailTheDump) {
    const QByteArray original = randomImage();
    const QString source = path(QStringLiteral("source.bin"));
    writeFile(source, original);
    const QString image = path(QStringLiteral("TQ6200.DAT"));
    const QByteArray before(original.size(), 'x');
    struct Case {
        const char *name;
        QStringList options;
        bool everyTime; // the fault comes again when the block is asked again
    };
    const Case cases[] = {
        {"16 bytes past a block", {"--long-block", "0x0B"}, true},
        {"16 bytes past a block in 64-byte pieces at 9600 baud",
         {"--long-block", "0x0B", "--baud", "9600", "--chunk", "64"},
         true},
        {"a stray byte before a block's answer", {"--stray-before", "0x0B"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(image, before);
        ASSERT_NO_FATAL_FAILURE(
            connectTo(QStringList{"--image", source} + c.options, kBusyMachineTimeoutS));
        EXPECT_FALSE(link->GetBinDump(image, 8, 14));
        EXPECT_TRUE(link->DumpUnsound());
        ASSERT_TRUE(link->BinaryRetry());
        EXPECT_TRUE(readFile(image) == before);
        link->setCancel(false);
        if (c.everyTime) {
            EXPECT_FALSE(link->GetBinDump(image, 8, 14));
            EXPECT_TRUE(link->DumpUnsound());
            EXPECT_TRUE(readFile(image) == before);
        } else {
            ASSERT_TRUE(link->GetBinDump(image, 8, 14)) << serialLogTail();
            EXPECT_FALSE(link->DumpUnsound());
            EXPECT_EQ(firstDifference(readFile(image).mid(8 * 512, 7 * 512),
                                      original.mid(8 * 512, 7 * 512)),
                      -1)
                << serialLogTail();
        }
        EXPECT_TRUE(link->Connected());
        EXPECT_THAT(serialLog().toStdString(), HasSubstr("<<< Bytes that no block asked for: "));
        link.reset();
        sim.reset();
        QFile::remove(SerialLogPath(dir.path()));
    }
}

TEST_P(LinkAgainstSimulator, PulledCableFailsTheExchange) {
    ASSERT_NO_FATAL_FAILURE(connectTo({"--pull-cable-after", "3"}, 1, 1));
    EXPECT_FALSE(link->GetRomNo(&instrument));
    EXPECT_EQ(link->Status(), LinkStatus::Failed);
    EXPECT_FALSE(link->Connected());
}

INSTANTIATE_TEST_SUITE_P(Ports, LinkAgainstSimulator,
                         ::testing::Values(Port::Serial, Port::Infrared), [](const auto &info) {
                             return info.param == Port::Serial ? "Serial" : "Infrared";
                         });

} // namespace
} // namespace tq::test
