// Renders a page of the main window, filled from a fixed set of data, to a PNG file, and
// the printed Last Calibration list to a PDF file. A developer aid: the pages are the
// window's own, in the language of the locale (LC_ALL).
//
//   render_page PAGE OUT
//   PAGE: instrument | instrument-none | lastcal-0 | lastcal-1 | lastcal-2 | set | print |
//         fsdialog
#include "core/database.h"
#include "core/date.h"
#include "core/errors.h"
#include "core/program_state.h"
#include "import/termination_signals.h"
#include "print/frmPrint.h"
#include "print/painter_surface.h"
#include "ui/instrument/frmFsDialog.h"
#include "ui/instrument/instrument_info_page.h"
#include "ui/instrument/latest_cal_page.h"
#include "ui/main/window/frmMain.h"
#include "widgets/flex_grid.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

using namespace tq;

// Fills gas slot 0 with fixed settings. A calibration 86 days back against a CalLimit of 90 leaves
// 4 days, within the 7 LimitDays that main sets before this record is filled.
void fillInstrument(clsInstrument &i) {
    i.setSerialNo(QStringLiteral("TQ62-000123"));
    i.setStationID(QStringLiteral("NORTH GATE"));
    i.setUserID(QStringLiteral("OPERATOR-7"));
    i.setGasName(0, QStringLiteral("CO"));
    i.setGasUnit(0, QStringLiteral("ppm"));
    i.setGasFullScale(0, 500);
    i.setGasPoint(0, 1);
    i.setGasDesit(0, 0.5f);
    i.setGasEnabled(0, true);
    i.setCalLimit(90);
    i.setCalibDate(0, Date::now().addDays(-86));
    i.setCalibBefore(0, 48.5f);
    i.setCalibAfter(0, 50);
    i.setAutoCalib(0, 50);
    i.setWarning(0, 25);
    i.setAlarm(0, 50);
    i.setStel(0, 200);
    i.setTwa(0, 25);
    i.setCommFlags(true);
}

// Entries of every kind the list marks: in time, overdue, due soon, old download, gas off.
void fillLatestCalibrations(int count) {
    // Each entry takes one of five patterns by n % 5: calibrated 10, 95 or 86 days ago, a download
    // 100 days old, or gas 1 off. For example, n = 7 takes pattern 2, giving serial TQ62-000007,
    // station ST-0, a download 3 + 7 = 10 days ago and a calibration 86 days ago.
    Database db(Globals().DatabasePath);
    const double calibrated[] = {10, 95, 86, 10, 30};
    const double downloaded[] = {1, 2, 3, 100, 4};
    for (int n = 0; n < count; ++n)
        db.execute(QStringLiteral("INSERT INTO cLatestHist (SerialNo, UserID, StationID, "
                                  "WriteDates, CalLimit, Gas1Name, Gas1Point, Gas1Enable, "
                                  "Gas1CalDate, Gas1Before, Gas1After, Gas1AutoCal) VALUES "
                                  "(?, 'OPERATOR', ?, ?, 90, 'CO', 1, ?, ?, 48.5, 50, 50)"),
                   {QStringLiteral("TQ62-%1").arg(n, 6, 10, QLatin1Char('0')),
                    QStringLiteral("ST-%1").arg(n % 7),
                    DateParam(Date::now().addDays(-downloaded[n % 5] - n)), n % 5 != 4,
                    DateParam(Date::now().addDays(-calibrated[n % 5]))});
}

