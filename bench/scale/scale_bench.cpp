// What the program's steps cost as the database grows over the years: program folders
// holding the logs of 1, 10 and 30 full-capacity detectors (the full image of
// tools/fixtures/full_capacity.json with other serial numbers) are built once into a cache
// folder; then every step runs in a fresh process of its own on a copy of each:
//   Import       one more detector's image, by tq6200-import
//   ReImport     detector 1's image again (every log a duplicate)
//   Opening      the opening of the program folder (the start-up's database step)
//   Tree         the Data page's tree, "Serial No." checked
//   MonthList    the list of detector 1's first month's interval-trend folder
//   ViewData     View Data of the first log of that list
//   DeleteLog    the deletion of that log
//   DeleteFolder the deletion of detector 1's first month folder
// (the last five by scale_step). Each runs twice: plainly, for the time shown and the
// import's peak memory (peak_MB, the process's largest resident size), and under callgrind,
// for Minstr, the user-space instructions in millions of the step's own function with what it
// calls (the import's: RunImports, without the start-up and the opening; whole_Minstr counts
// the whole process). growth is Minstr over that of 1 detector in the same run.
//
// Run it from the build folder; every step at every size takes about half an hour, most of
// it under callgrind (valgrind must be installed: apt-get install valgrind):
//   bin/scale_bench
//   bin/scale_bench --benchmark_filter='Import|Delete'
// The folders are cached in scale_cache beside bin/ (or where TQ_SCALE_CACHE says), so a
// rerun builds nothing; delete the cache after a change of what an import stores.

#include "bench_support.h"
#include "scale_folders.h"
#include "scale_measures.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>
#include <utility>

namespace {

using tq::bench::StepRuns;

// The processes the steps are measured in.
enum class Run { Import, ReImport, Browse, DeleteLog, DeleteFolder };

// One step: the process that runs it, the function whose instructions are its own (as
// callgrind names it), and the phase scale_step times (none: the whole process).
struct Step {
    Run run;
    QString function;
    QString phase;
};

// The functions counted in each process.
QStringList countedIn(Run run) {
    switch (run) {
    case Run::Import:
    case Run::ReImport:
        return {QStringLiteral("tq::RunImports"), QStringLiteral("tq::TrendFileJournal::settled")};
    case Run::Browse:
        return {QStringLiteral("tq::LockDatabase"), QStringLiteral("tq::DataPage::BuildLogTree"),
                QStringLiteral("tq::DataPage::tvwLog_NodeClick"),
                QStringLiteral("tq::DataViewPage::cmdDetail_Click")};
    case Run::DeleteLog:
    case Run::DeleteFolder:
        return {QStringLiteral("tq::DeleteStoredLogs")};
    }
    return {};
}

// A fresh copy of a program folder, gone with the object.
class WorkCopy {
public:
    WorkCopy(tq::bench::ScaleFolders &folders, int detectors)
        : m_dir(folders.cache() + QStringLiteral("/work-XXXXXX")) {
        tq::bench::CopyFolder(folders.folder(detectors), m_dir.path());
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

class Fixture {
public:
    Fixture()
        : m_bin(QCoreApplication::applicationDirPath()),
          m_folders(tq::bench::CachedScaleFolders(QStringLiteral("scale_bench"))) {}

    // The runs of a process on the folder of `detectors`, each on a fresh copy, made once.
    const StepRuns &measured(Run run, int detectors) {
        const QString key = QStringLiteral("%1/%2").arg(int(run)).arg(detectors);
        if (!m_measured.contains(key)) {
            const auto [program, arguments] = process(run, detectors);
            StepRuns result;
            result.plain =
                tq::bench::RunPlain(program, arguments, WorkCopy(m_folders, detectors).path());
            result.counted = tq::bench::RunCounted(
                program, arguments, WorkCopy(m_folders, detectors).path(), countedIn(run));
            m_measured.insert(key, result);
        }
        return m_measured[key];
    }
    // Minstr of a step at 1 detector, for the growth; measured when it was not yet.
    double oneDetector(const Step &step) {
        return measured(step.run, 1).counted.functionsM.value(step.function);
    }

private:
    // The program and the arguments of a process on the folder of `detectors`.
    std::pair<QString, QStringList> process(Run run, int detectors) {
        const QString importTool = m_bin + QStringLiteral("/tq6200-import");
        const QString step = m_bin + QStringLiteral("/scale_step");
        const QString serial = tq::bench::SerialOf(1);
        switch (run) {
        case Run::Import:
            return {importTool, {m_folders.image(detectors + 1)}};
        case Run::ReImport:
            return {importTool, {m_folders.image(1)}};
        case Run::Browse:
            return {step, {QStringLiteral("browse"), serial}};
        case Run::DeleteLog:
            return {step, {QStringLiteral("delete-log"), serial}};
        case Run::DeleteFolder:
            return {step, {QStringLiteral("delete-folder"), serial}};
        }
        return {};
    }

    QString m_bin;
    tq::bench::ScaleFolders m_folders;
    QHash<QString, StepRuns> m_measured;
};

void BM_Step(benchmark::State &state, const Step &step) {
    if (!tq::bench::CallgrindReady(state))
        return;
    const int detectors = int(state.range(0));
    std::optional<StepRuns> measured;
    double one = 0;
    try {
        Fixture &fixture = tq::bench::SharedFixture<Fixture>();
        measured = fixture.measured(step.run, detectors);
        one = fixture.oneDetector(step);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    const std::optional<double> ms = step.phase.isEmpty()
                                         ? measured->plain.wallMs
                                         : tq::bench::PhaseMs(measured->plain.output, step.phase);
    const double minstr = measured->counted.functionsM.value(step.function);
    if (measured->plain.exitCode != 0 || measured->counted.exitCode != 0 || !ms || minstr <= 0) {
        state.SkipWithError("the step failed");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(*ms / 1000);
    state.counters["Minstr"] = minstr;
    state.counters["growth"] = minstr / one;
    if (step.run == Run::Import || step.run == Run::ReImport) {
        state.counters["whole_Minstr"] = measured->counted.wholeM;
        state.counters["settled_Minstr"] =
            measured->counted.functionsM.value(QStringLiteral("tq::TrendFileJournal::settled"));
        state.counters["peak_MB"] = measured->plain.peakMB;
    }
}

#define SCALE_STEP(name, run, function, phase)                                                     \
    BENCHMARK_CAPTURE(BM_Step, name, Step{run, QStringLiteral(function), QStringLiteral(phase)})   \
        ->Arg(1)                                                                                   \
        ->Arg(10)                                                                                  \
        ->Arg(30)                                                                                  \
        ->ArgName("detectors")                                                                     \
        ->Iterations(1)                                                                            \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)

SCALE_STEP(Import, Run::Import, "tq::RunImports", "");
SCALE_STEP(ReImport, Run::ReImport, "tq::RunImports", "");
SCALE_STEP(Opening, Run::Browse, "tq::LockDatabase", "opening");
SCALE_STEP(Tree, Run::Browse, "tq::DataPage::BuildLogTree", "tree");
SCALE_STEP(MonthList, Run::Browse, "tq::DataPage::tvwLog_NodeClick", "list");
SCALE_STEP(ViewData, Run::Browse, "tq::DataViewPage::cmdDetail_Click", "view");
SCALE_STEP(DeleteLog, Run::DeleteLog, "tq::DeleteStoredLogs", "deletion");
SCALE_STEP(DeleteFolder, Run::DeleteFolder, "tq::DeleteStoredLogs", "deletion");

} // namespace
