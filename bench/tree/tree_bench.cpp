// What a press on the Data page costs as the database grows: the program folders of 1, 30 and
// 100 full-capacity detectors that scale_bench builds (and caches, see bench/scale) are opened
// by tree_step, each press in a fresh process of its own:
//   Folders    the Data button with no grouping box checked (the default grouping)
//   Serial     the Data button with "Serial No." checked
//   MonthList  detector 1's first month's interval-trend folder clicked: its list
// and on folders of 100 detectors made for the grouping boxes, each detector's 240 logs (a
// year of months, five types) spread over 1 or 20 stations and 1 or 20 users:
//   Grouping/<boxes>  the Data button with the boxes named checked ("folders": none), at
//                     1 station and 1 user, 20 stations and 1 user, 1 station and 20 users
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
#include "core/database.h"
#include "core/log_schema.h"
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
        return measuredIn(press, QString::number(detectors), [&] { return copyOf(detectors); });
    }

    // The runs of a press on the folder of 100 detectors with `stations` and `users` each,
    // made once.
    const StepRuns &measuredWithIds(const Press &press, int stations, int users) {
        return measuredIn(press, QStringLiteral("%1x%2").arg(stations).arg(users),
                          [&] { return idsFolder(stations, users); });
    }

private:
    template <typename Folder>
    const StepRuns &measuredIn(const Press &press, const QString &name, const Folder &folder) {
        const QString key = press.command + u'/' + name;
        if (!m_measured.contains(key)) {
            const QString other = qEnvironmentVariable("TQ_TREE_STEP");
            const QString program = other.isEmpty() ? m_bin + QStringLiteral("/tree_step") : other;
            const QStringList arguments{press.command, tq::bench::SerialOf(1)};
            const QString path = folder();
            StepRuns result;
            result.plain = tq::bench::RunPlain(program, arguments, path);
            result.counted = tq::bench::RunCounted(program, arguments, path,
                                                   {press.function, press.catalogFunction});
            m_measured.insert(key, result);
        }
        return m_measured[key];
    }

    // A program folder of 100 detectors whose logs are spread over `stations` stations and
    // `users` users each, made once; only its head rows, which are all the tree reads.
    QString idsFolder(int stations, int users) {
        std::unique_ptr<QTemporaryDir> &made = m_idFolders[{stations, users}];
        if (!made) {
            made = std::make_unique<QTemporaryDir>(m_folders.cache() +
                                                   QStringLiteral("/tree-ids-XXXXXX"));
            const QString path = made->filePath(QStringLiteral("TQ6200.mdb"));
            tq::CreateLogDatabase(path);
            tq::Database db(path);
            db.execute(
                QStringLiteral(
                    "With Recursive n(i) As (Select 0 Union All Select i + 1 From n Where i < "
                    "23999) Insert Into Log_head (SeqNo, Names, SerialNo, StationID, UserID, "
                    "FolderID, Types, Dates, Sampling, Gas1Enable) Select i + 1, 'LOG' || i, "
                    "printf('TQ62-%04d', i / 240 + 1), 'ST' || (i / 12 % 20 % ?), "
                    "'US' || (i / 12 % 20 % ?), printf('%02d/24', i % 12 + 1), "
                    "Case i / 12 % 5 When 0 Then 1 When 1 Then 2 When 2 Then 5 When 3 Then 6 "
                    "Else 11 End, '2024-01-01 10:00:00', 0, 1 From n"),
                {stations, users});
        }
        return made->path();
    }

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
    std::map<std::pair<int, int>, std::unique_ptr<QTemporaryDir>> m_idFolders;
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

// A Data button press on the folder of 100 detectors with state.range(0) stations and
// state.range(1) users each.
void BM_Grouping(benchmark::State &state, const QString &command) {
    if (!tq::bench::CallgrindReady(state))
        return;
    const Press press{command, QStringLiteral("tq::DataPage::BuildLogTree"),
                      QStringLiteral("tq::LogTree::Build")};
    std::optional<StepRuns> measured;
    try {
        measured = tq::bench::SharedFixture<Fixture>().measuredWithIds(press, int(state.range(0)),
                                                                       int(state.range(1)));
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    const std::optional<double> ms =
        tq::bench::PhaseMs(measured->plain.output, QStringLiteral("tree"));
    const std::optional<double> nodes =
        PrintedNumber(measured->plain.output, QStringLiteral("nodes"));
    const double minstr = measured->counted.functionsM.value(press.function);
    if (measured->plain.exitCode != 0 || measured->counted.exitCode != 0 || !ms || !nodes ||
        minstr <= 0) {
        state.SkipWithError("the press failed");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(*ms / 1000);
    state.counters["Minstr"] = minstr;
    state.counters["catalog_Minstr"] = measured->counted.functionsM.value(press.catalogFunction);
    state.counters["nodes"] = *nodes;
}

#define TREE_GROUPING(name, command)                                                               \
    BENCHMARK_CAPTURE(BM_Grouping, name, QStringLiteral(command))                                  \
        ->Args({1, 1})                                                                             \
        ->Args({20, 1})                                                                            \
        ->Args({1, 20})                                                                            \
        ->ArgNames({"stations", "users"})                                                          \
        ->Iterations(1)                                                                            \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)

#define TREE_PRESS(name, command, function, catalogFunction)                                       \
    BENCHMARK_CAPTURE(                                                                             \
        BM_Press, name,                                                                            \
        Press{QStringLiteral(command), QStringLiteral(function), QStringLiteral(catalogFunction)}) \
        ->Arg(1)                                                                                   \
        ->Arg(30)                                                                                  \
        ->Arg(100)                                                                                 \
        ->ArgName("detectors")                                                                     \
        ->Iterations(1)                                                                            \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)

TREE_PRESS(Folders, "folders", "tq::DataPage::BuildLogTree", "tq::LogTree::Build");
TREE_PRESS(Serial, "serial", "tq::DataPage::BuildLogTree", "tq::LogTree::Build");
TREE_PRESS(MonthList, "month-list", "tq::DataPage::tvwLog_NodeClick", "tq::ListNode");
TREE_GROUPING(folders, "folders");
TREE_GROUPING(serial, "serial");
TREE_GROUPING(station, "station");
TREE_GROUPING(user, "user");
TREE_GROUPING(serial_station, "serial-station");
TREE_GROUPING(serial_user, "serial-user");
TREE_GROUPING(station_user, "station-user");
TREE_GROUPING(serial_station_user, "serial-station-user");

} // namespace
