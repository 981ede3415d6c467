// The Set page's controls: made in their design sizes and places, laid out in the page
// frame, fitted to their captions, and the display settings they show.
#include "core/gui/display_font.h"
#include "core/gui/flex_grid.h"
#include "core/gui/layout_geometry.h"
#include "core/gui/settings_colour.h"
#include "core/gui/twips.h"
#include "core/program_state.h"
#include "ui/common/caption_columns.h"
#include "ui/common/column_widths.h"
#include "ui/common/designed_controls.h"
#include "ui/instrument/set_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tq {

namespace {

// Where the value column of the settings frame starts, in twips.
constexpr double kValueLeft = 2280;

// A grid with one heading row, as the page leaves it until it fills it.
FlexGrid *makeGrid(QWidget *parent, const char *name, int columns) {
    auto *grid = MakeDesigned<FlexGrid>(parent, QString::fromLatin1(name));
    grid->SetCols(columns);
    return grid;
}

} // namespace

void SetPage::buildControls() {
    MakeDesignedArray(fraOption, this, "fraOption");
    fraOptionCenter0 =
        MakeDesigned<QWidget>(fraOption[0], QStringLiteral("fraOptionCenter0"), {2055, 3135});
    const std::array<double, 7> tops{0, 360, 720, 1080, 1440, 2760, 1920};
    for (int i = 0; i < 7; ++i)
        cmdOptionDisp[i] = MakeDesigned<CaptionButton>(
            fraOptionCenter0, IndexedName("cmdOptionDisp", i), {2052, 252, 0, tops[i]});

    fraOptionCenter1 =
        MakeDesigned<QWidget>(fraOption[1], QStringLiteral("fraOptionCenter1"), {5895, 2595});
    QWidget *center = fraOptionCenter1;
    const std::array<Design, 9> labels{{{2655, 255, 0, 0},
                                        {2655, 255, 0, 360},
                                        {2655, 255, 0, 720},
                                        {1695, 255, 0, 1920},
                                        {1695, 255, 0, 2280},
                                        {2535, 255, kValueLeft, 1920},
                                        {2535, 255, kValueLeft, 2280},
                                        {2670, 225, 0, 1080},
                                        {2595, 255, 0, 1500}}};
    for (int i = 0; i < 9; ++i)
        lblOption[i] = MakeDesigned<QLabel>(center, IndexedName("lblOption", i), labels[i]);
    for (int i = 0; i < 3; ++i)
        txtOption[i] = MakeDesigned<QLineEdit>(center, IndexedName("txtOption", i),
                                               {3495, 330, kValueLeft, 360.0 * i});
    cmbStation =
        MakeDesigned<QComboBox>(center, QStringLiteral("cmbStation"), {3495, 345, kValueLeft, 360});
    cmbInterval = MakeDesigned<QComboBox>(center, QStringLiteral("cmbInterval"),
                                          {1455, 345, kValueLeft, 1080});
    cmbIntermittence = MakeDesigned<QComboBox>(center, QStringLiteral("cmbIntermittence"),
                                               {1455, 345, kValueLeft, 1455});

    MakeDesignedArray(cmdOption, this, "cmdOption", {1000, 372});
    vfgCal = makeGrid(fraOption[2], "vfgCal", 3);
    MakeDesignedArray(cmdCal, fraOption[2], "cmdCal");
    vfgOption = makeGrid(this, "vfgOption", 3);
}

void SetPage::layOut(double pw, double ph, const QString &languageCode) {
    setGeometry(0, 0, TwipsToPixelsX(pw), TwipsToPixelsY(ph));
    place(fraOption[0], 120, 240, pw * 0.3, ph * 0.7);
    centre(fraOptionCenter0, fraOption[0]);
    const double right = pw - R(fraOption[0]) - 360;
    // The settings frame and the commands below it take the height of the font and colour
    // frame; the calibration frame in its place takes it alone.
    if (!fraOption[1]->isHidden()) {
        place(fraOption[1], R(fraOption[0]) + 120, 240, right,
              H(fraOption[0]) - H(cmdOption[0]) - 120);
        const double buttonWidth = W(fraOption[1]) / 4.2;
        place(cmdOption[0], L(fraOption[1]), B(fraOption[1]) + 120, buttonWidth);
        for (std::size_t k = 1; k < cmdOption.size(); ++k)
            place(cmdOption[k], R(cmdOption[k - 1]) + 120, B(fraOption[1]) + 120, buttonWidth);
        centre(fraOptionCenter1, fraOption[1]);
    } else {
        place(fraOption[2], R(fraOption[0]) + 120, 240, right, H(fraOption[0]));
        place(vfgCal, 120, 240, W(fraOption[2]) - 240, H(fraOption[2]) * 0.7);
        const double calWidth = W(vfgCal);
        const std::array<double, 3> lefts{120, calWidth - calWidth * 0.666,
                                          calWidth - calWidth * 0.333 - 120};
        for (int i = 0; i < 3; ++i)
            place(cmdCal[i], lefts[i], B(vfgCal) + 120, calWidth * 0.31,
                  H(fraOption[2]) - B(vfgCal) - 240);
    }
    place(vfgOption, 120, B(fraOption[0]) + 120, pw - 240, ph - B(fraOption[0]) - 360);
    ApplyColumnWidths(*vfgOption, LayoutGrid::Option, languageCode);
    ApplyColumnWidths(*vfgCal, LayoutGrid::Cal, languageCode);
    vfgOption->viewport()->update();
}

void SetPage::fitCaptions() {
    const auto &o = lblOption;
    FitCaptionColumns(fraOptionCenter1, {o[0], o[1], o[2], o[7], o[8], o[3], o[4]},
                      {txtOption[0], txtOption[1], txtOption[2], cmbStation, cmbInterval,
                       cmbIntermittence, o[5], o[6]},
                      TwipsToPixelsX(kValueLeft));
}

void SetPage::showSettingsFrame() {
    fraOption[1]->setVisible(true);
    fraOption[2]->setVisible(false);
}

void SetPage::showTrendColor(const QColor &colour) {
    QPushButton *button = cmdOptionDisp[1];
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}

void SetPage::showDisplaySettings() {
    const ProgramState &g = Globals();
    cmdOptionDisp[0]->setText(FontCaption(DisplayQFont(g.DisplayFont)));
    showTrendColor(ColorFromSettings(g.GraphColors[0]));
}

void SetPage::storeDisplaySettings() const {
    ProgramState &g = Globals();
    g.DisplayFont = FontSettingsOf(cmdOptionDisp[0]->font());
    g.GraphColors[0] = ColorToSettings(cmdOptionDisp[1]->palette().color(QPalette::Button));
}

} // namespace tq
