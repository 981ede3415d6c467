#pragma once

#include "ui/common/control_array.h"
#include "ui/main/download_command.h"
#include "ui/main/status_lamps.h"
#include "ui/main/window_colors.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tq {

class clsInstrument;
class CommLog;
class StatusLamp;
struct Design;

// The Download page's frames fraDown.
enum class DownFrame { Status, AutomaticMode, Commands, Instrument, Count };

// The Download page's labels lblStatus: the lamps' captions, and the connected detector's
// identity with its captions.
enum class StatusLabel {
    SerialPortLamp,
    ConnectLamp,
    SerialNoCaption,
    StationIdCaption,
    UserIdCaption,
    SerialNo,
    StationId,
    UserId,
    Spare1Lamp,
    Spare2Lamp,
    NotUsed, // no label has this index
    SuffixCaption,
    Count
};

// The automatic-mode boxes chkAutoLoad.
enum class AutoLoadBox { AutomaticDownload, AutomaticDataRemoval, Count };

// The Download page: the status lamps and the connected detector's identity, the
// communication log, the automatic-mode boxes and the download command buttons. It lives in
// the window's page frame; the commands behind the buttons are the window's.
class DownloadPage : public QWidget {
    Q_OBJECT
public:
    DownloadPage(QWidget *frame, const clsInstrument &linkInstrument);

    // Lays the page's controls out in its frame of pw by ph twips, below the frame's caption
    // where a large font's caption needs more than its design room.
    void layOut(double pw, double ph);
    // Widens the identity captions to their text in the current font.
    void fitCaptions();

    // The page as the program starts: communication log emptied, the lamps off but the
    // port's (which the opening of the port paints), the unused lamps hidden, the
    // debug-only import button.
    void showStartState();
    // The automatic-mode boxes show the two settings; setting them asks nothing.
    void showAutoLoadSettings();
    // Both boxes off, or on with "Automatic Data Removal" only while "Automatic Download"
    // is ticked; they keep this as they show the settings again.
    void setAutoLoadBoxesEnabled(bool enabled);

    // Appends a colored line at the end of the communication log.
    void AddCommLogLine(const QString &text, const QColor &color);
    // The connected detector's identity, and the record-file suffix.
    void ShowLinkStatus();
    void SetLamp(Lamp lamp, const LampColors &colors);
    // A click on an automatic-mode box: the setting changes when its question is answered
    // Yes, and both boxes show the settings again.
    void chkAutoLoad_Click(AutoLoadBox box);
    // The record-file suffix box lost the focus: the suffix as typed, not trimmed.
    void txtSuffix_Validate();

    // Whether a click on an automatic-mode box acts: not while the page sets the boxes
    // itself or a click's question is still open.
    bool AcceptAutoLoadClicks() const { return m_acceptAutoLoadClicks; }
    void setAcceptAutoLoadClicks(bool accept) { m_acceptAutoLoadClicks = accept; }

    // Controls.
    ControlArray<QGroupBox *, DownFrame> fraDown;
    ControlArray<StatusLamp *, Lamp> shpStatus;
    ControlArray<QLabel *, StatusLabel> lblStatus;
    QLabel *lblTitle0 = nullptr; // lblTitle(1) is the Data View page's
    CommLog *rtbLog = nullptr;
    ControlArray<QCheckBox *, AutoLoadBox> chkAutoLoad;
    ControlArray<QPushButton *, DownCommand> cmdDown;
    QPushButton *cmdInportDat = nullptr;
    QWidget *fraDown3Ceneter = nullptr;
    QWidget *picOptionToTamar = nullptr;
    QLineEdit *txtSuffix = nullptr;

signals:
    // "Automatic Download" was switched on or off by a click.
    void autoLoadModeChanged();

private:
    void buildControls();
    void makeStatusLabel(QWidget *parent, StatusLabel label, const Design &design);
    // Both boxes ticked as the settings say.
    void showAutoLoadBoxes();
    // Both boxes enabled as the window last said and the ticks allow.
    void enableAutoLoadBoxes();

    const clsInstrument &m_linkInstrument;
    bool m_acceptAutoLoadClicks = false;
    bool m_autoLoadBoxesEnabled = true;
};

} // namespace tq
