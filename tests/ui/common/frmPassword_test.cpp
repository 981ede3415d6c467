/*
 * Drives the password prompt frmPassword through scripted actions (typing, Continue, Change,
 * Enter, Escape, closing) and checks the globals ProgramPassword and PasswordAccepted, the boxes
 * recorded by ScriptedDialogs and the prompt's own texts. Each test starts from the password "vog"
 * and an unaccepted flag. The Change button walks three steps, each with its own caption and
 * prompt: the current password (7007/7006), the new one (7003/7008) and its confirmation
 * (7004/7009). A successful change, or a refused entry in the change steps, brings back the
 * starting pair 7002/7005. Other tests cover the layout in twips, the display font, the settings
 * file and the static Ask.
 */
#include "core/messages.h"
#include "core/program_state.h"
#include "core/settings_file.h"
#include "ui/common/frmPassword.h"
#include "ui/main/window/scripted_dialogs.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tq {
namespace {

// One action on the prompt.
struct Action {
    // The kind picks the branch in act; Close goes through QWidget::close, the same path as the
    // window's close box.
    enum Kind { Type, Continue, Change, Enter, Escape, Close } kind;
    QString text; // for Type: what is typed into the emptied box
};

// Builds a Type action from UTF-8 text; type("") only empties the box, because act clears it
// before typing.
Action type(const char *text) {
    return {Action::Type, QString::fromUtf8(text)};
}
// The fixed actions carry no text, since act reads text only for Type.
const Action kContinue{Action::Continue, {}};
const Action kChange{Action::Change, {}};
const Action kEnter{Action::Enter, {}};
const Action kEscape{Action::Escape, {}};
const Action kClose{Action::Close, {}};

class PasswordDialogTest : public ::testing::Test {
protected:
    // The password and the flag are globals that outlive a dialog, so each test, and each case of
    // the table test, starts again from "vog" and false.
    void SetUp() override {
        Globals().ProgramPassword = QStringLiteral("vog");
        Globals().PasswordAccepted = false;
    }

    // Type clears the box first, so consecutive Type actions replace the text rather than append
    // to it. Enter and Escape are sent to the text box, so the dialog's default-button and escape
    // handling see them as a user's key.
    static void act(frmPassword &dialog, const Action &action) {
        switch (action.kind) {
        case Action::Type:
            dialog.txtPass->clear();
            QTest::keyClicks(dialog.txtPass, action.text);
            break;
        case Action::Continue:
            dialog.cmdPass[PassCommand::Continue]->click();
            break;
        case Action::Change:
            dialog.cmdPass[PassCommand::Change]->click();
            break;
        case Action::Enter:
            QTest::keyClick(dialog.txtPass, Qt::Key_Return);
            break;
        case Action::Escape:
            QTest::keyClick(dialog.txtPass, Qt::Key_Escape);
            break;
        case Action::Close:
            dialog.close();
            break;
        }
    }

