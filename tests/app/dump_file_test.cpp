// The dump file holds the last complete flash image: the program, started headless in the
// automatic mode, meets a detector whose flash blocks come short, tries the download
// twice, and leaves the dump file of the previous download as it was.
#include "link/simulator.h"
#include "program_process.h"

namespace tq {
namespace {

class DumpFileTest : public test::ProgramProcessTest {};

TEST_F(DumpFileTest, AFailedDownloadKeepsTheLastCompleteImage) {
    const QString dumpFile = path(QStringLiteral("work/TQ6200.DAT"));
    QByteArray last(524288, char(0xFF));
    last.replace(0, 12, "last image\r\n");
    test::writeFile(dumpFile, last);
    // Block 0 is the fast download's first: each attempt ends at once, on a time-out.
    test::Simulator simulator({QStringLiteral("--short-block"), QStringLiteral("0")});
    ASSERT_FALSE(simulator.device().isEmpty());
    startOnLine(simulator.device(),
                "Serial Log File\tON\r\nTimeout\t1\r\nAuto Load Mode\tTrue\tTrue\r\n");

    ASSERT_TRUE(waitFor(
        [&] {
            return serialLogs().contains(QStringLiteral("---Automatic Mode Failed Finished---"));
        },
        60000))
        << "the automatic mode did not end within a minute";
    // Two attempts, each ended by the short block.
    EXPECT_EQ(serialLogs().count(QStringLiteral("= timeout =")), 2);
    EXPECT_TRUE(test::readFile(dumpFile) == last);
    EXPECT_FALSE(QFile::exists(dumpFile + QStringLiteral(".part")));
    // Nothing was imported, and the detector keeps its data.
    EXPECT_FALSE(simulator.events().contains(QStringLiteral("data clear")));
    EXPECT_EQ(test::Sqlite(path(QStringLiteral("work/TQ6200.mdb")),
                           QStringLiteral("SELECT count(*) FROM Log_Head")),
              QStringLiteral("0"));
}

} // namespace
} // namespace tq
