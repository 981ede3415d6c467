// The Set page's controls: made in their design sizes and places, laid out in the page
// frame, fitted to their captions, and the display settings they show.
#include "core/date.h"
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

#include <algorithm>

namespace tq {

namespace {

// Where the value column of the settings frame starts, in twips.
constexpr double kValueLeft = 2280;
// The design sizes of the frames' middle parts and of the display-option buttons, in twips.
constexpr double kDisplayCenterWidth = 2055;
constexpr double kDisplayCenterHeight = 3135;
constexpr double kDisplayButtonWidth = 2052;
constexpr double kDisplayButtonHeight = 252;
constexpr double kSettingsCenterWidth = 5895;
constexpr double kSettingsCenterHeight = 2595;
// The commands' design height and the clocks' design width, in twips.
constexpr double kCommandHeight = 372;
constexpr double kClockWidth = 2535;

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
    {SetLabel::PcClock, {kClockWidth, 255, kValueLeft, 1920}},
    {SetLabel::DetectorClock, {kClockWidth, 255, kValueLeft, 2280}},
    {SetLabel::IntervalCaption, {2670, 225, 0, 1080}},
    {SetLabel::IntermittenceCaption, {2595, 255, 0, 1500}},
}};

// The settings frame's entry fields in the value column.
struct EntryDesign {
    double top;
    double width;
    double height;
};
constexpr EntryDesign kIdBoxDesign{0, 3495, 330}; // one below the other, 360 apart
constexpr double kIdBoxPitch = 360;
constexpr EntryDesign kStationDesign{360, 3495, 345}; // in the place of the station ID box
constexpr EntryDesign kIntervalDesign{1080, 1455, 345};
constexpr EntryDesign kIntermittenceDesign{1455, 1455, 345};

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
        MakeDesigned<QWidget>(fraOption[SetFrame::FontAndColor], QStringLiteral("fraOptionCenter0"),
                              {kDisplayCenterWidth, kDisplayCenterHeight});
    for (const auto &[button, top] : kDisplayButtonTops)
        cmdOptionDisp[button] =
            MakeDesigned<CaptionButton>(fraOptionCenter0, IndexedName("cmdOptionDisp", int(button)),
                                        {kDisplayButtonWidth, kDisplayButtonHeight, 0, top});

    fraOptionCenter1 =
        MakeDesigned<QWidget>(fraOption[SetFrame::Settings], QStringLiteral("fraOptionCenter1"),
                              {kSettingsCenterWidth, kSettingsCenterHeight});
    QWidget *center = fraOptionCenter1;
    for (const auto &[label, design] : kSetLabelDesigns)
        lblOption[label] =
            MakeDesigned<QLabel>(center, IndexedName("lblOption", int(label)), design);
    const auto entry = [center]<typename T>(T *&control, const QString &name,
                                            const EntryDesign &d) {
        control = MakeDesigned<T>(center, name, {d.width, d.height, kValueLeft, d.top});
    };
    // The identifier boxes one below the other, at the captions' tops.
    for (IdBox box : AllIndices<IdBox>()) {
        EntryDesign design = kIdBoxDesign;
        design.top += kIdBoxPitch * int(box);
        entry(txtOption[box], IndexedName("txtOption", int(box)), design);
    }
    entry(cmbStation, QStringLiteral("cmbStation"), kStationDesign);
    entry(cmbInterval, QStringLiteral("cmbInterval"), kIntervalDesign);
    entry(cmbIntermittence, QStringLiteral("cmbIntermittence"), kIntermittenceDesign);

    MakeDesignedArray(cmdOption, this, "cmdOption", {1000, kCommandHeight});
    QGroupBox *calibration = fraOption[SetFrame::Calibration];
    vfgCal = makeGrid(calibration, "vfgCal", 3);
    MakeDesignedArray(cmdCal, calibration, "cmdCal");
    vfgOption = makeGrid(this, "vfgOption", 3);
}

