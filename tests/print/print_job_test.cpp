// The print job: page title, row printer, rules, dispatch, the printer choice and failures.
#include "print_test_support.h"

#include "core/errors.h"
#include "core/messages.h"
#include "logs/events/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "print/frmSetPrinter.h"
#include "print/printer_system.h"
#include "widgets/flex_grid.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace tq {
namespace {

using test::H;
using test::kRow;
using test::PrintCall;
using test::W;

class PrintJobTest : public test::PrintTest {
protected:
    // Prints a title for a request on a fresh recording printer.
    test::Recording title(const PrintRequest &request) {
        // A fresh recording and surface per call, so the recorded calls belong to this title
        // alone; the surface's state after the title is kept in `after`.
        test::Recording record;
        test::RecordingSurface surface(record);
        frmPrint print(store, look);
        print.setRequest(request);
        print.PrintTitle(surface);
        after = {surface.CurrentX, surface.CurrentY, surface.FontSize(), surface.FontBold()};
        return record;
    }
    // Cursor position, font size and weight the title leaves on the surface for what prints next.
    struct After {
        double x, y, size;
        bool bold;
    } after{};
};

TEST_F(PrintJobTest, TitlesNameEveryKindWithTheDateAtTheRight) {
    clsAlarm sampled;
    // Sampling set to 2 makes an alarm log title itself Interval Trend; the cases check this next
    // to the plain alarm log.
    sampled.setGasBaseInfo(qint32(LogHeaderItem::Sampling), 2);
    using enum LogType;
    const struct {
        PrintedData kind;
        const clsAlarm *alarm;
        const char *text;
    } cases[] = {
        {IntervalTrend, nullptr, "  (Interval Trend)"},
        {AlarmTrend, nullptr, "  (Alarm Trend)"},
        {AlarmTrend, &sampled, "  (Interval Trend)"},
        {CalibrationHistory, nullptr, "  (Calibration History)"},
        {frmPrint::kLastCalibration, nullptr, "  (Last Calibration)"},
        {AlarmEvents, nullptr, "  (Alarm Event)"},
        {TroubleEvents, nullptr, "  (Trouble Event)"},
        {PowerEvents, nullptr, "  (Power Event)"},
        {BarHoleTrend, nullptr, "  (Bar Hole)"},
        {BumpTest, nullptr, "  (Bump Test)"},
        {Snapshot, nullptr, "  (Snap Shot)"},
        {SensorChange, nullptr, "  (Sensor History)"},
        {std::monostate{}, nullptr, ""},
    };
    // The printed date is expected to equal dialogs.now in general form.
    const QString now = dialogs.now.generalDate();
    for (const auto &c : cases) {
        PrintRequest request;
        request.DataType = c.kind;
        request.AlarmData = c.alarm;
        const test::Recording record = title(request);
        SCOPED_TRACE(testing::Message() << c.text << (c.alarm ? ", sampled" : ""));
        // Exactly two calls: the title line and the date.
        ASSERT_EQ(record.calls.size(), 2);
        const PrintCall &head = record.calls[0];
        EXPECT_EQ(head.text, QStringLiteral("TQ-6200 Data Logger") + QLatin1String(c.text));
        // The title starts a fiftieth of the page in from the left and top, plus 10 twips on each
        // axis, in 12-point bold.
        EXPECT_DOUBLE_EQ(head.x, 0.02 * W + 10);
        EXPECT_DOUBLE_EQ(head.y, 0.02 * H + 10);
        EXPECT_EQ(head.size, 12);
        EXPECT_TRUE(head.bold);
        EXPECT_EQ(head.color, 0u);
        const PrintCall &date = record.calls[1];
        EXPECT_EQ(date.text, now);
        EXPECT_EQ(date.size, 9);
        // The date is right-aligned by estimate: 90 twips a character plus 300 from the page's
        // right edge, so 19 characters give W - 1710 - 300 = W - 2010.
        EXPECT_DOUBLE_EQ(date.x, W - now.size() * 90 - 300);
        EXPECT_DOUBLE_EQ(date.y, head.y) << "the date's top at the title's top";
        // After the title, the surface is left at the left edge in plain 9-point type.
        EXPECT_EQ(after.x, 0);
        EXPECT_DOUBLE_EQ(after.y, head.y + 180) << "one 9-point line below the title's top";
        EXPECT_EQ(after.size, 9);
        EXPECT_FALSE(after.bold);
    }
}

// Column 0 is 2000 twips wide and each character 90 wide, so "12.5" takes 360. Code 0 starts at
// 1000. Code 1 centers at 1000 + 820 = 1820. Code 2 right-aligns 400 short of the column's end, at
// 2240. Codes 3 and 4 choose by content, as the case notes say.
TEST_F(PrintJobTest, RowCellsArePlacedByTheirAlignmentCode) {
    // Column 0 from 1000 to 3000 twips; 90 twips a character.
    const struct {
        qint16 code;
        QString text;
        double x;
    } cases[] = {
        {0, QStringLiteral("12.5"), 1000},
        {1, QStringLiteral("12.5"), 1000 + (2000 - 360) / 2.0},
        {2, QStringLiteral("12.5"), 1000 + 2000 - 360 - 400},
        {3, QStringLiteral(" 12.5 "), 1000 + 2000 - 540 - 400}, // a number: as 2
        {3, QStringLiteral("ppm"), 1000 + (2000 - 270) / 2.0},  // a word: as 1
        {4, QStringLiteral("---"), 1000 + (2000 - 270) / 2.0},  // dashes: as 1
        {4, QStringLiteral("-----"), 1000 + (2000 - 450) / 2.0},
        {4, QStringLiteral("7"), 1000 + (2000 - 90) / 2.0}, // a number: as 1
        {4, QStringLiteral("ON"), 1000},                    // a word: as 0
    };
    for (const auto &c : cases) {
        test::Recording record;
        test::RecordingSurface surface(record);
        frmPrint print(store, look);
        print.ColumnX[0] = 1000;
        print.ColumnX[1] = 3000;
        print.ColumnAlign[0] = c.code;
        // Each row starts at CurrentY and moves it down by one row height.
        surface.CurrentY = 500;
        print.PrintRow(surface, {c.text});
        SCOPED_TRACE(c.text.toStdString() + " code " + std::to_string(c.code));
        ASSERT_EQ(record.calls.size(), 1);
        EXPECT_DOUBLE_EQ(record.calls[0].x, c.x);
        EXPECT_DOUBLE_EQ(record.calls[0].y, 500);
        EXPECT_DOUBLE_EQ(surface.CurrentY, 500 + kRow) << "1.1 times the height of W";
    }
}

// A long left-aligned text is narrowed to its column where the next cell has a text, and
// runs on into an empty one.
TEST_F(PrintJobTest, LongTextsAreNarrowedOnlyWhereTheyWouldMeetTheNextCell) {
    // In the first block, column 0 sits 1000 twips from the page's right edge, so the 2160-twip
    // text is scaled to 1000/2160. In the cases the column is 2000 wide: a text in the next cell
    // leaves 2000 - 90 = 1910 for the long text, hence the scale 1910/2160, while an empty
    // neighbor lets it print at full width.
    const QString longText = QStringLiteral("2024/01/05 10:00:00 long"); // 24 x 90 twips
    // A text keeps a blank (90 twips) clear of the next one; one too wide to be centered
    // starts at its column's edge.
    const struct {
        qint16 code;
        QString next;
        double scale;
        double x;
    } cases[] = {
        {0, QStringLiteral("x"), 1910.0 / 2160, 1000},
        {0, QString(), 1, 1000},
        {1, QStringLiteral("x"), 1910.0 / 2160, 1000},
        {1, QString(), 1, 1000}, // over an empty neighbor: whole, from the edge
    };
    {
        test::Recording record;
        test::RecordingSurface surface(record);
        frmPrint print(store, look);
        print.ColumnX[0] = W - 1000;
        print.ColumnAlign[0] = 0;
        print.PrintRow(surface, {longText});
        EXPECT_DOUBLE_EQ(record.calls[0].scaleX, 1000.0 / 2160) << "never off the page";
    }
    for (const auto &c : cases) {
        test::Recording record;
        test::RecordingSurface surface(record);
        frmPrint print(store, look);
        print.ColumnX[0] = 1000;
        print.ColumnX[1] = 3000;
        print.ColumnX[2] = 5000;
        // Every alignment code is 0 except column 0's, so only column 0's placement varies.
        print.ColumnAlign.fill(0);
        print.ColumnAlign[0] = c.code;
        print.PrintRow(surface, {longText, c.next});
        ASSERT_FALSE(record.calls.isEmpty());
        EXPECT_DOUBLE_EQ(record.calls[0].scaleX, c.scale) << c.code << c.next.toStdString();
        EXPECT_DOUBLE_EQ(record.calls[0].x, c.x) << c.code << c.next.toStdString();
    }
}

// Eleven cells is the most a row takes. A twelfth throws TqError, as does a non-zero alignment
// code in the eleventh column, index 10.
TEST_F(PrintJobTest, RowsBeyondElevenCellsOrAlignedInTheLastColumnFail) {
    test::Recording record;
    test::RecordingSurface surface(record);
    frmPrint print(store, look);
    print.ColumnAlign.fill(0);
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven.append(QString::number(i));
    EXPECT_NO_THROW(print.PrintRow(surface, eleven));
    EXPECT_THROW(print.PrintRow(surface, eleven + QStringList{QStringLiteral("x")}), TqError);
    print.ColumnAlign[10] = 1;
    EXPECT_THROW(print.PrintRow(surface, eleven), TqError);
}

// What each request prints below the title: the summary block, the table, the graph, the
// histories, the Last Calibration list or the event log.
TEST_F(PrintJobTest, TheRequestsKindChoosesThePages) {
    // Each case runs a full job on a fresh frmPrint with every data pointer set, so only DataType,
    // PrintType and SeqNo decide what prints.
    clsInterval interval;
    clsAlarm alarm;
    clsSnapShot snapshot;
    FlexGrid grid;
    grid.SetRows(3);
    grid.SetCols(6);
    grid.SetTextMatrix(0, 0, QStringLiteral("No."));
    // Heads in the test database for the stored cases to find by SeqNo.
    addHead(3, 7, Date::fromParts(2024, 1, 5));
    addHead(5, 8, Date::fromParts(2024, 1, 5));
    // Message 5604 marks the summary block and 5620 the table in the recording.
    const QString property = LoadMessage(5604);
    const QString number = LoadMessage(5620);
    using enum LogType;
    const struct {
        PrintedData kind;
        bool graph;
        qint64 seqNo;
        bool block, table, drawn;
    } cases[] = {
        {IntervalTrend, false, 0, true, true, false},
        {AlarmTrend, false, 0, true, true, false},
        {Snapshot, false, 0, true, true, false},
        {BarHoleTrend, false, 0, true, false, false},
        {IntervalTrend, true, 0, true, false, true},
        {AlarmTrend, true, 0, true, false, true},
        {CalibrationHistory, false, 7, true, true, false},
        {BumpTest, false, 7, true, true, false},
        {frmPrint::kLastCalibration, false, 0, false, false, false},
        {AlarmEvents, false, 8, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(PrintKindText(c.kind, false).toStdString() + (c.graph ? " graph" : " table"));
        PrintRequest request;
        request.DataType = c.kind;
        request.PrintType = c.graph;
        request.SeqNo = c.seqNo;
        request.IntervalData = &interval;
        request.AlarmData = &alarm;
        request.SnapData = &snapshot;
        request.frmObj = &grid;
        frmPrint print(store, look);
        ASSERT_EQ(print.GoPrinter(request), PrintOutcome::Printed) << dialogs.ids().size();
        const test::Recording &record = printers.record;
        EXPECT_TRUE(record.ended);
        const PrintCall block = record.find(property);
        EXPECT_EQ(!block.text.isEmpty(), c.block);
        // An event log's block is placed elsewhere, so only the other kinds check the H / 20
        // start.
        if (c.block && c.kind != PrintedData(AlarmEvents)) {
            EXPECT_DOUBLE_EQ(block.y, H / 20) << "the block starts at a twentieth of the height";
        }
        EXPECT_EQ(record.texts().contains(number), c.table);
        EXPECT_EQ(record.of(PrintCall::Graph).size(), c.drawn ? 1 : 0);
        // The grid's "No." heading shows only when the Last Calibration list prints the grid.
        EXPECT_EQ(record.texts().contains(QStringLiteral("No.")),
                  c.kind == PrintedData(frmPrint::kLastCalibration));
    }
}

// One frmPrint runs two jobs; the second must show nothing of the first's graph, and its first
// text is its own title.
TEST_F(PrintJobTest, EachJobStartsFromItsOwnRequest) {
    clsAlarm alarm;
    alarm.setDataCount(10);
    FlexGrid grid;
    grid.SetRows(2);
    grid.SetCols(6);
    grid.SetTextMatrix(1, 1, QStringLiteral("SN-LIST"));
    frmPrint print(store, look);
    PrintRequest graph;
    graph.DataType = LogType::AlarmTrend;
    graph.PrintType = true;
    graph.AlarmData = &alarm;
    ASSERT_EQ(print.GoPrinter(graph), PrintOutcome::Printed);
    EXPECT_EQ(printers.record.of(PrintCall::Graph).size(), 1);

    PrintRequest list;
    list.DataType = frmPrint::kLastCalibration;
    list.frmObj = &grid;
    ASSERT_EQ(print.GoPrinter(list), PrintOutcome::Printed);
    EXPECT_TRUE(printers.record.of(PrintCall::Graph).isEmpty()) << "no graph kept from before";
    EXPECT_TRUE(printers.record.texts().contains(QStringLiteral("SN-LIST")));
    EXPECT_EQ(printers.record.texts().first(),
              QStringLiteral("TQ-6200 Data Logger  (Last Calibration)"));
}

TEST_F(PrintJobTest, TheChoiceOffersTheSystemsPrintersThenThePdfFileWithTheCurrentOneSelected) {
    FlexGrid grid;
    PrintRequest list;
    list.DataType = frmPrint::kLastCalibration;
    list.frmObj = &grid;
    frmPrint print(store, look);
    const QString pdf = LoadMessage(30103);

    // Laser A appears twice; the PDF file entry, message 30103, is offered after the system's
    // printers.
    printers.printers = {QStringLiteral("Laser A"), QStringLiteral("Laser B"),
                         QStringLiteral("Laser A")};
    // Installing the printer system makes its default printer current, and answer 1 picks the
    // second entry, Laser B.
    SetPrinterSystem(&printers); // the current printer starts afresh: Laser A
    printers.answer = 1;
    ASSERT_EQ(print.GoPrinter(list), PrintOutcome::Printed);
    EXPECT_EQ(printers.offered, (QStringList{QStringLiteral("Laser A"), QStringLiteral("Laser B"),
                                             QStringLiteral("Laser A"), pdf}));
    EXPECT_EQ(printers.preselected, 2) << "the last entry of the current printer's name";
    EXPECT_EQ(printers.opened, QStringLiteral("Laser B"));
    EXPECT_EQ(CurrentPrinter(), QStringLiteral("Laser A")) << "the previous printer is back";

    printers.answer = -1; // Cancel or the window closed
    printers.opened.clear();
    EXPECT_EQ(print.GoPrinter(list), PrintOutcome::NoPrinter);
    EXPECT_TRUE(printers.opened.isEmpty());
    EXPECT_EQ(printers.preselected, 2);
    EXPECT_EQ(CurrentPrinter(), QStringLiteral("Laser A"));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "nothing is said";

    // A current printer the list does not hold: nothing preselected, and the printer
    // printed on stays current.
    printers.defaultPrinter = QStringLiteral("Gone");
    SetPrinterSystem(&printers);
    printers.answer = 1;
    ASSERT_EQ(print.GoPrinter(list), PrintOutcome::Printed);
    EXPECT_EQ(printers.preselected, -1);
    EXPECT_EQ(CurrentPrinter(), QStringLiteral("Laser B"));

    // No printer in the system: only the PDF file, and it is current.
    printers.printers.clear();
    printers.defaultPrinter.clear();
    SetPrinterSystem(&printers);
    printers.answer = -1;
    EXPECT_EQ(print.GoPrinter(list), PrintOutcome::NoPrinter);
    EXPECT_EQ(printers.offered, QStringList{pdf});
    EXPECT_EQ(printers.preselected, 0);
    EXPECT_EQ(CurrentPrinter(), pdf);
}

// Runs frmSetPrinter modally. run posts a zero-delay timer that fires once exec has started its
// loop, then clicks the named button or closes the window, and returns SelNo afterwards. OK
// answers the selected index; Cancel and closing answer -1.
TEST_F(PrintJobTest, ThePrinterChoiceWindowAnswersItsSelectionOrNone) {
    const QStringList names{QStringLiteral("Laser A"), QStringLiteral("Laser B"),
                            QStringLiteral("PDF file")};
    const auto run = [](frmSetPrinter &window, const char *button) {
        // Queued before exec because exec blocks until the window is done; the timer then runs
        // inside exec's loop.
        QTimer::singleShot(0, &window, [&window, button] {
            if (QString::fromLatin1(button) == QLatin1String("close"))
                window.close();
            else
                window.findChild<QPushButton *>(QLatin1String(button))->click();
        });
        window.exec();
        return window.SelNo();
    };
    {
        frmSetPrinter window(names, 2, look.DisplayFont);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Printer List"));
        EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbPrinter"))->currentIndex(), 2);
        EXPECT_EQ(run(window, "cmdOK"), 2);
    }
    {
        frmSetPrinter window(names, 1, look.DisplayFont);
        window.findChild<QComboBox *>(QStringLiteral("cmbPrinter"))->setCurrentIndex(0);
        EXPECT_EQ(run(window, "cmdOK"), 0);
    }
    {
        frmSetPrinter window(names, 1, look.DisplayFont);
        EXPECT_EQ(run(window, "cmdCancel"), -1);
    }
    {
        frmSetPrinter window(names, 1, look.DisplayFont);
        EXPECT_EQ(run(window, "close"), -1);
    }
    {
        // A preselection of -1 leaves the list with no current entry, so OK still answers -1.
        frmSetPrinter window(names, -1, look.DisplayFont);
        EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbPrinter"))->currentIndex(), -1);
        EXPECT_EQ(run(window, "cmdOK"), -1) << "no entry selected";
    }
    {
        frmSetPrinter window({}, 0, look.DisplayFont);
        EXPECT_EQ(run(window, "cmdOK"), -1) << "an empty list";
    }
}

TEST_F(PrintJobTest, WithTheMessageLogTheProductionChoiceAnswersNoPrinter) {
    // With TQ6200_MESSAGE_LOG pointing at a file, the production choice is expected to answer -1
    // without a selection. The variable is removed afterwards so that later tests do not see it.
    qputenv("TQ6200_MESSAGE_LOG", path(QStringLiteral("boxes.log")).toUtf8());
    QtPrinterSystem production;
    EXPECT_EQ(production.ChoosePrinter({QStringLiteral("PDF file")}, 0, look.DisplayFont), -1);
    qunsetenv("TQ6200_MESSAGE_LOG");
}

// A failure after the choice abandons the document, says 30102 and restores the printer.
TEST_F(PrintJobTest, AFailedPrintIsAbandonedToldAndThePrinterRestored) {
    FlexGrid grid;
    // A Last Calibration list over a five-row grid with no texts set.
    grid.SetRows(5);
    grid.SetCols(6);
    PrintRequest list;
    list.DataType = frmPrint::kLastCalibration;
    list.frmObj = &grid;
    frmPrint print(store, look);
    printers.answer = 1;
    // The recording fails at a Line call (failAt 2), after the printer has been chosen and the
    // document begun.
    printers.record.failKind = PrintCall::Line;
    printers.record.failAt = 2;
    EXPECT_EQ(print.GoPrinter(list), PrintOutcome::Failed);
    EXPECT_TRUE(printers.record.aborted);
    EXPECT_FALSE(printers.record.ended);
    EXPECT_EQ(CurrentPrinter(), QStringLiteral("Laser A"));
    // Exactly one message, 30102, carrying the failure's text.
    ASSERT_EQ(dialogs.ids(), QList<int>{30102});
    EXPECT_EQ(dialogs.shown[0].text, LoadMessage(30102, {QStringLiteral("the printer went away")}));

    // An event log whose head row is gone.
    dialogs.shown.clear();
    printers.record.failAt = 0;
    PrintRequest events;
    events.DataType = LogType::AlarmEvents;
    // SeqNo 99 has no head row in the database, so the job fails while printing.
    events.SeqNo = 99;
    EXPECT_EQ(print.GoPrinter(events), PrintOutcome::Failed);
    EXPECT_TRUE(printers.record.aborted);
    EXPECT_EQ(dialogs.ids(), QList<int>{30102});
    EXPECT_EQ(CurrentPrinter(), QStringLiteral("Laser A"));

    // A graph whose fill fails: before any printer is asked for.
    dialogs.shown.clear();
    printers.opened.clear();
    printers.offered.clear();
    PrintRequest graph;
    graph.DataType = LogType::IntervalTrend;
    graph.PrintType = true;
    // No log is attached, so the graph fill fails before any printer is offered or opened.
    EXPECT_EQ(print.GoPrinter(graph), PrintOutcome::Failed);
    EXPECT_TRUE(printers.offered.isEmpty());
    EXPECT_TRUE(printers.opened.isEmpty());
    EXPECT_EQ(dialogs.ids(), QList<int>{30102});
}

} // namespace
} // namespace tq
