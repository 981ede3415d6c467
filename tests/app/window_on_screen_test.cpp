// The main window on a screen smaller than the one its size was saved on, under a real
// window manager on an X server of the test's own: it opens fitted to that screen, its title
// bar and its client area (Exit among it) on the screen; a saved size the screen holds
// opens as saved. Without an X server (no Xvfb) the test is skipped, except in CI, where it
// fails.
#include "program_process.h"
#include "x_session.h"

#include <ostream>

namespace tq {
namespace {

const QString kMainWindow = QStringLiteral("^TQ-6200  - Data Logger Management Program");

struct ScreenCase {
    const char *name;
    QSize screen;
    QSize saved; // the size in the settings file, in pixels
    QSize opens; // the client area's size, where the screen holds the saved one; else empty
};

void PrintTo(const ScreenCase &c, std::ostream *os) {
    *os << c.name;
}

class WindowOnScreenTest : public test::ProgramProcessTest,
                           public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(WindowOnScreenTest, OpensWhollyOnTheScreen) {
    const ScreenCase &c = GetParam();
    test::XSession x;
    QString why;
    if (!x.startServer(&why, c.screen)) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "no X server in CI: " << why.toStdString();
        GTEST_SKIP() << "no X server: " << why.toStdString();
    }
    ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the X server";
    // 15 twips a pixel at the screen's 96 dpi; a program that has started before.
    test::writeFile(path(QStringLiteral("work/TQ6200.ini")),
                    QStringLiteral("Execute Count\t5\r\nSize Values\t0\t%1\t%2\r\n")
                        .arg(c.saved.width() * 15)
                        .arg(c.saved.height() * 15)
                        .toUtf8());
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    start(QStringLiteral("messages.log"), env);
    const QString main = x.shownWindow(kMainWindow);
    ASSERT_FALSE(main.isEmpty()) << "the main window never showed";
    // Framed and placed by the window manager.
    QThread::msleep(1500);

    const QRect screen(QPoint(0, 0), c.screen);
    const QRect client(x.origin(main), x.size(main));
    EXPECT_TRUE(screen.contains(client)) << "client area " << client.x() << "," << client.y() << " "
                                         << client.width() << "x" << client.height();
    // The title bar above the client area, on the screen.
    EXPECT_GE(client.top(), 10) << "no room for the title bar";
    if (!c.opens.isEmpty()) {
        EXPECT_EQ(client.size(), c.opens);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowOnScreenTest,
    ::testing::Values(ScreenCase{"LargerSavedSizeOnASmallScreen", {1024, 600}, {1280, 800}, {}},
                      ScreenCase{"WiderSavedSizeOnASmallScreen", {1024, 768}, {1200, 600}, {}},
                      ScreenCase{"SavedSizeTheScreenHolds", {1024, 768}, {900, 600}, {900, 600}},
                      ScreenCase{
                          "SmallestSizeOnTheSmallestScreen", {1024, 600}, {776, 550}, {776, 550}}),
    [](const ::testing::TestParamInfo<ScreenCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq
