// The automatic mode with Automatic Data Removal at the program's own Timeout and Retry, the
// program out of process, on a line that brings bytes no block asked for: a block answered
// 6.5 s, 10 s or 30 s late, a stray byte before a block's answer, noise, 16 bytes too many
// after a block, another detector put in place while the download recovers. The detector is
// cleared only after a download that stored exactly what a reference import of its image
// stores; otherwise the run says it failed, stores nothing and clears nothing.
#include "core/messages.h"
#include "link/simulator.h"
#include "program_process.h"

#include <ostream>

namespace tq {
namespace {

const QStringList kEveryFamily{QStringLiteral("interval_basic"), QStringLiteral("alarm_basic"),
                               QStringLiteral("events_basic")};
const QString &kFirstSerial = test::Simulator::kSerialNo;
const QString &kSecondSerial = test::Simulator::kNextSerialNo;
const QString &kComplete = test::kAutomaticRunComplete;
const QString &kFailed = test::kAutomaticRunFailed;

struct LineFault {
    const char *name;
    QStringList options;
    int runs;          // automatic runs, each ending with its closing line
    bool cleared;      // the last run stored every log and cleared the detector
    bool swap = false; // another detector put in place once a block timed out
};

void PrintTo(const LineFault &c, std::ostream *os) {
    *os << c.name;
}

class AutomaticLineFaultTest : public test::ProgramProcessTest,
                               public ::testing::WithParamInterface<LineFault> {
protected:
    QString database() const { return path(QStringLiteral("work/TQ6200.mdb")); }
    qsizetype closingLines() const {
        const QString log = serialLogs();
        return log.count(kComplete) + log.count(kFailed);
    }
    // The closing line of the last run.
    QString lastClosing() const {
        const QString log = serialLogs();
        return log.lastIndexOf(kComplete) > log.lastIndexOf(kFailed) ? kComplete : kFailed;
    }
};

TEST_P(AutomaticLineFaultTest, TheDetectorIsClearedOnlyAfterItsImageWasStored) {
    const LineFault &c = GetParam();
    const QString image = test::BuildImage(test::CombinedFixtures(kEveryFamily));
    test::Simulator simulator(QStringList{QStringLiteral("--image"), image,
                                          QStringLiteral("--next-serial"), kSecondSerial} +
                              c.options);
    ASSERT_FALSE(simulator.device().isEmpty());
    startOnLine(simulator.device(), "Serial Log File\tON\r\nAuto Load Mode\tTrue\tTrue\r\n");
    if (c.swap) {
        ASSERT_TRUE(
            waitFor([&] { return serialLogs().contains(QStringLiteral("= timeout =")); }, 60000));
        simulator.putAnotherInPlace();
    }
    // Each run but one whose connection ended switches the detector off; its closing line
    // follows.
    ASSERT_TRUE(waitFor([&] { return simulator.state().value("powered_off").toBool(); }, 180000))
        << serialLogs().right(3000).toStdString();
    ASSERT_TRUE(waitFor([&] { return closingLines() >= c.runs; }, 20000));

    const QStringList events = simulator.events();
    EXPECT_EQ(lastClosing(), c.cleared ? kComplete : kFailed);
    EXPECT_EQ(events.count(QStringLiteral("data clear")), c.cleared ? 1 : 0)
        << events.join(QLatin1String(", ")).toStdString();
    if (c.cleared) {
        EXPECT_EQ(
            test::BlocksNotTheImages(path(QStringLiteral("work/TQ6200.DAT")), image).toStdString(),
            "");
        EXPECT_EQ(
            test::StoredLogContent(database(), path(QStringLiteral("work/Data"))).toStdString(),
            test::ReferenceImportContent(image).toStdString());
    } else {
        EXPECT_EQ(test::Sqlite(database(), QStringLiteral("Select count(*) From Log_Head")),
                  QStringLiteral("0"));
        EXPECT_TRUE(serialLogs().contains(QStringLiteral("<<< Bytes that no block asked for: ")));
    }
    if (c.swap) {
        // The first detector is neither cleared nor switched off; the second is served as
        // itself: the logs filed under the detector served (its power events) name it, none
        // the first.
        EXPECT_TRUE(serialLogs().contains(LoadMessage(30380, {kFirstSerial, kSecondSerial})));
        EXPECT_EQ(events.indexOf(QStringLiteral("another detector ") + kSecondSerial), 0)
            << events.join(QLatin1String(", ")).toStdString();
        EXPECT_EQ(test::Sqlite(database(), QStringLiteral("Select group_concat(Distinct SerialNo) "
                                                          "From Log_Head Where Types = 7")),
                  kSecondSerial);
        EXPECT_EQ(test::Sqlite(database(), QStringLiteral("Select count(*) From Log_Head Where "
                                                          "SerialNo = '%1'")
                                               .arg(kFirstSerial)),
                  QStringLiteral("0"));
    }
    EXPECT_LE(events.count(QStringLiteral("power off")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AutomaticLineFaultTest,
    ::testing::Values(
        LineFault{"BlockSixAndAHalfSecondsLate", {"--late", "EP,R,0081=6500"}, 1, true},
        LineFault{"BlockTenSecondsLate", {"--late", "EP,R,0081=10000"}, 1, true},
        // Later than the read proving the line waits: that run fails, the detector connects
        // again and the next run stores it.
        LineFault{"BlockThirtySecondsLate", {"--late", "EP,R,0081=30000"}, 2, true},
        LineFault{"StrayByteBeforeTheSnapshots", {"--stray-before", "0x180"}, 1, true},
        LineFault{
            "NoiseEveryTwoSecondsAt9600Baud", {"--noise", "2000", "--baud", "9600"}, 1, false},
        LineFault{"SixteenBytesTooManyIn64BytePieces",
                  {"--long-block", "0x81", "--baud", "9600", "--chunk", "64"},
                  1,
                  false},
        LineFault{"DetectorSwappedDuringTheRecovery", {"--late", "EP,R,0081=6500"}, 2, true, true}),
    [](const ::testing::TestParamInfo<LineFault> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq
