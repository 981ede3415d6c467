#include "core/database.h"
#include "core/errors.h"
#include "core/gas_format.h"
#include "core/log_schema.h"
#include "core/messages.h"
#include "core/safe_file.h"
#include "export/command/answered_export.h"
#include "export/command/export_command.h"
#include "export/command/export_logs.h"
#include "export/export_text.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "test_support.h"
#include "ui/main/window/scripted_dialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace tq {
namespace {

// Boxes answered from a script and a Save As dialog answered with a set file and entry;
// every dialog request is kept, and whether the window was in its writing state at each box.
struct ExportDialogs : test::ScriptedDialogs {
    ChosenFile ChooseSaveFile(const FileChoice &choice) override {
        choices.push_back(choice);
        return chosen;
    }
    BoxAnswer ShowMessage(const MessageBoxRequest &request) override {
        writingAtBox.push_back(writing && writing());
        return ScriptedDialogs::ShowMessage(request);
    }
    ChosenFile chosen;
    std::vector<FileChoice> choices;
    std::function<bool()> writing;
    std::vector<bool> writingAtBox;
};

class ExportCommandTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        dialogs.writing = [this] { return started > ended; };
        // No Data folder: the tests compare the folder's names.
        store.AppFolder = dir.path();
        store.DatabasePath = path(QStringLiteral("TQ6200.mdb"));
        CreateLogDatabase(store.DatabasePath);
        alarm.ClearDatas();
        alarm.setDataCount(3);
        for (qint16 i = 0; i < 3; ++i) {
            alarm.setDateTimes(i, test::ExportAt(i));
            alarm.setValue(0, i, 12.5f + i);
        }
    }

    // A command whose hooks count their calls and check that they come in pairs.
    ExportCommand command() {
        return ExportCommand({.started =
                                  [this] {
                                      EXPECT_EQ(started, ended) << "writing started twice";
                                      ++started;
                                  },
                              .ended = [this] { ++ended; }});
    }
    ExportSource alarmSource() const {
        ExportSource source;
        source.logType = LogType::AlarmTrend;
        source.store = store;
        source.logs.alarm = &alarm;
        return source;
    }
    // The names in the folder, in code-point order.
    QStringList entries() const {
        QStringList names =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The serial log keeps what a failure said in the system's own terms.
        names.removeAll(QStringLiteral("SerialLog.log"));
        names.sort();
        return names;
    }

    StoreContext store;
    clsAlarm alarm;
    ExportDialogs dialogs;
    int started = 0;
    int ended = 0;
};

// The ways through the command: cancel, a new file, an existing file answered Yes or No,
// and the filter entries that choose the separator and the unit column.
TEST_F(ExportCommandTest, TheCommandGoesItsWayByTheAnswers) {
    struct Case {
        const char *name;
        bool cancel;
        bool existing;
        BoxAnswer overwrite;
        qint32 entry;
        ExportOutcome outcome;
    };
    const Case cases[] = {
        {"cancel", true, false, BoxAnswer::Yes, 1, ExportOutcome::Canceled},
        {"cancel over a file", true, true, BoxAnswer::Yes, 1, ExportOutcome::Canceled},
        {"new file", false, false, BoxAnswer::Yes, 1, ExportOutcome::Written},
        {"Yes", false, true, BoxAnswer::Yes, 1, ExportOutcome::Written},
        {"No", false, true, BoxAnswer::No, 1, ExportOutcome::Declined},
        {"tab csv", false, false, BoxAnswer::Yes, 2, ExportOutcome::Written},
        {"text comma", false, false, BoxAnswer::Yes, 3, ExportOutcome::Written},
        {"units in a column", false, true, BoxAnswer::Yes, 4, ExportOutcome::Written},
    };
    const QByteArray old = "old file\r\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(QStringLiteral("out.csv"));
        QFile::remove(target);
        if (c.existing)
            test::writeFile(target, old);
        dialogs.shown.clear();
        dialogs.answers = {c.overwrite};
        dialogs.chosen = {c.cancel ? QString() : target, c.entry};
        started = ended = 0;
        ExportCommand export_ = command();
        const ExportSource source = alarmSource();

        EXPECT_EQ(test::AnsweredExport(export_, source), c.outcome);
        const bool written = c.outcome == ExportOutcome::Written;
        EXPECT_EQ(export_.LastExportFile(), written ? target : QString());
        EXPECT_EQ(started, written ? 1 : 0);
        EXPECT_EQ(ended, started);
        if (written) {
            EXPECT_EQ(test::readFile(target), test::ExpectedExport(source, c.entry));
        } else if (c.existing) {
            EXPECT_EQ(test::readFile(target), old);
        } else {
            EXPECT_FALSE(QFile::exists(target));
        }
        if (c.existing && !c.cancel) {
            ASSERT_EQ(dialogs.ids(), QList<int>{5307});
            EXPECT_EQ(dialogs.shown[0].title, LoadMessage(5308));
            EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Question);
            EXPECT_EQ(dialogs.shown[0].buttons, BoxButtons::YesNo);
        } else {
            EXPECT_EQ(dialogs.ids(), QList<int>{});
        }
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("TQ6200.mdb")} +
                              (QFile::exists(target) ? QStringList{QStringLiteral("out.csv")}
                                                     : QStringList{})));
    }
}

