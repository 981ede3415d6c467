#include "ui/main/window/frmUpload.h"

#include "core/messages.h"
#include "core/program_state.h"
#include "ui/main/busy_state.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>

namespace tq {
namespace {

struct UploadCase {
    BusyState busy;
    int message;
    bool cancel;
};

void PrintTo(const UploadCase &c, std::ostream *os) {
    *os << "busy state " << int(c.busy);
}

class UploadLookTest : public ::testing::TestWithParam<UploadCase> {};

TEST_P(UploadLookTest, TitleTextAndCancelFollowTheBusyState) {
    const UploadCase &c = GetParam();
    frmUpload form(c.busy);
    EXPECT_EQ(form.windowTitle(), LoadMessage(c.message));
    EXPECT_EQ(form.lblUpload()->text(), LoadMessage(c.message));
    EXPECT_EQ(!form.cmdUpload()->isHidden(), c.cancel);
    if (c.cancel) {
        EXPECT_EQ(form.cmdUpload()->text(), LoadMessage(6005));
    }
    EXPECT_FALSE(form.Canceled());
    // 64 pixels and 2.6 label heights with the button, 2 without.
    const double labels = double(form.height() - 64) / form.lblUpload()->height();
    EXPECT_NEAR(labels, c.cancel ? 2.6 : 2.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(BusyStates, UploadLookTest,
                         ::testing::Values(UploadCase{BusyState::Idle, 6004, false},
                                           UploadCase{BusyState::LoggerDownload, 6001, true},
                                           UploadCase{BusyState::ZeroCalibration, 6002, false},
                                           UploadCase{BusyState::SpanCalibration, 6003, false},
                                           UploadCase{BusyState::CompleteDownload, 6004, true},
                                           UploadCase{BusyState::AutomaticMode, 6004, true},
                                           UploadCase{BusyState::WritingExport, 6058, false}));

// Closed as the window manager closes it (its close box, Alt+F4), the window is its Cancel
// where it has one and refuses where it has none; it stays shown either way until the
// operation unloads it, and a second close changes nothing more.
TEST_P(UploadLookTest, ClosingIsItsCancelOrRefused) {
    const UploadCase &c = GetParam();
    ProgressWindow progress;
    int cancels = 0;
    QObject::connect(&progress, &ProgressWindow::userCancel, [&cancels] { ++cancels; });
    progress.Show(c.busy);
    frmUpload *form = progress.Form();
    const QString text = form->lblUpload()->text();
    for (int close = 1; close <= 2; ++close) {
        SCOPED_TRACE(close);
        QCloseEvent event;
        QCoreApplication::sendEvent(form->windowHandle(), &event);
        EXPECT_FALSE(event.isAccepted());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(cancels, c.cancel ? 1 : 0);
    }
    EXPECT_EQ(progress.Canceled(), c.cancel);
    EXPECT_EQ(form->lblUpload()->text(), c.cancel ? LoadMessage(6006) : text);
    EXPECT_EQ(form->cmdUpload()->isEnabled(), !c.cancel);
    progress.Unload();
}

TEST(ProgressWindowTest, CancelIsToldOnceAndOutlivesTheWindowUntilTheNextLoad) {
    ProgressWindow progress;
    int cancels = 0;
    QObject::connect(&progress, &ProgressWindow::userCancel, [&cancels] { ++cancels; });
    progress.Show(BusyState::LoggerDownload, LoadMessage(6056));
    frmUpload *form = progress.Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), LoadMessage(6056));
    form->cmdUpload()->click();
    form->cmdUpload()->click(); // disabled: no second cancel
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(form->lblUpload()->text(), LoadMessage(6006));
    EXPECT_FALSE(form->cmdUpload()->isEnabled());
    EXPECT_TRUE(progress.Canceled());

    progress.Unload();
    progress.Unload(); // nothing when not loaded
    EXPECT_EQ(progress.Form(), nullptr);
    EXPECT_TRUE(progress.Canceled());

    frmUpload *again = progress.Load(BusyState::LoggerDownload);
    EXPECT_FALSE(progress.Canceled());
    EXPECT_TRUE(again->cmdUpload()->isEnabled());
    progress.Unload();
}

// An operation that runs inside another shows the window again for its own busy state: the
// window keeps the outer operation's look (a complete download's Cancel button stays through
// its logger step) and takes the new title.
TEST(ProgressWindowTest, AnOpenWindowKeepsItsLookAndTakesTheTitle) {
    ProgressWindow progress;
    progress.Show(BusyState::AutomaticMode);
    frmUpload *form = progress.Form();
    progress.Show(BusyState::Idle, LoadMessage(6056));
    EXPECT_EQ(progress.Form(), form);
    EXPECT_EQ(form->windowTitle(), LoadMessage(6056));
    EXPECT_EQ(form->lblUpload()->text(), LoadMessage(6004));
    EXPECT_FALSE(form->cmdUpload()->isHidden());
    progress.Show(BusyState::Idle);
    EXPECT_EQ(form->windowTitle(), LoadMessage(6056));
    progress.Unload();
}

void runEvents(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The busy indicator keeps moving but paints about ten times a second, not at the screen's
// rate: each painting is time a running dump waits.
TEST(ProgressWindowTest, TheBusyIndicatorMovesAtTenFramesASecond) {
    ProgressWindow progress;
    progress.Show(BusyState::Idle);
    auto *indicator = progress.Form()->findChild<QProgressBar *>(QStringLiteral("amnUpload"));
    ASSERT_NE(indicator, nullptr);
    runEvents(300);
    struct PaintCounter : QObject {
        bool eventFilter(QObject *, QEvent *event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
        int paints = 0;
    } painted;
    indicator->installEventFilter(&painted);
    runEvents(1000);
    EXPECT_GT(painted.paints, 0);
    EXPECT_LE(painted.paints, 12);
    progress.Unload();
}

// A status shown after progress (Cancel, a second attempt) is not replaced by progress
// that was still waiting to be shown.
TEST(ProgressWindowTest, AStatusTextOutlivesProgressThatWasWaiting) {
    ProgressWindow progress;
    progress.Show(BusyState::LoggerDownload);
    frmUpload *form = progress.Form();
    ASSERT_NE(form, nullptr);
    const std::pair<const char *, std::function<void()>> statuses[] = {
        {"cancel", [form] { form->cmdUpload()->click(); }},
        {"second attempt", [form] { form->ShowStatus(QStringLiteral("One more time !")); }},
    };
    for (const auto &[name, show] : statuses) {
        SCOPED_TRACE(name);
        form->ShowProgress(QStringLiteral("Get FLASH Image 0001"));
        form->ShowProgress(QStringLiteral("Get FLASH Image 0002"));
        show();
        const QString status = form->lblUpload()->text();
        runEvents(200);
        EXPECT_EQ(form->lblUpload()->text(), status);
        EXPECT_NE(status, QStringLiteral("Get FLASH Image 0002"));
    }
    progress.Unload();
}

struct FocusCase {
    const char *name;
    // Opens the window the person is in when the run's window shows, beside the main window;
    // nullptr for none of the program's.
    std::function<QWidget *(QWidget &main)> open;
    BusyState busy; // the run: the automatic mode starts on a docking, the others on a click
    bool taken;     // the run's window takes the focus as it shows
};

// The window the person is in becomes the active one, after the activations that showing
// windows asked for; none of the program's for nullptr.
void goBackTo(QWidget *person) {
    QCoreApplication::processEvents();
    if (person) {
        person->activateWindow();
        QCoreApplication::processEvents();
    } else {
        QApplication::setActiveWindow(nullptr);
    }
    EXPECT_EQ(QApplication::activeWindow(), person);
}

// The progress window takes the focus only as the person's own command shows it from the main
// window: never as a docking starts the automatic mode, never from a box or chooser opened
// beside the run, a dialog, another window of the program, nor another program; and once
// shown, never again, from any window, the main window included.
TEST(ProgressWindowFocusTest, TakesTheFocusOnlyAsTheCommandOfTheMainWindowShowsIt) {
    const auto mainWindow = [](QWidget &main) { return &main; };
    const FocusCase cases[] = {
        {"a command of the main window", mainWindow, BusyState::LoggerDownload, true},
        {"a docking beside the main window", mainWindow, BusyState::AutomaticMode, false},
        {"a box opened beside the run",
         [](QWidget &main) {
             auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("TQ-6200"),
                                         QStringLiteral("End ?"),
                                         QMessageBox::Yes | QMessageBox::No, &main);
             box->open();
             return box;
         },
         BusyState::LoggerDownload, false},
        {"a chooser opened beside the run",
         [](QWidget &main) {
             auto *chooser = new QFileDialog(&main);
             chooser->setOption(QFileDialog::DontUseNativeDialog);
             chooser->open();
             return chooser;
         },
         BusyState::LoggerDownload, false},
        {"a dialog of its own loop",
         [](QWidget &main) {
             auto *dialog = new QDialog(&main);
             dialog->setModal(true);
             dialog->show();
             return dialog;
         },
         BusyState::LoggerDownload, false},
        {"another window of the program",
         [](QWidget &main) {
             auto *window = new QWidget(&main, Qt::Window);
             window->show();
             return window;
         },
         BusyState::LoggerDownload, false},
        {"another program", [](QWidget &) { return nullptr; }, BusyState::LoggerDownload, false},
    };
    for (const FocusCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget main;
        main.show();
        SetBoxOwner(&main);
        QWidget *person = c.open(main);
        goBackTo(person);
        ProgressWindow progress;
        progress.Show(c.busy);
        // The window manager leaves the keys where they are when the window shows without
        // activating (the offscreen platform activates every window it shows).
        EXPECT_EQ(progress.Form()->testAttribute(Qt::WA_ShowWithoutActivating), !c.taken);
        // The person is where they were; the focus timer then ticks twice.
        goBackTo(person);
        runEvents(1200);
        EXPECT_EQ(QApplication::activeWindow(), person);
        progress.Unload();
        SetBoxOwner(nullptr);
    }
}

} // namespace
} // namespace tq
