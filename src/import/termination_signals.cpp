/*
 * A termination signal is turned into an orderly stop through two pieces of process-wide state:
 * the flag g_requested and the pipe g_pipe. The handler sets the flag and writes one byte to the
 * pipe. The constructor makes the pipe before installing the handlers, so the handler never writes
 * to a missing descriptor. The notifier then wakes the event loop, which runs readPipe.
 */
#include "import/termination_signals.h"

#include "core/errors.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace tq {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t g_requested = 0;
int g_pipe[2] = {-1, -1};

// Only async-signal-safe calls here.
extern "C" void onTerminationSignal(int signalNumber) {
    // A nonzero flag means a signal came already, so the default action is restored and re-raised
    // to end the process.
    if (g_requested != 0) {
        // A second signal while the first is being served: end now.
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    g_requested = signalNumber;
    const char byte = 1;
    // The pipe is non-blocking, so a full pipe drops the byte instead of stalling the handler; the
    // flag still records the signal.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw TqError(ErrorKind::File, QStringLiteral("Cannot make the pipe for signals"));
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // A wait in a system call goes on after the handler; the pipe wakes the event loop.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    for (const int signalNumber : kSignals)
        std::signal(signalNumber, SIG_DFL);
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool TerminationSignals::Requested() {
    return g_requested != 0;
}

void TerminationSignals::readPipe() {
    char byte = 0;
    // Drains every pending byte; being non-blocking, read returns -1 on an empty pipe instead of
    // waiting.
    while (::read(g_pipe[0], &byte, 1) > 0) {
    }
    // Disabling the notifier keeps later bytes from emitting requested again.
    m_notifier->setEnabled(false);
    emit requested();
}

} // namespace tq