// One command object through a session: the proposed names, filters and preselected entry
// of each Save As dialog, and a "No" that leaves the last name alone.
TEST_F(ExportCommandTest, EachDialogProposesFromTheLastWrittenFile) {
    ExportCommand export_ = command();
    ExportSource table = alarmSource();
    ExportSource graph = table;
    graph.graphView = true; // no graph object: the bitmap fails, the name is still proposed
    ExportSource barHole;
    barHole.logType = LogType::BarHoleTrend;
    barHole.store = store;
    barHole.graphView = true;
    const QString folder = dir.path() + QLatin1Char('/');
    struct Step {
        const char *name;
        const ExportSource &source;
        const char *answer; // empty: cancel
        BoxAnswer overwrite;
        const char *proposed;
        int filterMessage;
    };
    const Step steps[] = {
        {"first table", table, "", BoxAnswer::Yes, "Sample.csv", 5704},
        {"first graph", graph, "", BoxAnswer::Yes, "Sample.bmp", 5712},
        {"bar hole as a table", barHole, "log.txt", BoxAnswer::Yes, "Sample.csv", 5701},
        {"after log.txt", table, "log.txt", BoxAnswer::No, "log.csv", 5704},
        {"after a No", table, "", BoxAnswer::Yes, "log.csv", 5704},
        {"graph after log.txt", graph, "", BoxAnswer::Yes, "log.bmp", 5712},
        {"to report", table, "report", BoxAnswer::Yes, "log.csv", 5704},
        {"after report", table, "", BoxAnswer::Yes, "report.csv", 5704},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        dialogs.choices.clear();
        dialogs.answers = {s.overwrite};
        dialogs.chosen = {*s.answer ? folder + QString::fromUtf8(s.answer) : QString(), 3};
        test::AnsweredExport(export_, s.source);
        ASSERT_EQ(dialogs.choices.size(), 1u);
        const FileChoice &choice = dialogs.choices.front();
        EXPECT_EQ(choice.folder, folder + QString::fromUtf8(s.proposed));
        EXPECT_EQ(choice.filterIndex, 1);
        EXPECT_EQ(choice.filter.split(QStringLiteral(";;")).size(), s.filterMessage == 5704   ? 4
                                                                    : s.filterMessage == 5701 ? 3
                                                                                              : 1);
    }
    EXPECT_EQ(export_.LastExportFile(), folder + QStringLiteral("report"));
    EXPECT_EQ(export_.FilterIndex(), 3);
}

// Failures keep the old file, leave no temporary file, show 30101 with the file, end the
// writing state and leave the last name as it was.
TEST_F(ExportCommandTest, AFailureKeepsTheOldFileAndSaysSo) {
    test::writeFile(path(QStringLiteral("plain")), "a file, not a folder");
    QDir(dir.path()).mkdir(QStringLiteral("folder.csv"));
    const std::unique_ptr<clsInterval> trend = test::Trend(2000);
    struct Case {
        const char *name;
        const char *target;
        LogType logType;
        bool graphView;
        long sizeLimit; // 0: none
    };
    const Case cases[] = {
        {"below a regular file", "plain/out.csv", LogType::AlarmTrend, false, 0},
        {"a folder", "folder.csv", LogType::AlarmTrend, false, 0},
        {"event log without head row", "old.csv", LogType::AlarmEvents, false, 0},
        {"disk full after 4000 bytes", "old.csv", LogType::IntervalTrend, false, 4000},
        {"bitmap without graph", "old.csv", LogType::IntervalTrend, true, 0},
    };
    const QByteArray old = "old file\r\n";
    test::writeFile(path(QStringLiteral("old.csv")), old);
    const QStringList before = entries();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExportCommand export_ = command();
        ExportSource source = alarmSource();
        source.logType = c.logType;
        source.seqNo = 999999;
        source.logs.interval = trend.get();
        source.graphView = c.graphView;
        const QString target = path(QString::fromUtf8(c.target));
        dialogs.shown.clear();
        dialogs.chosen = {target, 1};
        started = ended = 0;
        ExportOutcome outcome;
        {
            std::optional<test::FileSizeLimit> full;
            if (c.sizeLimit > 0)
                full.emplace(c.sizeLimit);
            outcome = test::AnsweredExport(export_, source);
        }
        EXPECT_EQ(outcome, ExportOutcome::Failed);
        ASSERT_FALSE(dialogs.shown.isEmpty());
        const MessageBoxRequest &box = dialogs.shown.back();
        EXPECT_EQ(box.messageId, 30101);
        EXPECT_TRUE(box.text.contains(target)) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QLatin1String("Unknown error"))) << box.text.toStdString();
        EXPECT_EQ(box.icon, BoxIcon::Critical);
        EXPECT_EQ(export_.LastExportFile(), QString());
        EXPECT_EQ(ended, started);
        EXPECT_FALSE(dialogs.writingAtBox.back()) << "the box showed over the progress window";
        EXPECT_EQ(test::readFile(path(QStringLiteral("old.csv"))), old);
        EXPECT_EQ(entries(), before);
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.csv"))).isDir());
        EXPECT_TRUE(QDir(path(QStringLiteral("folder.csv"))).isEmpty());
    }
}

