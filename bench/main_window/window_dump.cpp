#include "window_dump.h"

#include "block_times.h"
#include "core/messages.h"
#include "link/simulator.h"
#include "ui/main/comm_log.h"
#include "ui/main/window/frmMain.h"
#include "window_bench_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <vector>

namespace tq::bench {

namespace {

using tq::test::ReferenceDump;
using tq::test::Simulator;

// The window reads every block, as the client does.
const QByteArray kCompleteRead = "Completely Read\tTrue\r\n";
// Without the data removal: the clear is no part of the dump.
const QByteArray kAutomaticMode = "Auto Load Mode\tTrue\tFalse\r\n";

constexpr qint64 kLongestRunMs = 600000;
constexpr std::size_t kBlocks = 1024;

struct Way {
    const char *name;
    QByteArray settings;
    // Runs the download once the window is shown; true when it ended well.
    std::function<bool(frmMain &)> run;
};

bool waitUntil(const std::function<bool()> &done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kLongestRunMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Complete Download pressed once the detector is connected; the press returns when the
// command has ended.
bool completeDownload(frmMain &window) {
    auto *button = window.findChild<QPushButton *>(QStringLiteral("cmdDown_0"));
    if (!button || !waitUntil([button] { return button->isEnabled(); }))
        return false;
    button->click();
    return true;
}

// The automatic mode starts on the connection by itself and ends with the detector
// switched off.
bool automaticMode(frmMain &window) {
    const QString finished = LoadMessage(5410).trimmed();
    const QString failed = LoadMessage(5411).trimmed();
    const CommLog *log = window.downloadPage().rtbLog;
    return waitUntil([&] {
               const QString text = log->toPlainText();
               return text.contains(finished) || text.contains(failed);
           }) &&
           log->toPlainText().contains(finished);
}

const Way kWays[] = {{"Complete Download", kCompleteRead, completeDownload},
                     {"automatic mode", kCompleteRead + kAutomaticMode, automaticMode}};

// Microseconds from a block's last byte to the request for the next block, as the
// simulator saw them: what the reader adds to the line's own time.
struct Turnaround {
    double median = 0;
    double mean = 0;
};

Turnaround turnaroundOf(const std::vector<double> &values) {
    if (values.empty())
        return {};
    return {SpreadOf(values).median,
            std::accumulate(values.begin(), values.end(), 0.0) / double(values.size())};
}

// The turnarounds the simulator has written to `file`, one a line.
std::vector<double> turnaroundsIn(const QString &file) {
    QFile log(file);
    std::vector<double> values;
    if (!log.open(QIODevice::ReadOnly))
        return values;
    while (!log.atEnd())
        values.push_back(log.readLine().trimmed().toDouble());
    return values;
}

struct Outcome {
    double client = -1;
    double window = 0;
    std::size_t blocks = 0;
    double cpuPerBlock = 0; // microseconds
    Spread spread;
    Turnaround clientTurnaround;
    Turnaround windowTurnaround;
};

// One way: the window's dump and the client's side by side, each on a simulator of its own
// started alike, the client's first request leaving when the window's dump begins; so both
// meet the same load of the machine.
bool measure(const Way &way, const QStringList &simulatorOptions, Outcome &outcome) {
    QTemporaryDir folder;
    const QString image = FullImage(folder.path());
    if (image.isEmpty())
        return false;
    const auto simulatorWriting = [&](const QString &turnarounds) {
        return std::make_unique<Simulator>(
            QStringList{QStringLiteral("--image"), image, QStringLiteral("--persist"),
                        QStringLiteral("--turnaround"), folder.filePath(turnarounds)} +
                simulatorOptions,
            Simulator::State::NotKept);
    };
    const auto ofClient = simulatorWriting(QStringLiteral("client.txt"));
    const auto ofWindow = simulatorWriting(QStringLiteral("window.txt"));
    if (ofClient->device().isEmpty() || ofWindow->device().isEmpty())
        return false;
    ReferenceDump client(ofClient->device());
    qputenv("TQ6200_SERIAL_PORT", ofWindow->device().toLocal8Bit());
    qputenv("TQ6200_MESSAGE_LOG", folder.filePath(QStringLiteral("boxes.log")).toLocal8Bit());
    // The programs of the next run start in a folder that is still there.
    const auto back = qScopeGuard([previous = QDir::currentPath()] { QDir::setCurrent(previous); });
    EnterFreshFolder(folder, way.settings);
    frmMain window;
    const BlockTimes times(window.uclPV7130());
    QObject::connect(&window.uclPV7130(), &uclPvif::DumpMessage, &window,
                     [&client](const QString &message) {
                         if (message == kDumpStart)
                             client.go();
                     });
    if (window.Form_Load() != frmMain::LoadResult::Loaded)
        return false;
    window.show();
    if (!way.run(window))
        return false;
    outcome.client = client.seconds();
    outcome.window = times.totalSeconds();
    outcome.blocks = times.blocks();
    outcome.cpuPerBlock = times.cpuMicrosecondsPerBlock();
    outcome.spread = SpreadOf(times.blockMilliseconds());
    outcome.clientTurnaround =
        turnaroundOf(turnaroundsIn(folder.filePath(QStringLiteral("client.txt"))));
    outcome.windowTurnaround =
        turnaroundOf(turnaroundsIn(folder.filePath(QStringLiteral("window.txt"))));
    return outcome.client > 0 && outcome.blocks == kBlocks;
}

// How the simulator hands a reply over: at once, or at the wire's pace in parts of a
// millisecond's bytes, or in the 64-byte pieces a USB converter passes on.
struct Pacing {
    QString name;
    QStringList options;
};

QList<Pacing> pacingsAt(const QString &baud) {
    if (baud.isEmpty())
        return {{QStringLiteral("unpaced"), {}}};
    const QStringList paced{QStringLiteral("--baud"), baud};
    return {{baud + QStringLiteral(" baud, 1 ms parts"), paced},
            {baud + QStringLiteral(" baud, 64-byte pieces"),
             paced + QStringList{QStringLiteral("--chunk"), QStringLiteral("64")}}};
}

} // namespace

int WindowDump(const QString &baud, int runs) {
    int status = 0;
    for (const Pacing &pacing : pacingsAt(baud)) {
        std::printf("%s\n", qPrintable(pacing.name));
        std::printf("%-18s %9s %9s %6s %6s %10s %15s %15s  %s\n", "", "client s", "window s",
                    "ratio", "blocks", "cpu us/blk", "turn. med. us", "turn. mean us",
                    "block ms min / median / p90 / max");
        std::printf("%-18s %60s %15s\n", "", "client / window", "client / window");
        std::vector<double> ratios[std::size(kWays)];
        std::vector<double> meanTurnarounds[std::size(kWays)][2]; // the client's, the window's
        // The ways take turns, so a change in the machine's load meets both.
        for (int run = 0; run < runs; ++run) {
            for (std::size_t way = 0; way < std::size(kWays); ++way) {
                Outcome o;
                const bool ok = measure(kWays[way], pacing.options, o);
                const double ratio = o.client > 0 ? o.window / o.client : 0.0;
                std::printf("%-18s %9.3f %9.3f %6.3f %6zu %10.1f %6.0f / %6.0f %6.0f / %6.0f  "
                            "%.2f / %.2f / %.2f / %.2f%s\n",
                            kWays[way].name, o.client, o.window, ratio, o.blocks, o.cpuPerBlock,
                            o.clientTurnaround.median, o.windowTurnaround.median,
                            o.clientTurnaround.mean, o.windowTurnaround.mean, o.spread.min,
                            o.spread.median, o.spread.p90, o.spread.max, ok ? "" : "  (failed)");
                std::fflush(stdout);
                if (!ok) {
                    status = 1;
                    continue;
                }
                ratios[way].push_back(ratio);
                meanTurnarounds[way][0].push_back(o.clientTurnaround.mean);
                meanTurnarounds[way][1].push_back(o.windowTurnaround.mean);
            }
        }
        if (runs < 2)
            continue;
        for (std::size_t way = 0; way < std::size(kWays); ++way) {
            const Spread spread = SpreadOf(ratios[way]);
            std::printf("%-18s %zu runs: ratio min / median / max %.3f / %.3f / %.3f; "
                        "median of the mean turnarounds, us: client %.0f, window %.0f\n",
                        kWays[way].name, ratios[way].size(), spread.min, spread.median, spread.max,
                        SpreadOf(meanTurnarounds[way][0]).median,
                        SpreadOf(meanTurnarounds[way][1]).median);
        }
    }
    return status;
}

} // namespace tq::bench
