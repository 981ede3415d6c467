#pragma once

#include "ui/common/control_array.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tq {

struct AlarmEdit;
class clsInstrument;
class FlexGrid;
class uclPvif;

// The Set page's frames fraOption; the calibration frame takes the settings frame's place.
enum class SetFrame { FontAndColor, Settings, Calibration, Count };

// The display-option buttons cmdOptionDisp: the display font, the trend color of each gas
// slot (one slot is used), the detail-settings dialog and a dump command that is never
// offered.
enum class DisplayButton {
    Font,
    GraphColorSlot0,
    GraphColorSlot1,
    GraphColorSlot2,
    GraphColorSlot3,
    DetailSettings,
    FramDump,
    Count
};

// The settings frame's labels lblOption: captions, and the PC and detector clocks.
enum class SetLabel {
    SerialNoCaption,
    StationIdCaption,
    UserIdCaption,
    PcClockCaption,
    DetectorClockCaption,
    PcClock,
    DetectorClock,
    IntervalCaption,
    IntermittenceCaption, // hidden with its list
    Count
};

// The identifier boxes txtOption.
enum class IdBox { SerialNo, StationId, UserId, Count };

// The page's commands cmdOption.
enum class SetCommand {
    Update,
    DateTimeSet,
    Calibration,
    DefaultSet, // never offered
    Count
};

// The calibration frame's commands cmdCal.
enum class CalCommand { Zero, Span, ExitCalibration, Count };

// The Set page: the connected detector's identifiers, station, interval and alarm levels,
// edited into the window's instrument object and uploaded by Update; the detector's clock
// set by Date/Time Set; the PC and detector clocks; the display font and trend color. It
// lives in the window's page frame.
class SetPage : public QWidget {
    Q_OBJECT
public:
    // What the page asks of its window.
    struct WindowHooks {
        std::function<void(const QString &, const QColor &)> addCommLogLine;
        // Runs a link operation with the window's other commands blocked; false, running
        // nothing, while another operation holds the link.
        std::function<bool(const std::function<void()> &)> runOnLink;
        // True while another operation (a download, the automatic mode) holds the link.
        std::function<bool()> linkHeld;
        // The progress window of an upload: shown (true) or unloaded (false).
        std::function<void(bool)> showProgress;
        // A gas slot's trend color was chosen (a settings-file color value).
        std::function<void(int, qint32)> trendColorChosen;
    };

    SetPage(QGroupBox *frame, clsInstrument &instrument, uclPvif &link, WindowHooks hooks);

    // Lays the controls out in the frame of pw by ph twips, below the frame's caption where a
    // large font's caption needs more than its design room, and sizes the grids' columns:
    // the settings frame with the commands below it, or the calibration frame in its place.
    void layOut(double pw, double ph, const QString &languageCode);
    // Widens the caption column of the settings frame to its captions in the current font,
    // moving the value column beside them, every row as high as it needs, and the frames'
    // middle parts growing to match.
    void fitCaptions();
    // The settings frame shown and the calibration frame hidden, as at start-up.
    void showSettingsFrame();
    // The font button captioned with the program's display font, the color button in the
    // gas's trend color.
    void showDisplaySettings();
    // The font and trend color the buttons show, into the program's settings.
    void storeDisplaySettings() const;

    // Fills the whole page from the instrument (the detector layout once its settings were
    // read over a live link, else blanks and the default gas), an edit still open dropped.
    // Filling changes no setting, except that a read detector's station ID found in its list
    // is stored again. Which commands can be used is the window's to say (EnablesOf).
    void ShowSettings();
    // The clocks, on every tick of the window's 100 ms timer: the PC's, and the detector's
    // only while it holds a read of the detector connected now.
    void tmrInter_Timer();
    void cmbStation_Click(int index);
    void cmbInterval_Click(int index);
    // An identifier box's text changed by typing or pasting: of what was typed, refused
    // characters are dropped with a beep, letters made upper case and the length limited;
    // the text the box held stays as it was. The whole text is stored when it changed.
    void txtOption_Change(IdBox id);
    void cmdOption_Click(SetCommand command);
    // The Font button takes the chosen font unless its size is outside the accepted range,
    // which is refused in words (30340).
    void cmdOptionDisp_Click(DisplayButton button);