    // Collects the boxes the prompt shows, read through ids() and shown; the table test empties it
    // for each case.
    test::ScriptedDialogs dialogs;
};

TEST_F(PasswordDialogTest, ContinueAndTheChangeStepsAsTyped) {
    // The defaults of caption and prompt are the starting step's, so only cases that end inside a
    // change step name them.
    struct Case {
        const char *name;
        std::vector<Action> actions;
        bool open;     // still showing at the end
        bool accepted; // PasswordAccepted at the end
        QString password;
        QList<int> boxes;
        QString text;       // the box's text, while open
        int caption = 7002; // of the Change button, while open
        int prompt = 7005;
        bool acceptedBefore = false; // what the caller set
    };
    // Trace of "the change: vog, New1, new1": Change opens the current step; "vog" matches, and
    // Change moves to the new step; "New1" is typed and Change moves to the confirmation step;
    // "new1" is accepted although its letter case differs, box 7103 is shown and the stored
    // password becomes "new1", the confirmation's text. The box keeps "new1", and the caption
    // returns to 7002.
    const std::vector<Case> cases{
        {"letter case is ignored", {type("VOG"), kContinue}, false, true, "vog", {}, {}},
        {"a trailing blank counts", {type("vog "), kContinue}, true, false, "vog", {7101}, "vog "},
        {"a leading blank counts", {type(" vog"), kEnter}, true, false, "vog", {7101}, " vog"},
        {"an empty Continue closes unaccepted", {kContinue}, false, false, "vog", {}, {}},
        {"an empty Continue leaves the caller's flag",
         {kContinue},
         false,
         true,
         "vog",
         {},
         {},
         7002,
         7005,
         true},
        {"an empty Continue mid-change closes unaccepted",
         {kChange, type("vog"), kChange, kContinue},
         false,
         false,
         "vog",
         {},
         {}},
        {"the change: vog, New1, new1",
         {kChange, type("vog"), kChange, type("New1"), kChange, type("new1"), kChange},
         true,
         false,
         "new1",
         {7103},
         "new1"},
        {"Continue accepts at once after a change",
         {kChange, type("vog"), kChange, type("New1"), kChange, type("new1"), kChange, kContinue},
         false,
         true,
         "new1",
         {7103},
         {}},
        {"a wrong current password shows and changes nothing",
         {kChange, type("x"), kChange},
         true,
         false,
         "vog",
         {},
         "x",
         7007,
         7006},
        {"an empty current password does nothing",
         {kChange, kChange},
         true,
         false,
         "vog",
         {},
         {},
         7007,
         7006},
        {"an empty new password does nothing",
         {kChange, type("VOG"), kChange, type(""), kChange},
         true,
         false,
         "vog",
         {},
         {},
         7003,
         7008},
        {"a mismatched confirmation",
         {kChange, type("vog"), kChange, type("abc"), kChange, type("abd"), kChange},
         true,
         false,
         "vog",
         {7105},
         {}},
        {"an empty confirmation",
         {kChange, type("vog"), kChange, type("abc"), kChange, kChange},
         true,
         false,
         "vog",
         {7105},
         {}},
        {"the close box refuses", {type("vog"), kClose}, false, false, "vog", {}, {}},
        {"Escape does nothing", {type("vog"), kEscape}, true, false, "vog", {}, "vog"},
        {"Escape mid-change does nothing",
         {kChange, type("vog"), kEscape},
         true,
         false,
         "vog",
         {},
         "vog",
         7007,
         7006},
        {"Enter at the start is Continue", {type("Vog"), kEnter}, false, true, "vog", {}, {}},
        {"Enter in the current step is Continue",
         {kChange, type("vog"), kEnter},
         false,
         true,
         "vog",
         {},
         {}},
        {"Enter in the new step checks the program password",
         {kChange, type("vog"), kChange, type("VOG"), kEnter},
         false,
         true,
         "vog",
         {},
         {}},
        {"Enter in the confirmation step with another text is refused",
         {kChange, type("vog"), kChange, type("abc"), kChange, type("abc"), kEnter},
         true,
         false,
         "vog",
         {7101},
         "abc",
         7004,
         7009},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs only once per TEST_F, so it is called here to reset the globals before every
        // case.
        SetUp();
        // Set after SetUp, so the "leaves the caller's flag" case can show that an empty Continue
        // does not clear a flag that was already true.
        Globals().PasswordAccepted = c.acceptedBefore;
        dialogs.shown.clear();
        // A new dialog for each case, so no step or text carries over from the previous case.
        frmPassword dialog;
        dialog.show();
        for (const Action &action : c.actions)
            act(dialog, action);
        EXPECT_EQ(dialog.isVisible(), c.open);
        EXPECT_EQ(Globals().PasswordAccepted, c.accepted);
        EXPECT_EQ(Globals().ProgramPassword, c.password);
        EXPECT_EQ(dialogs.ids(), c.boxes);
        if (c.open) {
            EXPECT_EQ(dialog.txtPass->text(), c.text);
            // The box masks every character, so its display text is one asterisk for each
            // character typed.
            EXPECT_EQ(dialog.txtPass->displayText(), QString(c.text.size(), u'*'));
            EXPECT_EQ(dialog.cmdPass[PassCommand::Change]->text(), LoadMessage(c.caption));
            EXPECT_EQ(dialog.lblPass->text(), LoadMessage(c.prompt));
        }
    }
}

// The run shows three boxes: "x" with Continue gives 7101; the change to "a", confirmed by "a",
// gives 7103; a second change is entered with "A" (accepted, since case is ignored), then "c" is
// confirmed as "b", which gives 7105.
TEST_F(PasswordDialogTest, BoxesCarryTheirTitlesAndIcons) {
    frmPassword dialog;
    dialog.show();
    for (const Action &action :
         {type("x"), kContinue, kChange, type("vog"), kChange, type("a"), kChange, type("a"),
          kChange, kChange, type("A"), kChange, type("c"), kChange, type("b"), kChange})
        act(dialog, action);
    // ASSERT stops the test before shown[0..2] is read if fewer boxes appeared.
    ASSERT_EQ(dialogs.ids(), (QList<int>{7101, 7103, 7105}));
    EXPECT_EQ(dialogs.shown[0].title, LoadMessage(7102));
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Critical);
    EXPECT_EQ(dialogs.shown[1].title, LoadMessage(7104));
    EXPECT_EQ(dialogs.shown[1].icon, BoxIcon::Information);
    EXPECT_EQ(dialogs.shown[2].title, LoadMessage(7104));
    EXPECT_EQ(dialogs.shown[2].icon, BoxIcon::Critical);
    // The mismatched second change left the password from the first one.
    EXPECT_EQ(Globals().ProgramPassword, QStringLiteral("a"));
}

