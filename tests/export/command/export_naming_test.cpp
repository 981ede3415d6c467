/*
 * Checks how the export picks the file name and filter it offers in the Save As chooser. The
 * proposed path reuses the last export's folder and base name and gives it the extension for the
 * view: csv for a table, bmp for a graph. With no last export, it names the file Sample in the app
 * folder. The filter message depends on the log type and the view, and ChooserFilter turns it into
 * entries joined by ";;".
 */
#include "core/messages.h"
#include "export/command/export_naming.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tq {
namespace {

// Only the last suffix is swapped: "/d/a.tar.gz" becomes "/d/a.tar.csv". A suffix that already
// fits the view stays in its own case, as "log.CSV" does. A dot in a folder name, as in "/d.v2",
// is not read as a suffix.
TEST(ExportNaming, TheProposedNameFollowsTheLastExportAndTheView) {
    struct Case {
        const char *last;
        const char *appFolder;
        bool bitmap;
        const char *proposed;
    };
    const Case cases[] = {
        {"", "/app", false, "/app/Sample.csv"},
        {"", "/app/", false, "/app/Sample.csv"},
        {"", "/app", true, "/app/Sample.bmp"},
        {"", "/", true, "/Sample.bmp"},
        {"/d/log.csv", "/app", true, "/d/log.bmp"},
        {"/d/log.bmp", "/app", false, "/d/log.csv"},
        {"/d/log.csv", "/app", false, "/d/log.csv"},
        {"/d/log.txt", "/app", false, "/d/log.csv"},
        {"/d/log.CSV", "/app", false, "/d/log.CSV"},
        {"/d/log.Bmp", "/app", true, "/d/log.Bmp"},
        {"/d/report", "/app", false, "/d/report.csv"},
        {"/d.v2/report", "/app", true, "/d.v2/report.bmp"},
        {"/d/report.", "/app", false, "/d/report.csv"},
        {"/d/a.tar.gz", "/app", false, "/d/a.tar.csv"},
        {"/d/x.jpeg", "/app", true, "/d/x.bmp"},
    };
    // The streamed last name and view tell which case failed.
    for (const Case &c : cases)
        EXPECT_EQ(
            ProposedExportName(QString::fromUtf8(c.last), QString::fromUtf8(c.appFolder), c.bitmap),
            QString::fromUtf8(c.proposed))
            << c.last << (c.bitmap ? " as bitmap" : " as table");
}

// The interval and alarm trends get message 5704 with four table entries, and their bitmap view
// gets 5712 with one. Every other type gets 5701 with three.
TEST(ExportNaming, TheFilterFollowsTheTypeAndTheView) {
    using enum LogType;
    struct Case {
        LogType logType;
        bool bitmap;
        int message;
        qsizetype entries;
    };
    const Case cases[] = {
        {IntervalTrend, false, 5704, 4},      {AlarmTrend, false, 5704, 4},
        {CalibrationHistory, false, 5701, 3}, {AlarmEvents, false, 5701, 3},
        {TroubleEvents, false, 5701, 3},      {PowerEvents, false, 5701, 3},
        {BarHoleTrend, false, 5701, 3},       {BumpTest, false, 5701, 3},
        {Snapshot, false, 5701, 3},           {SensorChange, false, 5701, 3},
        {IntervalTrend, true, 5712, 1},       {AlarmTrend, true, 5712, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(LogTypeCode(c.logType));
        const int message = ExportFilterMessage(c.logType, c.bitmap);
        EXPECT_EQ(message, c.message);
        const QStringList entries = ChooserFilter(LoadMessage(message)).split(QStringLiteral(";;"));
        EXPECT_EQ(entries.size(), c.entries);
        // Each entry ends with its pattern in brackets.
        for (const QString &entry : entries)
            EXPECT_TRUE(entry.endsWith(c.bitmap ? QLatin1String("(*.bmp)") : QLatin1String(")")))
                << entry.toStdString();
    }
}

// The message alternates description and pattern, separated by "|", and only the descriptions
// become entries. A blank trailing description, as in "| ", yields no entry.
TEST(ExportNaming, ChooserEntriesAreTheMessagesPairs) {
    EXPECT_EQ(ChooserFilter(QStringLiteral("Bitmap bmp (*.bmp)|*.bmp| ")),
              QStringLiteral("Bitmap bmp (*.bmp)"));
    EXPECT_EQ(ChooserFilter(QStringLiteral("Comma csv (*.csv)|*.csv|Tab csv (*.csv)|*.csv")),
              QStringLiteral("Comma csv (*.csv);;Tab csv (*.csv)"));
    // A description without its pattern gets it in brackets, so the chooser filters by it.
    EXPECT_EQ(ChooserFilter(QStringLiteral("Text|*.txt|All|*")),
              QStringLiteral("Text (*.txt);;All (*)"));
    EXPECT_EQ(ChooserFilter(QString()), QString());
}

} // namespace
} // namespace tq
