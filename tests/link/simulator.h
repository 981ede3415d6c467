#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tq::test {

// The detector simulator (tools/tq6200_sim.py) on a pseudo-terminal, for as long as the
// object lives. Shared by the tests and the benchmarks that talk to a detector.
class Simulator {
public:
    // The serial number of the detector its settings file names, and that of the detector
    // putAnotherInPlace puts in its place unless --next-serial says otherwise.
    static inline const QString kSerialNo = QStringLiteral("6200A1234567");
    static inline const QString kNextSerialNo = QStringLiteral("6200B7654321");

    enum class State { Kept, NotKept };
    // With State::NotKept the simulator writes no state file (it writes one per command,
    // which a benchmark should not measure).
    explicit Simulator(const QStringList &options = {}, State state = State::Kept);
    ~Simulator();
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    // The terminal the program opens, through a link of the simulator's own unless the
    // options name one; empty when the simulator did not start.
    QString device() const { return m_device; }
    // Ends the simulator at once, as a converter pulled out: nothing tidied up, a symbolic
    // link it made left dangling. Its state stays readable.
    void kill();
    // The detector switched off at its key: it answers nothing more and its terminal stays
    // open, as on a converter that keeps its lines up. Returns once the simulator took it.
    void switchOffAtKey();
    // Another detector put in its place on the same terminal, switched on: its serial number
    // is the simulator's --next-serial. Returns once the simulator took it.
    void putAnotherInPlace();
    // Waits until the simulator has ended after the program closed the terminal; its state
    // is then complete (flash block requests are written only at the end).
    void finish();
    // The detector's state as the simulator last wrote it.
    QJsonObject state() const;
    // The commands it received, in order.
    QStringList commands() const;
    // The commands that the detector with this serial number received while in place.
    QStringList commandsOf(const QString &serialNo) const;
    // What it did ("data clear", "power off", ...), in order.
    QStringList events() const;
    // The settings the simulator serves.
    static QString settingsFile();
    // The reference dump client (tools/tq6200_dump_client.py) reads every flash block of the
    // simulator at device, asking for each block the moment the last one has arrived; the
    // seconds it took, or a negative number when it failed. The device must not be open
    // elsewhere meanwhile.
    static double ReferenceDumpSeconds(const QString &device);

private:
    // Sends the control `signal` and waits until `events` holds `event`.
    void control(int signal, const QString &event);

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_device;
};

// Of the commands a detector received, those that change it (writes, and the confirms of what
// it carries out), in order.
QStringList WritingCommands(const QStringList &commands);
// Those it received before its first flash block was asked for: before it was downloaded.
QStringList WritesBeforeItsDownload(const QStringList &commands);

// The reference dump client started on the simulator at device with its terminal open; its
// first request waits for go(), so its dump can run side by side with another one.
class ReferenceDump {
public:
    explicit ReferenceDump(const QString &device);
    ~ReferenceDump();
    ReferenceDump(const ReferenceDump &) = delete;
    ReferenceDump &operator=(const ReferenceDump &) = delete;

    // Lets the dump begin; it does not wait.
    void go();
    // Waits for the dump's end: the seconds it took, or a negative number when it failed.
    double seconds();

private:
    QProcess m_client;
};

} // namespace tq::test
