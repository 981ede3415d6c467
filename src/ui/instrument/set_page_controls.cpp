// The Set page's controls: made in their design sizes and places, laid out in the page
// frame, fitted to their captions, and the display settings they show.
#include "core/program_state.h"
#include "ui/common/caption_columns.h"
#include "ui/common/column_widths.h"
#include "ui/common/designed_controls.h"
#include "ui/common/frame_caption.h"
#include "ui/instrument/set_page.h"
#include "widgets/display_font.h"
#include "widgets/flex_grid.h"
#include "widgets/layout_geometry.h"
#include "widgets/settings_color.h"
#include "widgets/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tq {

namespace {

// Where the value column of the settings frame starts, in twips.
constexpr double kValueLeft = 2280;

// The display-option buttons in one column, each at its top.
constexpr std::array<std::pair<DisplayButton, double>, 7> kDisplayButtonTops{{
    {DisplayButton::Font, 0},
    {DisplayButton::GraphColorSlot0, 360},
    {DisplayButton::GraphColorSlot1, 720},
    {DisplayButton::GraphColorSlot2, 1080},
    {DisplayButton::GraphColorSlot3, 1440},
    {DisplayButton::DetailSettings, 2760},
    {DisplayButton::FramDump, 1920},
}};

// The settings frame's labels: captions at the left, the clocks in the value column.
constexpr std::array<std::pair<SetLabel, Design>, 9> kSetLabelDesigns{{
    {SetLabel::SerialNoCaption, {2655, 255, 0, 0}},
    {SetLabel::StationIdCaption, {2655, 255, 0, 360}},
    {SetLabel::UserIdCaption, {2655, 255, 0, 720}},
    {SetLabel::PcClockCaption, {1695, 255, 0, 1920}},
    {SetLabel::DetectorClockCaption, {1695, 255, 0, 2280}},
    {SetLabel::PcClock, {2535, 255, kValueLeft, 1920}},
    {SetLabel::DetectorClock, {2535, 255, kValueLeft, 2280}},
    {SetLabel::IntervalCaption, {2670, 225, 0, 1080}},
    {SetLabel::IntermittenceCaption, {2595, 255, 0, 1500}},
}};

// A grid with one heading row, as the page leaves it until it fills it.
FlexGrid *makeGrid(QWidget *parent, const char *name, int columns) {
    auto *grid = MakeDesigned<FlexGrid>(parent, QString::fromLatin1(name));
    grid->SetCols(columns);
    return grid;
}

} // namespace

void SetPage::buildControls() {
    MakeDesignedArray(fraOption, this, "fraOption");
    fraOptionCenter0 = MakeDesigned<QWidget>(fraOption[SetFrame::FontAndColor],
                                             QStringLiteral("fraOptionCenter0"), {2055, 3135});
    for (const auto &[button, top] : kDisplayButtonTops)
        cmdOptionDisp[button] = MakeDesigned<CaptionButton>(
            fraOptionCenter0, IndexedName("cmdOptionDisp", int(button)), {2052, 252, 0, top});

    fraOptionCenter1 = MakeDesigned<QWidget>(fraOption[SetFrame::Settings],
                                             QStringLiteral("fraOptionCenter1"), {5895, 2595});
    QWidget *center = fraOptionCenter1;
    for (const auto &[label, design] : kSetLabelDesigns)
        lblOption[label] =
            MakeDesigned<QLabel>(center, IndexedName("lblOption", int(label)), design);
    // The identifier boxes one below the other, at the captions' tops.
    double top = 0;
    for (IdBox box : AllIndices<IdBox>()) {
        txtOption[box] = MakeDesigned<QLineEdit>(center, IndexedName("txtOption", int(box)),
                                                 {3495, 330, kValueLeft, top});
        top += 360;
    }
    cmbStation =
        MakeDesigned<QComboBox>(center, QStringLiteral("cmbStation"), {3495, 345, kValueLeft, 360});
    cmbInterval = MakeDesigned<QComboBox>(center, QStringLiteral("cmbInterval"),
                                          {1455, 345, kValueLeft, 1080});
    cmbIntermittence = MakeDesigned<QComboBox>(center, QStringLiteral("cmbIntermittence"),
                                               {1455, 345, kValueLeft, 1455});

    MakeDesignedArray(cmdOption, this, "cmdOption", {1000, 372});
    QGroupBox *calibration = fraOption[SetFrame::Calibration];
    vfgCal = makeGrid(calibration, "vfgCal", 3);
    MakeDesignedArray(cmdCal, calibration, "cmdCal");
    vfgOption = makeGrid(this, "vfgOption", 3);
}

