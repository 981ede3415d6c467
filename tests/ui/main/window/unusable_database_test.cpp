// Reading a detector stores its last calibration in the database. When that fails, the Download
// page says why in red in words (on a database that the opening found unusable, in the
// opening's words), keeps what SQLite said for the serial log alone, and the file keeps what it
// held.
#include "download_fixture.h"

#include "core/log_schema.h"

#include <QTemporaryDir>

#include <functional>
#include <ostream>

namespace tq {
namespace {

using test::DownloadWindowTest;

struct UnusableCase {
    const char *name;
    std::function<void(const QString &database)> damage; // done to a new database
    const char *detail; // a part of what SQLite said, which only the serial log shows
    int reason = 30017; // the words after the file's name
    friend void PrintTo(const UnusableCase &c, std::ostream *os) { *os << c.name; }
};

class LastCalibrationTest : public DownloadWindowTest {
protected:
    QString database() const { return path(QStringLiteral("TQ6200.mdb")); }
    // A new database with `change` done to it, written where the window opens it.
    QByteArray makeDatabase(const std::function<void(const QString &)> &change) const {
        QTemporaryDir folder;
        const QString made = folder.filePath(QStringLiteral("TQ6200.mdb"));
        CreateLogDatabase(made);
        change(made);
        const QByteArray bytes = test::readFile(made);
        test::writeFile(database(), bytes);
        return bytes;
    }
    QStringList redLines() const {
        QStringList lines;
        for (const auto &[text, color] : screenLines())
            if (color == kLogRed)
                lines << text;
        return lines;
    }
};

// A database that refuses the record: nothing is stored, and the reason is said in words.
TEST_F(LastCalibrationTest, ARefusedRecordIsSaidInWordsAndNothingIsStored) {
    makeDatabase([](const QString &made) {
        // An index whose expression overflows refuses every row; a trigger would have the
        // file refused at the start, as another program's.
        test::Sqlite(made, QStringLiteral("Create Index refuse On cLatestHist("
                                          "Abs(-9223372036854775807 - 1) + SeqNo)"));
    });
    connect();
    EXPECT_TRUE(dialogs.ids().isEmpty());

    press(DownCommand::InstrumentInformation);
    EXPECT_TRUE(screenHas(5415, kLogGreen));
    const QString words = LoadMessage(30045, {LoadMessage(30046)});
    EXPECT_EQ(redLines(), QStringList{words});
    const QString log = serialLog();
    EXPECT_TRUE(log.contains(words)) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("integer overflow"))) << log.toStdString();
    EXPECT_EQ(test::Sqlite(database(), QStringLiteral("Select Count(*) From cLatestHist")),
              QStringLiteral("0"));
}

class UnusableDatabaseTest : public LastCalibrationTest,
                             public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableDatabaseTest, InstrumentInformationSaysSoInWordsAndStoresNothing) {
    const QByteArray before = makeDatabase(GetParam().damage);
    connect();
    const QString words =
        LoadMessage(30040, {QDir::toNativeSeparators(database()), LoadMessage(GetParam().reason)});
    EXPECT_EQ(dialogs.ids(), QList<int>{30040});
    EXPECT_EQ(dialogs.shown.value(0).text, words);

    press(DownCommand::InstrumentInformation);
    // The settings were read; only the last calibration could not be stored.
    EXPECT_TRUE(screenHas(5415, kLogGreen));
    EXPECT_EQ(redLines(), words.split(QStringLiteral("\r\n")));
    const QString log = serialLog();
    EXPECT_TRUE(log.contains(words)) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String(GetParam().detail))) << log.toStdString();
    EXPECT_EQ(test::readFile(database()), before);
    EXPECT_FALSE(QFileInfo::exists(database() + QStringLiteral("-journal")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableDatabaseTest,
    ::testing::Values(UnusableCase{"CutToHalf",
                                   [](const QString &database) {
                                       const QByteArray bytes = test::readFile(database);
                                       test::writeFile(database, bytes.left(bytes.size() / 2));
                                   },
                                   "malformed"},
                      UnusableCase{"WithoutLogHead",
                                   [](const QString &database) {
                                       test::Sqlite(database,
                                                    QStringLiteral("Drop Table Log_head"));
                                   },
                                   "no table Log_head"},
                      // A second program folder merged in by another program.
                      UnusableCase{"LogHeadMerged",
                                   [](const QString &database) {
                                       test::Sqlite(database, test::LogHeadMergedByCreateTableAs(
                                                                  QStringLiteral("OTHER")));
                                   },
                                   "SeqNo as its INTEGER PRIMARY KEY", 30078}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq
