// The instrument pages' figures, measured once per run (run it several times for the
// spread):
//   instrument_pages_bench list     10,000 latest calibrations: each view filled, and a
//                                   delete with the refill after it
//   instrument_pages_bench upload   every setting and 256 station names written to the
//                                   detector simulator (unpaced) by the Set page's Update
#include "core/database.h"
#include "core/log_schema.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "link/simulator.h"
#include "ui/instrument/latest_cal_page.h"
#include "ui/main/window/frmMain.h"
#include "widgets/flex_grid.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace tq;

// Times two instrument pages, picking the mode from the first argument. kEntries is the number of
// calibration rows list adds. list builds a temporary log database, lays out LatestCalPage in a
// window, and times filling each of three views and then a delete with refill. upload starts the
// detector simulator and points the serial port variable at it before frmMain loads. It then waits
// for the connection, marks every setting changed with 256 station names, and times the Set page's
// Update. Results go to stdout, and setup failures return 1.
constexpr int kEntries = 10000;

// One transaction wraps all the inserts, so they commit once.
void addEntries(const QString &databasePath) {
    Database db(databasePath);
    Transaction transaction(db);
    const Date now = Date::now();
    // SeqNo runs 1..10000. The write date goes back n % 200 days and the calibration date n % 120
    // days. For example, n = 250 gives 50 and 10 days back.
    for (int n = 0; n < kEntries; ++n)
        db.execute(QStringLiteral("INSERT INTO cLatestHist (SeqNo, SerialNo, UserID, StationID, "
                                  "WriteDates, CalLimit, Gas1Name, Gas1Point, Gas1Enable, "
                                  "Gas1CalDate, Gas1Before, Gas1After, Gas1AutoCal) VALUES "
                                  "(?, ?, 'USER', 'ST', ?, 90, 'CO', 1, 1, ?, 48.5, 50, 50)"),
                   {n + 1, QStringLiteral("SN%1").arg(n), DateParam(now.addDays(-n % 200)),
                    DateParam(now.addDays(-(n % 120)))});
    transaction.commit();
}

int list(int argc, char **argv) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    // The message log and the database both live in the temporary folder, which is removed when
    // folder is destroyed.
    qputenv("TQ6200_MESSAGE_LOG", folder.filePath(QStringLiteral("boxes.log")).toUtf8());
    Globals().DatabasePath = folder.filePath(QStringLiteral("TQ6200.mdb"));
    Globals().LimitDays = 7;
    CreateLogDatabase(Globals().DatabasePath);
    addEntries(Globals().DatabasePath);

    QWidget window;
    auto *frame = new QGroupBox(&window);
    frame->resize(1000, 600);
    LatestCalPage page(frame, {[] { return true; }, {}});
    page.layOut(PixelsToTwipsX(1000), PixelsToTwipsY(600), LoadMessage(101));
    window.resize(1000, 600);
    window.show();
    // Shows and lays out the window before any timing starts.
    QApplication::processEvents();

    const std::pair<LatestCalView, const char *> views[] = {
        {LatestCalView::NeedCalibration, "Need Calibration"},
        {LatestCalView::CalibrationDate, "Calibration Date"},
        {LatestCalView::CalibrationRecord, "Calibration Record"}};
    QElapsedTimer clock;
    for (const auto &[view, name] : views) {
        // The checked option chooses which view ShowLatestCalList fills. Each timed span covers
        // the fill and the pending events it queued.
        page.optHistory[view]->setChecked(true);
        clock.start();
        page.ShowLatestCalList();
        QApplication::processEvents();
        // One grid row is left out of the count.
        std::printf("%-20s %5d rows  %6lld ms\n", name, page.vfgHistory->Rows() - 1,
                    clock.elapsed());
    }
    // The entry to delete is read before clock.start, so only the delete and the refill are timed.
    const LatestCalibration first = ReadLatestCalibrations(Globals().DatabasePath).first();
    clock.start();
    DeleteLatestCalibration(Globals().DatabasePath, first);
    page.ShowLatestCalList();
    QApplication::processEvents();
    std::printf("%-20s %5d rows  %6lld ms\n", "delete and refill", page.vfgHistory->Rows() - 1,
                clock.elapsed());
    return 0;
}

int upload(int argc, char **argv) {
    QApplication app(argc, argv);
    // Only when the variable is set does the simulator keep state and the received writes get
    // counted at the end.
    const bool count = qEnvironmentVariableIsSet("TQ_BENCH_COUNT"); // the writes, slower
    test::Simulator simulator({}, count ? test::Simulator::State::Kept
                                        : test::Simulator::State::NotKept);
    // An empty device name means the simulator gave no port.
    if (simulator.device().isEmpty())
        return 1;
    qputenv("TQ6200_SERIAL_PORT", simulator.device().toLocal8Bit());
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    qputenv("TQ6200_MESSAGE_LOG", folder.filePath(QStringLiteral("boxes.log")).toUtf8());
    frmMain window;
    if (window.Form_Load() != frmMain::LoadResult::Loaded)
        return 1;
    window.show();
    // Polls events in 20 ms slices for at most 30,000 ms.
    const QDeadlineTimer deadline(30000);
    while (!window.uclPV7130().Connected() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!window.uclPV7130().Connected())
        return 1;
    // Reads the instrument information before opening the Set page.
    window.downloadCommands().cmdDown_Click(DownCommand::InstrumentInformation);
    window.cmdInst_Click(MenuButton::Set);
    clsInstrument &instrument = window.LinkInstrument();
    // Marking all changes makes Update write every setting, not only the station names set below.
    instrument.SetChangeFlags(true);
    for (qint16 n = 0; n < clsInstrument::kStationCount; ++n)
        instrument.setStationList(n, QStringLiteral("STATION %1").arg(n));
    QElapsedTimer clock;
    clock.start();
    // Only the Update call is timed.
    window.setPage().cmdOption_Click(SetCommand::Update);
    const qint64 ms = clock.elapsed();
    // The boxes tell whether the upload completed (5311) or failed (30301).
    QFile boxes(folder.filePath(QStringLiteral("boxes.log")));
    // A missing log reads as empty and is reported as FAILED.
    const QByteArray told = boxes.open(QIODevice::ReadOnly) ? boxes.readAll() : QByteArray();
    std::printf("Update of every setting and 256 station names: %lld ms (%s)\n", ms,
                told.contains("5311\t") ? "complete" : "FAILED");
    // Counts the commands whose text contains ",W,".
    if (count)
        std::printf(
            "writes received: %lld\n",
            static_cast<long long>(simulator.commands().filter(QStringLiteral(",W,")).size()));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("list"))
        return list(argc, argv);
    if (mode == QLatin1String("upload"))
        return upload(argc, argv);
    std::fprintf(stderr, "usage: instrument_pages_bench list | upload\n");
    // Exit 2 marks a usage error, set apart from the 1 of a failed run.
    return 2;
}