void SetPage::layOut(double pw, double framePh, const QString &languageCode) {
    const double ph = PlaceUnderCaption(*this, pw, framePh, 240);
    QGroupBox *fontAndColor = fraOption[SetFrame::FontAndColor];
    place(fontAndColor, 120, 240, pw * 0.3, ph * 0.7);
    center(fraOptionCenter0, fontAndColor);
    const double right = pw - R(fontAndColor) - 360;
    // The settings frame and the commands below it take the height of the font and color
    // frame; the calibration frame in its place takes it alone.
    QGroupBox *settings = fraOption[SetFrame::Settings];
    if (!settings->isHidden()) {
        QPushButton *update = cmdOption[SetCommand::Update];
        place(settings, R(fontAndColor) + 120, 240, right, H(fontAndColor) - H(update) - 120);
        place(update, L(settings), B(settings) + 120, W(settings) / 4.2);
        PlaceBesideFirst(cmdOption, 120);
        center(fraOptionCenter1, settings);
    } else {
        QGroupBox *calibration = fraOption[SetFrame::Calibration];
        place(calibration, R(fontAndColor) + 120, 240, right, H(fontAndColor));
        place(vfgCal, 120, 240, W(calibration) - 240, H(calibration) * 0.7);
        const double calWidth = W(vfgCal);
        const std::array<std::pair<CalCommand, double>, 3> lefts{{
            {CalCommand::Zero, 120},
            {CalCommand::Span, calWidth - calWidth * 0.666},
            {CalCommand::ExitCalibration, calWidth - calWidth * 0.333 - 120},
        }};
        for (const auto &[command, left] : lefts)
            place(cmdCal[command], left, B(vfgCal) + 120, calWidth * 0.31,
                  H(calibration) - B(vfgCal) - 240);
    }
    place(vfgOption, 120, B(fontAndColor) + 120, pw - 240, ph - B(fontAndColor) - 360);
    ApplyColumnWidths(*vfgOption, LayoutGrid::Option, languageCode);
    ApplyColumnWidths(*vfgCal, LayoutGrid::Cal, languageCode);
    vfgOption->viewport()->update();
}

void SetPage::fitCaptions() {
    const auto &o = lblOption;
    const auto &t = txtOption;
    using enum SetLabel;
    FitCaptionColumns(fraOptionCenter1,
                      {o[SerialNoCaption], o[StationIdCaption], o[UserIdCaption],
                       o[IntervalCaption], o[IntermittenceCaption], o[PcClockCaption],
                       o[DetectorClockCaption]},
                      {t[IdBox::SerialNo], t[IdBox::StationId], t[IdBox::UserId], cmbStation,
                       cmbInterval, cmbIntermittence, o[PcClock], o[DetectorClock]},
                      TwipsToPixelsX(kValueLeft));
}

void SetPage::showSettingsFrame() {
    fraOption[SetFrame::Settings]->setVisible(true);
    fraOption[SetFrame::Calibration]->setVisible(false);
}

void SetPage::showTrendColor(const QColor &color) {
    QPushButton *button = cmdOptionDisp[DisplayButton::GraphColorSlot0];
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, color);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}

void SetPage::showDisplaySettings() {
    const ProgramState &g = Globals();
    cmdOptionDisp[DisplayButton::Font]->setText(FontCaption(DisplayQFont(g.DisplayFont)));
    showTrendColor(ColorFromSettings(g.GraphColors[0]));
}

void SetPage::storeDisplaySettings() const {
    ProgramState &g = Globals();
    g.DisplayFont = FontSettingsOf(cmdOptionDisp[DisplayButton::Font]->font(), g.DisplayFont);
    g.GraphColors[0] = ColorToSettings(
        cmdOptionDisp[DisplayButton::GraphColorSlot0]->palette().color(QPalette::Button));
}

} // namespace tq
