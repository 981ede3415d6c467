/*
 * Shows a warning box for a trend file check that has a fault message; a message of zero shows
 * nothing.
 */
#include "ui/dataview/trend_file_notice.h"

#include "core/messages.h"
#include "logs/trend/trend_file.h"
#include "widgets/dialogs.h"

namespace tq {

void TellTrendFileFault(const TrendFileCheck &check) {
    if (const int message = TrendFileFaultMessage(check))
        OpenMessage({message, LoadMessage(message, {check.path}), LoadMessage(5151),
                     BoxIcon::Warning, BoxButtons::Ok});
}

} // namespace tq
