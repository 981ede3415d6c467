// Which commands the window offers for each status of the download flow and each hold of
// its own.
#include "ui/main/window/command_enables.h"

#include "command_sets.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

using Offer = DownloadCommands::Offer;
using State = DownloadCommands::State;
using Status = DownloadCommands::Status;
using test::Commands;
using test::kAllButClearCommands;
using test::kAllCommands;
using test::kFirstCommands;

// What the window shows enabled.
struct Shown {
    // Defaults give no download commands, every menu on, writing off and the auto-load boxes on.
    // This is exactly what the "no detector" case expects, so each case names only the fields that
    // differ from it.
    Commands download{};
    bool setMenu = true;
    bool exitMenu = true;
    bool dataMenu = true;
    bool otherMenus = true; // Download, Instrument Information, Last Calibration
    bool writing = false;
    bool autoLoadBoxes = true;
};

// One row of the table: the download flow's status and the window's own holds, both passed to
// EnablesOf, and what the window must then show enabled.
struct EnableCase {
    const char *name;
    Status status;
    WindowHolds holds;
    Shown shown;
};

// Only state, connected, offer and valuesCurrent are set; every other Status field keeps its
// default. The statuses built at the top of the test change automatic, clearHeld or connected
// afterwards.
constexpr Status Connected(State state, Offer offer, bool valuesCurrent = false) {
    return {.state = state, .connected = true, .offer = offer, .valuesCurrent = valuesCurrent};
}

// Folds the CommandEnables into a Shown. The Instrument Information and Last Calibration menus are
// checked against Download here and then collapse into one otherMenus flag, so a split between
// them fails inside this function.
Shown ShownOf(const CommandEnables &enables) {
    Shown shown;
    // Each enabled DownCommand goes into a std::set, so the comparison with the expected set
    // ignores order.
    for (DownCommand command : AllIndices<DownCommand>())
        if (enables.download[command])
            shown.download.insert(command);
    shown.setMenu = enables.menu[MenuButton::Set];
    shown.exitMenu = enables.menu[MenuButton::Exit];
    shown.dataMenu = enables.menu[MenuButton::Data];
    const bool download = enables.menu[MenuButton::Download];
    shown.otherMenus = download;
    EXPECT_EQ(enables.menu[MenuButton::InstrumentInformation], download);
    EXPECT_EQ(enables.menu[MenuButton::LastCalibration], download);
    shown.writing = enables.writing;
    shown.autoLoadBoxes = enables.autoLoadBoxes;
    // Both are off exactly while a run holds the link.
    EXPECT_EQ(enables.waitedBoxes, enables.autoLoadBoxes);
    return shown;
}

TEST(CommandEnablesTest, EveryEnableFollowsTheStatusAndTheHolds) {
    // These statuses need fields that Connected leaves at their defaults: the automatic flag, a
    // connection flag turned off while every command is still offered, and logs held from
    // clearing.
    Status automaticOff = Connected(State::PoweringOff, Offer::Nothing);
    automaticOff.automatic = true;
    Status automaticRead = Connected(State::Dumping, Offer::Nothing, true);
    automaticRead.automatic = true;
    // With connected false, the expectation is that nothing is offered and writing stays off. The
    // case checks that the connection flag outweighs an offer of every command.
    Status lostSilently = Connected(State::Idle, Offer::EveryCommand);
    lostSilently.connected = false;
    Status logsUnstored = Connected(State::Idle, Offer::EveryCommand, true);
    logsUnstored.clearHeld = true;

    // Writing is expected only in idle connected statuses whose values are current. For example,
    // "a failed run" offers every command but keeps writing off because valuesCurrent is false.
    // "The automatic mode after its read" keeps writing off as well, because it is still Dumping.
    const EnableCase cases[] = {
        {"no detector", {}, {}, {}},
        {"a connection served", Connected(State::Idle, Offer::FirstCommands), {}, {kFirstCommands}},
        {"a detector served and still on",
         Connected(State::Idle, Offer::PowerOffOnly),
         {},
         {{DownCommand::PowerOff}}},
        {"the detector read",
         Connected(State::Idle, Offer::EveryCommand, true),
         {},
         {.download = kAllCommands, .writing = true}},
        {"logs left unstored",
         logsUnstored,
         {},
         {.download = kAllButClearCommands, .writing = true}},
        {"a failed run", Connected(State::Failed, Offer::EveryCommand), {}, {kAllCommands}},
        {"a canceled run", Connected(State::Canceled, Offer::FirstCommands), {}, {kFirstCommands}},
        {"the connection gone without a report", lostSilently, {}, {}},
        {"a lost line", {.offer = Offer::FirstCommands}, {}, {}},
        // A run holds the link: nothing writes to the detector, whose values are current.
        {"a command or a Set page command on the detector read",
         Connected(State::SettingsExchange, Offer::EveryCommand, true),
         {},
         {.setMenu = false, .autoLoadBoxes = false}},
        {"a download dumping the detector read",
         Connected(State::Dumping, Offer::EveryCommand, true),
         {},
         {.setMenu = false, .autoLoadBoxes = false}},
        {"a question open",
         Connected(State::Asking, Offer::EveryCommand),
         {},
         {.setMenu = false, .autoLoadBoxes = false}},
        {"the user's power-off",
         Connected(State::PoweringOff, Offer::EveryCommand),
         {},
         {.setMenu = false, .exitMenu = false, .autoLoadBoxes = false}},
        // Not cut off half-way, whoever switches the detector off.
        {"the automatic mode switching off",
         automaticOff,
         {},
         {.exitMenu = false, .autoLoadBoxes = false}},
        {"the automatic mode after its read", automaticRead, {}, {.autoLoadBoxes = false}},
        {"the Data page rebuilding its tree",
         Connected(State::Idle, Offer::FirstCommands),
         {.menu = true},
         {.download = kFirstCommands,
          .setMenu = false,
          .exitMenu = false,
          .dataMenu = false,
          .otherMenus = false}},
        {"the Data page filled", {}, {.data = true}, {.dataMenu = false}},
        {"the Data page rebuilding during a command",
         Connected(State::Dumping, Offer::EveryCommand),
         {.menu = true},
         {.setMenu = false,
          .exitMenu = false,
          .dataMenu = false,
          .otherMenus = false,
          .autoLoadBoxes = false}},
    };
    // SCOPED_TRACE adds the case name to every failure, including the EXPECTs inside ShownOf.
    // Comparing each field separately names the one that differs.
    for (const EnableCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Shown shown = ShownOf(EnablesOf(c.status, c.holds));
        EXPECT_EQ(shown.download, c.shown.download);
        EXPECT_EQ(shown.setMenu, c.shown.setMenu);
        EXPECT_EQ(shown.exitMenu, c.shown.exitMenu);
        EXPECT_EQ(shown.dataMenu, c.shown.dataMenu);
        EXPECT_EQ(shown.otherMenus, c.shown.otherMenus);
        EXPECT_EQ(shown.writing, c.shown.writing);
        EXPECT_EQ(shown.autoLoadBoxes, c.shown.autoLoadBoxes);
    }
}

} // namespace
} // namespace tq