TEST_F(PasswordDialogTest, LoadCaptionsFocusAndGeometry) {
    frmPassword dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Password"));
    EXPECT_EQ(dialog.cmdPass[PassCommand::Continue]->text(), LoadMessage(7001));
    EXPECT_EQ(dialog.cmdPass[PassCommand::Change]->text(), LoadMessage(7002));
    EXPECT_EQ(dialog.lblPass->text(), LoadMessage(7005));
    EXPECT_TRUE(dialog.txtPass->text().isEmpty());
    EXPECT_TRUE(dialog.cmdPass[PassCommand::Continue]->isDefault());
    EXPECT_FALSE(dialog.cmdPass[PassCommand::Change]->isDefault());
    EXPECT_EQ(dialog.focusWidget(), dialog.txtPass);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    // At least 4365 twips inside margins of 120 (wider where the captions of the buttons
    // in any step need it); label, box, then the buttons 60 twips lower, side by side.
    const double inner = PixelsToTwipsX(dialog.width()) - 2 * 120;
    // One pixel of rounding is allowed when pixels are converted back to twips.
    EXPECT_GE(inner, 4365 - TwipsPerPixelX());
    EXPECT_NEAR(L(dialog.lblPass), 120, TwipsPerPixelX());
    EXPECT_NEAR(T(dialog.lblPass), 120, TwipsPerPixelY());
    EXPECT_EQ(T(dialog.txtPass), B(dialog.lblPass));
    EXPECT_NEAR(T(dialog.cmdPass[PassCommand::Continue]), B(dialog.txtPass) + 60, TwipsPerPixelY());
    EXPECT_EQ(T(dialog.cmdPass[PassCommand::Change]), T(dialog.cmdPass[PassCommand::Continue]));
    EXPECT_NEAR(L(dialog.cmdPass[PassCommand::Continue]), 120, TwipsPerPixelX());
    EXPECT_NEAR(L(dialog.cmdPass[PassCommand::Change]), 120 + inner / 2, TwipsPerPixelX());
    EXPECT_NEAR(R(dialog.cmdPass[PassCommand::Change]), 120 + inner, TwipsPerPixelX());
    // Every caption that the Change button takes across the steps must fit its width.
    for (int caption : {7002, 7007, 7003, 7004}) {
        dialog.cmdPass[PassCommand::Change]->setText(LoadMessage(caption));
        EXPECT_LE(dialog.cmdPass[PassCommand::Change]->sizeHint().width(),
                  dialog.cmdPass[PassCommand::Change]->width())
            << caption;
    }
    // Restores the starting caption so the check below measures the dialog as loaded.
    dialog.cmdPass[PassCommand::Change]->setText(LoadMessage(7002));
    EXPECT_LT(R(dialog.cmdPass[PassCommand::Continue]), L(dialog.cmdPass[PassCommand::Change]));
    // The window, its frame included, is 1.4 times as high as the buttons' bottom edge.
    EXPECT_EQ(dialog.frameGeometry().height(),
              TwipsToPixelsY(B(dialog.cmdPass[PassCommand::Continue]) * 1.4));
    EXPECT_GT(dialog.height(), B(dialog.cmdPass[PassCommand::Continue]) / TwipsPerPixelY());

    // The display font, not the design font.
    Globals().DisplayFont.Size = 14;
    frmPassword larger;
    EXPECT_EQ(larger.txtPass->font().pointSizeF(), 14);
    EXPECT_EQ(larger.cmdPass[PassCommand::Change]->font().pointSizeF(), 14);
}

TEST_F(PasswordDialogTest, AChangeReachesTheSettingsFileAtItsNextWrite) {
    QTemporaryDir dir;
    // Starts the program state with the temporary folder, so SaveSettings and LoadSettings use a
    // file that this test alone writes.
    SetStartupValues(Globals(), dir.path());
    Globals().ProgramPassword = QStringLiteral("vog");
    {
        frmPassword dialog;
        dialog.show();
        for (const Action &action :
             {kChange, type("vog"), kChange, type("New1"), kChange, type("new1"), kChange})
            act(dialog, action);
    }
    EXPECT_FALSE(QFile::exists(SettingsFilePath())) << "the prompt writes no file";
    SaveSettings();
    // Overwrites the value in memory, so only a reload from the file can bring back "new1".
    Globals().ProgramPassword = QStringLiteral("other");
    LoadSettings();
    EXPECT_EQ(Globals().ProgramPassword, QStringLiteral("new1"));
}

TEST_F(PasswordDialogTest, AskClearsTheFlagAndReportsTheAnswer) {
    for (const auto &[typed, accepted] :
         std::vector<std::pair<QString, bool>>{{"VoG", true}, {"", false}}) {
        Globals().PasswordAccepted = true;
        // Runs once Ask's modal loop is running: it finds the prompt as the active modal widget,
        // checks that Ask cleared the flag and gave the prompt no parent, then answers it.
        QTimer::singleShot(0, [typed] {
            auto *prompt = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            EXPECT_FALSE(Globals().PasswordAccepted);
            EXPECT_EQ(prompt->parentWidget(), nullptr);
            prompt->txtPass->setText(typed);
            prompt->cmdPass[PassCommand::Continue]->click();
        });
        // "VoG" is accepted because case is ignored; the empty answer closes the prompt
        // unaccepted, so Ask reports false.
        EXPECT_EQ(frmPassword::Ask(), accepted);
    }
}

} // namespace
} // namespace tq
