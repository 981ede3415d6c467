#include "ui/instrument/set_page.h"

#include "core/instrument/clsInstrument.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "link/link_probe.h"
#include "link/uclPvif.h"
#include "ui/main/window/scripted_dialogs.h"
#include "widgets/flex_grid.h"
#include "widgets/twips.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tq {
namespace {

// The Set page alone in a page frame, on a link that was never opened.
class SetPageAloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new QGroupBox(&window);
        page = new SetPage(frame, instrument, link, {});
    }

    void layOut(int width, int height) {
        frame->resize(width, height);
        page->layOut(PixelsToTwipsX(width), PixelsToTwipsY(height), QStringLiteral("EN"));
    }

    // Every control of `controls` whole inside `container`.
    static void expectInside(const QWidget *container, std::initializer_list<QWidget *> controls) {
        for (const QWidget *control : controls)
            EXPECT_TRUE(container->rect().contains(control->geometry()))
                << control->objectName().toStdString() << " leaves "
                << container->objectName().toStdString();
    }

    test::ScriptedDialogs dialogs;
    // The page edits these: they outlive it.
    clsInstrument instrument;
    uclPvif link;
    QWidget window;
    QGroupBox *frame = nullptr;
    SetPage *page = nullptr;
};

// The settings frame and its commands below it take the height of the font and color
// frame; the calibration frame shown in its place takes that height alone and leaves the
// commands where they were. The alarm grid lies below in both cases.
TEST_F(SetPageAloneTest, LaysItselfOutWithEitherFrameBesideTheFontFrame) {
    QGroupBox *fontFrame = page->fraOption[SetFrame::FontAndColor];
    QGroupBox *settings = page->fraOption[SetFrame::Settings];
    QGroupBox *calibration = page->fraOption[SetFrame::Calibration];
    const auto &c = page->cmdOption;
    const auto expectCommon = [&] {
        EXPECT_EQ(page->geometry(), frame->rect());
        const QRect font = fontFrame->geometry();
        EXPECT_NEAR(page->fraOptionCenter0->geometry().center().x(), font.width() / 2, 1);
        EXPECT_GT(page->vfgOption->y(), font.bottom());
        expectInside(page, {fontFrame, settings, calibration, page->vfgOption,
                            c[SetCommand::Update], c[SetCommand::DateTimeSet],
                            c[SetCommand::Calibration], c[SetCommand::DefaultSet]});
    };

    page->showSettingsFrame();
    layOut(900, 600);
    expectCommon();
    const QRect font = fontFrame->geometry();
    EXPECT_EQ(settings->y(), font.y());
    EXPECT_GT(settings->x(), font.right());
    for (QPushButton *command : page->cmdOption) {
        EXPECT_GT(command->y(), settings->geometry().bottom())
            << command->objectName().toStdString();
        EXPECT_NEAR(command->geometry().bottom(), font.bottom(), 1)
            << command->objectName().toStdString();
    }
    EXPECT_NEAR(page->fraOptionCenter1->geometry().center().x(), settings->width() / 2, 1);
    ControlArray<QRect, SetCommand> commands;
    for (SetCommand command : AllIndices<SetCommand>())
        commands[command] = c[command]->geometry();

    settings->setVisible(false);
    calibration->setVisible(true);
    layOut(1000, 700);
    expectCommon();
    EXPECT_EQ(calibration->y(), fontFrame->y());
    EXPECT_EQ(calibration->height(), fontFrame->height());
    EXPECT_GT(calibration->x(), fontFrame->geometry().right());
    expectInside(calibration,
                 {page->vfgCal, page->cmdCal[CalCommand::Zero], page->cmdCal[CalCommand::Span],
                  page->cmdCal[CalCommand::ExitCalibration]});
    for (SetCommand command : AllIndices<SetCommand>())
        EXPECT_EQ(c[command]->geometry(), commands[command]) << int(command);
}

// A caption wider than its design column pushes every value of the settings frame right of
// it, and the frame grows to hold them.
TEST_F(SetPageAloneTest, ValuesMoveRightOfTheWidestCaption) {
    page->showSettingsFrame();
    layOut(1200, 700);
    QLabel *caption = page->lblOption[SetLabel::StationIdCaption];
    caption->setText(QStringLiteral("The station identification of the detector"));
    ASSERT_GT(caption->sizeHint().width(), page->txtOption[IdBox::StationId]->x());
    page->fitCaptions();
    const std::initializer_list<QWidget *> values{page->txtOption[IdBox::SerialNo],
                                                  page->txtOption[IdBox::StationId],
                                                  page->txtOption[IdBox::UserId],
                                                  page->cmbStation,
                                                  page->cmbInterval,
                                                  page->lblOption[SetLabel::PcClock],
                                                  page->lblOption[SetLabel::DetectorClock]};
    for (const QWidget *value : values)
        EXPECT_GT(value->x(), caption->geometry().right()) << value->objectName().toStdString();
    EXPECT_GE(caption->width(), caption->sizeHint().width());
    expectInside(page->fraOptionCenter1, values);
}

