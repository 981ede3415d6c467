/*
 * Helpers for the download flow: a Yes/No box whose text and title come from two consecutive
 * message ids, and a clock-drift test that warns whether the detector is ahead or behind.
 */
#include "ui/main/download_support.h"

#include "core/messages.h"
#include "widgets/dialogs.h"

#include <cmath>

namespace tq {

bool AskYesNo(int message) {
    return ShowMessage({message, LoadMessage(message), LoadMessage(message + 1), BoxIcon::Question,
                        BoxButtons::YesNo}) == BoxAnswer::Yes;
}

bool ClockWarningDue(const Date &sysDateOffset) {
    return std::abs(sysDateOffset.days()) > 1.0;
}

} // namespace tq
