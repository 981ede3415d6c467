/*
 * Checks three state set-up routines, each on a newly constructed ProgramState, so no test depends
 * on the global state. SetStartupValues fills start-up values from an application folder.
 * InitSettings keeps some running values and adjusts others. SetBuiltInGasTable fills the first
 * row of the selectable gas table.
 */
#include "core/messages.h"
#include "core/program_state.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramState, StartupValues) {
    tq::ProgramState g;
    // The folder passed in becomes both the application folder and the default data location.
    tq::SetStartupValues(g, "/tmp/app");
    EXPECT_EQ(g.AppFolder, "/tmp/app");
    EXPECT_EQ(g.DataLocation, "/tmp/app");
    EXPECT_EQ(g.FactAutoCal[0], -101);
    EXPECT_EQ(g.GraphColors[0], 65280);
    EXPECT_EQ(g.DisplayFont.Size, 9);
    EXPECT_EQ(g.CalibRange[0], 50);
    // The start-up password depends on the active language.
    EXPECT_EQ(g.ProgramPassword, tq::JapaneseActive() ? "Pelut" : "vog");
    EXPECT_EQ(g.PrintWidths, (std::array<float, 2>{1, 1}));
    EXPECT_EQ(g.CalSpanOffWait, 45);
    EXPECT_EQ(g.CalSpanOnWait, 90);
    EXPECT_EQ(g.CalUnitOnWait, 45);
    EXPECT_TRUE(g.CompletelyView);
    EXPECT_FALSE(g.CompletelyRead);
    EXPECT_EQ(g.TrendSearchBefore, -30);
    EXPECT_EQ(g.TrendSearchAfter, 45);
    EXPECT_EQ(g.CommRetry, 3);
    EXPECT_EQ(g.CommTimeout, 3);
    EXPECT_EQ(g.CommDelay, 0);
    EXPECT_EQ(g.ExecuteCount, 0);
    // SqlDateFormat gives a zero-padded month/day/year with a 24-hour time.
    EXPECT_EQ(tq::Date::fromParts(2024, 3, 7, 14, 5, 9).format(g.SqlDateFormat),
              "03/07/2024 14:05:09");
}

// Run again after a power-off, InitSettings keeps the running values it has no rule for.
TEST(ProgramState, InitSettingsKeepsRunningValuesThatAreInRange) {
    tq::ProgramState g;
    g.CalibRange[0] = 20;
    g.ProgramPassword = "mine";
    g.PrintWidths = {0.5f, 100};
    g.CalUnitOnWait = 7;
    g.CompletelyRead = true;
    // The first print width of 0.5 becomes 1 while 100 is kept; CompletelyRead is cleared even
    // though it was set to true.
    tq::InitSettings(g);
    EXPECT_EQ(g.CalibRange[0], 20);
    EXPECT_EQ(g.ProgramPassword, "mine");
    EXPECT_EQ(g.PrintWidths, (std::array<float, 2>{1, 100}));
    EXPECT_EQ(g.CalUnitOnWait, 7);
    EXPECT_FALSE(g.CompletelyRead);
}

TEST(ProgramState, BuiltInGasTable) {
    tq::ProgramState g;
    tq::SetBuiltInGasTable(g);
    const auto &entries = g.ChgGasTable[0];
    for (int i : {0, 1}) {
        const tq::SelectableGas &gas = entries[i];
        // Entries 0 and 1 differ only in name, and "HC " keeps its trailing blank.
        EXPECT_EQ(gas.Name, i == 0 ? "CH4" : "HC ");
        EXPECT_TRUE(gas.Enabled);
        EXPECT_FALSE(gas.Locked);
        EXPECT_EQ(gas.Unit, "%LEL");
        EXPECT_EQ(gas.Warning, 10);
        EXPECT_EQ(gas.Alarm, 50);
        EXPECT_EQ(gas.STEL, -1);
        EXPECT_EQ(gas.TWA, -1);
        EXPECT_EQ(gas.Digit, 1);
        EXPECT_EQ(gas.FullScale, 100);
        EXPECT_EQ(gas.AutoCal, 10);
        EXPECT_EQ(gas.Ratio, 0);
        EXPECT_EQ(gas.Zero, 0);
    }
    // Every other entry of the first row stays disabled and unnamed.
    for (int i = 2; i < tq::kSelectableGasEntries; ++i) {
        EXPECT_FALSE(entries[i].Enabled);
        EXPECT_TRUE(entries[i].Name.isEmpty());
    }
}

} // namespace
