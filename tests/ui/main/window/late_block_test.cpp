// A flash block that the detector answers after its time-out, in the automatic mode with
// Automatic Data Removal and in the manual Complete Download: the late bytes are never read as
// another block, so what is stored is what the image holds, and only then is the detector
// cleared.
#include "late_block_fixture.h"

#include <QElapsedTimer>

#include <iostream>

namespace tq {
namespace {

using test::LateBlockTest;

// Half a second and more past the two-second time-out: the download starts again while the
// block is still on its way.
const QStringList kLatePowerEventNeighbour{QStringLiteral("--late"),
                                           QStringLiteral("EP,R,0081=3500")};

TEST_F(LateBlockTest, TheAutomaticModeStoresAndClearsOnlyTheImage) {
    Setup setup;
    setup.simulatorOptions = kLatePowerEventNeighbour;
    setup.autoLoad = true;
    setup.autoRemove = true;
    start(setup);
    ASSERT_TRUE(waitFor([this] { return screenHasText(5410) || screenHasText(5411); }, 90000));
    EXPECT_TRUE(screenHas(5410, kLogAutoEnd));
    expectLateBytesDropped();
    EXPECT_TRUE(sim->commands().contains(QStringLiteral("XC,W,")));
    ASSERT_NO_FATAL_FAILURE(expectStoredAsTheImageGives());
}

TEST_F(LateBlockTest, TheCompleteDownloadStoresOnlyTheImage) {
    Setup setup;
    // The snapshots' first block, the block after a probe.
    setup.simulatorOptions = {QStringLiteral("--late"), QStringLiteral("EP,R,0180=3500")};
    start(setup);
    ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
    settle();
    QElapsedTimer took;
    took.start();
    press(DownCommand::CompleteDownload);
    std::cout << "complete download with a late block: " << took.elapsed() << " ms" << std::endl;
    EXPECT_TRUE(window->downloadCommands().LastDownloadImportedAll());
    EXPECT_TRUE(screenHas(5415, kLogGreen));
    expectEveryImportComplete();
    expectLateBytesDropped();
    ASSERT_NO_FATAL_FAILURE(expectStoredAsTheImageGives());
    EXPECT_EQ(downloadCommands(), test::kAllCommands);
}

// Sixteen bytes too many after a block, every time it is asked for: both downloads are
// unsound, nothing is stored, the detector keeps its logs, and the log says why in words.
TEST_F(LateBlockTest, ADumpWithBytesNoBlockAskedForIsNotUsed) {
    Setup setup;
    setup.simulatorOptions = {QStringLiteral("--long-block"), QStringLiteral("0x81")};
    start(setup);
    ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
    settle();
    press(DownCommand::CompleteDownload);
    EXPECT_FALSE(window->downloadCommands().LastDownloadImportedAll());
    EXPECT_TRUE(screenHas(5466, kLogRed));
    EXPECT_TRUE(screenHas(30381, kLogRed));
    EXPECT_EQ(serialLog().count(QStringLiteral("<<< Bytes that no block asked for: ")), 2);
    EXPECT_EQ(storedTypes(), "");
    press(DownCommand::ClearLoggerData);
    EXPECT_FALSE(sim->commands().contains(QStringLiteral("XC,W,")));
}

} // namespace
} // namespace tq
