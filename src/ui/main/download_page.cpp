#include "ui/main/download_page.h"

#include "core/instrument/clsInstrument.h"
#include "core/program_state.h"
#include "ui/common/caption_columns.h"
#include "ui/common/designed_controls.h"
#include "ui/common/frame_caption.h"
#include "ui/main/comm_log.h"
#include "ui/main/download_support.h"
#include "ui/main/status_lamp.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tq {

namespace {

// The status lamps in one row, each with its caption 60 twips to its right: the first at the
// margin, the others at a quarter, half and three quarters of the status frame's width.
struct LampPlace {
    Lamp lamp;
    StatusLabel caption;
    double captionWidth; // twips
    double frameShare;   // of the frame's width; 0 at the margin
};
constexpr std::array<LampPlace, 4> kLampPlaces{{
    {Lamp::SerialPort, StatusLabel::SerialPortLamp, 1092, 0},
    {Lamp::Connect, StatusLabel::ConnectLamp, 852, 0.25},
    {Lamp::Spare1, StatusLabel::Spare1Lamp, 852, 0.5},
    {Lamp::Spare2, StatusLabel::Spare2Lamp, 852, 0.75},
}};

// Where the first of the identity rows stands in its frame's middle part, in twips.
constexpr double kIdentityTop = 180;
// The identity rows' pitch and heights, and the middle part's height, in twips.
constexpr double kIdentityPitch = 240;
constexpr double kIdentityCaptionHeight = 225;
constexpr double kIdentityValueHeight = 255;
constexpr double kIdentityFrameHeight = 975;

// The connected detector's identity, a row each: its caption and the value.
constexpr std::array<std::pair<StatusLabel, StatusLabel>, 3> kIdentityRows{{
    {StatusLabel::SerialNoCaption, StatusLabel::SerialNo},
    {StatusLabel::StationIdCaption, StatusLabel::StationId},
    {StatusLabel::UserIdCaption, StatusLabel::UserId},
}};

// The lamp captions' design height, in twips.
constexpr double kLampCaptionHeight = 252;

// The status frame's height, in twips, with its lamps at the design top.
constexpr double kStatusHeight = 612;

// Where the first row of controls in each inner frame is designed to start, in twips from
// the frame's top edge.
constexpr double kFirstRowTop = 240;

} // namespace

DownloadPage::DownloadPage(QWidget *frame, const clsInstrument &linkInstrument)
    : QWidget(frame), m_linkInstrument(linkInstrument) {
    setObjectName(QStringLiteral("DownloadPage"));
    buildControls();
    for (AutoLoadBox box : AllIndices<AutoLoadBox>())
        connect(chkAutoLoad[box], &QCheckBox::clicked, this,
                [this, box] { chkAutoLoad_Click(box); });
    connect(txtSuffix, &QLineEdit::editingFinished, this, &DownloadPage::txtSuffix_Validate);
}

void DownloadPage::makeStatusLabel(QWidget *parent, StatusLabel label, const Design &design) {
    lblStatus[label] = MakeDesigned<QLabel>(parent, IndexedName("lblStatus", int(label)), design);
}

void DownloadPage::buildControls() {
    MakeDesignedArray(fraDown, this, "fraDown");
    QGroupBox *status = fraDown[DownFrame::Status];
    status->resize(status->width(), TwipsToPixelsY(kStatusHeight));
    // Tall enough for two check boxes of the screen's font (a fifth of it each).
    QGroupBox *automatic = fraDown[DownFrame::AutomaticMode];
    automatic->resize(automatic->width(), TwipsToPixelsY(1300));
    MakeDesignedArray(shpStatus, status, "shpStatus", {200, 200});
    for (const LampPlace &lamp : kLampPlaces)
        makeStatusLabel(status, lamp.caption, {lamp.captionWidth, kLampCaptionHeight});
    lblTitle0 = MakeDesigned<QLabel>(this, IndexedName("lblTitle", 0), {900, 225});
    rtbLog = MakeDesigned<CommLog>(this, QStringLiteral("rtbLog"));
    MakeDesignedArray(chkAutoLoad, automatic, "chkAutoLoad");
    QGroupBox *commands = fraDown[DownFrame::Commands];
    MakeDesignedArray(cmdDown, commands, "cmdDown");
    cmdInportDat = MakeDesigned<CaptionButton>(commands, QStringLiteral("cmdInportDat"));
    cmdInportDat->setText(QStringLiteral("LOCAL BIN.DAT IMPORT"));

    QGroupBox *instrument = fraDown[DownFrame::Instrument];
    fraDown3Ceneter = MakeDesigned<QWidget>(instrument, QStringLiteral("fraDown3Ceneter"),
                                            {5055, kIdentityFrameHeight});
    double top = kIdentityTop;
    for (const auto &[caption, value] : kIdentityRows) {
        makeStatusLabel(fraDown3Ceneter, caption, {810, kIdentityCaptionHeight, 240, top});
        makeStatusLabel(fraDown3Ceneter, value, {2415, kIdentityValueHeight, 2400, top});
        top += kIdentityPitch;
    }
    picOptionToTamar = MakeDesigned<QWidget>(instrument, QStringLiteral("picOptionToTamar"));
    txtSuffix = MakeDesigned<QLineEdit>(picOptionToTamar, QStringLiteral("txtSuffix"));
    makeStatusLabel(picOptionToTamar, StatusLabel::SuffixCaption, {});
}

