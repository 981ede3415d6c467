// Importing a flash image with every area full (the largest download there is), one whose
// trend rings are full, and one whose event, snapshot, history and power-event areas are
// full: into a fresh database, and again into the same database (every log a duplicate).
// peak_MB is the process's peak so far: run one benchmark alone (--benchmark_filter) to
// read the memory of that import.
// In process the allocator and the file cache are warmed by the iterations before: first_ms
// is the first import of a benchmark, and BM_ToolFresh times what a user meets, the import
// tool as a process of its own on a fresh folder (start-up and database creation included).

#include "bench_support.h"
#include "core/instrument/clsInstrument.h"
#include "core/log_schema.h"
#include "core/program_state.h"
#include "fixture_images.h"
#include "import/import_pipeline.h"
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

#include <memory>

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
