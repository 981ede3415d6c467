// The progress window of a complete download closed as the window manager closes it (its
// close box, Alt+F4), against the detector simulator: the close is the window's Cancel.
#include "download_fixture.h"

#include <QCloseEvent>
#include <QWindow>

namespace tq {
namespace {

using test::DownloadWindowTest;

class ProgressCloseTest : public DownloadWindowTest {};

// Closed twice, the window cancels once, as its Cancel button does: "= User Cancel =" in the
// serial log, "Now Cancel Processing" and the button disabled in a window that stays shown
// until the download closes it; the download ends as canceled and stores nothing.
TEST_F(ProgressCloseTest, ClosingTheWindowCancelsTheCompleteDownload) {
    for (const test::CompleteDownloadStep &c : test::CompleteDownloadSteps()) {
        SCOPED_TRACE(c.name);
        connect();
        bool closed = false;
        c.atFirstSign(window->uclPV7130(), [this, &closed] {
            frmUpload *form = window->Upload().Form();
            if (!form || std::exchange(closed, true))
                return;
            for (int close = 0; close < 2; ++close) {
                QCloseEvent event;
                QCoreApplication::sendEvent(form->windowHandle(), &event);
                EXPECT_TRUE(form->isVisible());
            }
            EXPECT_EQ(form->lblUpload()->text(), LoadMessage(6006));
            EXPECT_FALSE(form->cmdUpload()->isEnabled());
        });
        press(DownCommand::CompleteDownload);
        EXPECT_TRUE(closed);
        EXPECT_EQ(serialLog().count(QStringLiteral("= User Cancel =")), 1);
        EXPECT_EQ(window->downloadCommands().state(), DownloadCommands::State::Canceled);
        expectCanceledAt(c);
        QFile::remove(path(QStringLiteral("SerialLog.log")));
    }
}

} // namespace
} // namespace tq
