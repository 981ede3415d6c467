#pragma once

#include "ui/common/control_array.h"
#include "ui/main/download_command.h"
#include "ui/main/download_commands.h"
#include "ui/main/window/window_pages.h"

namespace tq {

// What the window itself holds off while it works, apart from the download flow.
struct WindowHolds {
    bool menu = false; // every menu button, while the Data page rebuilds its log tree
    bool data = false; // the Data button, while it fills its page
};

// Which commands can be used.
struct CommandEnables {
    ControlArray<bool, DownCommand> download; // the Download page's cmdDown
    ControlArray<bool, MenuButton> menu;      // the menu column's cmdInst
    bool writing = false;       // the Set page's Update, Date/Time Set and Calibration
    bool autoLoadBoxes = false; // the automatic-mode boxes, as far as their settings allow
    bool waitedBoxes = false;   // the pages' commands that wait for a box or chooser
};

// Every command's enable for the download flow's status and the window's holds; the rules
// are told where it is defined.
CommandEnables EnablesOf(const DownloadCommands::Status &status, const WindowHolds &holds = {});

} // namespace tq
