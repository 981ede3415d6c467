/*
 * Table-driven checks of the column layout. ColumnWidths turns a grid kind, a column count, a
 * width in twips and a language code into widths for the leading columns, with std::nullopt
 * marking a column left as it is. FitToContents moves width between column shares toward what
 * their texts need, and ApplyColumnWidths sets widths on a FlexGrid. The last two tests show a
 * real grid and process events before measuring. They then check that the columns sum to the
 * viewport's width with no horizontal scroll bar and that each cell's text has room in its column.
 */
#include "ui/common/column_widths.h"

#include "widgets/flex_grid.h"
#include "widgets/text_wrap.h"
#include "widgets/twips.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tq {
namespace {

using Widths = std::vector<std::optional<double>>;
constexpr std::nullopt_t K = std::nullopt; // a column that keeps its width

// expected holds the widths in twips with trailing kept columns left off. An empty list means
// every column is kept, as for the column counts and languages the cases with empty lists use.
struct WidthCase {
    const char *name;
    LayoutGrid grid;
    int columns;
    double width;
    const char *language;
    Widths expected;
};

class ColumnWidthsTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ColumnWidthsTest, GivesTheTableWidths) {
    const WidthCase &c = GetParam();
    // The language goes in as Latin-1 text such as "EN" or "JP". The unknown ones in
    // InstOtherLanguage and OptionOtherLanguage keep every column, so their results trim down to
    // an empty list.
    Widths got = ColumnWidths(c.grid, c.columns, c.width, QString::fromLatin1(c.language));
    // Trailing kept columns and a shorter result mean the same.
    while (!got.empty() && !got.back())
        got.pop_back();
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, ColumnWidthsTest,
    ::testing::Values(
        WidthCase{"InstFiveKeepsFifth", LayoutGrid::Inst, 5, 10000, "EN", {1900, 2500, 1200, 1200}},
        WidthCase{"InstSix", LayoutGrid::Inst, 6, 10000, "JP", {1900, 2500, 1200, 1200, 1200}},
        WidthCase{"InstFourUnchanged", LayoutGrid::Inst, 4, 10000, "EN", {}},
        WidthCase{"InstSevenUnchanged", LayoutGrid::Inst, 7, 10000, "EN", {}},
        WidthCase{"InstOtherLanguage", LayoutGrid::Inst, 5, 10000, "DE", {}},
        WidthCase{"SensorOneColumn", LayoutGrid::InstSensor, 1, 8000, "EN", {2000}},
        WidthCase{"SensorFour", LayoutGrid::InstSensor, 4, 8000, "EN", {2000, 2000, 2000, 2000}},
        WidthCase{"LogSevenEnglish", LayoutGrid::Log, 7, 6000, "EN", {}},
        WidthCase{
            "LogSevenJapanese", LayoutGrid::Log, 7, 6000, "JP", {1200, 800, 800, 800, 800, 800}},
        WidthCase{"LogFiveEnglish", LayoutGrid::Log, 5, 8000, "EN", {2000, 1400, 1400, 1400}},
        WidthCase{"LogFiveJapanese", LayoutGrid::Log, 5, 8000, "JP", {1600, 1600, 1600, 1600}},
        WidthCase{"BrowseTenUnchanged", LayoutGrid::Browse, 10, 12000, "EN", {}},
        WidthCase{"BrowseEightAll",
                  LayoutGrid::Browse,
                  8,
                  12000,
                  "EN",
                  {600, 2280, 1500, 1500, 1500, 1500, 1500, 1500}},
        WidthCase{"BrowseFive", LayoutGrid::Browse, 5, 10000, "EN", {1000, 3000, 2000, 2000}},
        WidthCase{"SummaryLastKept", LayoutGrid::Summary, 4, 10000, "EN", {2600, 2467, 2467}},
        WidthCase{
            "HistoryAll", LayoutGrid::History, 6, 10000, "EN", {600, 1880, 1880, 1880, 1880, 1880}},
        WidthCase{"OptionEnglish", LayoutGrid::Option, 3, 10000, "EN", {1500, 4250, 4250}},
        WidthCase{"OptionJapanese", LayoutGrid::Option, 3, 10000, "JP", {1300, 4350, 4350}},
        WidthCase{"OptionOtherLanguage", LayoutGrid::Option, 3, 10000, "XX", {}},
        WidthCase{"CalKeepsFourth", LayoutGrid::Cal, 4, 10000, "EN", {3000, 1000, 3000}},
        // The data view window's record table: the page's fractions but for eight columns.
        WidthCase{"WindowTwo", LayoutGrid::DataViewBrowse, 2, 10000, "EN", {2900}},
        WidthCase{"WindowThree", LayoutGrid::DataViewBrowse, 3, 9760, "EN", {2830, 3465}},
        WidthCase{"WindowFour", LayoutGrid::DataViewBrowse, 4, 10000, "EN", {700, 2200, 3550}},
        WidthCase{
            "WindowFive", LayoutGrid::DataViewBrowse, 5, 10000, "JP", {1000, 3000, 2000, 2000}},
        WidthCase{
            "WindowSix", LayoutGrid::DataViewBrowse, 6, 12000, "EN", {840, 2280, 2220, 2220, 2220}},
        WidthCase{"WindowSeven",
                  LayoutGrid::DataViewBrowse,
                  7,
                  10000,
                  "EN",
                  {700, 2200, 1400, 1400, 1400, 1400}},
        WidthCase{"WindowEight",
                  LayoutGrid::DataViewBrowse,
                  8,
                  12000,
                  "EN",
                  {840, 2280, 1480, 1480, 1480, 1480, 1480, 1480}},
        WidthCase{"WindowNine",
                  LayoutGrid::DataViewBrowse,
                  9,
                  10000,
                  "EN",
                  {500, 1600, 700, 1200, 1200, 1200, 1200, 1200}},
        WidthCase{"WindowTenUnchanged", LayoutGrid::DataViewBrowse, 10, 10000, "EN", {}},
        // The window's summary: a quarter of 0.74 for each column between first and last.
        WidthCase{"WindowSummaryTwo", LayoutGrid::DataViewSummary, 2, 9760, "EN", {2538}},
        WidthCase{"WindowSummaryFive",
                  LayoutGrid::DataViewSummary,
                  5,
                  10000,
                  "EN",
                  {2600, 1850, 1850, 1850}},
        // 0.25 of 10 twips is 2.5: halves go to the even neighbor.
        WidthCase{"HalvesToEven", LayoutGrid::InstSensor, 2, 10, "EN", {2, 8}}),
    [](const auto &info) { return std::string(info.param.name); });