void SetPage::layOut(double pw, double framePh, const QString &languageCode) {
    const double ph = PlaceUnderCaption(*this, pw, framePh, 240);
    // The font and color frame takes 30 % of the page, less where the settings frame beside
    // it needs the room for its captions and boxes, but never less than its buttons need.
    QGroupBox *fontAndColor = fraOption[SetFrame::FontAndColor];
    const double settingsNeed = W(fraOptionCenter1) + 240;
    place(fontAndColor, 120, 240,
          std::max(W(fraOptionCenter0) + 240, std::min(pw * 0.3, pw - 480 - settingsNeed)),
          ph * 0.7);
    center(fraOptionCenter0, fontAndColor);
    const double right = pw - R(fontAndColor) - 360;
    // The settings frame and the commands below it take the height of the font and color
    // frame; the calibration frame in its place takes it alone.
    QGroupBox *settings = fraOption[SetFrame::Settings];
    if (!settings->isHidden()) {
        // The commands share one size: a fourth of the frame's width, or what the longest
        // shown caption needs on one line.
        double commandWidth = right / 4.2;
        for (const QPushButton *command : cmdOption)
            if (!command->isHidden())
                commandWidth =
                    std::max(commandWidth, double(PixelsToTwipsX(command->sizeHint().width())));
        double commandHeight = kCommandHeight;
        for (QPushButton *command : cmdOption) {
            place(command, L(command), T(command), commandWidth);
            commandHeight = std::max(
                commandHeight, double(PixelsToTwipsY(command->heightForWidth(command->width()))));
        }
        place(settings, R(fontAndColor) + 120, 240, right, H(fontAndColor) - commandHeight - 120);
        double left = L(settings);
        for (QPushButton *command : cmdOption) {
            place(command, left, B(settings) + 120, commandWidth, commandHeight);
            left = R(command) + 120;
        }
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
    // The clocks as wide as the longest date and time they show (two-digit month, day and
    // hour, morning or afternoon).
    for (QLabel *clock : {o[PcClock], o[DetectorClock]}) {
        int width = TwipsToPixelsX(kClockWidth);
        for (int hour : {10, 22}) {
            const QString text = Date::fromParts(2000, 12, 28, hour, 58, 58).generalDate();
            width = std::max(width, clock->fontMetrics().horizontalAdvance(text) +
                                        std::max(clock->indent(), 0) + 2);
        }
        clock->resize(width, clock->height());
    }
    FitCaptionColumns(fraOptionCenter1,
                      {o[SerialNoCaption], o[StationIdCaption], o[UserIdCaption],
                       o[IntervalCaption], o[IntermittenceCaption], o[PcClockCaption],
                       o[DetectorClockCaption]},
                      {t[IdBox::SerialNo], t[IdBox::StationId], t[IdBox::UserId], cmbStation,
                       cmbInterval, cmbIntermittence, o[PcClock], o[DetectorClock]},
                      TwipsToPixelsX(kValueLeft));
    std::vector<DesignedControl> settingsRows;
    for (const auto &[label, design] : kSetLabelDesigns)
        settingsRows.push_back({o[label], design.top, design.height});
    for (IdBox box : AllIndices<IdBox>())
        settingsRows.push_back(
            {t[box], kIdBoxDesign.top + kIdBoxPitch * int(box), kIdBoxDesign.height});
    for (const auto &[list, design] : {std::pair{cmbStation, kStationDesign},
                                       {cmbInterval, kIntervalDesign},
                                       {cmbIntermittence, kIntermittenceDesign}})
        settingsRows.push_back({list, design.top, design.height});
    FitRowHeights(fraOptionCenter1, kSettingsCenterHeight, settingsRows);
    fitDisplayButtons();
}

void SetPage::fitDisplayButtons() {
    std::vector<DesignedControl> rows;
    for (const auto &[button, top] : kDisplayButtonTops)
        rows.push_back({cmdOptionDisp[button], top, kDisplayButtonHeight});
    FitRowHeights(fraOptionCenter0, kDisplayCenterHeight, rows);
    center(fraOptionCenter0, fraOption[SetFrame::FontAndColor]);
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