void DownloadPage::layOut(double pw, double framePh) {
    const double ph = PlaceUnderCaption(*this, pw, framePh, 240);
    // Each frame's first row moves down under a caption taller than its design room: the
    // status frame grows with its lamps, the other frames have room below their rows.
    QGroupBox *status = fraDown[DownFrame::Status];
    const double lampDrop = CaptionOverhang(*status, kFirstRowTop);
    place(status, 120, 240, pw * 0.6);
    const double statusWidth = W(status);
    // A lamp stands at its share of the frame, or further right where the caption of the
    // lamp before it needs the room; the frame grows with captions taller than designed.
    double captionsEnd = 0;
    double captionsBottom = 0;
    for (const LampPlace &lamp : kLampPlaces) {
        StatusLamp *shape = shpStatus[lamp.lamp];
        QLabel *caption = lblStatus[lamp.caption];
        const double share = lamp.frameShare == 0 ? 120 : statusWidth * lamp.frameShare;
        place(shape, std::max(share, captionsEnd + 120), kFirstRowTop + lampDrop);
        const QSize need = caption->sizeHint();
        place(caption, R(shape) + 60, kFirstRowTop + lampDrop,
              std::max(lamp.captionWidth, double(PixelsToTwipsX(need.width()))),
              std::max(kLampCaptionHeight, double(PixelsToTwipsY(need.height()))));
        if (!caption->isHidden()) {
            captionsEnd = R(caption);
            captionsBottom = std::max(captionsBottom, B(caption));
        }
    }
    const double belowCaptions = kStatusHeight - kFirstRowTop - kLampCaptionHeight;
    place(status, 120, 240, pw * 0.6,
          std::max(kStatusHeight + lampDrop, captionsBottom + belowCaptions));
    place(lblTitle0, 120, B(status) + 60, FittedWidth(lblTitle0), FittedHeight(lblTitle0));
    place(rtbLog, 120, B(lblTitle0) + 120, pw * 0.6, ph * 0.55);
    QGroupBox *instrument = fraDown[DownFrame::Instrument];
    place(instrument, 120, B(rtbLog) + 120, pw * 0.6, ph - B(rtbLog) - 240);
    QGroupBox *automatic = fraDown[DownFrame::AutomaticMode];
    place(automatic, R(rtbLog) + 60, 240, pw - W(rtbLog) - 240);
    QCheckBox *download = chkAutoLoad[AutoLoadBox::AutomaticDownload];
    place(download, 120, kFirstRowTop + CaptionOverhang(*automatic, kFirstRowTop),
          W(automatic) - 240, H(automatic) / 5);
    place(chkAutoLoad[AutoLoadBox::AutomaticDataRemoval], 120, B(download) + 60, W(automatic) - 240,
          H(automatic) / 5);
    QGroupBox *commands = fraDown[DownFrame::Commands];
    place(commands, R(rtbLog) + 60, B(automatic), pw - W(rtbLog) - 240, ph - B(automatic) - 120);
    // The commands share what the moved first one leaves, so the last keeps its place.
    const double commandDrop = CaptionOverhang(*commands, kFirstRowTop);
    QPushButton *first = cmdDown[DownCommand::CompleteDownload];
    place(first, 120, kFirstRowTop + commandDrop, W(commands) - 240,
          (H(commands) - 900 - commandDrop) / 9);
    PlaceBelowFirst(cmdDown, 120);
    CenterUnderCaption(*fraDown3Ceneter, *instrument, kIdentityTop, 240);
    picOptionToTamar->setVisible(false);
    // The import button takes the place two button slots below the hidden last command.
    QPushButton *hidden = cmdDown[DownCommand::InstrumentGetAndSave];
    hidden->setVisible(false);
    place(cmdInportDat, 120, T(hidden) + 2 * (H(hidden) + 120), W(first), H(first));
}

