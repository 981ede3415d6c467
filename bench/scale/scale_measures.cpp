/*
 * Helpers shared by the scale benchmarks: locating the cached program folders, skipping a
 * benchmark when callgrind is missing, and reading numbers from a step program's standard output.
 */
#include "scale_measures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace tq::bench {

ScaleFolders CachedScaleFolders(const QString &bench) {
    const QString bin = QCoreApplication::applicationDirPath();
    const QString named = qEnvironmentVariable("TQ_SCALE_CACHE");
    // Without TQ_SCALE_CACHE, a binary in /x/bin caches in /x/scale_cache. A failure to make that
    // folder throws from the ScaleFolders constructor.
    ScaleFolders folders(named.isEmpty() ? QDir::cleanPath(bin + QStringLiteral("/../scale_cache"))
                                         : named,
                         bin + QStringLiteral("/tq6200-import"));
    QTextStream(stderr) << bench << ": program folders cached in " << folders.cache()
                        << " (TQ_SCALE_CACHE); see the head of bench/scale/scale_bench.cpp"
                        << Qt::endl;
    return folders;
}

bool CallgrindReady(benchmark::State &state) {
    if (CallgrindAvailable())
        return true;
    state.SkipWithError("valgrind is not installed (apt-get install valgrind)");
    return false;
}

std::optional<double> PrintedNumber(const QByteArray &output, const QString &name) {
    // The first line that starts with the name and a blank wins, and its last blank-separated
    // field is read. "nodes 40" gives 40, while a last field that isn't a number gives 0 rather
    // than nullopt.
    for (const QByteArray &line : output.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(name + QLatin1Char(' ')))
            return text.section(QLatin1Char(' '), -1).toDouble();
    }
    return std::nullopt;
}

std::optional<double> PhaseMs(const QByteArray &output, const QString &phase) {
    return PrintedNumber(output, QStringLiteral("phase ") + phase);
}

} // namespace tq::bench
