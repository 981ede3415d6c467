// The main window's reactions to what the link control reports, on a link without a
// detector whose state the tests set.
#include "core/instrument/alarm_checks.h"
#include "core/messages.h"
#include "link/fake_ports.h"
#include "link/link_probe.h"
#include "main_window_fixture.h"
#include "ui/main/status_lamp.h"
#include "ui/main/window_colors.h"

#include <QComboBox>

namespace tq {
namespace {

using test::logLines;
using test::MainWindowTest;

class LinkEventsTest : public MainWindowTest {
protected:
    // A loaded window whose link runs on fake ports, its timer stopped so the tests alone
    // decide what the link reports.
    frmMain &loadOnFakeLink(
        std::unique_ptr<test::FakeSerialPort> serial = std::make_unique<test::FakeSerialPort>()) {
        serialPort = serial.get();
        auto link = std::make_unique<uclPvif>(std::move(serial),
                                              std::make_unique<test::FakeInfraredPort>());
        window = std::make_unique<frmMain>(std::move(link));
        EXPECT_EQ(window->Form_Load(), frmMain::LoadResult::Loaded);
        window->show();
        settle();
        link_().setTimerEnabled(false);
        return *window;
    }
    uclPvif &link_() { return window->uclPV7130(); }
    void setConnected(bool connected) {
        uclPvifProbe::context(link_()).LinkState =
            connected ? LinkStateCode::Connected : LinkStateCode::Polling;
    }
    const SetPage &setPage() const { return window->setPage(); }
    DownloadPage &page() const { return window->downloadPage(); }
    // The window shows detector "A" as read on the connection that is up.
    void showReadDetector() {
        setConnected(true);
        link_().setStatus(LinkStatus::Idle);
        emit link_().OnConnect();
        // Read as a run on the link, whose end hands the window the status of the read.
        ASSERT_TRUE(window->downloadCommands().runOnLink([this] {
            clsInstrument &detector = window->LinkInstrument();
            detector.setSerialNo(QStringLiteral("A-SERIAL"));
            detector.setStationID(QStringLiteral("A-STATION"));
            detector.setCommFlags(true);
        }));
        window->cmdInst_Click(MenuButton::Set);
        ASSERT_EQ(setPage().txtOption[IdBox::SerialNo]->text(), QStringLiteral("A-SERIAL"));
        ASSERT_EQ(writingSetCommands().size(), 3u);
        window->cmdInst_Click(MenuButton::Download);
        ASSERT_EQ(page().lblStatus[StatusLabel::SerialNo]->text(), QStringLiteral("A-SERIAL"));
    }
    // Nothing of detector A is shown, and nothing can be written to the detector.
    void expectNothingOfTheDetectorRead() {
        EXPECT_FALSE(window->LinkInstrument().CommFlags());
        EXPECT_NE(window->LinkInstrument().SerialNo(), QStringLiteral("A-SERIAL"));
        EXPECT_TRUE(page().lblStatus[StatusLabel::SerialNo]->text().isEmpty());
        EXPECT_TRUE(page().lblStatus[StatusLabel::StationId]->text().isEmpty());
        EXPECT_TRUE(setPage().txtOption[IdBox::SerialNo]->text().isEmpty());
        EXPECT_FALSE(setPage().cmbStation->currentText().contains(QStringLiteral("A-STATION")));
        EXPECT_TRUE(writingSetCommands().empty());
    }

