// A flash block that the detector answers after its time-out, in the automatic mode with
// Automatic Data Removal and in the manual Complete Download: the late bytes are never read as
// another block, so what is stored is what the image holds, and only then is the detector
// cleared.
#include "download_fixture.h"

#include "core/program_state.h"

#include <QElapsedTimer>

#include <iostream>

namespace tq {
namespace {

using test::DownloadWindowTest;
using test::readFile;
using test::Sqlite;

const std::string kEveryType = "1|2\n2|3\n3|1\n5|2\n6|1\n7|1\n9|1\n11|2\n12|1";

// What the stored logs hold as the image gives them: each log's kind, number and count, and
// the dates and values of every row under it; nothing of the detector's identity or of the
// store itself (a log's dates may be when it was stored).
QString StoredContent(const QString &database) {
    const QString byLog =
        QStringLiteral(" d Join Log_Head h On h.SeqNo = d.RelNo Order By 1, 2, 3");
    return Sqlite(
        database,
        QStringLiteral("Select Types, LogNo, Dcount From Log_Head Order By 1, 2, 3;") +
            QStringLiteral("Select h.Types, h.LogNo, d.Dates, d.LogCnt, d.Power_Type From "
                           "Power_Event") +
            byLog + QStringLiteral(";") +
            QStringLiteral("Select h.Types, h.LogNo, d.Dates, d.GasNo, d.Alarm_Type From "
                           "Alarm_Event") +
            byLog + QStringLiteral(";") +
            QStringLiteral("Select h.Types, h.LogNo, d.Dates, d.GasNo, d.Alarm_Type From "
                           "Trouble_Event") +
            byLog + QStringLiteral(";") +
            QStringLiteral("Select h.Types, h.LogNo, d.Datetimes, d.Gas1Value From Alarm_Data") +
            byLog + QStringLiteral(";") +
            QStringLiteral("Select h.Types, h.LogNo, d.Dates, d.Gas1val, d.Gas1sts From SnapShot") +
            byLog + QStringLiteral(";") +
            QStringLiteral("Select h.Types, h.LogNo, d.Dates, d.Gas1Before, d.Gas1After From "
                           "cHistory") +
            byLog + QStringLiteral(";"));
}

class LateBlockTest : public DownloadWindowTest {
protected:
    // The database as the opening made it, before anything was stored: the reference import
    // starts from a copy of it.
    void keepEmptyDatabase() {
        m_reference = path(QStringLiteral("reference"));
        ASSERT_TRUE(QDir().mkpath(m_reference + QStringLiteral("/Data")));
        ASSERT_TRUE(QFile::copy(Globals().DatabasePath, referenceDatabase()));
    }
    QString referenceDatabase() const { return m_reference + QStringLiteral("/reference.mdb"); }

    // The database holds what an import of the detector's image stores, and every block of
    // the dump file is the image's own or was not read.
    void expectStoredAsTheImageGives() {
        const QByteArray image = readFile(test::FullImage());
        const QByteArray dump = readFile(window->downloadCommands().DumpFile());
        ASSERT_EQ(dump.size(), image.size());
        const QByteArray erased(512, char(0xFF));
        for (qsizetype block = 0; block < dump.size() / 512; ++block) {
            const QByteArray got = dump.mid(block * 512, 512);
            EXPECT_TRUE(got == image.mid(block * 512, 512) || got == erased)
                << "block " << block << " is not the detector's";
        }
        const ImportRun reference =
            RunImports(test::FullImage(), std::make_shared<clsInstrument>(),
                       StoreContext{.AppFolder = m_reference,
                                    .DataFolder = m_reference + QStringLiteral("/Data"),
                                    .DatabasePath = referenceDatabase()});
        ASSERT_TRUE(reference.EveryImportSucceeded());
        EXPECT_EQ(StoredContent(Globals().DatabasePath).toStdString(),
                  StoredContent(referenceDatabase()).toStdString());
        EXPECT_EQ(storedTypes(), kEveryType);
    }

    // The late block was answered after its time-out, and its bytes were dropped.
    void expectLateBytesDropped() {
        EXPECT_TRUE(serialLog().contains(QStringLiteral("= timeout =")));
        EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< Bytes dropped before the line was in order: 512 >>>")));
    }

    QString m_reference;
};

// Half a second and more past the two-second time-out: the download starts again while the
// block is still on its way.
const QStringList kLatePowerEventNeighbour{QStringLiteral("--late"),
                                           QStringLiteral("EP,R,0081=3500")};

TEST_F(LateBlockTest, TheAutomaticModeStoresAndClearsOnlyTheImage) {
    Setup setup;
    setup.simulatorOptions = kLatePowerEventNeighbour;
    setup.autoLoad = true;
    setup.autoRemove = true;
    start(setup);
    ASSERT_NO_FATAL_FAILURE(keepEmptyDatabase());
    ASSERT_TRUE(waitFor([this] { return screenHasText(5410) || screenHasText(5411); }, 90000));
    EXPECT_TRUE(screenHas(5410, kLogAutoEnd));
    expectLateBytesDropped();
    EXPECT_TRUE(sim->commands().contains(QStringLiteral("XC,W,")));
    ASSERT_NO_FATAL_FAILURE(expectStoredAsTheImageGives());
}

TEST_F(LateBlockTest, TheCompleteDownloadStoresOnlyTheImage) {
    Setup setup;
    // The snapshots' first block, the block after a probe.
    setup.simulatorOptions = {QStringLiteral("--late"), QStringLiteral("EP,R,0180=3500")};
    start(setup);
    ASSERT_NO_FATAL_FAILURE(keepEmptyDatabase());
    ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
    settle();
    QElapsedTimer took;
    took.start();
    press(DownCommand::CompleteDownload);
    std::cout << "complete download with a late block: " << took.elapsed() << " ms" << std::endl;
    EXPECT_TRUE(window->downloadCommands().LastDownloadImportedAll());
    for (int complete : {5415, 5420, 5469, 5425, 5449, 5454, 5459})
        EXPECT_TRUE(screenHas(complete, kLogGreen)) << complete;
    expectLateBytesDropped();
    ASSERT_NO_FATAL_FAILURE(expectStoredAsTheImageGives());
    EXPECT_EQ(downloadCommands(), test::kAllCommands);
}

} // namespace
} // namespace tq
