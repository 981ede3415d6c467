// A database the judgement refused is opened by nothing in the window: the Data page's tree
// and list and the storing of a detector's last calibration each say in the opening's words
// that it cannot be used, and the file and the write-ahead log beside it keep every byte.
// Refused at the start, or copied in while the window runs.
#include "download_fixture.h"

#include "core/log_schema.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

namespace tq {
namespace {

using test::DownloadWindowTest;

struct RefusedCase {
    const char *name;
    // Done to a copy of a sound database (its logs, if any, kept), which then stands where the
    // window opens it, with whatever it left beside it.
    std::function<void(const QString &database)> damage;
    int reason; // the words after the file's name
    friend void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }
};

// Beside the one-frame log of another database, which counts the file's pages and falls on an
// index's page (the indexes come last), which no reader of the first and last rows reads.
void besideAnotherDatabasesLog(const QString &database) {
    test::WriteForeignLog(database, QFileInfo(database).size() / 4096 - 2);
}

const RefusedCase kRefused[] = {
    // SQLite reads the log whatever the header says: the file as every version writes it.
    {"RollbackJournalBesideAnotherDatabasesLog", besideAnotherDatabasesLog, 30017},
    {"WalModeBesideAnotherDatabasesLog",
     [](const QString &database) {
         test::Sqlite(database, QStringLiteral("PRAGMA journal_mode=WAL"));
         besideAnotherDatabasesLog(database);
     },
     30017},
    {"LogHeadMerged",
     [](const QString &database) {
         test::Sqlite(database, test::LogHeadMergedByCreateTableAs(QStringLiteral("OTHER")));
     },
     30078},
};

class RefusedDatabaseTest : public DownloadWindowTest,
                            public ::testing::WithParamInterface<RefusedCase> {
protected:
    QString database() const { return path(QStringLiteral("TQ6200.mdb")); }
    QMap<QString, QByteArray> databaseFiles() const { return test::DatabaseFiles(database()); }
    // The case's damage done to a copy of `sound`, put in place of the database; what the
    // files then hold.
    QMap<QString, QByteArray> putRefusedCopyOf(const QString &sound) {
        QTemporaryDir folder;
        const QString made = folder.filePath(QStringLiteral("TQ6200.mdb"));
        EXPECT_TRUE(QFile::copy(sound, made));
        GetParam().damage(made);
        for (const QString &suffix : {QString(), QStringLiteral("-wal")})
            if (QFileInfo::exists(made + suffix))
                test::writeFile(database() + suffix, test::readFile(made + suffix));
        return databaseFiles();
    }
    QString words() const {
        return LoadMessage(30040,
                           {QDir::toNativeSeparators(database()), LoadMessage(GetParam().reason)});
    }
    // A box of the Data page saying `failed` for the refused file, the only box since `boxes`.
    void expectBox(qsizetype boxes, int failed) {
        ASSERT_EQ(dialogs.ids().mid(boxes), QList<int>{failed});
        EXPECT_EQ(dialogs.shown.last().text, LoadMessage(failed, {words()}));
    }
    void buildTree(qsizetype boxes) {
        window->dataPage().setLogTreeStale(true);
        EXPECT_FALSE(window->dataPage().BuildLogTree());
        expectBox(boxes, 30001);
    }
    void storeLastCalibration() {
        press(DownCommand::InstrumentInformation);
        EXPECT_TRUE(waitFor([this] { return screenHas(5415, kLogGreen); }));
        EXPECT_TRUE(screenText().contains(words())) << screenText().toStdString();
    }
    QString screenText() const {
        QStringList lines;
        for (const auto &[text, color] : screenLines())
            lines << text;
        return lines.join(QStringLiteral("\r\n"));
    }
};

TEST_P(RefusedDatabaseTest, RefusedAtTheStartIsOpenedByNoWayIn) {
    QTemporaryDir folder;
    const QString sound = folder.filePath(QStringLiteral("sound.mdb"));
    CreateLogDatabase(sound);
    const QMap<QString, QByteArray> before = putRefusedCopyOf(sound);
    connect();
    ASSERT_EQ(dialogs.ids(), QList<int>{30040});
    EXPECT_EQ(dialogs.shown.value(0).text, words());

    buildTree(dialogs.ids().size());
    EXPECT_EQ(databaseFiles(), before) << "after the tree";
    storeLastCalibration();
    EXPECT_EQ(databaseFiles(), before) << "after the last calibration";
    // Asked again, the verdict on the file as it lies is the same.
    buildTree(dialogs.ids().size());
    EXPECT_EQ(databaseFiles(), before) << "after the tree again";
}

TEST_P(RefusedDatabaseTest, CopiedInWhileTheWindowRunsIsOpenedByNoWayIn) {
    connect();
    ASSERT_TRUE(dialogs.ids().isEmpty());
    storeDataViewLogs();
    ASSERT_TRUE(window->dataPage().BuildLogTree());
    QTemporaryDir folder;
    const QString sound = folder.filePath(QStringLiteral("sound.mdb"));
    ASSERT_TRUE(QFile::copy(database(), sound));
    const QMap<QString, QByteArray> before = putRefusedCopyOf(sound);

    // The tree still shows the sound file's folders: a click on one lists nothing of the pair.
    clickTypeFolder(LogType::IntervalTrend);
    expectBox(0, 30002);
    EXPECT_EQ(databaseFiles(), before) << "after the list";
    storeLastCalibration();
    EXPECT_EQ(databaseFiles(), before) << "after the last calibration";
    buildTree(dialogs.ids().size());
    EXPECT_EQ(databaseFiles(), before) << "after the tree";
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedDatabaseTest, ::testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq
