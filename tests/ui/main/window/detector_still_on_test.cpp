// A detector the automatic mode served that may still be on, against the detector simulator:
// one that takes the power-off but stays on (a cradle that keeps it awake), and one that
// refuses it and then loses, garbles or delays replies to the reads that watch it. Each is
// downloaded once, however long it stays; it is served again only after it went silent, its
// converter went, or another detector answered.
#include "download_fixture.h"

#include "core/program_state.h"

namespace tq::test {
namespace {

const QString kPowerOff = QStringLiteral("RO,W,");
const QString kSerialRead = QStringLiteral("IN,R,");
const Commands kPowerOffOnly{DownCommand::PowerOff};

class DetectorStillOnTest : public DownloadWindowTest {
protected:
    // The automatic mode on, the data removal too.
    static Setup automatic(const QStringList &options) {
        Setup setup{options};
        setup.autoLoad = true;
        setup.autoRemove = true;
        return setup;
    }

    qsizetype screenCount(int message) const {
        qsizetype count = 0;
        for (const auto &[text, color] : screenLines())
            count += text.trimmed() == LoadMessage(message).trimmed() ? 1 : 0;
        return count;
    }
    qsizetype received(const QString &command) const { return sim->commands().count(command); }

    // Exit and the automatic-mode boxes take clicks: nothing runs.
    void expectNothingRunning() const {
        EXPECT_FALSE(window->downloadCommands().Running());
        EXPECT_TRUE(window->controls().cmdInst[MenuButton::Exit]->isEnabled());
        EXPECT_TRUE(
            window->downloadPage().chkAutoLoad[AutoLoadBox::AutomaticDownload]->isEnabled());
    }