// Every refusal here exits with 2, while a failed save exits with 1.
int fail(const QString &text) {
    QTextStream(stderr) << text << '\n';
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    tq::IgnoreFileSizeSignal();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: render_page PAGE OUT"));
    const QString page = args[1];
    // Made absolute before the working directory moves to the temporary folder, so a relative OUT
    // still names a path from where the tool was started.
    const QString out = QFileInfo(args[2]).absoluteFilePath();

    // A program folder of its own; boxes go to a log instead of the screen.
    QTemporaryDir folder;
    // The window is built after the switch, so it gets an empty program folder of its own, which
    // QTemporaryDir removes when main returns.
    QDir::setCurrent(folder.path());
    qputenv("TQ6200_MESSAGE_LOG", folder.filePath(QStringLiteral("boxes.log")).toUtf8());
    frmMain window;
    if (window.Form_Load() != frmMain::LoadResult::Loaded)
        return fail(QStringLiteral("the window did not load"));
    window.resize(1100, 700);
    window.show();
    Globals().LimitDays = 7; // the due-soon marks show too

    if (page == QLatin1String("instrument") || page == QLatin1String("instrument-none")) {
        window.cmdInst_Click(MenuButton::InstrumentInformation);
        if (page == QLatin1String("instrument")) {
            // A filled record shows as a stored log's, with no detector connected.
            fillInstrument(window.LinkInstrument());
            // The record is shown as stored data and the window laid out again, so the grab shows
            // the filled page.
            window.findChild<InstrumentInfoPage *>()->ShowInstrument(
                window.LinkInstrument(), InstrumentInfoPage::Source::StoredData);
            window.Form_Resize();
        }
    } else if (page.startsWith(QLatin1String("lastcal-")) || page == QLatin1String("print")) {
        fillLatestCalibrations(page == QLatin1String("print") ? 120 : 12);
        // "print" uses view 1, and "lastcal-2" reads its last character as 2. A last character
        // that is not a digit gives -1 and, like any number not below LatestCalView::Count, is
        // refused.
        const int number = page == QLatin1String("print") ? 1 : page.back().digitValue();
        if (number < 0 || number >= int(LatestCalView::Count))
            return fail(QStringLiteral("no such view: ") + page);
        window.cmdInst_Click(MenuButton::LastCalibration);
        const LatestCalPage &lastCal = *window.findChild<LatestCalPage *>();
        // Checking the option selects the view before the grab or the print reads the page.
        lastCal.optHistory[LatestCalView(number)]->setChecked(true);
        if (page == QLatin1String("print")) {
            PrintRequest request;
            request.DataType = frmPrint::kLastCalibration;
            // The print job is given the page's own grid as its source, so the PDF lists what the
            // selected view holds.
            request.frmObj = lastCal.vfgHistory;
            frmPrint print(ProgramStoreContext(), ProgramPrintLook());
            print.setRequest(request);
            try {
                // Opening, printing and closing the PDF all sit inside the try, so a failure at
                // any step leaves with its text and exit code 2. Success returns here without
                // writing a PNG.
                const std::unique_ptr<PrintSurface> pdf = OpenPdfFile(out, QStringLiteral("list"));
                print.PrintPages(*pdf);
                pdf->EndDoc();
            } catch (const std::exception &error) {
                return fail(ErrorText(error));
            }
            return 0;
        }
    } else if (page == QLatin1String("set")) {
        window.cmdInst_Click(MenuButton::Set);
    } else if (page == QLatin1String("fsdialog")) {
        clsInstrument &instrument = window.LinkInstrument();
        fillInstrument(instrument);
        instrument.setStationList(0, QStringLiteral("NORTH GATE"));
        instrument.setStationList(1, QStringLiteral("  PUMP-2/B"));
        frmFsDialog dialog(&window);
        dialog.setInstrument(&instrument);
        dialog.show();
        FlexGrid *grid = dialog.vfgStation();
        grid->SetCellBackColor(2, 1, QColor(255, 0, 0)); // an invalid name's mark
        grid->SetRow(1);
        grid->SetCol(1);
        // Pending events are handled so the grab shows the grid as changed above; this page grabs
        // only the dialog, not the window.
        QApplication::processEvents();
        return dialog.grab().save(out) ? 0 : 1;
    } else {
        return fail(QStringLiteral("unknown page: ") + page);
    }
    // Lets the page switch and fill reach paint before the grab; a failed save gives exit code 1.
    QApplication::processEvents();
    return window.grab().save(out) ? 0 : 1;
}
