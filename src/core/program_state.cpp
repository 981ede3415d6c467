/*
 * Holds the single ProgramState shared by the program and hands copies of parts of it to stores,
 * the link and printing. It also sets the values used before the settings file is read.
 * SetStartupValues must set AppFolder before it calls InitSettings, which copies that folder into
 * DataLocation.
 */
#include "core/program_state.h"

#include "core/gas_format.h"
#include "core/messages.h"

namespace tq {

// Created on the first call and kept for the program's lifetime.
ProgramState &Globals() {
    static ProgramState state;
    return state;
}

// The struct is a copy: later changes to Globals do not reach a context that was already taken.
StoreContext ProgramStoreContext() {
    const ProgramState &g = Globals();
    return {g.AppFolder, g.DataFolder, g.DatabasePath, g.ExportRawData};
}

LinkSettings ProgramLinkSettings() {
    const ProgramState &g = Globals();
    return {g.AppFolder, g.CommTimeout, g.CommRetry, g.CommDelay};
}

PrintLook ProgramPrintLook() {
    const ProgramState &g = Globals();
    return {g.GraphColors, g.DisplayFont, g.PrintWidths};
}

// Most values are replaced only when they are zero, so a rerun after a power-off keeps values the
// settings file gave. A print width outside 1 to 100 is set to 1; 0 and 150, for example, both
// become 1.
void InitSettings(ProgramState &g) {
    g.DataLocation = g.AppFolder;
    g.GraphColors[0] = 65280; // green
    g.DisplayFont.Size = 9;
    if (g.CalibRange[0] == 0)
        g.CalibRange[0] = 50;
    if (g.ProgramPassword.isEmpty())
        g.ProgramPassword = JapaneseActive() ? QStringLiteral("Pelut") : QStringLiteral("vog");
    for (float &width : g.PrintWidths)
        if (width < 1 || width > 100)
            width = 1;
    if (g.CalSpanOffWait == 0)
        g.CalSpanOffWait = 45;
    if (g.CalSpanOnWait == 0)
        g.CalSpanOnWait = 90;
    if (g.CalUnitOnWait == 0)
        g.CalUnitOnWait = 45;
    g.CompletelyView = true;
    g.CompletelyRead = false;
    // Month/day/year and 24-hour time whatever the locale's separators.
    g.SqlDateFormat = QStringLiteral("MM/dd/yyyy hh:mm:ss");
}

// Only the first gas slot is touched: entries 0 to 7 are cleared, then entries 0 and 1 are filled
// in.
void SetBuiltInGasTable(ProgramState &state) {
    auto &entries = state.ChgGasTable[0];
    for (int i = 0; i < 8; ++i) {
        entries[i].Enabled = false;
        entries[i].Name.clear();
    }
    for (int i : {0, 1}) {
        SelectableGas &gas = entries[i];
        gas.Name = i == 0 ? QStringLiteral("CH4") : QStringLiteral("HC ");
        gas.Enabled = true;
        gas.Locked = false;
        gas.Points = 0;
        gas.Unit = QStringLiteral("%LEL");
        gas.Warning = 10;
        gas.Alarm = 50;
        gas.STEL = -1;
        gas.TWA = -1;
        gas.Digit = 1;
        gas.FullScale = 100;
        gas.AutoCal = 10;
    }
}

void SetStartupValues(ProgramState &g, const QString &appFolder) {
    g.AppFolder = appFolder;
    // The first slot's factory auto-calibration starts as the no-value code rather than as zero.
    g.FactAutoCal[0] = CodeValue(ReadingCode::NoValue);
    SetBuiltInGasTable(g);
    InitSettings(g);
    g.TrendSearchBefore = -30;
    g.TrendSearchAfter = 45;
    g.CommRetry = 3;
    g.CommTimeout = 3;
}

} // namespace tq
