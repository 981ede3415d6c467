/*
 * Checks that the main window's control captions and title come from the active message table,
 * that debug-only controls keep fixed texts, and how the display font is shown and saved. Each
 * test writes any settings first, then calls load(), which builds the window from them.
 * CaptionsTest::caption reads a named control's visible text whatever kind of control it is, so
 * one table of name and message-id pairs can cover buttons, frames and labels alike.
 */
#include "core/messages.h"
#include "main_window_fixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

namespace tq {
namespace {

class CaptionsTest : public test::MainWindowTest {
protected:
    // Buttons give their text, group boxes their title and labels their text; any other kind of
    // control yields an empty string.
    QString caption(const char *name) const {
        QWidget *w = control(name);
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            return button->text();
        if (auto *frame = qobject_cast<QGroupBox *>(w))
            return frame->title();
        if (auto *label = qobject_cast<QLabel *>(w))
            return label->text();
        return {};
    }
};

// Pairs a control's object name with the id of the message whose text it should show.
struct CaptionCase {
    const char *control;
    int message;
};

// A sample from every page and every kind of control, with the ids that are easy to mix
// up (the grouping boxes' order, the Return button, the Set page's Calibration frame).
constexpr CaptionCase kCaptions[] = {
    {"cmdInst_0", 5002},    {"cmdInst_3", 5009},       {"cmdInst_5", 5007},
    {"fraMenu_0", 5002},    {"fraDown_0", 5021},       {"lblStatus_0", 5022},
    {"lblStatus_1", 5023},  {"lblTitle_0", 5012},      {"lblStatus_4", 5028},
    {"lblStatus_11", 5048}, {"chkAutoLoad_1", 5034},   {"cmdDown_3", 5040},
    {"cmdDown_5", 5047},    {"fraMenu_1", 5051},       {"lblInst_8", 5060},
    {"chkLog_1", 5104},     {"chkLog_2", 5103},        {"cmdLogInst", 5025},
    {"fraMenu_3", 5151},    {"chkBrowse_6", 5155},     {"cmdBrowse_4", 9101},
    {"chkOutline", 5164},   {"fraMenu_4", 5254},       {"optHistory_2", 5253},
    {"cmdLastCal", 5161},   {"cmdOptionDisp_4", 5204}, {"cmdOptionDisp_5", 5226},
    {"lblOption_8", 5224},  {"cmdOption_3", 5221},     {"fraOption_2", 5216},
    {"cmdCal_2", 5220},
};

TEST_F(CaptionsTest, CaptionsComeFromTheActiveMessageTable) {
    load();
    for (const CaptionCase &c : kCaptions)
        EXPECT_EQ(caption(c.control), LoadMessage(c.message)) << c.control;
    // The first gas box shows the default settings' first gas name, not a message-table text.
    EXPECT_EQ(caption("chkBrowse_0"), Globals().DefaultSettings.GasName(0));
    // The Cal grid's headings are one message split on '|': heading i must be row 0, column i.
    const QStringList headings = LoadMessage(5217).split(QLatin1Char('|'));
    auto *grid = control<FlexGrid>("vfgCal");
    for (int i = 0; i < headings.size(); ++i)
        EXPECT_EQ(grid->TextMatrix(0, i), headings[i]);
}

TEST_F(CaptionsTest, TitleEndsWithThePartNumberOfTheLanguage) {
    load();
    // The part number depends only on the locale: 07318 for Japanese, 07319 otherwise.
    const QString part = test::japaneseLocale() ? QStringLiteral("07318") : QStringLiteral("07319");
    EXPECT_EQ(window->windowTitle(), LoadMessage(5001) + QStringLiteral(" [P.No.") + part + "]");
    // Outside the Japanese locale the whole title is also pinned as literal text.
    if (!test::japaneseLocale()) {
        EXPECT_EQ(window->windowTitle(),
                  QStringLiteral("TQ-6200  - Data Logger Management Program [P.No.07319]"));
    }
}

TEST_F(CaptionsTest, DebugOnlyControlsKeepTheirDesignTexts) {
    load();
    EXPECT_EQ(caption("cmdInportDat"), QStringLiteral("LOCAL BIN.DAT IMPORT"));
    EXPECT_EQ(caption("chkRawData"), QStringLiteral("Export Raw Data"));
}

TEST_F(CaptionsTest, FontButtonShowsTheDisplayFont) {
    // The Font line holds the name, the size and three flags; the button joins name and size, so
    // 'DejaVu Sans' at 10.5 reads "DejaVu Sans(10.5)".
    writeSettings("Font\t'DejaVu Sans'\t10.5\tFalse\tFalse\tFalse\r\n");
    load();
    EXPECT_EQ(caption("cmdOptionDisp_0"), QStringLiteral("DejaVu Sans(10.5)"));
}

// A start and an exit that never touch the font write back the font the file held, its
// underline included; a size no chooser gives is replaced, so every caption shows.
TEST_F(CaptionsTest, AnUntouchedFontIsWrittenBackAsStored) {
    const struct {
        const char *stored;
        const char *written;
    } cases[] = {
        {"Font\t'DejaVu Sans'\t10\tFalse\tFalse\tTrue",
         "Font\t'DejaVu Sans'\t10\tFalse\tFalse\tTrue"},
        {"Font\t'DejaVu Sans'\t1E+30\tFalse\tFalse\tFalse",
         "Font\t'DejaVu Sans'\t12\tFalse\tFalse\tFalse"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        writeSettings(QByteArray(c.stored) + "\r\n");
        // The program state is reset so each case loads from its own settings alone.
        Globals() = ProgramState();
        load();
        // A stored size of 1E+30 must not reach the captions; the second case expects 12 written
        // back instead.
        EXPECT_LE(control("cmdInst_0")->font().pointSizeF(), kLargestFontSize);
        window->SaveDisplaySettings();
        window.reset();
        const QStringList lines =
            QString::fromUtf8(test::readFile(path(QStringLiteral("TQ6200.ini")))).split("\r\n");
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.written)));
    }
}

} // namespace
} // namespace tq
