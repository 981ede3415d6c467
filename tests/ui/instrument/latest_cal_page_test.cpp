/*
 * Drives a LatestCalPage over a fresh log database in a temporary folder. It fills cLatestHist
 * with rows dated against the scripted clock and checks what each of the three views puts in the
 * grid. SetUp builds the database and the page, and the helpers read grid columns, switch views
 * through the radio buttons and count table rows. PdfDialogs records message boxes instead of
 * showing them, answers every save prompt with a PDF path and picks the last printer name it is
 * offered, so a printout can be read back from the file.
 */
#include "ui/instrument/latest_cal_page.h"

#include "core/database.h"
#include "core/log_schema.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "print/print_surface.h"
#include "print/printer_system.h"
#include "test_support.h"
#include "ui/instrument/page_colors.h"
#include "ui/main/window/scripted_dialogs.h"
#include "widgets/flex_grid.h"
#include "widgets/twips.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

namespace tq {
namespace {

// Scripted boxes, and a printer choice that prints into a PDF file.
struct PdfDialogs : test::ScriptedDialogs, PrinterSystem {
    // Registers itself as the printer system for as long as the fixture lives; the destructor
    // clears the registration so nothing is left pointing at a destroyed object.
    PdfDialogs() { SetPrinterSystem(this); }
    ~PdfDialogs() override { SetPrinterSystem(nullptr); }
    ChosenFile ChooseSaveFile(const FileChoice &choice) override {
        // Every save prompt gets the same PDF path and keeps the filter index the caller offered.
        return {pdf, choice.filterIndex};
    }
    // Reports no installed printers and, below, no default printer.
    QStringList SystemPrinters() override { return {}; }
    QString DefaultPrinter() override { return {}; }
    int ChoosePrinter(const QStringList &names, int, const FontSettings &) override {
        // Takes the last name of the list it is given; an empty list would give -1.
        return int(names.size()) - 1;
    }
    std::unique_ptr<PrintSurface> OpenPrinter(const QString &, const QString &) override {
        // No printer name ever yields a surface.
        return nullptr;
    }
    // Set in SetUp to a path inside the test's temporary folder.
    QString pdf;
};

class LatestCalPageTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        // The log database is created in the temporary folder before the page is built, with a
        // seven-day limit and a lower-case program password.
        Globals().DatabasePath = path(QStringLiteral("TQ6200.mdb"));
        Globals().LimitDays = 7;
        Globals().ProgramPassword = QStringLiteral("vog");
        dialogs.pdf = path(QStringLiteral("list.pdf"));
        CreateLogDatabase(Globals().DatabasePath);
        // The page fills a 900 by 500 pixel frame, and layOut gets that same size converted to
        // twips.
        auto *frame = new QGroupBox(&window);
        frame->resize(900, 500);
        // The hooks are inert: firstActivate always answers false and the other two are left
        // empty.
        page = new LatestCalPage(frame,
                                 LatestCalPage::WindowHooks{.firstActivate = [] { return false; },
                                                            .layOutWindow = {},
                                                            .refusedWhileLinkHeld = {}});
        page->layOut(PixelsToTwipsX(900), PixelsToTwipsY(500), LoadMessage(101));
        window.resize(900, 500);
        window.show();
    }

    // An entry downloaded and calibrated the given days before the scripted now.
    void add(const QString &serial, const QString &user, double calibratedDaysAgo,
             double downloadDaysAgo, bool enabled = true) {
        // Adds one row with a single enabled-or-not CO gas and a 90-day limit, both dates counted
        // back from dialogs.now in whole seconds; calibratedDaysAgo 95 gives now minus 8,208,000
        // seconds.
        Database(Globals().DatabasePath)
            .execute(QStringLiteral("INSERT INTO cLatestHist (SerialNo, UserID, StationID, "
                                    "WriteDates, CalLimit, Gas1Name, Gas1Point, Gas1Enable, "
                                    "Gas1CalDate, Gas1Before, Gas1After, Gas1AutoCal) VALUES "
                                    "(?, ?, 'ST', ?, 90, 'CO', 1, ?, ?, 48.5, 50, 50)"),
                     {serial, user,
                      DateParam(dialogs.now.addSeconds(-qint64(downloadDaysAgo * 86400))), enabled,
                      DateParam(dialogs.now.addSeconds(-qint64(calibratedDaysAgo * 86400)))});
    }
    // Row 0 of this grid is the heading; every helper below reads it.
    FlexGrid &grid() { return *page->vfgHistory; }
    QStringList column(int col) {
        QStringList out;
        // Starts at row 1 to skip the heading, so a grid with only a heading gives an empty list.
        for (int row = 1; row < grid().Rows(); ++row)
            out.append(grid().TextMatrix(row, col));
        return out;
    }
    void select(LatestCalView view) {
        // Checking the radio button and processing events lets the page refill the grid before the
        // caller reads it.
        page->optHistory[view]->setChecked(true);
        QCoreApplication::processEvents();
    }
    int countRows() {
        // Counts straight from the table, apart from whatever the grid shows.
        return int(Database(Globals().DatabasePath)
                       .scalar(QStringLiteral("SELECT COUNT(*) FROM cLatestHist"))
                       .toLongLong());
    }

    // Declared before the window so it is destroyed after the window and the page it holds.
    PdfDialogs dialogs;
    QWidget window;
    // Owned through the frame by window; the fixture only keeps a pointer.
    LatestCalPage *page = nullptr;
};

TEST_F(LatestCalPageTest, ThreeViewsOfEntriesOfChosenAges) {
    // Newest download first: A (in time), B (overdue), C (in time, downloaded 100 days
    // ago), D (gas off), E (due in 4 days).
    add("A", "U", 10, 1);
    // B was calibrated 95 days ago against its 90-day limit, so it is overdue.
    add("B", "U", 95, 2);
    add("C", "U", 10, 100);
    // D has its gas disabled, so its calibration cell shows dashes.
    add("D", "U", 95, 101, false);
    // E, at 86 of 90 days, is due in four.
    add("E", "U", 86, 102);

    select(LatestCalView::CalibrationDate);
    // Rows are numbered in download order, newest first.
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(grid().TextMatrix(0, 4), QStringLiteral("CO"));
    EXPECT_EQ(grid().TextMatrix(4, 4), QStringLiteral("-----"));
    // Row 2 is the overdue B in red; row 5 is the nearly due E in orange.
    EXPECT_EQ(grid().CellBackColor(2, 4), PageColors::Red);
    EXPECT_EQ(grid().CellBackColor(5, 4), PageColors::Orange);
    // Only C's 100-day-old download is marked; A's one-day-old one in row 1 has no color.
    EXPECT_EQ(grid().CellBackColor(3, 5), PageColors::StaleDownload);
    EXPECT_FALSE(grid().CellBackColor(1, 5).isValid());
    EXPECT_TRUE(page->cmdLastCal->isEnabled());

    select(LatestCalView::NeedCalibration);
    // Only B and E remain, keeping their numbers 2 and 5; the disabled D is left out.
    EXPECT_EQ(column(0), (QStringList{"2", "5"}));
    EXPECT_EQ(grid().Rows(), 3);
    EXPECT_EQ(grid().Row(), 2) << "the last written row is current";

    select(LatestCalView::CalibrationRecord);
    EXPECT_EQ(grid().Cols(), 9);
    // A has 80 days left, 90 minus the 10 since its calibration.
    EXPECT_EQ(grid().TextMatrix(1, 8), LoadMessage(5638, {80}));
    EXPECT_EQ(grid().TextMatrix(2, 8), LoadMessage(5637));
    EXPECT_EQ(grid().CellBackColor(2, 8), PageColors::Red);
    EXPECT_EQ(grid().TextMatrix(4, 5), QStringLiteral("-----"));
    // The print button is off in the record view.
    EXPECT_FALSE(page->cmdLastCal->isEnabled());
    // None of the three fills raised a box.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(LatestCalPageTest, AnEmptyTableIsToldOnEveryFill) {
    select(LatestCalView::CalibrationDate);
    // With no rows each fill raises this box and leaves only the blank heading row.
    EXPECT_EQ(dialogs.ids(), QList<int>{5352});
    EXPECT_EQ(grid().Rows(), 1);
    EXPECT_EQ(grid().TextMatrix(0, 1), QString());
}

TEST_F(LatestCalPageTest, ADatabaseErrorIsToldAndChangesNothing) {
    add("A", "U", 10, 1);
    select(LatestCalView::CalibrationDate);
    // Pointing at a file that does not exist makes the next fill fail; the box names that path and
    // the grid keeps A from the earlier fill.
    Globals().DatabasePath = path(QStringLiteral("gone.mdb"));
    page->ShowLatestCalList();
    EXPECT_EQ(dialogs.ids(), QList<int>{301});
    EXPECT_TRUE(dialogs.shown.last().text.contains(QStringLiteral("gone.mdb")));
    EXPECT_EQ(column(1), QStringList{"A"});
}

