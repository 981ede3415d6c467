// Complete Download then Clear Logger Data at the program's own Timeout of three seconds, a
// block answered 6.5 s, 10 s or 30 s late: the detector is cleared only after a download
// stored what its image holds. A block later than the read that proves the line in order
// waits for fails that download with nothing stored and ends the connection; the detector
// connects again, and the download then stores the image.
#include "late_block_fixture.h"

#include <ostream>

namespace tq {
namespace {

using test::LateBlockTest;

struct Lateness {
    const char *name;
    int ms;              // the power events' neighbour block answered this late
    bool withinTheProof; // within the four time-outs of three seconds the read waits
};

void PrintTo(const Lateness &c, std::ostream *os) {
    *os << c.name;
}

class LateBlockAtDefaultTimeout : public LateBlockTest,
                                  public ::testing::WithParamInterface<Lateness> {};

TEST_P(LateBlockAtDefaultTimeout, CompleteDownloadThenClearLoggerData) {
    const Lateness &c = GetParam();
    Setup setup;
    setup.simulatorOptions = {QStringLiteral("--late"), QStringLiteral("EP,R,0081=%1").arg(c.ms)};
    setup.settings = "Timeout\t3\r\n";
    start(setup);
    ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
    settle();
    press(DownCommand::CompleteDownload);
    EXPECT_EQ(window->downloadCommands().LastDownloadImportedAll(), c.withinTheProof);
    if (!c.withinTheProof) {
        EXPECT_TRUE(screenHas(5466, kLogRed));
        EXPECT_EQ(storedTypes(), "");
        EXPECT_FALSE(sim->commands().contains(QStringLiteral("XC,W,")));
        ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }, 60000));
        settle();
        press(DownCommand::CompleteDownload);
        ASSERT_TRUE(window->downloadCommands().LastDownloadImportedAll());
    }
    expectEveryImportComplete();
    ASSERT_NO_FATAL_FAILURE(expectStoredAsTheImageGives());
    press(DownCommand::ClearLoggerData);
    EXPECT_TRUE(screenHas(5434, kLogGreen));
    EXPECT_TRUE(
        waitFor([this] { return sim->events().contains(QStringLiteral("data clear")); }, 15000));
}

INSTANTIATE_TEST_SUITE_P(Late, LateBlockAtDefaultTimeout,
                         ::testing::Values(Lateness{"SixAndAHalfSeconds", 6500, true},
                                           Lateness{"TenSeconds", 10000, true},
                                           Lateness{"ThirtySeconds", 30000, false}),
                         [](const ::testing::TestParamInfo<Lateness> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tq