    // Took the power-off, answers again, and for the next `ms` is watched and never served
    // again: one dump, one clear, one power-off.
    void servedOnceWhileOn(const Setup &setup, int ms) {
        start(setup);
        ASSERT_TRUE(waitFor([this] { return screenHas(30370, kLogRed); }, 90000))
            << "the detector that stays on was not told";
        const qsizetype reads = received(kSerialRead);
        settle(ms);
        std::cout << "in " << ms << " ms: " << dumps() << " dump(s), "
                  << sim->events().count(QStringLiteral("data clear")) << " clear(s), "
                  << received(kPowerOff) << " power-off(s)" << std::endl;
        EXPECT_EQ(dumps(), 1);
        EXPECT_EQ(sim->events().count(QStringLiteral("data clear")), 1);
        EXPECT_EQ(received(kPowerOff), 1);
        EXPECT_EQ(serialLogCount(5501), 1);
        EXPECT_EQ(screenCount(30370), 1);
        EXPECT_EQ(downloadCommands(), kPowerOffOnly);
        EXPECT_GE(received(kSerialRead) - reads, ms / 2000) << "not watched";
        expectNothingRunning();
    }
};

// The cradle served the detector again every seven seconds or so; in twenty seconds
// it is served once. Switched off at its key and back on, it has been silent: served anew.
TEST_F(DetectorStillOnTest, OneThatStaysOnIsServedAgainOnlyAfterGoingSilent) {
    // The program closes its side after the power-off: the detector keeps its terminal.
    Setup setup =
        automatic({QStringLiteral("--stay-on"), QStringLiteral("--persist"),
                   QStringLiteral("--next-serial"), QStringLiteral("6200A1234567        ")});
    ASSERT_NO_FATAL_FAILURE(servedOnceWhileOn(setup, 20000));

    sim->switchOffAtKey();
    ASSERT_TRUE(waitFor([this] { return screenHasText(5405); }, 20000)) << "never silent";
    sim->putAnotherInPlace();
    EXPECT_TRUE(waitFor([this] { return serialLogCount(5501) == 2; }, 30000))
        << "the same detector back on after going silent was not served";
    EXPECT_TRUE(waitFor([this] { return dumps() == 2; }, 60000));
}

// Its converter pulled out and plugged in again is a new connection: served anew.
TEST_F(DetectorStillOnTest, OneThatStaysOnIsServedAgainAfterItsConverterWent) {
    Setup setup = automatic({QStringLiteral("--stay-on"), QStringLiteral("--persist")});
    setup.link = link();
    ASSERT_NO_FATAL_FAILURE(servedOnceWhileOn(setup, 8000));

    ASSERT_NO_FATAL_FAILURE(unplug());
    EXPECT_TRUE(screenHas(30325, kLogRed));
    ASSERT_NO_FATAL_FAILURE(plugBackIn());
    EXPECT_TRUE(waitFor([this] { return poweredOff(); }, 90000))
        << "the detector plugged back in was not served";
    EXPECT_EQ(serialLogCount(5501), 2);
}

// One served already that answers again while a dialog's loop is open is told served
// already, never that its run starts once the window is closed.
TEST_F(DetectorStillOnTest, OneServedAlreadyIsNotAnnouncedWhileADialogIsOpen) {
    // The replies counted from the power-off on: the reads that prove the detector before its
    // three re-sends, then the watch's.
    start(automatic({QStringLiteral("--ignore-power-off"), QStringLiteral("--lose-serial"),
                     QStringLiteral("6,7")}));
    ASSERT_TRUE(waitFor([this] { return screenCount(30328) == 1; }, 90000));
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    withDialogOpen(
        dialog, true, [this] { return screenCount(30328) == 2; }, 30000);
    EXPECT_EQ(screenCount(30328), 2) << "it never answered again while the dialog was open";
    EXPECT_FALSE(screenHasText(30398));
    settle(3000);
    EXPECT_FALSE(screenHasText(30398));
    EXPECT_EQ(dumps(), 1);
    EXPECT_EQ(serialLogCount(5501), 1);
}

struct WatchFaultCase {
    const char *name;
    QStringList options; // what goes wrong with the reads that watch it
};

void PrintTo(const WatchFaultCase &c, std::ostream *os) {
    *os << c.name;
}

class WatchFaultTest : public DetectorStillOnTest,
                       public ::testing::WithParamInterface<WatchFaultCase> {};

// Refused power-off, then the watch's reads of its serial number (after the reads that proved
// the detector before each re-sent power-off) lost, two in a row, or garbled, four in a row (a
// garbled reply is asked for again as often as a run asks): the watch ends the
// connection, the polls find the detector again, and it is told served already; it is never
// downloaded or switched off again, no "No Response" is told, and nothing read is shown as
// current.
TEST_P(WatchFaultTest, RepliesLostToTheWatchServeNothingAgain) {
    const WatchFaultCase &c = GetParam();
    Setup setup = automatic(QStringList{QStringLiteral("--ignore-power-off")} + c.options);
    start(setup);
    ASSERT_TRUE(waitFor([this] { return screenCount(30328) >= 1; }, 90000));
    const qsizetype powerOffs = received(kPowerOff);
    EXPECT_EQ(powerOffs, 4) << "one power-off and its three re-sends";
    // Each fault ends the connection the watch holds; the polls find the detector again.
    ASSERT_TRUE(waitFor([this] { return screenCount(30328) >= 2; }, 30000))
        << "the watch never lost a read";
    settle(10000);
    std::cout << c.name << ": " << dumps() << " dump(s), "
              << sim->events().count(QStringLiteral("data clear")) << " clear(s), "
              << received(kPowerOff) << " power-off(s), told served " << screenCount(30328)
              << " times" << std::endl;
    EXPECT_EQ(dumps(), 1);
    EXPECT_EQ(sim->events().count(QStringLiteral("data clear")), 1);
    EXPECT_EQ(received(kPowerOff), powerOffs);
    EXPECT_EQ(serialLogCount(5501), 1);
    EXPECT_FALSE(screenHasText(5405));
    EXPECT_FALSE(window->downloadCommands().status().valuesCurrent);
    EXPECT_EQ(downloadCommands(), kPowerOffOnly);
    expectNothingRunning();
}

INSTANTIATE_TEST_SUITE_P(Faults, WatchFaultTest,
                         ::testing::Values(WatchFaultCase{"TwoRepliesLost",
                                                          {QStringLiteral("--lose-serial"),
                                                           QStringLiteral("6,7")}},
                                           WatchFaultCase{"RepliesGarbledAgainAndAgain",
                                                          {QStringLiteral("--garble-serial"),
                                                           QStringLiteral("6,7,8,9,15,16,17,18")}}),
                         [](const ::testing::TestParamInfo<WatchFaultCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tq::test
