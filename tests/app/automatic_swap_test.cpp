// The automatic mode with Automatic Data Removal, the program out of process: another detector
// put in place (a cradle keeps the lines up) a moment after the dump's closing serial-number
// read, while the first one's logs are imported. Nothing is written to the second before it
// was downloaded on its own: the first is neither cleared nor switched off, the second is
// served as newly connected, stored under its own serial number, then cleared and switched
// off.
#include "core/messages.h"
#include "link/simulator.h"
#include "program_process.h"

namespace tq {
namespace {

const QString &kFirstSerial = test::Simulator::kSerialNo;
const QString &kSecondSerial = test::Simulator::kNextSerialNo;
const QString &kComplete = test::kAutomaticRunComplete;
const QString &kFailed = test::kAutomaticRunFailed;

using AutomaticSwapTest = test::ProgramProcessTest;

TEST_F(AutomaticSwapTest, AfterTheClosingReadNothingIsWrittenToTheNewDetectorBeforeItsDownload) {
    const QString image = test::BuildImage(
        test::CombinedFixtures({QStringLiteral("interval_basic"), QStringLiteral("alarm_basic"),
                                QStringLiteral("events_basic")}));
    test::Simulator simulator(QStringList{QStringLiteral("--image"), image});
    ASSERT_FALSE(simulator.device().isEmpty());
    startOnLine(simulator.device(), "Serial Log File\tON\r\nAuto Load Mode\tTrue\tTrue\r\n");
    ASSERT_TRUE(waitFor(
        [&] { return serialLogs().contains(QStringLiteral("--- Dump List Download Finished.")); },
        120000));
    simulator.putAnotherInPlace();
    ASSERT_TRUE(
        waitFor([&] { return simulator.commandsOf(kSecondSerial).contains("RO,W,"); }, 180000))
        << serialLogs().right(3000).toStdString();
    // Two runs: the first detector's, and the second's after it connected anew.
    EXPECT_TRUE(waitFor(
        [&] { return serialLogs().count(kComplete) + serialLogs().count(kFailed) >= 2; }, 20000));

    const QString log = serialLogs();
    EXPECT_TRUE(log.contains(LoadMessage(30380, {kFirstSerial, kSecondSerial})));
    EXPECT_EQ(test::WritingCommands(simulator.commandsOf(kFirstSerial)), QStringList());
    EXPECT_EQ(test::WritesBeforeItsDownload(simulator.commandsOf(kSecondSerial)), QStringList());
    EXPECT_EQ(simulator.events().count(QStringLiteral("data clear")), 1);
    // The first run stored its detector's logs but could clear nothing; the second's run
    // stored, cleared and switched off its own.
    EXPECT_LT(log.indexOf(kFailed), log.indexOf(kComplete));
    for (const QString &serialNo : {kFirstSerial, kSecondSerial})
        EXPECT_NE(test::Sqlite(path(QStringLiteral("work/TQ6200.mdb")),
                               QStringLiteral("Select count(*) From Log_Head Where SerialNo = '%1'")
                                   .arg(serialNo)),
                  QStringLiteral("0"))
            << serialNo.toStdString();
}

} // namespace
} // namespace tq