    test::FakeSerialPort *serialPort = nullptr;
};

// With the automatic mode off a connection offers the first download commands; the Set
// page's commands that write wait for the detector to be read, at every connection: what
// was read before belongs to the connection that ended.
TEST_F(LinkEventsTest, AConnectionEnablesTheFirstCommandsAndHoldsTheWritingOnes) {
    loadOnFakeLink();
    window->LinkInstrument().setCommFlags(true);
    setConnected(true);
    emit link_().OnConnect();
    EXPECT_EQ(downloadCommands(), test::kFirstCommands);
    EXPECT_TRUE(writingSetCommands().empty());
    EXPECT_FALSE(window->LinkInstrument().CommFlags());
    EXPECT_EQ(page().shpStatus[Lamp::SerialPort]->colors().fill, kLampOnColors.fill);
    EXPECT_EQ(page().shpStatus[Lamp::Connect]->colors().fill, kLampOnColors.fill);
    EXPECT_EQ(page().shpStatus[Lamp::Connect]->colors().border, kLampOnColors.border);
    const std::vector<std::pair<QString, QColor>> expected{{LoadMessage(5432), kLogBlue}};
    EXPECT_EQ(logLines(page().rtbLog), expected);
}

TEST_F(LinkEventsTest, AConnectEventWithoutAConnectionChangesNothing) {
    loadOnFakeLink();
    setConnected(false);
    emit link_().OnConnect();
    EXPECT_EQ(downloadCommands(), test::kNoCommands);
    EXPECT_FALSE(setPage().cmdOption[SetCommand::Update]->isEnabled());
    EXPECT_EQ(page().shpStatus[Lamp::Connect]->colors().fill, kLampOffColors.fill);
    EXPECT_TRUE(page().rtbLog->toPlainText().isEmpty());
}

TEST_F(LinkEventsTest, ALostLineDisablesTheCommandsAndShowsNothingOfTheDetectorRead) {
    loadOnFakeLink();
    ASSERT_NO_FATAL_FAILURE(showReadDetector());
    for (QPushButton *button : page().cmdDown)
        button->setEnabled(true);
    // A level being typed on the Set page as the line goes.
    window->cmdInst_Click(MenuButton::Set);
    FlexGrid &grid = *window->setPage().vfgOption;
    grid.SetRow(2);
    grid.SetCol(kWarningColumn);
    grid.EditCell();
    ASSERT_TRUE(grid.Editing());
    setConnected(false);
    emit link_().Disconnected();
    EXPECT_EQ(downloadCommands(), test::kNoCommands);
    expectNothingOfTheDetectorRead();
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(grid.TextMatrix(2, kWarningColumn), QStringLiteral("-----"));
    EXPECT_EQ(page().shpStatus[Lamp::SerialPort]->colors().fill, kLampOnColors.fill);
    EXPECT_EQ(page().shpStatus[Lamp::Connect]->colors().fill, kLampOffColors.fill);
    // Nothing goes into the log for it.
    EXPECT_EQ(logLines(page().rtbLog).size(), 1u);

    // The next connection, whichever detector it is, shows nothing until it is read.
    setConnected(true);
    emit link_().OnConnect();
    expectNothingOfTheDetectorRead();
}

// A stored log's instrument record on the Instrument Information page is no detector value:
// it stays when the line is lost.
TEST_F(LinkEventsTest, ALostLineLeavesAStoredRecordShown) {
    loadOnFakeLink();
    ASSERT_NO_FATAL_FAILURE(storeDataViewLogs());
    const qint64 seqNo =
        test::Sqlite(Globals().DatabasePath, QStringLiteral("select min(SeqNo) from Log_Head"))
            .toLongLong();
    auto *info = window->findChild<InstrumentInfoPage *>();
    ASSERT_TRUE(info->ShowStoredInstrument(seqNo));
    const QString serialNo = info->lblInst[InstLabel::SerialNo]->text();
    ASSERT_FALSE(serialNo.isEmpty());
    emit link_().Disconnected();
    EXPECT_EQ(info->ShownSource(), InstrumentInfoPage::Source::StoredData);
    EXPECT_EQ(info->lblInst[InstLabel::SerialNo]->text(), serialNo);
}

// The converter unplugged: its lamp goes out and the log says so; plugged in again, the lamp
// is on before any detector answers.
TEST_F(LinkEventsTest, TheSerialPortLampFollowsTheConverter) {
    loadOnFakeLink();
    ASSERT_NO_FATAL_FAILURE(showReadDetector());
    serialPort->open = false;
    serialPort->setLines(0);
    EXPECT_FALSE(link_().Connected());
    EXPECT_EQ(page().shpStatus[Lamp::SerialPort]->colors().fill, kLampOffColors.fill);
    EXPECT_EQ(page().shpStatus[Lamp::Connect]->colors().fill, kLampOffColors.fill);
    expectNothingOfTheDetectorRead();
    const std::vector<std::pair<QString, QColor>> removed{{LoadMessage(5432), kLogBlue},
                                                          {LoadMessage(30325), kLogRed}};
    EXPECT_EQ(logLines(page().rtbLog), removed);

    serialPort->open = true;
    serialPort->setLines(ModemLine::Cts | ModemLine::Dsr);
    EXPECT_EQ(page().shpStatus[Lamp::SerialPort]->colors().fill, kLampOnColors.fill);
    EXPECT_EQ(page().shpStatus[Lamp::Connect]->colors().fill, kLampOffColors.fill);
    EXPECT_EQ(logLines(page().rtbLog), removed);
}

// A converter whose device is not there does not open: opening its port fails.
class AbsentSerialPort : public test::FakeSerialPort {
public:
    bool setOpen(bool) override { return false; }
};

// At start the port lamp shows the converter as it is, without a word in the log: on when
// its port opened, off when the converter is not there, and then on once its device appears
// and the port opens, before any detector answers.
TEST_F(LinkEventsTest, TheSerialPortLampShowsTheConverterFromTheStart) {
    const struct {
        const char *name;
        bool present;
    } cases[] = {{"converter there", true}, {"converter not there", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        loadOnFakeLink(c.present ? std::make_unique<test::FakeSerialPort>()
                                 : std::make_unique<AbsentSerialPort>());
        EXPECT_EQ(link_().PortOpen(), c.present);
        EXPECT_EQ(page().shpStatus[Lamp::SerialPort]->colors().fill,
                  (c.present ? kLampOnColors : kLampOffColors).fill);
        EXPECT_EQ(page().shpStatus[Lamp::Connect]->colors().fill, kLampOffColors.fill);

        serialPort->open = true; // the device is there and its port open
        serialPort->setLines(ModemLine::Cts | ModemLine::Dsr);
        EXPECT_EQ(page().shpStatus[Lamp::SerialPort]->colors().fill, kLampOnColors.fill);
        EXPECT_EQ(page().shpStatus[Lamp::Connect]->colors().fill, kLampOffColors.fill);
        EXPECT_TRUE(page().rtbLog->toPlainText().isEmpty());
    }
}

// A lost line leaves the automatic-mode boxes working: each click still asks and changes the
// setting, so the mode can be switched without a restart.
TEST_F(LinkEventsTest, AfterALostLineTheAutomaticModeBoxesStillChangeTheSettings) {
    writeSettings("Auto Load Mode\tTrue\tFalse\r\n");
    loadOnFakeLink();
    emit link_().Disconnected();
    EXPECT_TRUE(window->downloadPage().AcceptAutoLoadClicks());
    QCheckBox *download = page().chkAutoLoad[AutoLoadBox::AutomaticDownload];
    QCheckBox *removal = page().chkAutoLoad[AutoLoadBox::AutomaticDataRemoval];
    removal->click();
    EXPECT_TRUE(Globals().AutoRemoveData);
    download->click();
    EXPECT_EQ(dialogs.ids(), (QList<int>{5333, 5305}));
    EXPECT_FALSE(Globals().AutoLoadMode);
    EXPECT_FALSE(Globals().AutoRemoveData);
    EXPECT_FALSE(download->isChecked());
    EXPECT_FALSE(removal->isChecked());
    EXPECT_FALSE(removal->isEnabled());
}

TEST_F(LinkEventsTest, ConnectRetriesAndTheLinksTextsGoIntoTheLog) {
    loadOnFakeLink();
    emit link_().ConnectRetry(3);
    const QString text = QStringLiteral("  text as sent  ");
    emit link_().InstMessage(text);
    emit link_().InterMessage(text);
    emit link_().AlarmMessage(text);
    const QColor linkBlue{0, 0, 192};
    const std::vector<std::pair<QString, QColor>> expected{
        {LoadMessage(5412, {QStringLiteral("3")}), kLogGreen},
        {text, linkBlue},
        {text, linkBlue},
        {text, linkBlue}};
    EXPECT_EQ(logLines(page().rtbLog), expected);
}

// Counts every painting in the program while it lives.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

TEST_F(LinkEventsTest, DumpProgressShowsInAnOpenProgressWindowOnly) {
    loadOnFakeLink();
    emit link_().DumpMessage(QStringLiteral("Block 1"));
    EXPECT_EQ(window->Upload().Form(), nullptr);
    window->Upload().Show(BusyState::Idle);
    const QString progress = QStringLiteral(" Block 12 / 1024 ");
    emit link_().DumpMessage(progress);
    EXPECT_EQ(window->Upload().Form()->lblUpload()->text(), progress);
}

// The link asks for the next block right after reporting one: the window paints nothing
// on the spot, and the latest progress is what stays on the screen.
TEST_F(LinkEventsTest, DumpProgressNeverPaintsBetweenBlocksAndEndsOnTheLatest) {
    loadOnFakeLink();
    window->Upload().Show(BusyState::Idle);
    settle();
    const PaintCounter painted;
    for (int block = 0; block < 100; ++block)
        emit link_().DumpMessage(QStringLiteral("Get FLASH Image %1").arg(block));
    EXPECT_EQ(painted.paints, 0);
    settle(300);
    EXPECT_EQ(window->Upload().Form()->lblUpload()->text(), QStringLiteral("Get FLASH Image 99"));
}

struct IrdaCase {
    qint16 error;
    bool shown;
};

class IrdaErrorTest : public LinkEventsTest, public ::testing::WithParamInterface<IrdaCase> {};

TEST_P(IrdaErrorTest, OnlyAnUnusablePortIsReported) {
    loadOnFakeLink();
    emit link_().IrDAError(GetParam().error);
    if (!GetParam().shown) {
        EXPECT_TRUE(page().rtbLog->toPlainText().isEmpty());
        EXPECT_TRUE(dialogs.shown.isEmpty());
        EXPECT_EQ(page().shpStatus[Lamp::SerialPort]->colors().fill, kLampOnColors.fill);
        return;
    }
    const std::vector<std::pair<QString, QColor>> expected{{LoadMessage(5371), kLogRed}};
    EXPECT_EQ(logLines(page().rtbLog), expected);
    EXPECT_EQ(page().shpStatus[Lamp::SerialPort]->colors().fill, kLampErrorColors.fill);
    EXPECT_EQ(page().shpStatus[Lamp::SerialPort]->colors().border, kLampErrorColors.border);
    EXPECT_EQ(page().shpStatus[Lamp::Connect]->colors().fill, kLampOffColors.fill);
    ASSERT_EQ(dialogs.ids(), QList<int>{5371});
    EXPECT_EQ(dialogs.shown[0].title, LoadMessage(5372));
    EXPECT_EQ(dialogs.shown[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::None);
}

INSTANTIATE_TEST_SUITE_P(Errors, IrdaErrorTest,
                         ::testing::Values(IrdaCase{10060, true}, IrdaCase{10048, true},
                                           IrdaCase{10061, false}, IrdaCase{0, false}));

// Dialogs whose box is still open when the next socket error arrives, as the link's
// timer keeps running while a box waits.
class ReenteringDialogs : public test::ScriptedDialogs {
public:
    std::function<void()> whileOpen;
    BoxAnswer ShowMessage(const MessageBoxRequest &request) override {
        const BoxAnswer answer = ScriptedDialogs::ShowMessage(request);
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
        return answer;
    }
};

TEST_F(LinkEventsTest, ABurstOfSocketErrorsShowsOneBox) {
    ReenteringDialogs burst;
    loadOnFakeLink();
    burst.whileOpen = [this] {
        for (int i = 0; i < 3; ++i)
            emit link_().IrDAError(10060);
    };
    emit link_().IrDAError(10060);
    EXPECT_EQ(burst.ids(), QList<int>{5371});
    EXPECT_EQ(logLines(page().rtbLog).size(), 4u);
    // Once closed, the next error is shown again.
    emit link_().IrDAError(10048);
    EXPECT_EQ(burst.ids(), (QList<int>{5371, 5371}));
}

TEST_F(LinkEventsTest, CancelInTheProgressWindowStopsTheLinksExchange) {
    loadOnFakeLink();
    Globals().SerialLogOn = true;
    window->Upload().Show(BusyState::Idle);
    window->Upload().Form()->cmdUpload()->click();
    EXPECT_TRUE(link_().Cancel());
    EXPECT_TRUE(test::readFile(path(QStringLiteral("SerialLog.log"))).contains("= User Cancel ="));
}

TEST_F(LinkEventsTest, ClosingStopsTheLinkAndReleasesTheLock) {
    loadOnFakeLink();
    link_().setTimerEnabled(true);
    const QString lockFile = Globals().DatabasePath.chopped(4) + QStringLiteral(".LCK");
    ASSERT_TRUE(QFileInfo::exists(lockFile));
    window->close();
    EXPECT_FALSE(link_().TimerEnabled());
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    EXPECT_TRUE(QFileInfo::exists(Globals().DatabasePath));
}

} // namespace
} // namespace tq