// A write that fails part way through keeps the old file and leaves no temporary file.
TEST_F(ExportCommandTest, AWholeFileFailingAfterSomeBytesKeepsTheOldOne) {
    const QString target = path(QStringLiteral("keep.csv"));
    test::writeFile(target, "old");
    EXPECT_THROW(WriteWholeFile(target,
                                [](QIODevice &device) {
                                    device.write(QByteArray(100000, 'x'));
                                    throw TqError(ErrorKind::Database, QStringLiteral("gone"));
                                }),
                 TqError);
    EXPECT_EQ(test::readFile(target), QByteArray("old"));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("TQ6200.mdb"), QStringLiteral("keep.csv")}));
}

// A long table lets the event loop run, at most every 50 ms, while the old file stays in
// place until the new one is complete and the window stays in its writing state.
TEST_F(ExportCommandTest, ALongExportYieldsAndKeepsTheOldFileMeanwhile) {
    const std::unique_ptr<clsInterval> trend = test::Trend(53999);
    const QString target = path(QStringLiteral("long.csv"));
    test::writeFile(target, "old");
    dialogs.chosen = {target, 4};
    ExportCommand export_ = command();
    ExportSource source;
    source.logType = LogType::IntervalTrend;
    source.logs.interval = trend.get();

    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        EXPECT_EQ(test::readFile(target), QByteArray("old"));
        EXPECT_EQ(started, 1);
        EXPECT_EQ(ended, 0);
    });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(test::AnsweredExport(export_, source), ExportOutcome::Written);
    const qint64 elapsed = clock.elapsed();
    timer.stop();

    EXPECT_EQ(ended, 1);
    EXPECT_LE(ticks, elapsed / 50 + 1) << elapsed << " ms";
    if (elapsed >= 150) {
        EXPECT_GE(ticks, 1) << elapsed << " ms";
    }
    const QByteArray written = test::readFile(target);
    EXPECT_EQ(written, test::ExpectedExport(source, 4));
    // "." as the decimal mark, whatever the locale: the German run checks it too.
    EXPECT_TRUE(written.contains(" 09:30:20,0.2, %LEL\r\n"));
}

// The window closing while a long table is written stops it at the next turn of the event
// loop; closing before the writing began (between the last answer and its work, which runs
// from the event loop) stops it before it starts. Either way the old file stays whole, no
// temporary file is left and no failure is told.
TEST_F(ExportCommandTest, AStopAskedBeforeOrWhileWritingKeepsTheOldFileAndTellsNothing) {
    const std::unique_ptr<clsInterval> trend = test::Trend(53999);
    for (const bool closingAlready : {false, true}) {
        SCOPED_TRACE(closingAlready ? "before writing" : "while writing");
        const QString target = path(QStringLiteral("long.csv"));
        test::writeFile(target, "old");
        dialogs.chosen = {target, 1};
        dialogs.shown.clear();
        started = ended = 0;
        bool closing = closingAlready;
        ExportCommand export_(
            {[this] { ++started; }, [this] { ++ended; }, [&closing] { return closing; }});
        ExportSource source;
        source.logType = LogType::IntervalTrend;
        source.logs.interval = trend.get();
        QTimer::singleShot(0, [&closing] { closing = true; });

        EXPECT_EQ(test::AnsweredExport(export_, source), ExportOutcome::Stopped);
        EXPECT_EQ(started, closingAlready ? 0 : 1);
        EXPECT_EQ(ended, started);
        EXPECT_EQ(test::readFile(target), QByteArray("old"));
        EXPECT_EQ(entries(),
                  (QStringList{QStringLiteral("TQ6200.mdb"), QStringLiteral("long.csv")}));
        EXPECT_EQ(dialogs.ids(), QList<int>{5307}) << "the replacement asked, no failure told";
        EXPECT_EQ(export_.LastExportFile(), QString());
    }
}

} // namespace
} // namespace tq