void DownloadPage::fitCaptions() {
    const auto &l = lblStatus;
    using enum StatusLabel;
    FitCaptionColumns(fraDown3Ceneter, {l[SerialNoCaption], l[StationIdCaption], l[UserIdCaption]},
                      {l[SerialNo], l[StationId], l[UserId]}, TwipsToPixelsX(2400));
    std::vector<DesignedControl> rows;
    double top = kIdentityTop;
    for (const auto &[caption, value] : kIdentityRows) {
        rows.push_back({l[caption], top, kIdentityCaptionHeight});
        rows.push_back({l[value], top, kIdentityValueHeight});
        top += kIdentityPitch;
    }
    FitRowHeights(fraDown3Ceneter, kIdentityFrameHeight, rows);
}

void DownloadPage::showStartState() {
    // The port lamp is the port's: opening the port paints it.
    for (Lamp lamp : {Lamp::Connect, Lamp::Spare1, Lamp::Spare2})
        SetLamp(lamp, kLampOffColors);
    rtbLog->clear();
    for (Lamp spare : {Lamp::Spare1, Lamp::Spare2})
        shpStatus[spare]->setVisible(false);
    for (StatusLabel spare : {StatusLabel::Spare1Lamp, StatusLabel::Spare2Lamp})
        lblStatus[spare]->setVisible(false);
    cmdInportDat->setVisible(Globals().DebugMode);
}

void DownloadPage::showAutoLoadSettings() {
    m_acceptAutoLoadClicks = false;
    showAutoLoadBoxes();
    enableAutoLoadBoxes();
    m_acceptAutoLoadClicks = true;
}

void DownloadPage::showAutoLoadBoxes() {
    const ProgramState &g = Globals();
    chkAutoLoad[AutoLoadBox::AutomaticDownload]->setChecked(g.AutoLoadMode);
    chkAutoLoad[AutoLoadBox::AutomaticDataRemoval]->setChecked(g.AutoRemoveData);
}

void DownloadPage::setAutoLoadBoxesEnabled(bool enabled) {
    m_autoLoadBoxesEnabled = enabled;
    enableAutoLoadBoxes();
}

// "Automatic Data Removal" can be used only while "Automatic Download" is ticked.
void DownloadPage::enableAutoLoadBoxes() {
    QCheckBox *download = chkAutoLoad[AutoLoadBox::AutomaticDownload];
    download->setEnabled(m_autoLoadBoxesEnabled);
    chkAutoLoad[AutoLoadBox::AutomaticDataRemoval]->setEnabled(m_autoLoadBoxesEnabled &&
                                                               download->isChecked());
}

void DownloadPage::AddCommLogLine(const QString &text, const QColor &color) {
    rtbLog->AppendLine(text, color);
}

void DownloadPage::ShowLinkStatus() {
    QWidget *page = parentWidget();
    const bool visible = !page->isHidden();
    page->setVisible(false);
    const bool known = m_linkInstrument.CommFlags();
    lblStatus[StatusLabel::SerialNo]->setText(known ? m_linkInstrument.SerialNo() : QString());
    lblStatus[StatusLabel::StationId]->setText(known ? m_linkInstrument.StationID() : QString());
    lblStatus[StatusLabel::UserId]->setText(known ? m_linkInstrument.UserID() : QString());
    page->setVisible(visible);
    txtSuffix->setText(Globals().FactoryRecordSuffix);
}

void DownloadPage::SetLamp(Lamp lamp, const LampColors &colors) {
    shpStatus[lamp]->setColors(colors);
}

void DownloadPage::chkAutoLoad_Click(AutoLoadBox box) {
    ProgramState &g = Globals();
    if (!m_acceptAutoLoadClicks || std::size_t(box) >= chkAutoLoad.size()) {
        // A click that is not taken does not leave the box saying something else.
        showAutoLoadBoxes();
        return;
    }
    m_acceptAutoLoadClicks = false;
    if (box == AutoLoadBox::AutomaticDownload) {
        const bool ticked = chkAutoLoad[box]->isChecked();
        const bool yes = AskYesNo(ticked ? 5303 : 5305);
        const bool wasOn = g.AutoLoadMode;
        g.AutoLoadMode = ticked == yes;
        if (!ticked && yes)
            g.AutoRemoveData = false;
        if (g.AutoLoadMode != wasOn)
            emit autoLoadModeChanged();
    } else if (chkAutoLoad[box]->isChecked()) {
        g.AutoRemoveData = AskYesNo(5333);
    } else {
        g.AutoRemoveData = false;
    }
    showAutoLoadBoxes();
    enableAutoLoadBoxes();
    m_acceptAutoLoadClicks = true;
}

void DownloadPage::txtSuffix_Validate() {
    Globals().FactoryRecordSuffix = txtSuffix->text();
}

} // namespace tq