// A font from the chooser is taken only at a size the window shows in full; another size is
// refused in words (30340), and the button and the program's font stay as they were.
TEST_F(SetPageAloneTest, TheFontButtonTakesOnlySizesTheWindowShowsInFull) {
    struct Chooser : test::ScriptedDialogs {
        double size = 0;
        QFont ChooseFont(const QFont &preset) override {
            QFont font = preset;
            font.setPointSizeF(size);
            return font;
        }
    } chooser;
    QPushButton *button = page->cmdOptionDisp[DisplayButton::Font];
    const struct {
        double size;
        bool taken;
    } cases[] = {{12, true}, {12.5, false}, {72, false}, {1, true}, {9.5, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        chooser.shown.clear();
        chooser.size = c.size;
        const QString caption = button->text();
        const float stored = Globals().DisplayFont.Size;
        page->cmdOptionDisp_Click(DisplayButton::Font);
        if (c.taken) {
            EXPECT_TRUE(chooser.shown.isEmpty());
            EXPECT_EQ(button->font().pointSizeF(), c.size);
            EXPECT_TRUE(button->text().endsWith(QStringLiteral("(%1)").arg(c.size)));
            EXPECT_EQ(Globals().DisplayFont.Size, float(c.size));
            continue;
        }
        ASSERT_EQ(chooser.ids(), QList<int>{30340});
        EXPECT_EQ(chooser.shown[0].text,
                  LoadMessage(
                      30340, {QString::number(c.size), QStringLiteral("1"), QStringLiteral("12")}));
        EXPECT_EQ(chooser.shown[0].title, LoadMessage(5202));
        EXPECT_EQ(button->text(), caption);
        EXPECT_EQ(Globals().DisplayFont.Size, stored);
    }
}

// The PC clock runs on every tick while the link is reset, else it is refreshed once a
// second. The detector's clock shows, behind by the offset read from it, only while the
// instrument holds a read of the detector connected now; otherwise its place is empty, never
// the PC's clock. A hidden page shows nothing.
TEST_F(SetPageAloneTest, ClocksFollowTheLink) {
    QLabel *pc = page->lblOption[SetLabel::PcClock];
    QLabel *detector = page->lblOption[SetLabel::DetectorClock];
    frame->setVisible(false);
    page->tmrInter_Timer();
    EXPECT_TRUE(pc->text().isEmpty());
    frame->setVisible(true);

    instrument.setSysDateOffset(Date(1.5));
    const struct {
        const char *name;
        LinkStatus status;
        bool connected;
        bool read; // the instrument holds a read (CommFlags)
        bool detectorShown;
    } cases[] = {
        {"link reset", LinkStatus::Reset, false, false, false},
        {"connected, not read yet", LinkStatus::Idle, true, false, false},
        {"read, then the link went away", LinkStatus::Failed, false, true, false},
        {"read on the connection that is up", LinkStatus::Idle, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        link.setStatus(c.status);
        uclPvifProbe::context(link).LinkState =
            c.connected ? LinkStateCode::Connected : LinkStateCode::NoLink;
        instrument.setCommFlags(c.read);
        detector->setText(QStringLiteral("old"));
        dialogs.now = dialogs.now.addSeconds(1);
        page->tmrInter_Timer();
        EXPECT_EQ(pc->text(), dialogs.now.generalDate());
        EXPECT_EQ(detector->text(),
                  c.detectorShown ? dialogs.now.addDays(-1.5).generalDate() : QString());
    }

    detector->setText(QStringLiteral("old"));
    page->tmrInter_Timer();
    EXPECT_EQ(detector->text(), QStringLiteral("old")) << "refreshed within the second";
    // A read ends and another comes within one second: the clock goes at once and comes
    // back at once.
    instrument.setCommFlags(false);
    page->tmrInter_Timer();
    EXPECT_TRUE(detector->text().isEmpty());
    instrument.setCommFlags(true);
    page->tmrInter_Timer();
    EXPECT_EQ(detector->text(), dialogs.now.addDays(-1.5).generalDate());
}

} // namespace
} // namespace tq
