#pragma once

#include "ui/common/control_array.h"
#include "ui/main/download_command.h"

#include <set>

namespace tq::test {

// The download commands that can be used.
using Commands = std::set<DownCommand>;
inline const Commands kNoCommands;
// What a connection offers before the detector was read.
inline const Commands kFirstCommands{DownCommand::CompleteDownload,
                                     DownCommand::InstrumentInformation, DownCommand::PowerOff};
inline const Commands kAllCommands = [] {
    const auto all = AllIndices<DownCommand>();
    return Commands(all.begin(), all.end());
}();
// After a download that left logs unstored: every command but Clear Logger Data.
inline const Commands kAllButClearCommands = [] {
    Commands commands = kAllCommands;
    commands.erase(DownCommand::ClearLoggerData);
    return commands;
}();

} // namespace tq::test
