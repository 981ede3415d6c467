// What a press on the Data page costs as the database grows: the program folders of 1 and 30
// full-capacity detectors that scale_bench builds (and caches, see bench/scale) are opened
// by tree_step, each press in a fresh process of its own:
//   Folders    the Data button with no grouping box checked (the default grouping)
//   Serial     the Data button with "Serial No." checked
//   MonthList  detector 1's first month's interval-trend folder clicked: its list
// Each runs twice: plainly, for the time shown, and under callgrind, for Minstr, the
// user-space instructions in millions of the press (DataPage::BuildLogTree or
// DataPage::tvwLog_NodeClick) with what it calls, and catalog_Minstr, those of the
// catalog's part of it (LogTree::Build or ListNode). growth is Minstr over that of 1
// detector; nodes the nodes of the tree, node_growth their number over that of 1 detector.
//
// Run it from the build folder (valgrind must be installed); the folders are shared with
// scale_bench in scale_cache beside bin/ (or where TQ_SCALE_CACHE says):
//   bin/tree_bench
// TQ_TREE_STEP=PATH measures the tree_step of another build instead (an earlier version, to
// compare).

#include "bench_support.h"
#include "scale_folders.h"
#include "scale_measures.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>

namespace {

// One press: tree_step's command, the function of the press and that of the catalog.
struct Press {
    QString command;
    QString function;
    QString catalogFunction;
};

using tq::bench::PrintedNumber;
using tq::bench::StepRuns;

class Fixture {
public:
    Fixture()
        : m_bin(QCoreApplication::applicationDirPath()),
          m_folders(tq::bench::CachedScaleFolders(QStringLiteral("tree_bench"))) {}

    // The runs of a press on the folder of `detectors`, made once.
    const StepRuns &measured(const Press &press, int detectors) {
        const QString key = QStringLiteral("%1/%2").arg(press.command).arg(detectors);
        if (!m_measured.contains(key)) {
            const QString other = qEnvironmentVariable("TQ_TREE_STEP");
            const QString program = other.isEmpty() ? m_bin + QStringLiteral("/tree_step") : other;
            const QStringList arguments{press.command, tq::bench::SerialOf(1)};
            const QString folder = copyOf(detectors);
            StepRuns result;
            result.plain = tq::bench::RunPlain(program, arguments, folder);
            result.counted = tq::bench::RunCounted(program, arguments, folder,
                                                   {press.function, press.catalogFunction});
            m_measured.insert(key, result);
        }
        return m_measured[key];
    }

private:
    // One copy of the folder of `detectors` for every press, which only reads it (the first
    // opening adds what an earlier version lacked).
    QString copyOf(int detectors) {
        std::unique_ptr<QTemporaryDir> &copy = m_copies[detectors];
        if (!copy) {
            copy = std::make_unique<QTemporaryDir>(m_folders.cache() +
                                                   QStringLiteral("/tree-work-XXXXXX"));
            tq::bench::CopyFolder(m_folders.folder(detectors), copy->path());
        }
        return copy->path();
    }

    QString m_bin;
    tq::bench::ScaleFolders m_folders;
    std::map<int, std::unique_ptr<QTemporaryDir>> m_copies;
    QHash<QString, StepRuns> m_measured;
};

void BM_Press(benchmark::State &state, const Press &press) {
    if (!tq::bench::CallgrindReady(state))
        return;
    std::optional<StepRuns> measured;
    std::optional<StepRuns> one;
    try {
        Fixture &fixture = tq::bench::SharedFixture<Fixture>();
        one = fixture.measured(press, 1);
        measured = fixture.measured(press, int(state.range(0)));
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    const QString phase = press.command == QLatin1String("month-list") ? QStringLiteral("list")
                                                                       : QStringLiteral("tree");
    const std::optional<double> ms = tq::bench::PhaseMs(measured->plain.output, phase);
    const double minstr = measured->counted.functionsM.value(press.function);
    const double oneMinstr = one->counted.functionsM.value(press.function);
    const std::optional<double> nodes =
        PrintedNumber(measured->plain.output, QStringLiteral("nodes"));
    const std::optional<double> oneNodes =
        PrintedNumber(one->plain.output, QStringLiteral("nodes"));
    if (measured->plain.exitCode != 0 || measured->counted.exitCode != 0 || !ms || !nodes ||
        !oneNodes || minstr <= 0 || oneMinstr <= 0) {
        state.SkipWithError("the press failed");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(*ms / 1000);
    state.counters["Minstr"] = minstr;
    state.counters["catalog_Minstr"] = measured->counted.functionsM.value(press.catalogFunction);
    state.counters["growth"] = minstr / oneMinstr;
    state.counters["nodes"] = *nodes;
    state.counters["node_growth"] = *nodes / *oneNodes;
    if (const auto rows = PrintedNumber(measured->plain.output, QStringLiteral("rows")))
        state.counters["rows"] = *rows;
}

#define TREE_PRESS(name, command, function, catalogFunction)                                       \
    BENCHMARK_CAPTURE(                                                                             \
        BM_Press, name,                                                                            \
        Press{QStringLiteral(command), QStringLiteral(function), QStringLiteral(catalogFunction)}) \
        ->Arg(1)                                                                                   \
        ->Arg(30)                                                                                  \
        ->ArgName("detectors")                                                                     \
        ->Iterations(1)                                                                            \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)

TREE_PRESS(Folders, "folders", "tq::DataPage::BuildLogTree", "tq::LogTree::Build");
TREE_PRESS(Serial, "serial", "tq::DataPage::BuildLogTree", "tq::LogTree::Build");
TREE_PRESS(MonthList, "month-list", "tq::DataPage::tvwLog_NodeClick", "tq::ListNode");

} // namespace
