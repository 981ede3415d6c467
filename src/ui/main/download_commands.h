#pragma once

#include "ui/main/busy_state.h"
#include "ui/main/download_command.h"
#include "ui/main/status_lamps.h"
#include "ui/main/window_colors.h"
#include "widgets/single_box.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tq {

class clsInstrument;
class uclPvif;

// The download flow behind the Download page: its command buttons, the instrument and
// logger downloads, the automatic mode, the clock check and the reactions to what the link
// reports. It knows no widget: it reaches the page and the window through its hooks, and
// hands them its Status at every change, from which the window sets which commands can be
// used (EnablesOf, ui/main/window/command_enables.h).
class DownloadCommands : public QObject {
    Q_OBJECT
public:
    // What runs, or how the last run ended. Only the running states refuse a new command;
    // a failed or canceled run leaves every command and box usable again.
    enum class State {
        Idle,
        Asking, // the question before a clear or a power-off is open
        // The detector's settings and latest calibration read, or a Set page command (Update
        // and Date/Time Set write).
        SettingsExchange,
        Dumping,     // the flash image into the dump file
        Importing,   // the seven imports of the dump file
        Clearing,    // the detector's logs
        PoweringOff, // the detector
        Failed,
        Canceled,
    };

    // Which download commands the connection offers while no run holds the link, each
    // offer holding the one before.
    enum class Offer {
        Nothing, // no connection served, or one the automatic mode serves
        // Power Off: a detector that the automatic mode served and could not switch off.
        PowerOffOnly,
        FirstCommands, // Complete Download, Instrument Information and Power Off
        EveryCommand,  // all of them: the detector was read on this connection
    };

    // Everything that decides which commands can be used, handed to the window at every
    // change of it.
    struct Status {
        State state = State::Idle;
        bool automatic = false; // the running state is the automatic mode's
        bool connected = false; // a detector answers on the link
        Offer offer = Offer::Nothing;
        // A download on this connection did not store every log, or a clear went unanswered.
        bool clearHeld = false;
        // The instrument holds the values of the detector connected now.
        bool valuesCurrent = false;
    };

    // What the commands ask of the page and the window.
    struct Hooks {
        // The Download page.
        std::function<void(const QString &text, const QColor &color)> addCommLogLine;
        std::function<void(Lamp lamp, const LampColors &colors)> setLamp;
        // The status changed: the commands that can be used follow it.
        std::function<void(const Status &status)> showStatus;
        // The progress window: shown with `title`, or as it loads when the title is empty, and
        // made with the look of `busy` when none is open; its label; closed; whether its
        // Cancel was pressed (kept after it closed).
        std::function<void(BusyState busy, const QString &title)> showProgress;
        // Its progress text, shown at most 20 times a second so a dump never waits on a
        // paint; a status text shown at once, replacing progress still waiting.
        std::function<void(const QString &text)> setProgressText; // only while it is open
        std::function<void(const QString &text)> showProgressStatus;
        std::function<void()> closeProgress;
        std::function<bool()> progressCanceled;
        // The window: the hourglass while the returned token lives, the pages refreshed
        // after the detector was read, the set-up after a power-off (throws TqError when the
        // settings cannot be written), the log tree marked for a rebuild, and whether the
        // program closes once the run has returned (a termination signal, or End ? answered
        // Yes during the run): the run then sends the detector nothing more.
        std::function<std::shared_ptr<void>()> hourglass;
        std::function<void()> refreshInstrumentPages;
        // The pages show the instrument's values as not current: nothing read from a
        // detector that is no longer the one connected.
        std::function<void()> showValuesNotCurrent;
        std::function<void()> resetAfterPowerOff;
        std::function<void()> markLogTreeStale;
        std::function<bool()> windowClosing;
        // Whether work holds the window: a command runs, an export writes, or a dialog's own
        // loop is open (not a box opened without one). A docking waits while it does.
        std::function<bool()> workHoldsWindow;
    };

    DownloadCommands(uclPvif &link, clsInstrument &linkInstrument, Hooks hooks,
                     QObject *parent = nullptr);

