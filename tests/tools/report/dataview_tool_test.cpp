// tq6200-report dataview out of process over the data_view fixture: the data view window
// opened as a click on a trend event opens it, its state, and its Export and Print against
// the Data View page's on the same alarm trend.
#include "report_tool_fixture.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <cmath>

namespace tq {
namespace {

using test::ToolRun;

// The 720-sample alarm trend of X1 (logs 1 to 3 are the interval trends).
const QString kAlarmTrend = QStringLiteral("4");

// Each test starts from the data_view fixture image and drives tq6200-report out of process; the
// helpers turn its dataview runs into maps, geometries and printable text.
class DataViewToolTest : public test::ReportToolFixture {
protected:
    void SetUp() override { importImage(QStringLiteral("data_view")); }

    // Prepends the dataview command to the arguments; the locale is passed to run, and the ja_JP
    // case at the end of the first test changes the part number in the title.
    ToolRun dataView(const QStringList &arguments,
                     const QString &locale = QStringLiteral("en_US.UTF-8")) {
        return run("tq6200-report", QStringList{QStringLiteral("dataview")} + arguments, locale);
    }
    // The --dump lines as a map; empty when the run failed.
    QMap<QString, QString> dump(const QStringList &arguments,
                                const QString &locale = QStringLiteral("en_US.UTF-8")) {
        // Appending --dump makes the run print key=value lines; a nonzero exit fails the test
        // here, and its stderr is shown.
        const ToolRun run = dataView(arguments + QStringList{QStringLiteral("--dump")}, locale);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        QMap<QString, QString> state;
        // Each line is split at its first '=' only, so "zoom=1,3,5,10,20,30,50" keys "zoom" with
        // the whole comma list kept as its value; empty lines are skipped.
        for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            state.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        return state;
    }
    // A control's geometry: left, top, width, height in twips.
    static QList<double> geometry(const QMap<QString, QString> &state, const char *control) {
        QList<double> values;
        // A missing key splits into one empty piece, giving the list {0}, which is why the caller
        // checks the five lists' total size before indexing.
        for (const QString &v :
             state.value(QStringLiteral("geometry.") + QLatin1String(control)).split(',')) {
            values << v.toDouble();
        }
        return values;
    }
    // The printout's text with the print time taken off each page's title line.
    QString printedText(const QString &pdf) {
        QString text = pdfText(pdf);
        // The lazy match keeps the title up to its first ')' after "TQ-6200 Data Logger" and drops
        // the rest of that line, so two printouts made at different times compare equal.
        text.replace(QRegularExpression(QStringLiteral("(TQ-6200 Data Logger[^\\n]*?\\))[^\\n]*")),
                     QStringLiteral("\\1"));
        return text;
    }
};

// Within a pixel's rounding.
constexpr double kPixel = 16;

TEST_F(DataViewToolTest, DumpShowsTheTrendInEitherViewWithOrWithoutTheSummary) {
    struct Case {
        const char *name;
        QStringList arguments;
        bool graph;
        bool summary;
        // 0 means no --size was given, and the frame width is then left unchecked.
        double windowWidth; // the main window's inner width in twips
    };
    // Twips, as --size reads them; readSize rejects a side of 0 or a missing number.
    const QString large = QStringLiteral("24000x15000");
    const Case cases[] = {
        {"table", {}, false, true, 0},
        {"graph", {QStringLiteral("--graph")}, true, true, 0},
        {"table without summary", {QStringLiteral("--no-summary")}, false, false, 0},
        {"graph without summary, large",
         {QStringLiteral("--graph"), QStringLiteral("--no-summary"), QStringLiteral("--size"),
          large},
         true,
         false,
         24000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The trend's seqNo comes first, then the case's options; dump adds --dump.
        const QMap<QString, QString> s = dump(QStringList{kAlarmTrend} + c.arguments);
        EXPECT_TRUE(s.value(QStringLiteral("title")).endsWith(QStringLiteral(" [P.No.07319]")));
        EXPECT_EQ(s.value(QStringLiteral("caption")), QStringLiteral("Data View(Alarm Trend)"));
        EXPECT_EQ(s.value(QStringLiteral("view")),
                  c.graph ? QStringLiteral("graph") : QStringLiteral("table"));
        EXPECT_EQ(s.value(QStringLiteral("icon")),
                  c.graph ? QStringLiteral("Alarm0") : QStringLiteral("AlarmG"));
        EXPECT_EQ(s.value(QStringLiteral("graphEnabled")), QStringLiteral("1"));
        EXPECT_EQ(s.value(QStringLiteral("summary.6.0")), QStringLiteral("Data Count"));
        EXPECT_EQ(s.value(QStringLiteral("summary.6.1")), QStringLiteral("720"));
        EXPECT_EQ(s.value(QStringLiteral("summary.3.1")), QStringLiteral("X1"));
        EXPECT_EQ(s.value(QStringLiteral("rows")), QStringLiteral("721"));
        EXPECT_EQ(s.value(QStringLiteral("coloredRows")), QStringLiteral("361"));
        EXPECT_EQ(s.value(QStringLiteral("zoom")), QStringLiteral("1,3,5,10,20,30,50"));

        // What each view shows; the clipboard button, box 4 and Event Only never.
        const QMap<QString, bool> shown{
            {QStringLiteral("vfgSummary"), c.summary}, {QStringLiteral("vfgBrowse"), !c.graph},
            {QStringLiteral("vtmGraph"), c.graph},     {QStringLiteral("chkBrowse_0"), c.graph},
            {QStringLiteral("chkBrowse_1"), false},    {QStringLiteral("chkBrowse_4"), false},
            {QStringLiteral("chkBrowse_5"), c.graph},  {QStringLiteral("chkBrowse_6"), c.graph},
            {QStringLiteral("lblTitle_1"), c.graph},   {QStringLiteral("cmbBrowse"), c.graph},
            {QStringLiteral("chkEvent"), false},       {QStringLiteral("cmdBrowse_1"), false},
            {QStringLiteral("cmdBrowse_4"), true},
        };
        // Every listed control must report exactly "1" or "0", so a control missing from the dump
        // fails too.
        for (auto it = shown.begin(); it != shown.end(); ++it)
            EXPECT_EQ(s.value(QStringLiteral("visible.") + it.key()),
                      it.value() ? QStringLiteral("1") : QStringLiteral("0"))
                << it.key().toStdString();

        // The table starts under the summary or, without it, at 612; the boxes lie under the
        // graph; Return is 12 % of the table's width and ends at its right edge.
        const QList<double> frame = geometry(s, "fraMenu");
        const QList<double> table = geometry(s, "vfgBrowse");
        const QList<double> graph = geometry(s, "vtmGraph");
        const QList<double> summary = geometry(s, "vfgSummary");
        const QList<double> back = geometry(s, "cmdBrowse_4");
        // Five controls of four values each make 20; a missing control yields a one-element list,
        // the total falls short, and the indexing below is never reached.
        ASSERT_EQ(frame.size() + table.size() + graph.size() + summary.size() + back.size(), 20);
        // With the summary the table starts 120 twips below the summary's bottom edge (top plus
        // height); without it, at 612.
        EXPECT_NEAR(table[1], c.summary ? summary[1] + summary[3] + 120 : 612, kPixel);
        EXPECT_NEAR(graph[1], table[1], kPixel);
        // The table's bottom lies 680 twips below the graph's bottom, where the boxes sit 120
        // below the graph.
        EXPECT_NEAR(table[1] + table[3] - graph[1] - graph[3], 680, kPixel);
        EXPECT_NEAR(geometry(s, "chkBrowse_0")[1], graph[1] + graph[3] + 120, kPixel);
        EXPECT_NEAR(back[2], 0.12 * table[2], kPixel);
        EXPECT_NEAR(back[0] + back[2], table[0] + table[2], kPixel);
        if (c.windowWidth > 0) {
            // With the 24000-twip window, the frame is 0.88 × 24000 − 240 = 20880 twips wide.
            EXPECT_NEAR(frame[2], 0.88 * c.windowWidth - 240, kPixel);
        }
        // Only the table view has rows in view to check.
        if (!c.graph) {
            // Row 361, the alarm sample, in the middle of the rows in view.
            const int top = s.value(QStringLiteral("topRow")).toInt();
            const int bottom = s.value(QStringLiteral("bottomRow")).toInt();
            EXPECT_LT(top, 361);
            EXPECT_GT(bottom, 361);
            // The top and bottom visible rows should add up to 722, twice 361, within 2; for
            // example 340 and 383 sum to 723 and pass.
            EXPECT_LE(std::abs(top + bottom - 722), 2) << top << ' ' << bottom;
        }
    }
    // The Japanese program's part number.
    EXPECT_TRUE(dump({kAlarmTrend}, QStringLiteral("ja_JP.UTF-8"))
                    .value(QStringLiteral("title"))
                    .endsWith(QStringLiteral(" [P.No.07318]")));
}

// The window's Export must write byte for byte what the Data View page writes for the same trend
// and filter entry, and its Print the same text.
TEST_F(DataViewToolTest, ExportsAndPrintsAsThePageDoes) {
    // Filter entries 1, 2 and 4 are exercised.
    for (const int entry : {1, 2, 4}) {
        SCOPED_TRACE(entry);
        const QString page = path(QStringLiteral("page%1.csv").arg(entry));
        const QString window = path(QStringLiteral("window%1.csv").arg(entry));
        const QString filter = QString::number(entry);
        // The page's export through the export command is the reference for the window's file.
        ASSERT_EQ(report({QStringLiteral("export"), kAlarmTrend, page, QStringLiteral("--filter"),
                          filter})
                      .exitCode,
                  0);
        const ToolRun run = dataView(
            {kAlarmTrend, QStringLiteral("--export"), window, QStringLiteral("--filter"), filter});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const QByteArray written = test::readFile(window);
        EXPECT_FALSE(written.isEmpty());
        EXPECT_EQ(written, test::readFile(page));
    }

    // With --graph the export writes a bitmap, recognised by its "BM" header.
    const QString bitmap = path(QStringLiteral("graph.bmp"));
    const ToolRun graph =
        dataView({kAlarmTrend, QStringLiteral("--graph"), QStringLiteral("--export"), bitmap});
    ASSERT_EQ(graph.exitCode, 0) << graph.errors.toStdString();
    EXPECT_TRUE(test::readFile(bitmap).startsWith("BM"));

    const QString pagePdf = path(QStringLiteral("page.pdf"));
    const QString windowPdf = path(QStringLiteral("window.pdf"));
    ASSERT_EQ(report({QStringLiteral("print"), kAlarmTrend, pagePdf}).exitCode, 0);
    const ToolRun printed = dataView({kAlarmTrend, QStringLiteral("--print"), windowPdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.errors.toStdString();
    // On success, stdout begins with "pages" followed by the page count.
    EXPECT_TRUE(printed.out.startsWith(QStringLiteral("pages ")));
    const QString text = printedText(windowPdf);
    EXPECT_TRUE(text.contains(QStringLiteral("(Alarm Trend)"))) << text.left(400).toStdString();
    // Both printouts' text is compared with the print time cut from each title line.
    EXPECT_EQ(text, printedText(pagePdf));

    const QString shot = path(QStringLiteral("window.png"));
    ASSERT_EQ(dataView({kAlarmTrend, QStringLiteral("--shot"), shot}).exitCode, 0);
    // The screenshot comes from grabbing the window and is saved as PNG, checked by its signature.
    EXPECT_TRUE(test::readFile(shot).startsWith("\x89PNG"));
}

TEST_F(DataViewToolTest, AnUnknownTrendOpensEmptyAndFailuresExitAsDocumented) {
    // SeqNo 99 is no stored log, yet the window still opens: one row, the graph disabled, and the
    // same caption.
    const QMap<QString, QString> empty = dump({QStringLiteral("99")});
    EXPECT_EQ(empty.value(QStringLiteral("rows")), QStringLiteral("1"));
    EXPECT_EQ(empty.value(QStringLiteral("graphEnabled")), QStringLiteral("0"));
    EXPECT_EQ(empty.value(QStringLiteral("caption")), QStringLiteral("Data View(Alarm Trend)"));
    // The dump prints no coloredRows line here, and a missing key reads as an empty string.
    EXPECT_EQ(empty.value(QStringLiteral("coloredRows")), QString());

    // A plain file named "plain" makes "plain/out.csv" impossible to create, so the export fails
    // with box 30101 and exit 1 rather than a start-up refusal.
    test::writeFile(path(QStringLiteral("plain")), "x");
    const ToolRun below =
        dataView({kAlarmTrend, QStringLiteral("--export"), path(QStringLiteral("plain/out.csv"))});
    EXPECT_EQ(below.exitCode, 1);
    EXPECT_TRUE(below.errors.contains(QStringLiteral("30101\t"))) << below.errors.toStdString();

    // Each case must exit 2 before the window acts: no command at all; two commands, which
    // setAction refuses; a size without a height; --filter with anything but --export; and a
    // filter entry the export does not offer.
    const QStringList refusals[] = {
        {kAlarmTrend},                                                    // no command
        {kAlarmTrend, QStringLiteral("--dump"), QStringLiteral("--shot"), // two commands
         QStringLiteral("a.png")},
        {kAlarmTrend, QStringLiteral("--dump"), QStringLiteral("--size"), QStringLiteral("9x")},
        {kAlarmTrend, QStringLiteral("--dump"), QStringLiteral("--filter"), QStringLiteral("2")},
        {kAlarmTrend, QStringLiteral("--export"), QStringLiteral("a.csv"),
         QStringLiteral("--filter"), QStringLiteral("5")},
    };
    for (const QStringList &arguments : refusals)
        EXPECT_EQ(dataView(arguments).exitCode, 2) << arguments.join(' ').toStdString();
    // Only the file this test wrote should appear, so neither the failed export nor the refused
    // runs left a file behind.
    EXPECT_EQ(made(), QStringList{QStringLiteral("plain")});
}

} // namespace
} // namespace tq
