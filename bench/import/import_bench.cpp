// Importing a flash image with every area full (the largest download there is), the same
// with interval trends that fill their area with samples (1.96 M, in runs of 255), one whose
// trend rings are full, and one whose event, snapshot, history and power-event areas are
// full: into a fresh database, and again into the same database (every log a duplicate).
// peak_MB is the process's peak so far: run one benchmark alone (--benchmark_filter) to
// read the memory of that import.
// In process the allocator and the file cache are warmed by the iterations before: first_ms
// is the first import of a benchmark, and BM_ToolFresh times what a user meets, the import
// tool as a process of its own on a fresh folder (start-up and database creation included).
//
// BM_ToolAgainstFloor sets that against what no import can beat: import_floor, SQLite alone
// inserting the rows of a full-capacity import in one synced transaction into a new
// database of the same schema. Each iteration runs the floor, then the tool (fresh: on a new
// folder; again: on a folder that holds the image already), and takes the ratio of the pair,
// so that a machine whose speed drifts moves both; wall_ and cpu_ counters give the ratios'
// min, median and max over the iterations (cpu: user + system of the process).
// BM_CountedAgainstFloor runs the same pair once under callgrind: the instructions of each
// whole process (tool_M, floor_M, in millions) and their ratio, which a busy machine does not
// move.

#include "bench_support.h"
#include "core/instrument/clsInstrument.h"
#include "core/log_schema.h"
#include "core/program_state.h"
#include "fixture_images.h"
#include "import/import_pipeline.h"
#include "measured_run.h"
#include "program_folder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The full block areas as a description file in the program folder.
QString fullBlockAreas(const QString &folder) {
    return tq::bench::WriteDescription(tq::bench::FullBlockAreas(QStringLiteral("B1")),
                                       QDir(folder).filePath(QStringLiteral("full_blocks.json")));
}

// Gives the path of an image description, given the program folder.
using Description = QString (*)(const QString &folder);

// A program folder holding the image of a description; the database is made by freshDatabase.
class ProgramFolder {
public:
    explicit ProgramFolder(Description description) {
        tq::test::UseProgramFolder(m_dir.path());
        tq::test::RunImageBuilder(description(m_dir.path()), image());
    }
    QString image() const { return m_dir.filePath(QStringLiteral("TQ6200.DAT")); }
    void freshDatabase() const {
        const tq::ProgramState &g = tq::Globals();
        QFile::remove(g.DatabasePath);
        QDir(g.DataFolder).removeRecursively();
        QDir().mkpath(g.DataFolder);
        tq::CreateLogDatabase(g.DatabasePath);
    }
    bool import() const {
        return tq::RunImports(image(), std::make_shared<tq::clsInstrument>(),
                              tq::ProgramStoreContext())
            .EveryImportSucceeded();
    }

private:
    QTemporaryDir m_dir;
};

QString fullRings(const QString &) {
    return tq::test::ImageFixture(QStringLiteral("full_rings.json"));
}

QString fullCapacity(const QString &) {
    return tq::test::ImageFixture(QStringLiteral("full_capacity.json"));
}

QString fullIntervals(const QString &) {
    return tq::test::ImageFixture(QStringLiteral("full_intervals.json"));
}

void BM_ImportFresh(benchmark::State &state, Description description) {
    const ProgramFolder folder(description);
    double firstMs = -1;
    for (auto _ : state) {
        state.PauseTiming();
        folder.freshDatabase();
        QElapsedTimer clock;
        clock.start();
        state.ResumeTiming();
        if (!folder.import())
            state.SkipWithError("an import failed");
        if (firstMs < 0)
            firstMs = double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["peak_MB"] = tq::bench::PeakMemoryMB();
    state.counters["first_ms"] = firstMs;
}

// tq6200-import in a folder of its own that holds only the image, as a user runs it.
void BM_ToolFresh(benchmark::State &state, Description description) {
    const QString tool =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tq6200-import"));
    const ProgramFolder source(description);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        QFile::copy(source.image(), folder.filePath(QStringLiteral("TQ6200.DAT")));
        QProcess process;
        process.setWorkingDirectory(folder.path());
        state.ResumeTiming();
        process.start(tool, {});
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            state.SkipWithError("the import tool failed");
    }
}

// One run of a program to its end: its wall and processor seconds.
struct ProcessTimes {
    double wall = 0;
    double cpu = 0;
};

double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs a program of the build's bin folder in `folder`; nullopt when it failed.
std::optional<ProcessTimes> runTimed(const QString &name, const QStringList &args,
                                     const QString &folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    const double cpuBefore = childCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(name), args);
    const bool ok = process.waitForFinished(120000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    if (!ok)
        return std::nullopt;
    return ProcessTimes{wall.count(), childCpuSeconds() - cpuBefore};
}

// Min, median and max of the ratios as counters named prefix_min, ...
void ratioCounters(benchmark::State &state, const char *prefix, std::vector<double> ratios) {
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const std::string name(prefix);
    state.counters[name + "_min"] = ratios.front();
    state.counters[name + "_median"] = ratios[ratios.size() / 2];
    state.counters[name + "_max"] = ratios.back();
}

enum class ToolRun { Fresh, Again };

// The image of a description beside a folder the tool imported it into, with the rows of the
// floor made from that import: what both sides of a comparison with the floor start from.
class FloorPair {
public:
    explicit FloorPair(Description description) : m_source(description) {
        QFile::copy(m_source.image(), m_imported.filePath(QStringLiteral("TQ6200.DAT")));
        m_ready = runTimed(QStringLiteral("tq6200-import"), {}, m_imported.path()) &&
                  runTimed(QStringLiteral("import_floor"),
                           {QStringLiteral("--rows"), QStringLiteral("TQ6200.mdb"), rows()},
                           m_imported.path());
    }
    bool ready() const { return m_ready; }
    QString rows() const { return m_imported.filePath(QStringLiteral("rows.bin")); }
    // The folder the tool runs in: a new one holding only the image, or the imported one.
    QString toolFolder(ToolRun kind, const QTemporaryDir &fresh) const {
        if (kind == ToolRun::Again)
            return m_imported.path();
        QFile::copy(m_source.image(), fresh.filePath(QStringLiteral("TQ6200.DAT")));
        return fresh.path();
    }

private:
    ProgramFolder m_source;
    QTemporaryDir m_imported;
    bool m_ready = false;
};

void BM_ToolAgainstFloor(benchmark::State &state, Description description, ToolRun kind) {
    const FloorPair pair(description);
    if (!pair.ready()) {
        state.SkipWithError("the rows of the floor could not be made");
        return;
    }
    std::vector<double> wallRatios;
    std::vector<double> cpuRatios;
    for (auto _ : state) {
        QTemporaryDir floorFolder;
        QTemporaryDir freshFolder;
        const QString toolFolder = pair.toolFolder(kind, freshFolder);
        const std::optional<ProcessTimes> floor =
            runTimed(QStringLiteral("import_floor"), {pair.rows(), QStringLiteral("floor.mdb")},
                     floorFolder.path());
        const std::optional<ProcessTimes> tool =
            runTimed(QStringLiteral("tq6200-import"), {}, toolFolder);
        if (!floor || !tool) {
            state.SkipWithError("the floor or the import tool failed");
            return;
        }
        state.SetIterationTime(tool->wall);
        wallRatios.push_back(tool->wall / floor->wall);
        cpuRatios.push_back(tool->cpu / floor->cpu);
    }
    ratioCounters(state, "wall", wallRatios);
    ratioCounters(state, "cpu", cpuRatios);
}

void BM_CountedAgainstFloor(benchmark::State &state, Description description, ToolRun kind) {
    if (!tq::bench::CallgrindAvailable()) {
        state.SkipWithError("valgrind and callgrind_annotate are needed");
        return;
    }
    const FloorPair pair(description);
    if (!pair.ready()) {
        state.SkipWithError("the rows of the floor could not be made");
        return;
    }
    const QString bin = QCoreApplication::applicationDirPath();
    for (auto _ : state) {
        QTemporaryDir floorFolder;
        QTemporaryDir freshFolder;
        const QString toolFolder = pair.toolFolder(kind, freshFolder);
        const tq::bench::CountedRun floor = tq::bench::RunCounted(
            QDir(bin).filePath(QStringLiteral("import_floor")),
            {pair.rows(), QStringLiteral("floor.mdb")}, floorFolder.path(), {});
        const tq::bench::CountedRun tool = tq::bench::RunCounted(
            QDir(bin).filePath(QStringLiteral("tq6200-import")), {}, toolFolder, {});
        if (floor.exitCode != 0 || tool.exitCode != 0 || floor.wholeM <= 0) {
            state.SkipWithError("the floor or the import tool failed");
            return;
        }
        state.counters["tool_M"] = tool.wholeM;
        state.counters["floor_M"] = floor.wholeM;
        state.counters["ratio"] = tool.wholeM / floor.wholeM;
    }
}

void BM_ImportAgain(benchmark::State &state, Description description) {
    const ProgramFolder folder(description);
    folder.freshDatabase();
    folder.import();
    for (auto _ : state) {
        if (!folder.import())
            state.SkipWithError("an import failed");
    }
    state.counters["peak_MB"] = tq::bench::PeakMemoryMB();
}

BENCHMARK_CAPTURE(BM_ImportFresh, full_capacity, fullCapacity)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ImportAgain, full_capacity, fullCapacity)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ToolFresh, full_capacity, fullCapacity)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ToolAgainstFloor, fresh, fullCapacity, ToolRun::Fresh)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);
BENCHMARK_CAPTURE(BM_ToolAgainstFloor, again, fullCapacity, ToolRun::Again)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);
BENCHMARK_CAPTURE(BM_ImportFresh, full_intervals, fullIntervals)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ImportAgain, full_intervals, fullIntervals)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ToolAgainstFloor, full_intervals_fresh, fullIntervals, ToolRun::Fresh)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);
BENCHMARK_CAPTURE(BM_ToolAgainstFloor, full_intervals_again, fullIntervals, ToolRun::Again)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);
BENCHMARK_CAPTURE(BM_CountedAgainstFloor, fresh, fullCapacity, ToolRun::Fresh)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CountedAgainstFloor, again, fullCapacity, ToolRun::Again)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CountedAgainstFloor, full_intervals_fresh, fullIntervals, ToolRun::Fresh)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CountedAgainstFloor, full_intervals_again, fullIntervals, ToolRun::Again)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportFresh, full_rings, fullRings)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ImportAgain, full_rings, fullRings)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ImportFresh, full_block_areas, fullBlockAreas)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ImportAgain, full_block_areas, fullBlockAreas)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