// shares are the columns' widths before fitting, and needs are what their texts want, or nothing
// when unknown. In every case the expected widths add up to the same total as the shares.
struct FitCase {
    const char *name;
    std::vector<int> shares;
    std::vector<int> needs;
    std::vector<int> expected;
};

class FitToContentsTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitToContentsTest, MovesRoomToNarrowColumnsKeepingTheSum) {
    const FitCase &c = GetParam();
    EXPECT_EQ(FitToContents(c.shares, c.needs), c.expected);
}

// In NarrowTakesFromWide the two columns needing more than their shares get exactly 80 and 125, 33
// in all. That room comes from the three columns with room to spare, none of which drops below its
// need. NothingToSpare has no column with room over, so its shares stay.
INSTANTIATE_TEST_SUITE_P(
    Lists, FitToContentsTest,
    ::testing::Values(
        FitCase{"AllFitKeepsShares", {100, 60, 60}, {80, 40, 60}, {100, 60, 60}},
        FitCase{"NarrowTakesFromWide",
                {100, 64, 64, 60, 108},
                {90, 30, 80, 40, 125},
                {95, 46, 80, 50, 125}},
        // Too little room for every text: the spare room is shared by what each lacks.
        FitCase{"NotEnoughRoom", {50, 50, 50}, {100, 40, 70}, {58, 40, 52}},
        FitCase{"NothingToSpare", {50, 50}, {60, 55}, {50, 50}},
        FitCase{"NoNeedsKnown", {50, 50}, {}, {50, 50}}),
    [](const auto &info) { return std::string(info.param.name); });

// On a shown grid the last column takes what the others leave: the columns fill the grid
// to the pixel, without a horizontal scroll bar, whether the shares stop before the last
// column or end on a rounded sum.
TEST(ApplyColumnWidthsTest, TheLastColumnTakesWhatIsLeft) {
    // Each tuple is a grid kind, a column count and a width in pixels. The grid is sized and shown
    // before the widths are applied, and processEvents runs pending layout before the viewport and
    // scroll bar are read.
    for (const auto &[kind, columns, width] :
         {std::tuple{LayoutGrid::Inst, 6, 613}, std::tuple{LayoutGrid::InstSensor, 5, 611},
          std::tuple{LayoutGrid::History, 7, 433}, std::tuple{LayoutGrid::Cal, 4, 500}}) {
        FlexGrid grid;
        grid.SetCols(columns);
        grid.SetRows(3);
        grid.resize(width, 200);
        grid.show();
        ApplyColumnWidths(grid, kind, QStringLiteral("EN"));
        QCoreApplication::processEvents();
        int sum = 0;
        for (int col = 0; col < columns; ++col)
            sum += grid.columnWidth(col);
        // The columns are summed against the viewport rather than the grid, whose frame takes part
        // of its width.
        EXPECT_EQ(sum, grid.viewport()->width()) << int(kind);
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible()) << int(kind);
    }
}

