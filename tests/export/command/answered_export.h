#pragma once

#include "export/command/export_command.h"

#include <gtest/gtest.h>

#include <optional>

namespace tq::test {

// Runs the export under dialogs that answer at once (ScriptedDialogs) and gives its outcome;
// a chooser or question left open fails the test.
inline ExportOutcome AnsweredExport(ExportCommand &command, const ExportSource &source) {
    std::optional<ExportOutcome> outcome;
    command.Run(source, [&outcome](ExportOutcome ended) { outcome = ended; });
    EXPECT_TRUE(outcome.has_value()) << "the export is still asking";
    return outcome.value_or(ExportOutcome::Canceled);
}

} // namespace tq::test