    // Grid editing.
    void vfgOption_BeforeEdit(int row, int col, bool &cancel);
    void vfgOption_ValidateEdit(int row, int col, bool &cancel);
    // Re-marks Warning, Alarm and Auto Cal. from the stored values.
    void CheckOptionGrid();
    // Marks red the level cells whose shown number is out of its range.
    void CheckOptionRow();

    bool GridUpdating() const { return m_gridUpdating; }

    // Controls.
    ControlArray<QGroupBox *, SetFrame> fraOption;
    QWidget *fraOptionCenter0 = nullptr;
    QWidget *fraOptionCenter1 = nullptr;
    ControlArray<QPushButton *, DisplayButton> cmdOptionDisp;
    ControlArray<QLabel *, SetLabel> lblOption;
    ControlArray<QLineEdit *, IdBox> txtOption;
    QComboBox *cmbStation = nullptr;
    QComboBox *cmbInterval = nullptr;
    QComboBox *cmbIntermittence = nullptr;
    ControlArray<QPushButton *, SetCommand> cmdOption;
    FlexGrid *vfgOption = nullptr;
    FlexGrid *vfgCal = nullptr;
    ControlArray<QPushButton *, CalCommand> cmdCal;

private:
    void buildControls();
    // The display-option buttons as high as their captions need (the Font button's in the
    // font it names), in the middle of their frame.
    void fitDisplayButtons();
    void showTrendColor(const QColor &color);
    // Ends an open edit of the alarm grid as Return would; false when it was refused.
    bool finishGridEdit();
    // Writes the flagged settings; true only when the detector took every one.
    bool uploadSettings();
    // Tells why the text typed into a cell of column `col` was refused.
    void tellRefusal(int col, const AlarmEdit &edit);
    // Shows an identifier in its box, as the text that later typing starts from.
    void showId(IdBox box, const QString &text);
    // Selects the held interval, with an entry of its own when the list lacks it.
    void showInterval(qint16 seconds);
    // Selects, without a click, the last of the first `listed` entries of `box` that reads
    // `held` (blanks around either aside), after dropping any entries past them. With none,
    // `held` becomes an entry of its own after the list and is selected when `addUnlisted`,
    // else no entry is. Returns the listed entry's index, or -1.
    int showHeld(QComboBox *box, int listed, const QString &held, bool addUnlisted);
    void prepareGrid(const QStringList &firstHeading, bool fillFirstHeading);
    void fillDetectorGrid();
    void fillBlankGrid();
    void selectQuietly(QComboBox *box, int index);
    bool checkBeforeUpdate();
    // Whether a command that writes to the detector may run now: no other operation holds
    // the link, and the page shows the values of the detector connected now. When not, a
    // box says why.
    bool writingAllowed();
    // The Yes/No question of both writing commands.
    bool askUpdate();
    // The upload lines around a write, and its outcome in the log and a box; with nothing
    // due, nothing is sent, no result box is shown and no failure told.
    void runUpload(const std::function<bool()> &write, bool somethingToSend);

    QGroupBox *m_frame;
    clsInstrument &m_instrument;
    uclPvif &m_link;
    WindowHooks m_hooks;
    bool m_gridUpdating = false;
    bool m_editRefused = false;             // the last validation refused the typed text
    qint64 m_clockTag = -1;                 // the second last shown in the PC clock
    ControlArray<QString, IdBox> m_idShown; // each identifier box's text before the next edit
};

// True when any change flag of the instrument is raised.
bool AnyChangeFlag(const clsInstrument &instrument);

} // namespace tq