    State state() const { return m_state; }
    Status status() const;
    // True while a command, the automatic mode or a Set page command holds the link.
    bool Running() const { return IsRunning(m_state); }
    // Only the running states refuse a new command.
    static bool IsRunning(State state) {
        return state != State::Idle && state != State::Failed && state != State::Canceled;
    }
    // True while a run holds the link, the refusal then said in the log: a command that
    // would write to the detector or wait for a box asks nothing, so the run is never held.
    bool refusedWhileRunning();

    // A download command's button: the command runs, then the detector's clock is checked.
    void cmdDown_Click(DownCommand command);
    // Reads the connected detector's settings and latest calibration into the instrument.
    bool DownloadInstrument();
    // Ends a complete download that the user canceled.
    void AbortCompleteDownload();
    // Runs a Set page command on the link as a run of its own, which holds the other
    // commands off; false, told in the log, while another operation holds the link.
    bool runOnLink(const std::function<void()> &operation);

    // Downloads the flash image into the dump file and, when it arrived whole, runs the
    // seven imports. True when the image was downloaded.
    bool DownloadLogData();
    // True when the last DownloadLogData downloaded the image and every import was complete
    // or found no data: the only case in which the detector's logs may be cleared.
    bool LastDownloadImportedAll() const { return m_lastDownloadImportedAll; }
    // The debug button: the seven imports on the dump file already on disk.
    void cmdInportDat_Click();
    // The flash-image dump file: TQ6200.DAT in the program folder.
    QString DumpFile() const { return m_dumpFile; }
    void setDumpFile(const QString &path) { m_dumpFile = path; }

    // A detector that connected with the automatic mode on: instrument information, logger
    // download, the optional data clear, power-off.
    void RunAutoMode();
    // "Automatic Download" was ticked or unticked: once the mode is off, a detector it
    // serves offers the first commands, as any connected detector.
    void autoLoadModeChanged();
    // One tick of the window's 100 ms display timer.
    void Tick();
    // Yields to the event loop until 20 ticks have passed.
    void WaitTwoSeconds();
    qint32 TickCount() const { return m_tickCount; }
    void setTickCount(qint32 count) { m_tickCount = count; }

    // Reactions to the link's events.
    void uclPV7130_OnConnect();
    void uclPV7130_Disconnected();
    // The watched detector's reads went unanswered: the connection ended, but the detector
    // counts as still on until the polls go unanswered too.
    void uclPV7130_WatchLost();
    // The detector still on answered the watch with its own serial number: told once.
    void uclPV7130_WatchedDetectorAnswered();
    // Another detector answered in place of the one served: told; the connection ends.
    void uclPV7130_AnotherDetectorAnswered(const QString &servedSerialNo,
                                           const QString &answeringSerialNo);
    void uclPV7130_ConnectRetry(qint16 retryCount);
    // InstMessage and InterMessage: the link's text into the log.
    void uclPV7130_Message(const QString &messageString);
    // The connect polls went unanswered: the link's text into the log, and the detector has
    // left the line.
    void uclPV7130_AlarmMessage(const QString &messageString);
    void uclPV7130_DumpMessage(const QString &messageString);
    void uclPV7130_IrDAError(qint16 errorNumber);
    // The serial converter unplugged, and plugged in again.
    void uclPV7130_ConverterRemoved();
    void uclPV7130_ConverterFound();
    // The progress window's Cancel: the running exchange stops.
    void progressCancel();

