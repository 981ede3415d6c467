// What scale_bench and tree_bench share besides the folders themselves: where the folders
// are cached, a step's two runs and the numbers the step programs print.
#pragma once

#include "measured_run.h"
#include "scale_folders.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

#include <optional>

namespace tq::bench {

// A step's two runs: plainly, for the time shown and the memory, and under callgrind.
struct StepRuns {
    PlainRun plain;
    CountedRun counted;
};

// The program folders cached in scale_cache beside bin/ (or where TQ_SCALE_CACHE says),
// stored by the tq6200-import beside the running program. Says on stderr, as `bench`, where
// they are.
ScaleFolders CachedScaleFolders(const QString &bench);

// True when callgrind can be run; otherwise the benchmark is skipped with the reason.
bool CallgrindReady(benchmark::State &state);

// The number that a step program prints last on a line beginning with `name` and a blank
// ("nodes 40").
std::optional<double> PrintedNumber(const QByteArray &output, const QString &name);
// The wall time of a phase as a step program prints it ("phase NAME MS").
std::optional<double> PhaseMs(const QByteArray &output, const QString &phase);

} // namespace tq::bench
