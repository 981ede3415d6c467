// The lines each import writes on the screen and in the serial log, by family and outcome.
#include "core/messages.h"
#include "link/serial_log.h"
#include "ui/main/import_lines.h"
#include "ui/main/window_colors.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tq {
namespace {

// The two times are 42 seconds apart, which every timed line reports as 00:00:42.
const Date kStart = Date::fromParts(2009, 12, 31, 23, 59, 0);
const Date kEnd = Date::fromParts(2009, 12, 31, 23, 59, 42);

// What one writer emitted, each list in order: screen lines with their colors, and serial log
// lines.
struct Recorded {
    std::vector<std::pair<QString, QColor>> screen;
    QStringList serial;
};

// The cases fill this positionally, so field order matters: {Failed, 256, false, true, 20} leaves
// canceled false, started true and storedBeforeStop 20.
struct Outcome {
    ImportResult result;
    // The logs the import found; storing is announced only when this is above zero.
    qint64 logs;
    bool canceled = false;
    bool started = true;          // false: storing stopped before this import began
    qint64 storedBeforeStop = -1; // 0 or more: stopped part-way, with so many logs stored
    QStringList reasons{};
    qint64 storedWhenFailed = 0; // the logs a failed import that was not stopped stored
};

// One import of `family` told to the writer; the clock reads kStart at its start and kEnd
// afterwards.
Recorded RunImport(LogFamily family, const Outcome &o) {
    // The writer gets four callbacks: a screen sink, a serial sink, a cancel query read from
    // o.canceled, and a clock reading the local now.
    Recorded out;
    Date now = kStart;
    ImportLineWriter writer(
        {[&out](const QString &text, const QColor &color) { out.screen.emplace_back(text, color); },
         [&out](const QString &text) { out.serial << text; }, [&o] { return o.canceled; },
         [&now] { return now; }});
    const FamilyImport import{family, QStringLiteral("family"), {}};
    // An import that never started gets no start call, so only importFinished can write for it.
    if (o.started)
        writer.importStarted(import);
    // Moving the clock between the start and the rest gives each elapsed time 42 seconds.
    now = kEnd;
    // This call decides whether a second green line appears: interval trend with three logs shows
    // 5419 after 5418, with no data it goes straight to 5443.
    if (o.started && o.logs > 0)
        writer.storingStarted(import, o.logs);
    ImportOutcome outcome;
    outcome.family = family;
    outcome.result = o.result;
    outcome.logs = o.logs;
    // Every case uses this same line; the serial expectations see it with CRLF added.
    outcome.failLine = QStringLiteral("EE EE 04");
    // A storedBeforeStop of 0 or more marks the import stopped and is its stored count; -1 falls
    // back to storedWhenFailed, so 20 gives a stop at 20 while -1 with 225 gives a plain failure
    // with 225 stored.
    outcome.stopped = o.storedBeforeStop >= 0;
    outcome.storedLogs = o.storedBeforeStop >= 0 ? o.storedBeforeStop : o.storedWhenFailed;
    outcome.reasons = o.reasons;
    writer.importFinished(outcome);
    return out;
}

// A screen line built from a message id's text and its color.
std::pair<QString, QColor> Line(int message, const QColor &color) {
    return {LoadMessage(message), color};
}

// One expectation: the family and outcome to run, then the screen and serial lines they must
// produce.
struct LinesCase {
    const char *name;
    LogFamily family;
    Outcome outcome;
    std::vector<std::pair<QString, QColor>> screen;
    QStringList serial;
};

TEST(ImportLines, EachOutcomeWritesItsFamilysLines) {
    const QString failLine = QStringLiteral("EE EE 04\r\n");
    const QString elapsed = QStringLiteral("00:00:42");
    // The stopped count 2 of 4 that the History cases show wrapped in message 30396.
    const QString twoOfFour = LoadMessage(30060, {QStringLiteral("2"), QStringLiteral("4")});
    const QString undurable = LoadMessage(30395, {QStringLiteral("the folder")});
    // The stored count a failure that was not stopped reports, such as 225 of 256.
    const auto stored = [](qint64 logs, qint64 of) {
        return LoadMessage(30397, {QString::number(logs), QString::number(of)});
    };
    const QString folderNotMade = LoadMessage(30071, {QStringLiteral("31"), QStringLiteral("X")});
    // Screen lines come first, then serial lines. A started import writes a green start line, a
    // second green line when logs were found, then a closing line: green on success, the no-data
    // color on NoData, red on failure, followed by a red stored count when logs were found and
    // then the reasons. A canceled failure ends its serial lines with a dated line at kEnd instead
    // of the fail line and timed line. History writes nothing for a plain success or a failure
    // that stored nothing.
    const LinesCase cases[] = {
        {"interval trend stored",
         LogFamily::IntervalTrend,
         {ImportResult::Complete, 3},
         {Line(5418, kLogGreen), Line(5419, kLogGreen), Line(5420, kLogGreen)},
         {DatedLogLine(5523, kStart), TimedLogLine(5525, kStart, kEnd)}},
        {"interval trend without data",
         LogFamily::IntervalTrend,
         {ImportResult::NoData, 0},
         {Line(5418, kLogGreen), Line(5443, kLogNoData)},
         {DatedLogLine(5523, kStart), TimedLogLine(5525, kStart, kEnd)}},
        // A failure is shown as a failure, whatever reply had arrived, with how many of the
        // logs it found are stored, then why.
        {"interval trend failed after some logs",
         LogFamily::IntervalTrend,
         {ImportResult::Failed, 2},
         {Line(5418, kLogGreen),
          Line(5419, kLogGreen),
          Line(5421, kLogRed),
          {stored(0, 2), kLogRed}},
         {DatedLogLine(5523, kStart), stored(0, 2), LoadMessage(5526), failLine,
          TimedLogLine(5527, kStart, kEnd)}},
        {"interval trend failed, some of its logs stored",
         LogFamily::IntervalTrend,
         {ImportResult::Failed, 256, false, true, -1, {folderNotMade}, 225},
         {Line(5418, kLogGreen),
          Line(5419, kLogGreen),
          Line(5421, kLogRed),
          {stored(225, 256), kLogRed},
          {folderNotMade, kLogRed}},
         {DatedLogLine(5523, kStart), stored(225, 256), LoadMessage(5526), failLine,
          TimedLogLine(5527, kStart, kEnd)}},
        {"alarm events read part-way, canceled",
         LogFamily::AlarmEvent,
         {ImportResult::Failed, 2, true, true, -1, {}, 2},
         {Line(5447, kLogGreen),
          Line(5448, kLogGreen),
          Line(5462, kLogRed),
          {stored(2, 2), kLogRed}},
         {DatedLogLine(5571, kStart), DatedLogLine(5589, kEnd), stored(2, 2)}},
        {"interval trend canceled",
         LogFamily::IntervalTrend,
         {ImportResult::Failed, 0, true},
         {Line(5418, kLogGreen), Line(5462, kLogRed)},
         {DatedLogLine(5523, kStart), DatedLogLine(5589, kEnd)}},
        {"alarm trend starts with its own text",
         LogFamily::AlarmTrend,
         {ImportResult::Complete, 1},
         {Line(5423, kLogGreen), Line(5424, kLogGreen), Line(5425, kLogGreen)},
         {DatedLogLine(5530, kStart), TimedLogLine(5531, kStart, kEnd)}},
        {"alarm events failed",
         LogFamily::AlarmEvent,
         {ImportResult::Failed, 0},
         {Line(5447, kLogGreen), Line(5450, kLogRed)},
         {DatedLogLine(5571, kStart), LoadMessage(5574), failLine,
          TimedLogLine(5575, kStart, kEnd)}},
        {"trouble events without data",
         LogFamily::TroubleEvent,
         {ImportResult::NoData, 0},
         {Line(5452, kLogGreen), Line(5456, kLogNoData)},
         {DatedLogLine(5577, kStart), TimedLogLine(5579, kStart, kEnd)}},
        {"power events stored",
         LogFamily::PowerEvent,
         {ImportResult::Complete, 1},
         {Line(5457, kLogGreen), Line(5458, kLogGreen), Line(5459, kLogGreen)},
         {DatedLogLine(5583, kStart), TimedLogLine(5585, kStart, kEnd)}},
        {"snapshots stored",
         LogFamily::Snapshot,
         {ImportResult::Complete, 2},
         {Line(5467, kLogGreen), Line(5468, kLogGreen), Line(5469, kLogGreen)},
         {QStringLiteral("Snap Shot start ") + kStart.generalDate(),
          QStringLiteral("Snap Shot finished[Time =") + elapsed + QStringLiteral("]")}},
        {"snapshots failed",
         LogFamily::Snapshot,
         {ImportResult::Failed, 0},
         {Line(5467, kLogGreen), Line(5470, kLogRed)},
         {QStringLiteral("Snap Shot start ") + kStart.generalDate()}},
        // Storing stopped before these imports began: their failure alone, the reason once
        // after them.
        {"interval trend not run",
         LogFamily::IntervalTrend,
         {ImportResult::Failed, 0, false, false},
         {Line(5421, kLogRed)},
         {}},
        {"snapshots not run",
         LogFamily::Snapshot,
         {ImportResult::Failed, 0, false, false},
         {Line(5470, kLogRed)},
         {}},
        {"calibration histories not run",
         LogFamily::History,
         {ImportResult::Failed, 0, false, false},
         {},
         {}},
        // Stopped between two logs (by a termination signal): how many of its logs are
        // stored, also when the link was canceled meanwhile.
        {"interval trend stopped part-way",
         LogFamily::IntervalTrend,
         {ImportResult::Failed, 256, false, true, 20},
         {Line(5418, kLogGreen),
          Line(5419, kLogGreen),
          Line(5421, kLogRed),
          {LoadMessage(30060, {QStringLiteral("20"), QStringLiteral("256")}), kLogRed}},
         {DatedLogLine(5523, kStart),
          LoadMessage(30060, {QStringLiteral("20"), QStringLiteral("256")})}},
        {"snapshots stopped before their first log while canceled",
         LogFamily::Snapshot,
         {ImportResult::Failed, 3, true, true, 0},
         {Line(5467, kLogGreen),
          Line(5468, kLogGreen),
          Line(5470, kLogRed),
          {LoadMessage(30060, {QStringLiteral("0"), QStringLiteral("3")}), kLogRed}},
         {QStringLiteral("Snap Shot start ") + kStart.generalDate(),
          LoadMessage(30060, {QStringLiteral("0"), QStringLiteral("3")})}},
        // The silent import too tells what it stored before a stop, under its own name.
        {"calibration histories stopped part-way",
         LogFamily::History,
         {ImportResult::Failed, 4, false, true, 2},
         {{LoadMessage(30396, {twoOfFour}), kLogRed}},
         {LoadMessage(30396, {twoOfFour})}},
        {"calibration histories stopped part-way, not known to be on disk",
         LogFamily::History,
         {ImportResult::Failed, 4, false, true, 2, {undurable}},
         {{LoadMessage(30396, {twoOfFour}), kLogRed}, {LoadMessage(30396, {undurable}), kLogRed}},
         {LoadMessage(30396, {twoOfFour})}},
        // Stored, but the sync after the commit failed: stored, and why it is not known to
        // be on disk for good, for every family.
        {"alarm events stored, not known to be on disk",
         LogFamily::AlarmEvent,
         {ImportResult::Undurable, 2, false, true, -1, {undurable}},
         {Line(5447, kLogGreen),
          Line(5448, kLogGreen),
          Line(5449, kLogGreen),
          {undurable, kLogRed}},
         {DatedLogLine(5571, kStart), TimedLogLine(5573, kStart, kEnd), undurable}},
        {"calibration histories stored, not known to be on disk",
         LogFamily::History,
         {ImportResult::Undurable, 1, false, true, -1, {undurable}},
         {{LoadMessage(30396, {undurable}), kLogRed}},
         {LoadMessage(30396, {undurable})}},
        {"calibration histories stored", LogFamily::History, {ImportResult::Complete, 1}, {}, {}},
        {"calibration histories failed", LogFamily::History, {ImportResult::Failed, 0}, {}, {}},
        // The silent import tells what it stored before it failed, under its own name.
        {"calibration histories failed, some stored",
         LogFamily::History,
         {ImportResult::Failed, 5, false, true, -1, {}, 3},
         {{LoadMessage(30396, {stored(3, 5)}), kLogRed}},
         {LoadMessage(30396, {stored(3, 5)})}},
    };
    // Each case gets a fresh writer and clock through RunImport, so no state carries over between
    // cases.
    for (const LinesCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Recorded out = RunImport(c.family, c.outcome);
        // Pairs compare text and color together, so the right text in the wrong color fails.
        EXPECT_EQ(out.screen, c.screen);
        EXPECT_EQ(out.serial, c.serial);
    }
}

// A run stopped after the calibration histories were stored tells what they stored, which
// their silent finished line does not; a run that was not stopped, or another family, adds
// nothing.
TEST(ImportLines, AStoppedRunTellsWhatTheSilentImportStored) {
    // One run of a single outcome: its family, whether the run was stopped, and the serial lines
    // expected.
    struct Case {
        const char *name;
        LogFamily family;
        bool stopped;
        QStringList told;
    };
    // The count wraps 2 of 2, the two logs the one History outcome stored.
    const QString told =
        LoadMessage(30396, {LoadMessage(30397, {QStringLiteral("2"), QStringLiteral("2")})});
    const Case cases[] = {
        {"calibration histories before a stop", LogFamily::History, true, {told}},
        {"calibration histories of a run that ended", LogFamily::History, false, {}},
        {"power events before a stop", LogFamily::PowerEvent, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorded out;
        // Nothing is canceled and the clock stands at kEnd; only runEnded is called, with no
        // per-import calls before it.
        ImportLineWriter writer({[&out](const QString &text, const QColor &color) {
                                     out.screen.emplace_back(text, color);
                                 },
                                 [&out](const QString &text) { out.serial << text; },
                                 [] { return false; }, [] { return kEnd; }});
        // The run holds one complete outcome with two logs stored; only its family and the stopped
        // flag change between cases.
        ImportRun run;
        run.stopped = c.stopped;
        ImportOutcome stored;
        stored.family = c.family;
        stored.result = ImportResult::Complete;
        stored.logs = 2;
        stored.storedLogs = 2;
        run.outcomes << stored;
        writer.runEnded(run);
        // Screen and serial must carry the same number of lines.
        EXPECT_EQ(out.serial, c.told);
        EXPECT_EQ(out.screen.size(), std::size_t(c.told.size()));
        // Whatever reaches the screen here is green, unlike the red stored counts written when an
        // import itself ends.
        for (const auto &[text, color] : out.screen)
            EXPECT_EQ(color, kLogGreen) << text.toStdString();
    }
}

} // namespace
} // namespace tq
