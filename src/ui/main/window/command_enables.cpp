#include "ui/main/window/command_enables.h"

namespace tq {

namespace {

using Offer = DownloadCommands::Offer;
using State = DownloadCommands::State;

// What the connection must offer for each download command; a command added to DownCommand
// without its offer here does not compile.
constexpr ControlArray<Offer, DownCommand> kOfferNeeded{Offer::FirstCommands, Offer::FirstCommands,
                                                        Offer::EveryCommand,  Offer::EveryCommand,
                                                        Offer::PowerOffOnly,  Offer::EveryCommand};

} // namespace

// Every command's enable follows from the status alone, whichever path changed it:
// - A download command needs a connected detector and no run holding the link (a command,
//   the automatic mode, a Set page command), and the connection must offer it. A connection
//   served without the automatic mode offers Complete Download, Instrument Information and
//   Power Off; once the detector was read on it (Instrument Information, or a complete
//   download that got the image) it offers all six. A lost line, a detector switched off
//   and a connection the automatic mode serves offer none, but a detector that the
//   automatic mode served and could not switch off offers Power Off; once the automatic
//   mode is off, its connection offers what any other does.
// - Clear Logger Data erases the detector's only copy of its logs: it comes with Download
//   Logger Data, but not after a download on this connection that left logs unstored.
// - The Set button is off while a Download or Set page command runs, not in the automatic
//   mode; the Exit button while a power-off is switching the detector off, the user's or the
//   automatic mode's: it is not cut off half-way. The
//   Data page holds every menu button off while it rebuilds its tree, the Data button
//   itself while it fills its page.
// - Update, Date/Time Set and Calibration write to the detector: only its values read on
//   the connection up now allow them, and only while no run holds the link. Their question
//   would stall the run's wait as long as it is open, and the link would then refuse them.
// - The automatic-mode boxes are off while any run holds the link; a lost line leaves them
//   usable.
// - A page command that waits for its box or chooser (a password, a question, a print) is
//   off while any run holds the link: the wait would stall the run as long as it is open.
CommandEnables EnablesOf(const DownloadCommands::Status &status, const WindowHolds &holds) {
    const bool running = DownloadCommands::IsRunning(status.state);
    const bool commandRunning = running && !status.automatic;

    CommandEnables enables;
    for (DownCommand command : AllIndices<DownCommand>())
        enables.download[command] = status.connected && !running &&
                                    status.offer >= kOfferNeeded[command] &&
                                    !(command == DownCommand::ClearLoggerData && status.clearHeld);
    for (MenuButton button : AllIndices<MenuButton>())
        enables.menu[button] = !holds.menu;
    enables.menu[MenuButton::Data] = !holds.menu && !holds.data;
    enables.menu[MenuButton::Set] = !holds.menu && !commandRunning;
    enables.menu[MenuButton::Exit] = !holds.menu && status.state != State::PoweringOff;
    enables.writing = status.valuesCurrent && !running;
    enables.autoLoadBoxes = !running;
    enables.waitedBoxes = !running;
    return enables;
}

} // namespace tq
