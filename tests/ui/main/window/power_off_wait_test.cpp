// The power-off's wait in the automatic mode runs on a clock of its own: the connect polls on
// a converter plugged back during it never hold it.
#include "download_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <iostream>

namespace tq {
namespace {

using PowerOffWaitTest = test::DownloadWindowTest;

// The converter pulled out as the power-off is sent and plugged back within its wait, with
// a detector that answers nothing: the connect polls that go on do not hold the wait, the run
// ends within about five seconds, and the next detector plugged in is served.
TEST_F(PowerOffWaitTest, EndsWhileTheLineIsPolled) {
    Setup setup;
    setup.simulatorOptions = {QStringLiteral("--pull-cable-at"), QStringLiteral("RO,W")};
    setup.autoLoad = true;
    setup.link = link();
    start(setup);
    QElapsedTimer sincePull;
    bool replugged = false;
    QObject::connect(&window->uclPV7130(), &uclPvif::ConverterRemoved, window.get(), [&] {
        if (replugged)
            return;
        replugged = true;
        sincePull.start();
        // Plugged back at once; nothing answers on it.
        QTimer::singleShot(0, window.get(), [this] {
            sim = std::make_unique<test::Simulator>(
                QStringList{QStringLiteral("--link"), link(), QStringLiteral("--silent")});
        });
    });
    ASSERT_TRUE(waitFor([this] { return screenHasText(5410) || screenHasText(5411); }, 90000));
    ASSERT_TRUE(replugged);
    const qint64 runEnded = sincePull.elapsed();
    std::cout << "power-off with the converter pulled and plugged back: the run ended " << runEnded
              << " ms after the pull" << std::endl;
    EXPECT_LT(runEnded, 8000);
    EXPECT_FALSE(window->downloadCommands().Running());
    // Polled on meanwhile.
    EXPECT_TRUE(
        waitFor([this] { return sim->commands().contains(QStringLiteral("RC,R,")); }, 10000));

    // The next detector plugged in is served.
    ASSERT_NO_FATAL_FAILURE(unplug());
    sim = std::make_unique<test::Simulator>(QStringList{
        QStringLiteral("--link"), link(), QStringLiteral("--image"), test::FullImage()});
    ASSERT_FALSE(sim->device().isEmpty());
    EXPECT_TRUE(waitFor([this] { return poweredOff(); }, 60000))
        << "the next detector was not served";
}

} // namespace
} // namespace tq
