#pragma once

#include "core/messages.h"
#include "link/irda_port_control.h"
#include "link/serial_log.h"
#include "link/serial_port_control.h"
#include "link/simulator.h"
#include "main_window_fixture.h"
#include "ui/main/window/frmUpload.h"
#include "ui/main/window_colors.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <functional>
#include <vector>

namespace tq::test {

// A full image: logs of every family.
inline QString FullImage() {
    return BuildImage(CombinedFixtures({"interval_basic", "alarm_basic", "events_basic"}));
}

// The converter's port on the simulator's terminal, with modem lines that the test sets: a
// pseudo-terminal has none.
class LinesSetByTest : public SerialPortControl {
public:
    int modemLines() const override { return m_lines; }
    // A line change that leaves `lines` on, as a converter reports it.
    void changeLines(int lines) {
        m_lines = lines;
        emit commEvent(CommEvent::CtsChange);
    }

private:
    int m_lines = ModemLine::Cts | ModemLine::Dsr;
};

// What the simulator holds and how the settings file starts the window.
struct DownloadSetup {
    QStringList simulatorOptions;
    QString image = FullImage();
    bool autoLoad = false;
    bool autoRemove = false;
    // When set, the symbolic link to the simulator's terminal that the window opens, so that
    // another simulator started on it stands for another detector plugged in.
    QString link{};
    // More lines of the settings file.
    QByteArray settings{};
    // The window's converter port has modem lines that the test sets (lines).
    bool linesSetByTest = false;
};

// A step of the complete download and how a test acts at its first sign: the instrument step
// at the first exchange's progress, the logger step once a flash block is under way.
struct CompleteDownloadStep {
    const char *name;
    std::function<void(uclPvif &, const std::function<void()> &)> atFirstSign;
    bool instrumentStep;
};

inline const std::vector<CompleteDownloadStep> &CompleteDownloadSteps() {
    static const std::vector<CompleteDownloadStep> steps = {
        {"during the instrument step",
         [](uclPvif &link, const std::function<void()> &act) {
             QObject::connect(&link, &uclPvif::StsTransmit, act);
         },
         true},
        {"during the logger step",
         [](uclPvif &link, const std::function<void()> &act) {
             QObject::connect(&link, &uclPvif::DumpMessage, [act](const QString &text) {
                 // The download clears the link's Cancel as it starts: a block is under way.
                 if (text.startsWith(QLatin1String("Get FLASH Image ")))
                     act();
             });
         },
         false},
    };
    return steps;
}

// The main window connected to the detector simulator on a pseudo-terminal.
class DownloadWindowTest : public MainWindowTest {
protected:
    using Setup = DownloadSetup;

    void TearDown() override {
        window.reset();
        sim.reset();
        qunsetenv("TQ6200_SERIAL_PORT");
        MainWindowTest::TearDown();
    }

    // Starts the simulator and the window, which opens the simulator's terminal at its
    // load; the wait for the connection is the caller's.
    frmMain &start(const Setup &setup) {
        QStringList options =
            setup.simulatorOptions + QStringList{QStringLiteral("--image"), setup.image};
        if (!setup.link.isEmpty())
            options << QStringLiteral("--link") << setup.link;
        sim = std::make_unique<Simulator>(options);
        EXPECT_FALSE(sim->device().isEmpty());
        qputenv("TQ6200_SERIAL_PORT", (setup.link.isEmpty() ? sim->device() : setup.link).toUtf8());
        // Short waits, so a dropped block or a confirm costs little, yet a loaded machine
        // still connects.
        writeSettings("Timeout\t2\r\nRetry\t3\r\nDelay\t1\r\nAuto Load Mode\t" +
                      truth(setup.autoLoad) + "\t" + truth(setup.autoRemove) + "\r\n" +
                      setup.settings);
        if (setup.linesSetByTest) {
            auto port = std::make_unique<LinesSetByTest>();
            lines = port.get();
            window = std::make_unique<frmMain>(
                std::make_unique<uclPvif>(std::move(port), std::make_unique<IrdaPortControl>()));
        } else {
            window = makeWindow();
        }
        EXPECT_EQ(window->Form_Load(), frmMain::LoadResult::Loaded);
        window->show();
        return *window;
    }

    // Started and connected, the connection served (the automatic mode run through).
    frmMain &connect(const Setup &setup = {}) {
        start(setup);
        EXPECT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
        settle();
        return *window;
    }

    // The symbolic link for Setup::link, where a replug happens.
    QString link() const { return path(QStringLiteral("ttyTQ6200")); }
    // Pulled out: the device goes, and its link with it.
    void unplug() {
        ASSERT_TRUE(QFile::remove(link()));
        sim->kill();
        ASSERT_TRUE(waitFor([this] { return !window->uclPV7130().Connected(); }));
        settle();
    }

    // Plugged in again at the link: a detector with the full image.
    void plugBackIn() {
        sim = std::make_unique<Simulator>(
            QStringList{QStringLiteral("--link"), link(), QStringLiteral("--image"), FullImage()});
        ASSERT_FALSE(sim->device().isEmpty());
    }
    // Whether the detector was switched off: its run went through to the end.
    bool poweredOff() const { return sim->state().value(QStringLiteral("powered_off")).toBool(); }

