// The Data View page's controls and where they stand.
#include "graph/uclVtmGraph.h"
#include "ui/common/box_row.h"
#include "ui/common/column_widths.h"
#include "ui/common/control_names.h"
#include "ui/common/frame_caption.h"
#include "ui/dataview/data_view_page.h"
#include "widgets/flex_grid.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace tq {

namespace {

// A grid with one heading row, as the page leaves it until it is filled.
FlexGrid *makeGrid(QWidget *parent, const char *name) {
    auto *grid = MakeNamed<FlexGrid>(parent, QString::fromLatin1(name));
    grid->SetCols(2);
    return grid;
}

} // namespace

void DataViewPage::buildControls() {
    for (BrowseView view : AllIndices<BrowseView>())
        optBrowse[view] =
            MakeSized<QRadioButton>(this, IndexedName("optBrowse", int(view)), 855, 252);
    chkEvent = MakeSized<QCheckBox>(this, QStringLiteral("chkEvent"), 1215, 252);
    chkOutline = MakeSized<QCheckBox>(this, QStringLiteral("chkOutline"), 1455, 252);
    vfgSummary = makeGrid(this, "vfgSummary");
    vfgBrowse = makeGrid(this, "vfgBrowse");
    vtmGraph = MakeNamed<uclVtmGraph>(this, QStringLiteral("vtmGraph"));
    const ControlArray<double, GraphBox> widths{1815, 1875, 1995, 2415, 2415, 1515, 1092};
    for (GraphBox box : AllIndices<GraphBox>())
        chkBrowse[box] =
            MakeSized<QCheckBox>(this, IndexedName("chkBrowse", int(box)), widths[box], 252);
    lblTitle1 = MakeSized<QLabel>(this, IndexedName("lblTitle", 1), 444, 204);
    cmbBrowse = MakeSized<QComboBox>(this, QStringLiteral("cmbBrowse"), 1452, 345);
    for (BrowseCommand command : AllIndices<BrowseCommand>())
        cmdBrowse[command] = MakeNamed<QPushButton>(this, IndexedName("cmdBrowse", int(command)));
    // To clipboard has no command on this page.
    cmdBrowse[BrowseCommand::Clipboard]->setVisible(false);
    // The last column of either grid takes what the columns before it leave.
    vfgSummary->horizontalHeader()->setStretchLastSection(true);
    vfgBrowse->horizontalHeader()->setStretchLastSection(true);
    // A summary too wide for the page's room breaks onto more lines rather than being cut.
    vfgSummary->SetWordWrap(true);
    // Event marks show until the person unticks them.
    chkBrowse[GraphBox::Event]->setChecked(true);
}

void DataViewPage::layOut(double pw, double framePh, const QString &languageCode) {
    const double ph = PlaceUnderCaption(*this, pw, framePh, 240);
    QRadioButton *tableOption = optBrowse[BrowseView::Table];
    QRadioButton *graphOption = optBrowse[BrowseView::Graph];
    const bool table = tableOption->isChecked();
    const bool graph = graphOption->isChecked();
    vfgBrowse->setVisible(table);
    vtmGraph->setVisible(graph);
    if (!graph)
        for (QCheckBox *box : chkBrowse)
            box->setVisible(false);
    lblTitle1->setVisible(graph);
    cmbBrowse->setVisible(graph);
    chkEvent->setVisible(table);
    chkOutline->setVisible(table);

    place(tableOption, 120, 240, FittedWidth(tableOption), FittedHeight(tableOption));
    place(graphOption, R(tableOption) + 120, 240, FittedWidth(graphOption), H(tableOption));
    place(chkEvent, R(graphOption) + 120, 240, FittedWidth(chkEvent), FittedHeight(chkEvent));
    place(chkOutline, R(chkEvent) + 120, 240, FittedWidth(chkOutline), H(chkEvent));
    const double top = placeCommands(pw, table ? R(chkOutline) : R(graphOption),
                                     std::max(B(tableOption), table ? B(chkEvent) : 0));
    const bool summary = !vfgSummary->isHidden();
    if (summary) {
        place(vfgSummary, 120, top + 120, pw - 240, table || graph ? ph * 0.3 : ph * 0.8);
        place(vfgBrowse, 120, B(vfgSummary) + 120, pw - 240, ph - B(vfgSummary) - 240);
        if (graph)
            place(vtmGraph, 120, T(vfgBrowse), W(vfgBrowse), ph - B(vfgSummary) - 920);
    } else {
        place(vfgBrowse, 120, top + 120, pw - 240, ph - top - 240);
        place(vtmGraph, 120, T(vfgBrowse), W(vfgBrowse), ph - top - 920);
    }
    // Boxes on the quarters of the page, each as wide as its caption (a gas name with its
    // range) up to the next shown box.
    const auto boxes = [this](const auto &row) {
        std::vector<QWidget *> inRow;
        for (GraphBox box : row)
            inRow.push_back(chkBrowse[box]);
        return inRow;
    };
    const std::vector<double> quarters{120, pw / 4, pw / 2, pw * 3 / 4};
    PlaceBoxRow(boxes(kFirstBoxRow), quarters, B(vtmGraph) + 120, pw, 120);
    const double secondRow = B(chkBrowse[GraphBox::Gas0]);
    place(lblTitle1, 120, secondRow, FittedWidth(lblTitle1), FittedHeight(lblTitle1));
    place(cmbBrowse, R(lblTitle1) + 240, secondRow);
    PlaceBoxRow(boxes(kSecondBoxRow), {quarters.begin() + 1, quarters.end()}, secondRow, pw, 120);
    ApplyColumnWidths(*vfgBrowse, LayoutGrid::Browse, languageCode);
    if (summary)
        ApplyColumnWidths(*vfgSummary, LayoutGrid::Summary, languageCode);
}

double DataViewPage::placeCommands(double pw, double optionsEnd, double optionsBottom) {
    // Flush with the table's right edge: Return at the right, Summary 240 twips to its left,
    // then Export and Print; each 12 % of the table's width, narrower where the options need
    // the room, but never narrower than its longest caption. Where even that leaves no room,
    // they take a row of their own below the options.
    const double tableWidth = pw - 240;
    const double gaps = 240 + 2 * kCommandGap;
    double need = 0;
    double height = H(chkEvent);
    for (const QPushButton *command : cmdBrowse) {
        if (command->isHidden())
            continue;
        need = std::max(need, CaptionWidth(command));
        height = std::max(height, double(PixelsToTwipsY(command->sizeHint().height())));
    }
    const double room = (120 + tableWidth - (optionsEnd + 120) - gaps) / 4;
    const bool beside = need <= room;
    const double width = beside ? std::max(need, std::min(tableWidth * 0.12, room))
                                : std::max(need, tableWidth * 0.12);
    const double top = beside ? 240 : optionsBottom + 60;
    QPushButton *back = cmdBrowse[BrowseCommand::Return];
    QPushButton *summaryButton = cmdBrowse[BrowseCommand::Summary];
    QPushButton *exporting = cmdBrowse[BrowseCommand::Export];
    place(back, 120 + tableWidth - width, top, width, height);
    place(summaryButton, L(back) - width - 240, top, width, height);
    place(exporting, L(summaryButton) - width - kCommandGap, top, width, height);
    place(cmdBrowse[BrowseCommand::Print], L(exporting) - width - kCommandGap, top, width, height);
    return beside ? optionsBottom : B(back);
}

} // namespace tq
