#include "ui/main/window/frmMain.h"

#include "core/errors.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "core/program_title.h"
#include "core/settings_file.h"
#include "graph/uclVtmGraph.h"
#include "link/serial_log.h"
#include "ui/browser/data_page.h"
#include "ui/dataview/data_view_page.h"
#include "ui/dataview/frmIntermittence.h"
#include "ui/main/comm_log.h"
#include "ui/main/serial_log_files.h"
#include "ui/main/status_lamp.h"
#include "ui/main/window/main_window_layout.h"
#include "ui/main/window/window_on_screen.h"
#include "widgets/dialogs.h"
#include "widgets/display_font.h"
#include "widgets/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QTreeWidget>

#include <exception>

namespace tq {

namespace {

// A start-up step that fails is left out and the next one runs.
template <typename Step> void guarded(Step step) {
    try {
        step();
    } catch (const std::exception &) {
    }
}

void tell(int messageId, const QString &text, const QString &title, BoxIcon icon = BoxIcon::None) {
    ShowMessage({messageId, text, title, icon, BoxButtons::Ok});
}

} // namespace

frmMain::frmMain(QWidget *parent) : frmMain(std::make_unique<uclPvif>(), parent) {}

frmMain::frmMain(std::unique_ptr<uclPvif> link, QWidget *parent)
    : QWidget(parent), m_link(std::move(link)), m_closeAfterRun(closeAfterRunHooks()) {
    setObjectName(QStringLiteral("frmMain"));
    // Every box is the main window's own: one parented to the progress window would go,
    // unanswered, with it at the end of a run.
    SetBoxOwner(this);
    // The converter's line settings, before any port is opened.
    Globals().CommSettings = QStringLiteral("921600,n,8,1");
    m_controls = BuildMainWindowControls(this);
    m_downloadPage = new DownloadPage(m_controls.fraMenu[Page::Download], m_linkInstrument);
    createBrowserPages();
    for (MenuButton button : AllIndices<MenuButton>())
        connect(m_controls.cmdInst[button], &QPushButton::clicked, this,
                [this, button] { cmdInst_Click(button); });
    m_commands = std::make_unique<DownloadCommands>(*m_link, m_linkInstrument, downloadHooks());
    for (DownCommand command : AllIndices<DownCommand>())
        connect(m_downloadPage->cmdDown[command], &QPushButton::clicked, m_commands.get(),
                [this, command] { m_commands->cmdDown_Click(command); });
    connect(m_downloadPage->cmdInportDat, &QPushButton::clicked, m_commands.get(),
            &DownloadCommands::cmdInportDat_Click);
    m_tmrInter.setInterval(100);
    connect(&m_tmrInter, &QTimer::timeout, this, &frmMain::tmrInter_Timer);
    createInstrumentPages();
    connectLinkEvents();
    showHolds();
}

frmMain::~frmMain() {
    m_upload.Unload();
}

frmMain::LoadResult frmMain::Form_Load() {
    ProgramState &g = Globals();
    m_firstActivate = true;
    guarded([&g] { SetStartupValues(g, QDir::currentPath()); });
    guarded([this] { initWindowDefaults(); });
    guarded([] { LoadSettings(); });
    guarded([this] { applySizeValues(); });
    if (!lockDatabase())
        return LoadResult::EndProgram;
    guarded([this] { m_downloadPage->showAutoLoadSettings(); });
    guarded([this] { showDisplaySettings(); });
    guarded([this] { applyDisplayFont(); });
    guarded([this] { SetCaptions(); });
    guarded([this] {
        m_link->setLinkSettings(ProgramLinkSettings());
        m_link->setSerialComm(false);
    });
    guarded([this] { OpenUsbPort(); });
    guarded([this] { applyFirstRunSizeAndCenter(); });
    guarded([this] { m_setPage->showSettingsFrame(); });
    prepareSerialLog();
    guarded([this, &g] { m_downloadPage->txtSuffix->setText(g.FactoryRecordSuffix); });
    m_commands->setDumpFile(QDir(g.AppFolder).filePath(QStringLiteral("TQ6200.DAT")));
    return LoadResult::Loaded;
}

// The database step: without the lock the program does not run.
bool frmMain::lockDatabase() {
    ProgramState &g = Globals();
    const LockDatabaseResult result = m_databaseOpening.Open(g.DataLocation, g.AppFolder);
    g.DataFolder = result.dataFolder;
    g.DatabasePath = result.databasePath;
    switch (result.state) {
    case DatabaseLock::State::Locked:
        // The program runs; the database could not be read just now, and says why once.
        if (result.databaseProblemMessage != 0)
            tell(result.databaseProblemMessage, result.databaseProblem, ProgramBoxTitle(),
                 BoxIcon::Warning);
        return true;
    case DatabaseLock::State::Held:
        tell(300, result.message, ProgramBoxTitle());
        return false;
    default:
        tell(301, result.message, ProgramBoxTitle(), BoxIcon::Critical);
        return false;
    }
}

// The settings file's "Size Values" and "Data Select".
void frmMain::applySizeValues() {
    const MainWindowValues &values = Globals().MainWindow;
    resize(TwipsToPixelsX(values.Width), TwipsToPixelsY(values.Height));
    // A window that was minimized at exit starts normal, so a start always shows it.
    if (values.WindowState == 2)
        setWindowState(Qt::WindowMaximized);
    for (LogGrouping grouping : AllIndices<LogGrouping>())
        m_dataPage->chkLog[grouping]->setChecked(values.DataSelect[std::size_t(grouping)] == 1);
}

void frmMain::applyFirstRunSizeAndCenter() {
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    if (Globals().ExecuteCount == 1) {
        const QRect area = screen->geometry();
        const double screenWidth = PixelsToTwipsX(area.width());
        const double screenHeight = PixelsToTwipsY(area.height());
        const double width =
            screenWidth * 0.8 > kMinWindowWidth ? screenWidth * 0.8 : kMinWindowWidth;
        const double height =
            screenHeight * 0.6 > kMinWindowHeight ? screenHeight * 0.6 : kMinWindowHeight;
        resize(TwipsToPixelsX(width), TwipsToPixelsY(height));
    }
    FitToItsScreen(*this, QSize(TwipsToPixelsX(kMinWindowWidth), TwipsToPixelsY(kMinWindowHeight)));
}

// The Set page shows the display font and the trend color; the Data View page's graph
// takes its three colors.
void frmMain::showDisplaySettings() {
    const ProgramState &g = Globals();
    uclVtmGraph *graph = m_dataViewPage->vtmGraph;
    graph->ScaleColor = g.GraphColor.ScaleColor;
    graph->setBackColor(g.GraphColor.BackColor);
    graph->setCursorColor(g.GraphColor.CursorColor);
    m_setPage->showDisplaySettings();
}

// The display font into every control, the page frames' captions in bold.
void frmMain::applyDisplayFont() {
    ApplyDisplayFont(*this, Globals().DisplayFont);
    for (QGroupBox *page : m_controls.fraMenu) {
        QFont font = page->font();
        font.setBold(true);
        page->setFont(font);
    }
    m_downloadPage->fitCaptions();
    m_instrumentPage->fitCaptions();
    m_setPage->fitCaptions();
}

void frmMain::initWindowDefaults() {
    const ProgramState &g = Globals();
    showDisplaySettings();
    m_tmrInter.start();
    m_downloadPage->showStartState();
    showHolds();
    m_dataPage->setLogTreeStale(true);
    m_latestCalPage->optHistory[LatestCalView::NeedCalibration]->setChecked(true);
    m_dataPage->chkRawData->setVisible(g.DebugMode);
}

void frmMain::InitSettings() {
    guarded([] { tq::InitSettings(Globals()); });
    guarded([this] { initWindowDefaults(); });
}

// Earlier serial logs move one generation on, and this run starts a new SerialLog.log.
// A file that will not go away is reported once and the start-up goes on.
void frmMain::prepareSerialLog() {
    const ProgramState &g = Globals();
    const QString current = SerialLogFile(g.AppFolder);
    try {
        if (g.SerialLogOn)
            RotateSerialLogs(g.AppFolder);
        if (!RemoveFileAndWait(current))
            throw TqError(ErrorKind::File, current);
    } catch (const TqError &) {
        tell(301, LoadMessage(301, {QDir::toNativeSeparators(current)}), LoadMessage(5001),
             BoxIcon::Warning);
    }
}

void frmMain::Form_Activate() {
    if (m_firstActivate) {
        for (QGroupBox *page : m_controls.fraMenu) {
            page->move(0, page->y());
            page->setVisible(false);
        }
        m_controls.fraMenu[Page::Download]->setVisible(true);
        emit serialLogLine(DatedLogLine(5541, Now()));
        m_firstActivate = false;
    }
    Form_Resize();
}

void frmMain::Form_Resize() {
    // Enlarging a small window raises a resize of its own inside the pass.
    if (m_inLayout)
        return;
    m_inLayout = true;
    LayOutMainWindow(this, m_controls,
                     {*m_downloadPage, *m_instrumentPage, *m_dataPage, *m_dataViewPage,
                      *m_latestCalPage, *m_setPage});
    m_inLayout = false;
}

void frmMain::showPage(Page page) {
    for (QGroupBox *frame : m_controls.fraMenu)
        frame->setVisible(false);
    m_controls.fraMenu[page]->setVisible(true);
    m_controls.fraMenu[page]->update();
}

void frmMain::cmdInst_Click(MenuButton button) {
    Page page = Page::Download;
    switch (button) {
    case MenuButton::Download:
        ShowLinkStatus();
        page = Page::Download;
        break;
    case MenuButton::InstrumentInformation:
        m_instrumentPage->ShowLinkInstrument(m_link->Status());
        page = Page::InstrumentInformation;
        break;
    case MenuButton::Data:
        m_holds.data = true;
        showHolds();
        m_dataPage->BuildLogTree();
        m_dataPage->RefreshLogPage();
        m_holds.data = false;
        showHolds();
        page = Page::Data;
        break;
    case MenuButton::LastCalibration:
        m_latestCalPage->ShowLatestCalList();
        page = Page::LastCalibration;
        break;
    case MenuButton::Set:
        m_setPage->ShowSettings();
        page = Page::Set;
        break;
    case MenuButton::Exit:
        close();
        return;
    default: // no button of the menu
        return;
    }
    showPage(page);
    if (button == MenuButton::Data)
        m_dataPage->lvwLog->setFocus();
    Form_Resize();
}

void frmMain::AddCommLogLine(const QString &text, const QColor &color) {
    m_downloadPage->AddCommLogLine(text, color);
}

void frmMain::ShowLinkStatus() {
    m_downloadPage->ShowLinkStatus();
}

void frmMain::SaveDisplaySettings() {
    ProgramState &g = Globals();
    m_setPage->storeDisplaySettings();
    const uclVtmGraph *graph = m_dataViewPage->vtmGraph;
    g.GraphColor = {graph->ScaleColor, graph->BackColor(), graph->CursorColor()};
    MainWindowValues &values = g.MainWindow;
    values.WindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const QSize size = normal.isEmpty() ? this->size() : normal.size();
    values.Width = float(PixelsToTwipsX(size.width()));
    values.Height = float(PixelsToTwipsY(size.height()));
    for (LogGrouping grouping : AllIndices<LogGrouping>())
        values.DataSelect[std::size_t(grouping)] =
            m_dataPage->chkLog[grouping]->isChecked() ? 1 : 0;
    SaveSettings();
}

void frmMain::SetTrendColor(int slot, qint32 color) {
    m_dataViewPage->vtmGraph->setValueColor(slot, color);
    m_dataViewPage->vtmGraph->Refresh();
}

void frmMain::ResetAfterPowerOff() {
    AddCommLogLine(LoadMessage(5407), kLogGreen);
    m_linkInstrument.setCommFlags(false);
    SaveDisplaySettings();
    InitSettings();
    LoadSettings();
    showDisplaySettings();
    guarded([this] { applyDisplayFont(); });
    ShowLinkStatus();
    m_firstActivate = true;
    Form_Activate();
    guarded([this] { OpenUsbPort(); });
}

void frmMain::Form_QueryUnload() {
    // Exit is off while a power-off switches the detector off (and the window is set up
    // again after it) or the Data page rebuilds its tree: nothing to ask, and the refusal
    // must not hold the power-off while it is read.
    if (!m_controls.cmdInst[MenuButton::Exit]->isEnabled()) {
        m_closeRefused.Open({30332, LoadMessage(30332), ProgramBoxTitle(), BoxIcon::Warning});
        return;
    }
    if (!m_closeAfterRun.BeginAsking())
        return;
    OpenMessage({5373, LoadMessage(5373), ProgramBoxTitle(), BoxIcon::Question, BoxButtons::YesNo},
                [this, window = QPointer<frmMain>(this)](BoxAnswer answer) {
                    if (window)
                        m_closeAfterRun.Answered(answer == BoxAnswer::Yes);
                });
}

bool frmMain::workHoldsWindow() const {
    return m_commands->Running() || m_dataViewPage->exportWriting() ||
           QThread::currentThread()->loopLevel() > 1;
}

// The settings file is written and the lock released; a failed write is told once and
// does not keep the lock.
void frmMain::Form_Unload() {
    m_unloaded = true;
    m_link->setTimerEnabled(false);
    m_upload.Unload();
    try {
        SaveDisplaySettings();
    } catch (const TqError &e) {
        tell(kSettingsNotSavedMessage, e.message(), LoadMessage(5001), BoxIcon::Warning);
    }
    m_databaseOpening.EndCleanly();
}

void frmMain::CloseOnSignal() {
    if (!m_unloaded)
        m_closeAfterRun.RequestOnSignal();
}

CloseAfterRun::Hooks frmMain::closeAfterRunHooks() {
    return {
        .workHoldsWindow = [this] { return workHoldsWindow(); },
        .tellEnd =
            [this] {
                const QString line = LoadMessage(30333);
                AddCommLogLine(line, kLogRed);
                m_link->AddLog(line);
            },
        .cancel =
            [this] {
                m_link->setCancel(true);
                if (frmUpload *form = m_upload.Form())
                    form->setCanceled(true);
            },
        .closeNow =
            [this] {
                m_tmrInter.stop();
                Form_Unload();
                close();
            },
    };
}

void frmMain::tmrInter_Timer() {
    m_commands->Tick();
    m_setPage->tmrInter_Timer();
}

void frmMain::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmMain::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    Form_Activate();
}

void frmMain::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmMain::closeEvent(QCloseEvent *event) {
    // A question answered at once may have unloaded the window already; Qt ignores the close
    // that unload asked for while this one is handled.
    if (!m_unloaded)
        Form_QueryUnload();
    event->setAccepted(m_unloaded);
}

} // namespace tq
