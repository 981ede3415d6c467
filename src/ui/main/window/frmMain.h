#pragma once

#include "catalog/log_selection.h"
#include "core/instrument/clsInstrument.h"
#include "import/database_opening.h"
#include "link/uclPvif.h"
#include "ui/instrument/instrument_info_page.h"
#include "ui/instrument/latest_cal_page.h"
#include "ui/instrument/set_page.h"
#include "ui/main/download_commands.h"
#include "ui/main/download_page.h"
#include "ui/main/window/close_after_run.h"
#include "ui/main/window/command_enables.h"
#include "ui/main/window/frmUpload.h"
#include "ui/main/window/main_window_controls.h"
#include "ui/main/window/window_pages.h"
#include "ui/main/window_colors.h"
#include "widgets/single_box.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;

namespace tq {

class DataPage;
class DataViewPage;
class frmIntermittence;
struct DataViewRequest;

// The program's one working window: a column of menu buttons beside a stack of pages, of
// which one shows at a time. It runs the start-up (Form_Load), owns the database lock
// for the program's lifetime and ends the program when it closes.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    // With a link control of the caller's (tests hand in one with fake ports).
    explicit frmMain(std::unique_ptr<uclPvif> link, QWidget *parent = nullptr);
    ~frmMain() override;

    enum class LoadResult {
        Loaded,     // the window may be shown
        EndProgram, // the database is held by another copy or could not be made (told)
    };
    // The start-up, in its order: program values, settings file, database lock, the
    // automatic-mode boxes, fonts and captions, size and place, serial-log generations.
    LoadResult Form_Load();
    // One layout pass: the menu column and page frames, and the visible page lays itself out.
    void Form_Resize();
    // A menu button: its page filled and shown, or the window closed on Exit.
    void cmdInst_Click(MenuButton button);
    // The program defaults and the window's start state (communication log emptied,
    // lamps, debug-only controls, stale log tree).
    void InitSettings();
    // The display font and graph color from the Set page's buttons, the window's size
    // and grouping boxes into the settings, then the settings file written. Throws
    // TqError(File) when it cannot be written.
    void SaveDisplaySettings();
    // After the detector was switched off from the program: the settings written and read
    // back, the window set up as at start-up, the Download page in front.
    void ResetAfterPowerOff();
    // The trend color of series `slot` on the Data View page's graph, redrawn.
    void SetTrendColor(int slot, qint32 color);

    // The Download page's routines that other parts call on the window.
    void AddCommLogLine(const QString &text, const QColor &color);
    void ShowLinkStatus();

    // A termination signal: no "End ?" question; what runs (a download, an import, the
    // automatic mode) is canceled and stops at its next step, open dialogs are dismissed,
    // and once the command has returned the window closes as on Exit (settings written,
    // link stopped, lock released).
    void CloseOnSignal();

    DownloadPage &downloadPage() { return *m_downloadPage; }
    DownloadCommands &downloadCommands() { return *m_commands; }
    DataPage &dataPage() { return *m_dataPage; }
    DataViewPage &dataViewPage() { return *m_dataViewPage; }

    // The stored log chosen on the Data page, which the Data View page reads.
    std::optional<LogType> SelectedLogType() const { return m_selection.SelectedLogType; }
    qint64 SelectedSeqNo() const { return m_selection.SelectedSeqNo; }

    const MainWindowControls &controls() const { return m_controls; }
    uclPvif &uclPV7130() { return *m_link; }
    ProgressWindow &Upload() { return m_upload; }
    clsInstrument &LinkInstrument() { return m_linkInstrument; }
    // The data view window, made on first use, shown modally for the log of the request.
    void ShowDataViewWindow(const DataViewRequest &request);
    SetPage &setPage() { return *m_setPage; }
    LatestCalPage &latestCalPage() { return *m_latestCalPage; }
    const DatabaseLock &databaseLock() const { return m_databaseOpening.lock(); }
    // What the window's close ends cleanly (DatabaseOpening::EndCleanly); a program that
    // drives the window and ends without closing it ends it so.
    DatabaseOpening &databaseOpening() { return m_databaseOpening; }

signals:
    // A line for the serial log, written through the link control.
    void serialLogLine(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The first activation shows the Download page and writes the standby line to the
    // serial log; every activation lays the window out.
    void Form_Activate();
    // Chooses serial mode (one USB serial converter found) or infrared mode for the link
    // control and opens its port; true in serial mode.
    bool OpenUsbPort();
    // After the connected detector's settings were read: the Download page's status, the
    // Instrument Information and Set pages, a locked gas switched on.
    void RefreshInstrumentPages();
    // Nothing read from a detector is current: the Download page's identity, the Set page
    // and, unless it shows a stored log's record, the Instrument Information page show none.
    void showValuesNotCurrent();
    // The stored log's instrument record on the Instrument Information page, shown.
    bool showStoredInstrument(qint64 seqNo);
    void connectLinkEvents();
    DownloadCommands::Hooks downloadHooks();
    // Sets every command's enable from the download flow's status and the window's holds
    // (EnablesOf): the download commands, the menu column, the Set page's commands that
    // write and the automatic-mode boxes.
    void showCommandStatus(const DownloadCommands::Status &status);
    // The window's holds changed: the commands follow the download flow's status of now.
    void showHolds();
    bool lockDatabase();
    void applySizeValues();
    void applyFirstRunSizeAndCenter();
    void showDisplaySettings();
    void applyDisplayFont();
    void SetCaptions();
    void initWindowDefaults();
    void prepareSerialLog();
    // The close asked: End ? opened without waiting, so work that holds the window goes on
    // while it is open; Yes stops that work and closes once it has returned (at once when
    // none holds it), No changes nothing. While Exit is off the refusal is told instead.
    void Form_QueryUnload();
    // Work holds the window: a command runs, an export writes, or a nested wait is open.
    // The window unloads only once none does.
    bool workHoldsWindow() const;
    void Form_Unload();
    void tmrInter_Timer();
    // The window's side of a close that waits for the run: the logs, the Cancels, the close.
    CloseAfterRun::Hooks closeAfterRunHooks();
    void showPage(Page page);
    void createInstrumentPages();
    void createBrowserPages();
    void showUploadProgress(bool show);

    MainWindowControls m_controls;
    LogSelection m_selection;
    DownloadPage *m_downloadPage = nullptr;
    DataPage *m_dataPage = nullptr;
    DataViewPage *m_dataViewPage = nullptr;
    std::unique_ptr<frmIntermittence> m_dataViewWindow;
    std::unique_ptr<uclPvif> m_link;
    ProgressWindow m_upload;
    clsInstrument m_linkInstrument;
    // After the link, the progress window and the instrument, which it uses to its end.
    std::unique_ptr<DownloadCommands> m_commands;
    InstrumentInfoPage *m_instrumentPage = nullptr;
    LatestCalPage *m_latestCalPage = nullptr;
    // Goes before the link and the instrument it edits, not with the window's children, so
    // that no edit still open in its grid is judged against them once they are gone.
    std::unique_ptr<SetPage> m_setPage;
    DatabaseOpening m_databaseOpening;
    WindowHolds m_holds;
    QTimer m_tmrInter;
    CloseAfterRun m_closeAfterRun;
    // A close refused while the detector is switched off, asked again and again, and the
    // converters found again after every power-off, tell it once.
    SingleBox m_closeRefused;
    SingleBox m_severalConverters;
    bool m_firstActivate = true;
    bool m_unloaded = false;
    bool m_inLayout = false;
};

} // namespace tq
