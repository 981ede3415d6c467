/*
 * Checks that the trend graph's colors go from the settings file into the graph and back out
 * unchanged, and that the main window's trend color routine recolors only series that exist. Each
 * test loads the window through the fixture first; the first also clears the program state and
 * rereads the settings to prove the saved values round-trip.
 */
#include "core/settings_file.h"
#include "graph/uclVtmGraph.h"
#include "main_window_fixture.h"
#include "ui/dataview/data_view_page.h"

#include <QPushButton>

namespace tq {
namespace {

using test::MainWindowTest;

TEST_F(MainWindowTest, GraphColorsComeFromTheSettingsAndGoBackUnchanged) {
    // The first three numbers after the key land as scale, back and cursor color, in that order.
    writeSettings("Graph Color\t255\t65535\t16711680\t12345\r\n");
    load();
    auto *graph = control<uclVtmGraph>("vtmGraph");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph, window->dataViewPage().vtmGraph);
    EXPECT_EQ(graph->ScaleColor, 255);
    EXPECT_EQ(graph->BackColor(), 65535);
    EXPECT_EQ(graph->CursorColor(), 16711680);

    window->SaveDisplaySettings();
    // State cleared and the folder pointed back at the test directory, so LoadSettings can only
    // find the values just saved.
    Globals() = ProgramState();
    Globals().AppFolder = dir.path();
    LoadSettings();
    EXPECT_EQ(Globals().GraphColor.ScaleColor, 255);
    EXPECT_EQ(Globals().GraphColor.BackColor, 65535);
    EXPECT_EQ(Globals().GraphColor.CursorColor, 16711680);

    // A reset after a power-off writes the graph's colors and applies them read back.
    graph->setBackColor(123);
    window->ResetAfterPowerOff();
    EXPECT_EQ(Globals().GraphColor.BackColor, 123);
    EXPECT_EQ(graph->BackColor(), 123);
    EXPECT_EQ(graph->ScaleColor, 255);
}

TEST_F(MainWindowTest, TrendColorRoutineRecolorsASeries) {
    load();
    uclVtmGraph *graph = window->dataViewPage().vtmGraph;
    graph->Clear();
    // One series only, in slot 0, so slot 3 below has none.
    graph->AddSample(QStringLiteral("CO"), 65280, QStringLiteral("#0"));
    const QColor button =
        window->setPage().cmdOptionDisp[DisplayButton::GraphColorSlot0]->palette().color(
            QPalette::Button);
    window->SetTrendColor(0, 255);
    EXPECT_EQ(graph->ValueColor(0), 255);
    // Slots without a series are left alone, and the Set page's button keeps its color.
    window->SetTrendColor(3, 255);
    EXPECT_EQ(graph->ValueColor(3), 0);
    EXPECT_EQ(window->setPage().cmdOptionDisp[DisplayButton::GraphColorSlot0]->palette().color(
                  QPalette::Button),
              button);
}

} // namespace
} // namespace tq
