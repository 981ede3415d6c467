/*
 * Runs the detector simulator script under python3 as a child process for as long as a Simulator
 * lives. Its terminal link and JSON state file live in the object's temporary folder. The
 * constructor waits for the script's first output line to learn the device. state, commands,
 * commandsOf and events read the state file afresh on each call. control sends a signal, then
 * polls events until the simulator reports it. ReferenceDump runs the dump client, which waits for
 * "go" on its standard input and prints the seconds it took.
 */
#include "simulator.h"

#include "fixture_images.h"
#include "link/protocol/frame.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <csignal>

namespace tq::test {

Simulator::Simulator(const QStringList &options, State state) {
    QStringList arguments{ToolsFolder() + QStringLiteral("/tq6200_sim.py"),
                          QStringLiteral("--settings"), settingsFile()};
    if (state == State::Kept)
        arguments << QStringLiteral("--state-out") << m_dir.filePath(QStringLiteral("state.json"));
    // The program opens the terminal through a link of a name of its own: the serial port's
    // lock file is named after the path opened, and a terminal number that a parallel test
    // process has just given up may be taken again while that process still holds its lock.
    const QString link = m_dir.filePath(QStringLiteral("tty"));
    // When the caller passes its own --link, the device stays as the line the script prints.
    const bool ownLink = !options.contains(QStringLiteral("--link"));
    if (ownLink)
        arguments << QStringLiteral("--link") << link;
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments(arguments + options);
    // Standard error goes straight to the test's output, so standard output carries only what the
    // script prints, starting with the device line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    // A loaded machine (a parallel test run) can take seconds to start Python.
    const QDeadlineTimer deadline(30000);
    // A script that never starts leaves m_device empty, which device() reports to the tests.
    if (!m_process.waitForStarted(int(deadline.remainingTime())))
        return;
    // Waits in slices of at most one second until a line arrives, the script exits or the
    // 30-second deadline passes.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running &&
           !deadline.hasExpired())
        m_process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    if (m_process.canReadLine()) {
        m_device = QString::fromUtf8(m_process.readLine()).trimmed();
        // Any non-empty first line means the script is up, and the program is then pointed at the
        // link in the temporary folder.
        if (ownLink && !m_device.isEmpty())
            m_device = link;
    }
}

Simulator::~Simulator() {
    // Asks the script to end, force-kills it after 3 seconds, then waits up to one more second.
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

void Simulator::kill() {
    m_process.kill();
    m_process.waitForFinished(5000);
}

void Simulator::switchOffAtKey() {
    control(SIGUSR1, QStringLiteral("switched off at its key"));
}

void Simulator::putAnotherInPlace() {
    control(SIGUSR2, QStringLiteral("another detector"));
}

// Without an event loop: the program's side waits meanwhile as a detector's user would.
void Simulator::control(int signal, const QString &event) {
    // Counting the events first means an older event with the same text cannot end the wait.
    const qsizetype before = events().size();
    ::kill(pid_t(m_process.processId()), signal);
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QStringList now = events();
        if (now.size() > before && now.last().startsWith(event))
            return;
        // Polls the state file every 20 ms and returns silently when 10 seconds pass without the
        // event.
        QThread::msleep(20);
    }
}

void Simulator::finish() {
    m_process.waitForFinished(5000);
}

double Simulator::ReferenceDumpSeconds(const QString &device) {
    // Lets the dump begin at once, then blocks until seconds() has the result.
    ReferenceDump dump(device);
    dump.go();
    return dump.seconds();
}

ReferenceDump::ReferenceDump(const QString &device) {
    m_client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_client.start(QStringLiteral("python3"),
                   {ToolsFolder() + QStringLiteral("/tq6200_dump_client.py"), device,
                    QStringLiteral("--go-on-stdin")});
}

ReferenceDump::~ReferenceDump() {
    m_client.kill();
    m_client.waitForFinished(5000);
}

void ReferenceDump::go() {
    m_client.write("go\n");
}

double ReferenceDump::seconds() {
    // Closing standard input means a client still waiting for "go" reads end of input.
    m_client.closeWriteChannel();
    // A client that has ended while an event loop ran is no longer waited for.
    if (m_client.state() != QProcess::NotRunning && !m_client.waitForFinished(300000))
        return -1;
    if (m_client.exitStatus() != QProcess::NormalExit || m_client.exitCode() != 0)
        return -1;
    bool ok = false;
    // Standard output must hold one number and nothing else, or the result is -1.
    const double seconds =
        QString::fromUtf8(m_client.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

QJsonObject Simulator::state() const {
    QFile file(m_dir.filePath(QStringLiteral("state.json")));
    // A missing or unreadable state file yields an empty object, so the lists below come back
    // empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

namespace {

// A value that is not an array gives an empty list, and a non-string element becomes an empty
// string.
QStringList Texts(const QJsonValue &array) {
    QStringList list;
    for (const QJsonValue &text : array.toArray())
        list << text.toString();
    return list;
}

} // namespace

QStringList Simulator::commands() const {
    return Texts(state().value(QStringLiteral("commands")));
}

// A serial number the state file does not hold gives an empty list.
QStringList Simulator::commandsOf(const QString &serialNo) const {
    return Texts(state().value(QStringLiteral("commands_by_serial")).toObject().value(serialNo));
}

QStringList Simulator::events() const {
    return Texts(state().value(QStringLiteral("events")));
}

QStringList WritingCommands(const QStringList &commands) {
    QStringList writes;
    for (const QString &command : commands)
        if (WritesToDetector(command))
            writes << command;
    return writes;
}

// Cuts the list at the first "EP,R," command, the first flash-block request. For example,
// {"IN,R,", "XZ,W,U1", "EP,R,0000", "XS,W,…"} keeps only the write "XZ,W,U1". Without any "EP,R,"
// command, every write counts.
QStringList WritesBeforeItsDownload(const QStringList &commands) {
    qsizetype end = 0;
    while (end < commands.size() && !commands[end].startsWith(QLatin1String("EP,R,")))
        ++end;
    return WritingCommands(commands.mid(0, end));
}

QString Simulator::settingsFile() {
    return ToolsFolder() + QStringLiteral("/sim_settings.json");
}

} // namespace tq::test