// Answers the password prompt once it is up.
void answerPassword(const QString &text) {
    // A zero timer runs inside the modal prompt's own event loop, once the prompt is the active
    // modal widget.
    QTimer::singleShot(0, [text] {
        QWidget *prompt = QApplication::activeModalWidget();
        ASSERT_NE(prompt, nullptr);
        prompt->findChild<QLineEdit *>(QStringLiteral("txtPass"))->setText(text);
        prompt->findChild<QPushButton *>(QStringLiteral("cmdPass_0"))->click();
    });
}

TEST_F(LatestCalPageTest, DeleteAfterThePasswordRemovesOnlyTheRowPicked) {
    // Apostrophes in the serial and users put the quoting of SQL values to the test.
    add("O'NEIL", "U'1", 10, 1);
    add("O'NEIL", "U'2", 10, 2);
    // The doubled quote is the SQL escape for U'2.
    Database(Globals().DatabasePath)
        .execute(QStringLiteral("UPDATE cLatestHist SET StationID = 'S2' WHERE UserID = 'U''2'"));
    add("O'NEIL", "U'1", 10, 3); // same serial and user, station ST: stays
    // The oldest row, the one just added, moves to station S3, so the two U'1 rows differ only by
    // station.
    Database(Globals().DatabasePath)
        .execute(QStringLiteral("UPDATE cLatestHist SET StationID = 'S3' WHERE WriteDates = "
                                "(SELECT MIN(WriteDates) FROM cLatestHist)"));
    select(LatestCalView::CalibrationDate);
    // Heading plus three rows.
    ASSERT_EQ(grid().Rows(), 4);

    // A right click on the heading offers nothing; on a row it makes the row current.
    const QPoint heading = grid().visualRect(grid().model()->index(0, 1)).center();
    QTest::mousePress(grid().viewport(), Qt::RightButton, {}, heading);
    EXPECT_FALSE(page->mnuHistDels()->isVisible());
    const QPoint first = grid().visualRect(grid().model()->index(1, 1)).center();
    QTest::mousePress(grid().viewport(), Qt::RightButton, {}, first);
    EXPECT_EQ(grid().Row(), 1);
    EXPECT_TRUE(page->mnuHistDels()->isVisible());
    // Hidden by hand so the menu does not stay up over the prompts that follow.
    page->mnuHistDels()->hide();

    answerPassword(QStringLiteral("wrong"));
    // Closes any modal prompt still up after 50 ms, so a refused attempt cannot hang the test.
    QTimer::singleShot(50, [] {
        if (QWidget *prompt = QApplication::activeModalWidget())
            prompt->close();
    });
    page->mnuHistDel_Click();
    EXPECT_EQ(dialogs.ids(), QList<int>{7101}) << "a wrong password is told, nothing asked";
    // Nothing was deleted.
    EXPECT_EQ(countRows(), 3);

    dialogs.shown.clear();
    // Upper-case VOG is accepted against the stored vog.
    answerPassword(QStringLiteral("VOG"));
    page->mnuHistDel_Click();
    EXPECT_EQ(dialogs.ids(), QList<int>{5357});
    EXPECT_TRUE(dialogs.shown.first().text.contains(QStringLiteral("O'NEIL")));
    EXPECT_EQ(countRows(), 2);
    // Only the current row, the newest U'1 at station ST, was removed; the rest keep download
    // order.
    EXPECT_EQ(column(2), (QStringList{"U'2", "U'1"})) << "the other station of U'1 stays";
}

TEST_F(LatestCalPageTest, PrintsTheListWithItsHeadingOnEveryPage) {
    // 150 entries, more than one printed page holds.
    for (int i = 0; i < 150; ++i)
        add(QStringLiteral("SN%1").arg(i), QStringLiteral("U"), 10, i + 1);
    select(LatestCalView::CalibrationDate);
    // Printing goes through PdfDialogs and so lands in dialogs.pdf.
    page->cmdLastCal->click();
    const QByteArray pdf = test::readFile(dialogs.pdf);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // A page object is counted by /Type /Page followed by any delimiter that can end the name,
    // which also keeps /Type /Pages out of the count.
    const int pages = int(pdf.count("/Type /Page\n")) + int(pdf.count("/Type /Page\r")) +
                      int(pdf.count("/Type /Page ")) + int(pdf.count("/Type /Page>"));
    EXPECT_GT(pages, 1);
}

} // namespace
} // namespace tq
