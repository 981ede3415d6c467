#include "core/messages.h"
#include "core/settings_file.h"
#include "main_window_fixture.h"
#include "ui/browser/data_page.h"
#include "ui/main/status_lamp.h"
#include "ui/main/window_colors.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>

namespace tq {
namespace {

using test::logLines;
using test::MainWindowTest;

TEST_F(MainWindowTest, CommunicationLogIsReadOnlyAndAlwaysAppendsAtItsEnd) {
    load();
    CommLog *log = window->downloadPage().rtbLog;
    EXPECT_TRUE(log->isReadOnly());
    window->AddCommLogLine(QStringLiteral("first"), kLogRed);
    window->AddCommLogLine(QStringLiteral("second"), kLogGreen);
    // The user selects part of the first line, then the caret stands at its start.
    QTextCursor selection(log->document());
    selection.setPosition(1);
    selection.setPosition(4, QTextCursor::KeepAnchor);
    log->setTextCursor(selection);
    window->AddCommLogLine(QStringLiteral("third"), kLogBlue);
    const std::vector<std::pair<QString, QColor>> expected{{QStringLiteral("first"), kLogRed},
                                                           {QStringLiteral("second"), kLogGreen},
                                                           {QStringLiteral("third"), kLogBlue}};
    EXPECT_EQ(logLines(log), expected);
    EXPECT_EQ(log->textCursor().position(), log->document()->characterCount() - 1);
}

TEST_F(MainWindowTest, ProgramDefaultsGiveTheWindowItsStartState) {
    load();
    const DownloadPage &page = window->downloadPage();
    window->AddCommLogLine(QStringLiteral("old"), kLogRed);
    window->dataPage().setLogTreeStale(false);
    window->InitSettings();
    EXPECT_TRUE(page.rtbLog->toPlainText().isEmpty());
    EXPECT_TRUE(window->dataPage().LogTreeStale());
    EXPECT_FALSE(window->setPage().cmdOption[SetCommand::Update]->isEnabled());
    EXPECT_TRUE(control<QRadioButton>("optHistory_0")->isChecked());
    // The port lamp is the port's: without a converter in the test's environment it is off,
    // and the defaults leave it so.
    EXPECT_FALSE(window->uclPV7130().PortOpen());
    EXPECT_EQ(page.shpStatus[Lamp::SerialPort]->colors().fill, kLampOffColors.fill);
    EXPECT_EQ(page.shpStatus[Lamp::Connect]->colors().border, kLampOffColors.border);
    for (QWidget *hidden : {static_cast<QWidget *>(page.shpStatus[Lamp::Spare1]),
                            static_cast<QWidget *>(page.shpStatus[Lamp::Spare2]),
                            static_cast<QWidget *>(page.lblStatus[StatusLabel::Spare1Lamp]),
                            static_cast<QWidget *>(page.lblStatus[StatusLabel::Spare2Lamp])})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_EQ(Globals().SqlDateFormat, QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

TEST_F(MainWindowTest, MenuButtonsShowTheirPagesAndNeverTheDataView) {
    load();
    const auto &pages = window->controls().fraMenu;
    const std::pair<MenuButton, Page> shownPages[] = {
        {MenuButton::Download, Page::Download},
        {MenuButton::InstrumentInformation, Page::InstrumentInformation},
        {MenuButton::Data, Page::Data},
        {MenuButton::LastCalibration, Page::LastCalibration},
        {MenuButton::Set, Page::Set}};
    for (const auto &[button, shown] : shownPages) {
        pages[Page::DataView]->setVisible(true);
        window->cmdInst_Click(button);
        for (Page page : AllIndices<Page>())
            EXPECT_EQ(!pages[page]->isHidden(), page == shown)
                << "button " << int(button) << " page " << int(page);
    }
    EXPECT_TRUE(window->controls().cmdInst[MenuButton::Data]->isEnabled());
    EXPECT_FALSE(window->dataPage().LogTreeStale()); // the Data page rebuilt the tree
    // Values that name no button do nothing.
    window->cmdInst_Click(MenuButton(-1));
    window->cmdInst_Click(MenuButton::Count);
    EXPECT_FALSE(pages[Page::Set]->isHidden());
    // Exit answered No leaves the page as it was.
    dialogs.answers = {BoxAnswer::No};
    window->cmdInst_Click(MenuButton::Exit);
    EXPECT_FALSE(pages[Page::Set]->isHidden());
}

TEST_F(MainWindowTest, DownloadPageShowsTheIdentityOnlyOfADetectorThatWasRead) {
    writeSettings("Factory Record Suffix\t_A1\r\n");
    load();
    const auto &c = window->controls();
    const DownloadPage &page = window->downloadPage();
    clsInstrument &detector = window->LinkInstrument();
    detector.setSerialNo(QStringLiteral("SN0001"));
    window->ShowLinkStatus();
    EXPECT_TRUE(page.lblStatus[StatusLabel::SerialNo]->text().isEmpty());
    detector.setCommFlags(true);
    window->ShowLinkStatus();
    EXPECT_EQ(page.lblStatus[StatusLabel::SerialNo]->text(), detector.SerialNo());
    EXPECT_EQ(page.lblStatus[StatusLabel::StationId]->text(), detector.StationID());
    EXPECT_EQ(page.txtSuffix->text(), QStringLiteral("_A1"));
    EXPECT_FALSE(c.fraMenu[Page::Download]->isHidden());
}

// The automatic-mode boxes and the settings they stand for.
struct AutoLoadCase {
    const char *name;
    bool mode; // before the click
    bool removal;
    AutoLoadBox box; // the box clicked
    BoxAnswer answer;
    int question; // the box asked, 0 for none
    bool modeAfter;
    bool removalAfter;
};

constexpr AutoLoadBox kMode = AutoLoadBox::AutomaticDownload;
constexpr AutoLoadBox kRemoval = AutoLoadBox::AutomaticDataRemoval;

class AutoLoadTest : public MainWindowTest, public ::testing::WithParamInterface<AutoLoadCase> {};

TEST_P(AutoLoadTest, BoxesAndSettingsAlwaysAgree) {
    const AutoLoadCase &c = GetParam();
    writeSettings(QByteArray("Auto Load Mode\t") + (c.mode ? "True" : "False") + "\t" +
                  (c.removal ? "True" : "False") + "\r\n");
    load();
    const auto &boxes = window->downloadPage().chkAutoLoad;
    QCheckBox *download = boxes[AutoLoadBox::AutomaticDownload];
    QCheckBox *removal = boxes[AutoLoadBox::AutomaticDataRemoval];
    EXPECT_EQ(removal->isEnabled(), c.mode);
    dialogs.answers = {c.answer};
    boxes[c.box]->click();
    EXPECT_EQ(dialogs.ids(), c.question ? QList<int>{c.question} : QList<int>{});
    if (c.question) {
        EXPECT_EQ(dialogs.shown[0].title, LoadMessage(c.question + 1));
    }
    EXPECT_EQ(Globals().AutoLoadMode, c.modeAfter);
    EXPECT_EQ(Globals().AutoRemoveData, c.removalAfter);
    EXPECT_EQ(download->isChecked(), c.modeAfter);
    EXPECT_EQ(removal->isChecked(), c.removalAfter);
    EXPECT_EQ(removal->isEnabled(), c.modeAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, AutoLoadTest,
    ::testing::Values(
        AutoLoadCase{"TickModeYes", false, false, kMode, BoxAnswer::Yes, 5303, true, false},
        AutoLoadCase{"TickModeNo", false, false, kMode, BoxAnswer::No, 5303, false, false},
        AutoLoadCase{"TickModeNoKeepsStoredRemoval", false, true, kMode, BoxAnswer::No, 5303, false,
                     true},
        AutoLoadCase{"UntickModeYesClearsRemoval", true, true, kMode, BoxAnswer::Yes, 5305, false,
                     false},
        AutoLoadCase{"UntickModeNo", true, true, kMode, BoxAnswer::No, 5305, true, true},
        AutoLoadCase{"TickRemovalYes", true, false, kRemoval, BoxAnswer::Yes, 5333, true, true},
        AutoLoadCase{"TickRemovalNo", true, false, kRemoval, BoxAnswer::No, 5333, true, false},
        AutoLoadCase{"UntickRemoval", true, true, kRemoval, BoxAnswer::Yes, 0, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, AClickThatIsNotTakenPutsTheBoxBack) {
    writeSettings("Auto Load Mode\tTrue\tFalse\r\n");
    load();
    window->downloadPage().setAcceptAutoLoadClicks(false);
    const auto &boxes = window->downloadPage().chkAutoLoad;
    boxes[kMode]->click();
    boxes[kRemoval]->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(boxes[kMode]->isChecked());
    EXPECT_FALSE(boxes[kRemoval]->isChecked());
    EXPECT_TRUE(Globals().AutoLoadMode);
    EXPECT_FALSE(Globals().AutoRemoveData);
}

} // namespace
} // namespace tq

namespace tq {
namespace {

TEST_F(MainWindowTest, AfterAPowerOffTheWindowStartsAgainFromTheSettingsFile) {
    writeSettings("Auto Load Mode\tTrue\tFalse\r\n");
    load();
    window->cmdInst_Click(MenuButton::Set);
    window->AddCommLogLine(QStringLiteral("download lines"), kLogGreen);
    window->LinkInstrument().setCommFlags(true);
    QStringList lines;
    QObject::connect(window.get(), &frmMain::serialLogLine,
                     [&lines](const QString &line) { lines.append(line); });
    window->ResetAfterPowerOff();
    EXPECT_TRUE(window->downloadPage().rtbLog->toPlainText().isEmpty());
    EXPECT_FALSE(window->LinkInstrument().CommFlags());
    EXPECT_TRUE(QFileInfo::exists(SettingsFilePath()));
    EXPECT_TRUE(Globals().AutoLoadMode);
    EXPECT_FALSE(window->controls().fraMenu[Page::Download]->isHidden());
    EXPECT_TRUE(window->controls().fraMenu[Page::Set]->isHidden());
    EXPECT_EQ(lines, QStringList{LoadMessage(5541, {dialogs.now.generalDate()})});
    EXPECT_TRUE(window->downloadPage().chkAutoLoad[kRemoval]->isEnabled());
}

} // namespace
} // namespace tq
