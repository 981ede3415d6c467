// The fast download against the detector simulator, on a detector whose event areas hold
// records in both halves: Download Logger Data and the automatic mode store what a Complete
// Download of every block stores, and the automatic mode clears the detector only after
// every block that holds data was read.
#include "download_fixture.h"

#include "core/program_state.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <string>

namespace tq {
namespace {

using test::DownloadWindowTest;

// Logs of every family, the event areas written in both halves.
QString BothHalvesImage() {
    return test::BuildImage(
        test::CombinedFixtures({"interval_basic", "alarm_basic", "events_basic", "both_halves"}));
}

// What a download left in the program folder.
struct Stored {
    std::map<std::string, std::string> rows;       // table: its row count
    std::map<std::string, std::string> trendFiles; // path in the data folder: MD5 of its bytes
};

enum class Download {
    CompleteDownload,   // "Completely Read" on: every block
    DownloadLoggerData, // after Instrument Information, the fast download
    AutomaticMode,      // "Automatic Data Removal" on, the fast download
};

class FastDownloadHalvesTest : public DownloadWindowTest {
protected:
    // Runs one download in a fresh program folder and returns what it stored; the commands
    // the detector received are left in `sent`.
    Stored download(Download run) {
        if (run == Download::AutomaticMode) {
            start({{}, BothHalvesImage(), true, true});
            EXPECT_TRUE(
                waitFor([this] { return screenHasText(5410) || screenHasText(5411); }, 60000));
            // Only a run that got everything ends this way, then says the detector is off.
            EXPECT_EQ(screenLines(), (std::vector<std::pair<QString, QColor>>{
                                         {LoadMessage(5410).trimmed(), kLogAutoEnd},
                                         {LoadMessage(5407).trimmed(), kLogGreen}}));
        } else {
            connect({{}, BothHalvesImage()});
            Globals().CompletelyRead = run == Download::CompleteDownload;
            if (run == Download::CompleteDownload) {
                press(DownCommand::CompleteDownload);
            } else {
                press(DownCommand::InstrumentInformation);
                press(DownCommand::DownloadLoggerData);
            }
            for (int complete : {5420, 5469, 5425, 5449, 5454, 5459})
                EXPECT_TRUE(screenHasText(complete)) << complete;
        }
        window.reset();
        sim->finish();
        sent = sim->commands();
        sim.reset();
        const Stored stored = storedNow();
        QFile::remove(Globals().DatabasePath);
        QDir(Globals().DataFolder).removeRecursively();
        QFile::remove(path(QStringLiteral("SerialLog.log")));
        return stored;
    }

    static Stored storedNow() {
        Stored stored;
        const QString database = Globals().DatabasePath;
        const QStringList tables =
            test::Sqlite(database, QStringLiteral("select name from sqlite_master where type = "
                                                  "'table' order by name"))
                .split(QLatin1Char('\n'));
        for (const QString &table : tables)
            stored.rows[table.toStdString()] =
                test::Sqlite(database, QStringLiteral("select count(*) from \"%1\"").arg(table))
                    .toStdString();
        const QDir folder(Globals().DataFolder);
        QDirIterator files(folder.path(), {QStringLiteral("*.Dat")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            stored.trendFiles[folder.relativeFilePath(file).toStdString()] =
                QCryptographicHash::hash(test::readFile(file), QCryptographicHash::Md5)
                    .toHex()
                    .toStdString();
        }
        return stored;
    }

    // The blocks of the image that hold data and were not asked for before the detector was
    // told to clear them (or at all, when it was not).
    QList<int> unreadBlocks() const {
        const QByteArray image = test::readFile(BothHalvesImage());
        qsizetype end = sent.indexOf(QStringLiteral("XC,W,"));
        if (end < 0)
            end = sent.size();
        QSet<int> asked;
        for (const QString &command : sent.first(end))
            if (command.startsWith(QLatin1String("EP,R,")))
                asked << command.mid(5).toInt(nullptr, 16);
        QList<int> unread;
        for (int block = 0; block < 1024; ++block)
            if (image.mid(block * 512, 512) != QByteArray(512, char(0xFF)) &&
                !asked.contains(block))
                unread << block;
        return unread;
    }

    qsizetype blocksAsked() const {
        return sent.filter(QRegularExpression(QStringLiteral("^EP,R,"))).size();
    }

    QStringList sent;
};

TEST_F(FastDownloadHalvesTest, FastDownloadStoresWhatACompleteDownloadStores) {
    const Stored complete = download(Download::CompleteDownload);
    EXPECT_EQ(blocksAsked(), 1024);
    // The records of both halves: 20 + 128 power events, 5 * 3 + 40 * 2 alarm events,
    // 1 + 60 * 2 trouble events, 128 bump tests and 12 calibrations.
    const std::map<std::string, std::string> bothHalves{{"Power_Event", "148"},
                                                        {"Alarm_Event", "95"},
                                                        {"Trouble_Event", "121"},
                                                        {"Bump", "128"},
                                                        {"cHistory", "12"}};
    for (const auto &[table, rows] : bothHalves)
        EXPECT_EQ(complete.rows.at(table), rows) << table;
    EXPECT_FALSE(complete.trendFiles.empty());

    for (Download run : {Download::DownloadLoggerData, Download::AutomaticMode}) {
        SCOPED_TRACE(run == Download::AutomaticMode ? "automatic mode" : "Download Logger Data");
        const Stored fast = download(run);
        EXPECT_LT(blocksAsked(), 1024);
        EXPECT_EQ(unreadBlocks(), QList<int>{});
        EXPECT_EQ(fast.rows, complete.rows);
        EXPECT_EQ(fast.trendFiles, complete.trendFiles);
        EXPECT_EQ(sent.contains(QStringLiteral("XC,W,")), run == Download::AutomaticMode);
    }
}

} // namespace
} // namespace tq
