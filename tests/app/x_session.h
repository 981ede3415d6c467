#pragma once

#include <QDeadlineTimer>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

namespace tq::test {

// An X server of the test's own (Xvfb) with a real window manager (openbox) on it, and the
// tools that act on its windows as a person does: keys and clicks (xdotool), the window
// manager's close (wmctrl), what a window is (xwininfo), the clipboard (xclip). Windows are named
// by their X id.
class XSession {
public:
    XSession() = default;
    ~XSession() {
        for (QProcess *process : {m_windowManager.get(), m_server.get()})
            if (process && process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
                process->waitForFinished(5000);
            }
    }
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Starts the X server, its screen of `screen` pixels, on a display number it picks
    // itself; false, with the reason in `why`, when it cannot start.
    bool startServer(QString *why, QSize screen = QSize(1280, 1024)) {
        m_server = std::make_unique<QProcess>();
        m_server->setProcessChannelMode(QProcess::SeparateChannels);
        m_server->start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server->waitForStarted(10000)) {
            *why = QStringLiteral("Xvfb does not start: ") + m_server->errorString();
            return false;
        }
        const QDeadlineTimer deadline(20000);
        QByteArray number;
        while (!number.endsWith('\n') && m_server->state() == QProcess::Running &&
               !deadline.hasExpired()) {
            m_server->waitForReadyRead(100);
            number += m_server->readAllStandardOutput();
        }
        if (!number.endsWith('\n')) {
            *why = QStringLiteral("Xvfb gave no display: ") +
                   QString::fromLocal8Bit(m_server->readAllStandardError());
            return false;
        }
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        return true;
    }

    // Starts the window manager; true once it manages the screen.
    bool startWindowManager() {
        m_windowManager = std::make_unique<QProcess>();
        m_windowManager->setProcessEnvironment(environment());
        m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_windowManager->waitForStarted(10000))
            return false;
        return waitUntil([this] { return run(QStringLiteral("wmctrl"), {"-m"}).ok; }, 20000);
    }

    // The environment that puts a program on this display, through the X platform.
    QProcessEnvironment environment() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    struct Output {
        bool ok = false;
        QString text;
    };
    // Runs a tool on the display and waits for it.
    Output run(const QString &program, const QStringList &arguments) const {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(environment());
        tool.setProcessEnvironment(env);
        tool.start(program, arguments);
        if (!tool.waitForFinished(20000))
            return {};
        return {tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed()};
    }

    // The windows whose title matches `pattern`, a regular expression.
    QStringList windows(const QString &pattern) const {
        const Output found = run(QStringLiteral("xdotool"), {"search", "--name", pattern});
        return found.text.isEmpty() ? QStringList() : found.text.split(QLatin1Char('\n'));
    }
    // An extended regular expression (xdotool's) of exactly `title`.
    static QString whole(const QString &title) {
        QString pattern = QStringLiteral("^");
        for (const QChar c : title) {
            if (QStringLiteral(".[]()*+?{}|^$\\").contains(c))
                pattern += QLatin1Char('\\');
            pattern += c;
        }
        return pattern + QLatin1Char('$');
    }
    // A window on the screen whose title matches `pattern`, once there is one (within
    // `ms`); empty when none came.
    QString shownWindow(const QString &pattern, int ms = 60000) const {
        QString shown;
        waitUntil(
            [&] {
                for (const QString &id : windows(pattern))
                    if (viewable(id)) {
                        shown = id;
                        return true;
                    }
                return false;
            },
            ms);
        return shown;
    }
    // Whether the window is on the screen (mapped and not hidden); false once it is gone.
    bool viewable(const QString &id) const {
        return windowInfo(id).contains(QLatin1String("Map State: IsViewable"));
    }
    // The client area's place on the screen and its size.
    QPoint origin(const QString &id) const {
        const QString info = windowInfo(id);
        return {field(info, "Absolute upper-left X"), field(info, "Absolute upper-left Y")};
    }
    QSize size(const QString &id) const {
        const QString info = windowInfo(id);
        return {field(info, "Width"), field(info, "Height")};
    }
    // The title of the window that has the keys.
    QString activeTitle() const {
        return run(QStringLiteral("xdotool"), {"getactivewindow", "getwindowname"}).text;
    }

    // A click of the left button at `at` in the window's client area.
    void click(const QString &id, QPoint at) const {
        const QPoint screen = origin(id) + at;
        run(QStringLiteral("xdotool"),
            {"mousemove", QString::number(screen.x()), QString::number(screen.y()), "click", "1"});
    }
    // Keys (xdotool's names, "alt+F4") to the window that has the keys.
    void keys(const QStringList &names) const {
        run(QStringLiteral("xdotool"), QStringList{"key", "--delay", "50"} + names);
    }
    // Text typed into the window that has the keys.
    void type(const QString &text) const {
        run(QStringLiteral("xdotool"), {"type", "--delay", "50", text});
    }
    // The text the clipboard holds, as another program pastes it.
    QString clipboard() const {
        return run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}).text;
    }
    // Gives the window the keys through the window manager, as a click on it would, then
    // presses Alt+F4: the window manager's key that closes the active window.
    void altF4(const QString &id) const {
        run(QStringLiteral("xdotool"), {"windowactivate", "--sync", id});
        keys({QStringLiteral("alt+F4")});
    }
    // The window manager's close of the window, as its close box does.
    void closeBox(const QString &id) const { run(QStringLiteral("wmctrl"), {"-i", "-c", id}); }

    static bool waitUntil(const std::function<bool()> &done, int ms) {
        const QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(100);
        }
        return true;
    }

private:
    QString windowInfo(const QString &id) const {
        return run(QStringLiteral("xwininfo"), {"-id", id}).text;
    }
    static int field(const QString &info, const char *name) {
        const QRegularExpression line(QLatin1String(name) + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(info).captured(1).toInt();
    }

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    QString m_display;
};

} // namespace tq::test