    // The instrument's serial log, and the link itself, for the import lines.
    uclPvif &link() { return m_link; }
    const Hooks &hooks() const { return m_hooks; }

signals:
    void ticked();

private:
    // The steps of cmdDown_Click; each returns how the run ended. The clear and the
    // power-off end Idle without a command when the question was answered No.
    State completeDownload();
    State instrumentInformation();
    State loggerDownload();
    State clearLoggerData(bool &asked);
    State powerOff(bool &asked);
    // Another detector found in place of the one a command was meant for, read as Instrument
    // Information reads one but without a progress window: the program starts it, and the
    // person may be typing in the main window meanwhile.
    void readDetectorPutInPlace();
    // DownloadLogData, remembering for Clear Logger Data whether it stored every log.
    bool downloadAndStore();
    // The status handed to the window again after something it holds changed; the link
    // watches the detector that was served and is still on while no run holds it.
    void showStatus();
    void setState(State state);
    // The connection ended (or another began): what was read belongs to the old one. The
    // values go at once, or when the running command that may still use them has ended.
    void forgetDetectorValues();
    void showDownloadProgress(BusyState busy);
    // The clock warning when the detector's clock is more than a day off.
    void checkClock();
    void afterPowerOff();
    // The log's last line says the detector was switched off; the connect polls that go
    // unanswered after it are not told.
    void showSwitchedOff();
    // The detector did not take the power-off, or it could not be sent: told which, and the
    // link polls its line again.
    void powerOffRefused();
    // The data clear, told on the page; false when it failed. A clear that went unanswered
    // may have been carried out: it is told as not known and holds the next clear until a
    // download stored every log again. `failedLog` is the serial-log line of a refusal.
    bool clearDetector(int failedLog);
    // The automatic mode for the detector that connected, once no work holds the window;
    // the one that waits is served from the tick after that work ended.
    void serveDocking();
    void serveWaitingDocking();
    // The connection ended: nothing is offered until the next one, whose detector is read
    // anew. A connection reported during a run is served when it has ended.
    void showConnectionEnded();
    // How a run that ended ok (or not) finished: a Cancel in the progress window counts as
    // canceled.
    State outcome(bool ok) const;
    // A run starts in `state`; false, starting nothing, while another run holds the link,
    // which the log tells unless the automatic mode was to start.
    bool begin(State state, bool automatic = false);
    // A run ended in `state`; a connection that arrived during it is served next.
    void finish(State state);
    void connectLinkEvents();
    void addLine(const QString &text, const QColor &color) { m_hooks.addCommLogLine(text, color); }

    uclPvif &m_link;
    clsInstrument &m_linkInstrument;
    Hooks m_hooks;
    State m_state = State::Idle;
    bool m_automatic = false;
    Offer m_offer = Offer::Nothing;
    QString m_dumpFile;
    qint32 m_tickCount = 0;
    bool m_lastDownloadImportedAll = false;
    // Clear Logger Data erases the detector's only copy of its logs: after a download on
    // this connection whose logs were not all stored it waits for one that stores them all.
    bool m_clearHeld = false;
    // The detector values go when the running command ends.
    bool m_forgetWhenIdle = false;
    SingleBox m_portError;
    // The connection ended during the run, and a detector answered again after that.
    bool m_connectionEndedDuringRun = false;
    bool m_connectionWaiting = false;
    // The serial number of the detector that the automatic mode served last and that may
    // still be on: it did not take the power-off, or took it and answers again without
    // having gone silent (a cradle that keeps it awake). Empty when it could not be read:
    // then any detector answering is taken for it. It is watched and not served again until
    // it has left the line (its modem lines went off, the converter was removed, it stopped
    // answering the connect polls) or another detector answers in its place.
    std::optional<QString> m_servedStillOn;
    // The message that tells it answered again, once the watch has read its serial number:
    // another detector in its place is served instead, never told served already.
    std::optional<int> m_stillOnUntold;
    // Another detector answered in place of the one a command was meant for, without the
    // automatic mode: it is read once it has connected.
    bool m_readAnotherDetector = false;
    // A detector docked in the automatic mode while work held the window.
    bool m_dockingWaiting = false;
    // The detector took the power-off: the next unanswered connect polls are expected.
    bool m_switchedOff = false;
    // The page's line writer; the hooks' one also keeps the red lines of an automatic run,
    // its failures and their reasons, for the reset after its power-off.
    std::function<void(const QString &text, const QColor &color)> m_showLine;
    QStringList m_runFailures;
};

} // namespace tq