// Texts the shares would cut get room from columns with room to spare, the columns still
// filling the grid; under word wrap a summary too wide for its grid breaks onto more lines
// with no word cut, and texts that fit keep the shares.
struct FitCellsCase {
    // rows[0] holds the headings; its length sets the column count, and rows.size() sets the row
    // count.
    const char *name;
    LayoutGrid grid;
    int width; // pixels
    bool wrap;
    std::vector<QStringList> rows;
};

TEST(ApplyColumnWidthsTest, ColumnsMakeRoomForTheirTexts) {
    // The two-date range in row 1 of the wrapped summary, a row that case expects to take at least
    // two lines at 300 pixels.
    const QString date = QStringLiteral("5/6/2024 11:50:00 AM to 5/6/2024 12:13:00 PM");
    const std::vector<FitCellsCase> cases{
        {"narrow takes from wide",
         LayoutGrid::Log,
         460,
         false,
         {{"DateTime", "Gas", "Before", "After"},
          {"5/2/2024 8:00:00 AM", "CH4(100.0%LEL)", "50", "52"}}},
        {"wrapped summary",
         LayoutGrid::Log,
         300,
         true,
         {{"Property", "Value"}, {"Sampling Date/Time", date}, {"Interval Time (sec)", "60"}}},
        {"wrapped records",
         LayoutGrid::Log,
         400,
         true,
         {{"DateTime", "Gas", "Test Result", "Concentration", "Judge"},
          {"5/3/2024 8:00:00 AM", "CH4(100.0%LEL)", "20.5 %LEL", "50.0 %LEL", "FAIL"}}},
    };
    for (const FitCellsCase &c : cases) {
        FlexGrid grid;
        grid.SetWordWrap(c.wrap);
        grid.SetCols(int(c.rows.front().size()));
        grid.SetRows(int(c.rows.size()));
        for (int row = 0; row < int(c.rows.size()); ++row)
            SetGridRow(grid, row, 0, false, c.rows[std::size_t(row)]);
        grid.resize(c.width, 200);
        grid.show();
        ApplyColumnWidths(grid, c.grid, QStringLiteral("EN"));
        QCoreApplication::processEvents();
        // A column's room for text is its width less twice the style's focus frame margin plus
        // one, and one pixel more. For example, a margin of 2 leaves a 100-pixel column 93 pixels
        // of room.
        const int margins =
            2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
        int sum = 0;
        for (int col = 0; col < grid.Cols(); ++col) {
            const int room = grid.columnWidth(col) - margins;
            sum += grid.columnWidth(col);
            for (int row = 0; row < grid.Rows(); ++row) {
                const QString text = grid.TextMatrix(row, col);
                // With word wrap only the widest piece that cannot be broken must fit, since the
                // rest goes to further lines; without it the whole text must fit on one line.
                const int need = c.wrap ? WidestUnbreakablePiece(grid.font(), text)
                                        : OneLineTextWidth(grid.font(), text);
                EXPECT_LE(need, room) << c.name << ": \"" << text.toStdString() << "\"";
            }
        }
        EXPECT_EQ(sum, grid.viewport()->width()) << c.name;
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible()) << c.name;
        if (c.wrap) {
            // Row 1, the first row below the headings, must be at least two font lines high, so
            // each wrap case needs its texts broken over lines.
            EXPECT_GE(grid.rowHeight(1), 2 * grid.fontMetrics().height()) << c.name;
        }
    }
    // Texts that fit: the shares, the last column taking the rest.
    FlexGrid grid;
    // One-letter texts fit any share, so this grid keeps ColumnWidths' widths for its viewport's
    // width in twips.
    grid.SetCols(4);
    SetGridRow(grid, 0, 0, false, {"a", "b", "c", "d"});
    grid.resize(300, 200);
    grid.show();
    ApplyColumnWidths(grid, LayoutGrid::Log, QStringLiteral("EN"));
    const auto shares = ColumnWidths(LayoutGrid::Log, 4, PixelsToTwipsX(grid.viewport()->width()),
                                     QStringLiteral("EN"));
    // Only the first three columns are compared, since the last one takes the rest. The tolerance
    // allows one pixel's worth of twips between the shares and the grid's widths.
    for (int col = 0; col < 3; ++col)
        EXPECT_NEAR(grid.ColWidth(col), *shares[std::size_t(col)], TwipsPerPixelX()) << col;
}

} // namespace
} // namespace tq
