// Termination signals end the program the way Exit does: settings written, lock released,
// exit status 0, no question asked; a download running then is canceled and the detector
// is neither cleared nor sent anything more.
#include "core/log_schema.h"
#include "core/messages.h"
#include "link/simulator.h"
#include "program_process.h"

#include <csignal>

namespace tq {
namespace {

// Generous: the program closes after at most one two-second wait of the automatic mode.
constexpr int kExitMs = 60000;

class TerminationSignalTest : public test::ProgramProcessTest {
protected:
    static void send(QProcess *program, int signalNumber) {
        ASSERT_EQ(::kill(pid_t(program->processId()), signalNumber), 0);
    }
    // Waits for the end; true when the program ended by itself with status 0.
    static bool endedCleanly(QProcess *program) {
        if (!program->waitForFinished(kExitMs))
            return false;
        return program->exitStatus() == QProcess::NormalExit && program->exitCode() == 0;
    }
    QString settings() const {
        return QString::fromUtf8(test::readFile(path(QStringLiteral("work/TQ6200.ini"))));
    }
    bool lockReleased() const {
        return !QFileInfo::exists(path(QStringLiteral("work/TQ6200.LCK")));
    }
};

TEST_F(TerminationSignalTest, EachSignalWhileIdleClosesAsExitDoes) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        QFile::remove(path(QStringLiteral("work/TQ6200.ini")));
        QProcess *program = start(QStringLiteral("messages.log"));
        ASSERT_TRUE(waitForLock());
        send(program, signalNumber);
        EXPECT_TRUE(endedCleanly(program)) << program->exitCode();
        EXPECT_TRUE(settings().contains(QStringLiteral("Execute Count")));
        EXPECT_TRUE(lockReleased());
        // No "End ?" question.
        EXPECT_EQ(messages(QStringLiteral("messages.log")), QString());
    }
}

TEST_F(TerminationSignalTest, SignalDuringADownloadCancelsItAndLeavesTheDetectorAlone) {
    const QString image = test::BuildImage(
        test::CombinedFixtures({QStringLiteral("interval_basic"), QStringLiteral("alarm_basic"),
                                QStringLiteral("events_basic")}));
    // Slowed to half a second per flash block; its log shows the blocks asked for.
    const QString simulatorLog = path(QStringLiteral("simulator.log"));
    test::Simulator simulator({QStringLiteral("--image"), image, QStringLiteral("--baud"),
                               QStringLiteral("9600"), QStringLiteral("--log"), simulatorLog});
    ASSERT_FALSE(simulator.device().isEmpty());
    QProcess *program =
        startOnLine(simulator.device(), "Serial Log File\tON\r\nAuto Load Mode\tTrue\tTrue\r\n");

    ASSERT_TRUE(waitFor(
        [&] {
            return QFileInfo::exists(simulatorLog) &&
                   test::readFile(simulatorLog).contains("EP,R,");
        },
        kExitMs))
        << "the flash download did not start";
    send(program, SIGTERM);
    EXPECT_TRUE(endedCleanly(program));

    const QString database = path(QStringLiteral("work/TQ6200.mdb"));
    EXPECT_EQ(test::Sqlite(database, QStringLiteral("PRAGMA integrity_check")),
              QStringLiteral("ok"));
    EXPECT_EQ(test::LogsWithoutDetails(database), QString());
    const QStringList events = simulator.events();
    EXPECT_FALSE(events.contains(QStringLiteral("data clear"))) << events.join(", ").toStdString();
    EXPECT_FALSE(events.contains(QStringLiteral("power off"))) << events.join(", ").toStdString();
    EXPECT_TRUE(settings().contains(QStringLiteral("Execute Count"))); // written anew
    EXPECT_TRUE(lockReleased());
    EXPECT_EQ(messages(QStringLiteral("messages.log")), QString());
}

// A signal while the logs are stored (sent as the rollback journal of one of the families'
// stores is made, around the calibration history's): the calibration history, otherwise
// silent, is told with what it stored, whether the signal stopped it part-way or came after
// it, as the tool prints every family; what it did not store is not told.
TEST_F(TerminationSignalTest, SignalWhileStoringTellsWhatTheCalibrationHistoryStored) {
    const QString image = test::BuildImage(QStringLiteral("events_basic"));
    const QString database = path(QStringLiteral("work/TQ6200.mdb"));
    constexpr int kHistoryLogs = 2;
    int toldRuns = 0;
    for (const int journalsFirst : {3, 4, 5}) {
        SCOPED_TRACE(journalsFirst);
        QFile::remove(path(QStringLiteral("work/SerialLog.log")));
        QFile::remove(database);
        CreateLogDatabase(database);
        QProcessEnvironment faults = test::DiskFaults(path(QStringLiteral("work")));
        faults.insert(QStringLiteral("TQ_OPEN_FAULT"), QStringLiteral("TERM"));
        faults.insert(QStringLiteral("TQ_OPEN_FAULT_MATCH"), QStringLiteral("TQ6200.mdb-journal"));
        faults.insert(QStringLiteral("TQ_OPEN_FAULT_AFTER"), QString::number(journalsFirst));
        test::Simulator simulator({QStringLiteral("--image"), image});
        ASSERT_FALSE(simulator.device().isEmpty());
        QProcess *program = startOnLine(
            simulator.device(), "Serial Log File\tON\r\nAuto Load Mode\tTrue\tTrue\r\n", faults);
        EXPECT_TRUE(endedCleanly(program));
        EXPECT_FALSE(simulator.events().contains(QStringLiteral("data clear")));

        const int stored =
            test::Sqlite(database,
                         QStringLiteral("Select Count(*) From Log_Head Where Types In (3, 10, 12)"))
                .toInt();
        const QString log =
            QString::fromUtf8(test::readFile(path(QStringLiteral("work/SerialLog.log"))));
        const QString count = QString::number(stored);
        const QString all = QString::number(kHistoryLogs);
        const QString told =
            LoadMessage(30396, {stored < kHistoryLogs ? LoadMessage(30060, {count, all})
                                                      : LoadMessage(30397, {count, all})});
        EXPECT_EQ(log.contains(told), stored > 0) << told.toStdString() << "\n"
                                                  << log.toStdString();
        EXPECT_EQ(log.contains(LoadMessage(30396, {QString()}).left(10)), stored > 0);
        toldRuns += stored > 0 ? 1 : 0;
    }
    EXPECT_GT(toldRuns, 0) << "no signal came while or after the calibration history stored";
}

} // namespace
} // namespace tq
