#pragma once

#include <array>

namespace tq {

// The control arrays that the Data View page and the data view window share, by element.

// optBrowse: how the log is shown.
enum class BrowseView { Table, Graph, Count };

// chkBrowse: the curves of the graph's series 0 to 4 (box n shows series and gas slot n),
// then the event marks and the cursor.
enum class GraphBox { Gas0, Gas1, Gas2, Gas3, Gas4, Event, Cursor, Count };

// cmdBrowse: the commands above the view.
enum class BrowseCommand {
    Print,
    Clipboard, // never shown, no command
    Export,
    Summary,
    Return,
    Count
};

// Twips between Print, Export and Summary in the row of commands, so that each reads as
// a button of its own; Return stands further off.
inline constexpr double kCommandGap = 60;

// The gas boxes that a log's gas slots reach; Gas4 has no slot.
inline constexpr std::array<GraphBox, 4> kSlotGasBoxes{GraphBox::Gas0, GraphBox::Gas1,
                                                       GraphBox::Gas2, GraphBox::Gas3};
// The series and gas slot of a gas box.
constexpr int GasSlotOf(GraphBox box) {
    return int(box) - int(GraphBox::Gas0);
}

// The two rows of boxes under the graph, left to right: the first on the quarters of the
// width, the second from the second quarter on, beside the zoom list.
inline constexpr std::array<GraphBox, 4> kFirstBoxRow{GraphBox::Gas0, GraphBox::Gas1,
                                                      GraphBox::Gas2, GraphBox::Gas3};
inline constexpr std::array<GraphBox, 3> kSecondBoxRow{GraphBox::Gas4, GraphBox::Event,
                                                       GraphBox::Cursor};

// The commands that act on the loaded log, enabled with it: all but Return.
inline constexpr std::array<BrowseCommand, 4> kLogCommands{
    BrowseCommand::Print, BrowseCommand::Clipboard, BrowseCommand::Export, BrowseCommand::Summary};

} // namespace tq