    static bool waitFor(const std::function<bool()> &done, int ms = 20000) {
        const QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    void press(DownCommand command) { window->downloadPage().cmdDown[command]->click(); }

    // After a complete download canceled at `step`: canceled with nothing stored, the
    // instrument step's failure told only when canceled in it, the first commands offered
    // again, the progress window gone; the detector sent no flash block when the instrument
    // step was canceled. Ends the window and the simulator.
    void expectCanceledAt(const CompleteDownloadStep &step) {
        EXPECT_TRUE(window->Upload().Canceled());
        EXPECT_EQ(storedTypes(), std::string());
        EXPECT_EQ(screenHas(5462, kLogRed), step.instrumentStep);
        EXPECT_EQ(downloadCommands(), kFirstCommands);
        EXPECT_EQ(window->Upload().Form(), nullptr);
        window.reset();
        sim->finish();
        EXPECT_EQ(sim->state().value(QStringLiteral("blocks_sent")).toInt() == 0,
                  step.instrumentStep);
        sim.reset();
    }

    std::vector<std::pair<QString, QColor>> screenLines() const {
        return logLines(window->downloadPage().rtbLog);
    }
    bool screenHas(int message, const QColor &color) const {
        const QString wanted = LoadMessage(message).trimmed();
        for (const auto &[text, shownIn] : screenLines())
            if (text.trimmed() == wanted && shownIn == color)
                return true;
        return false;
    }
    bool screenHasText(int message) const {
        for (const auto &[text, color] : screenLines())
            if (text.trimmed() == LoadMessage(message).trimmed())
                return true;
        return false;
    }

    // The serial log, with the earlier parts that an import's decoding error moved into
    // ErrorLogs before it.
    QString serialLog() const {
        QString text;
        for (const QString &part : errorLogs())
            text += QString::fromUtf8(readFile(part));
        return text + QString::fromUtf8(readFile(path(QStringLiteral("SerialLog.log"))));
    }
    QStringList errorLogs() const {
        const QDir folder(path(QStringLiteral("ErrorLogs")));
        QStringList paths;
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
            paths << folder.filePath(name);
        return paths;
    }
    // How often the dated serial-log line of `message` was written.
    qsizetype serialLogCount(int message) const {
        return serialLog().count(DatedLogLine(message, dialogs.now));
    }

    // Log_Head rows by Types, "type|count" lines in type order.
    std::string storedTypes() const {
        return Sqlite(Globals().DatabasePath,
                      QStringLiteral("select Types, count(*) from Log_Head group by Types "
                                     "order by Types"))
            .toStdString();
    }

    static QByteArray truth(bool value) { return value ? "True" : "False"; }

    // How often the simulator's flash was dumped: the requests for the first block asked.
    qsizetype dumps() const {
        const QStringList commands = sim->commands();
        for (const QString &command : commands)
            if (command.startsWith(QLatin1String("EP,R,")))
                return commands.count(command);
        return 0;
    }

    // Runs an event loop that stands for the program's own, in which `dialog` opens as the
    // program opens one: with exec(), a nested loop of its own, or with open(), none. It is
    // closed once `done` holds or after `ms`, and the loop ends when whatever runs in it has
    // returned.
    static void withDialogOpen(QDialog &dialog, bool ownLoop, const std::function<bool()> &done,
                               int ms) {
        QEventLoop program;
        const QDeadlineTimer deadline(ms);
        QTimer look;
        look.setInterval(50);
        QObject::connect(&look, &QTimer::timeout, &program, [&] {
            if (!done() && !deadline.hasExpired())
                return;
            look.stop();
            dialog.reject();
            program.quit();
        });
        QTimer::singleShot(0, &program, [&] {
            look.start();
            if (ownLoop)
                dialog.exec();
            else
                dialog.open();
        });
        program.exec();
    }

    // Runs `probe` once, inside the run's nested wait, at the first flash block the link
    // asks for.
    void atFirstBlock(const std::function<void()> &probe) {
        QObject::connect(&window->uclPV7130(), &uclPvif::DumpMessage, window.get(),
                         [this, probe](const QString &text) {
                             if (m_probed || !text.startsWith(QStringLiteral("Get FLASH Image ")))
                                 return;
                             m_probed = true;
                             QTimer::singleShot(0, window.get(), probe);
                         });
    }
    // The flash blocks the link has asked for since the call, counted as they are asked.
    const int &countBlocks() {
        m_blocks = 0;
        QObject::connect(&window->uclPV7130(), &uclPvif::DumpMessage, window.get(),
                         [this](const QString &text) {
                             if (text.startsWith(QStringLiteral("Get FLASH Image ")))
                                 ++m_blocks;
                         });
        return m_blocks;
    }

    std::unique_ptr<Simulator> sim;
    LinesSetByTest *lines = nullptr; // with Setup::linesSetByTest
    bool m_probed = false;           // atFirstBlock's probe ran
    int m_blocks = 0;
};

} // namespace tq::test
