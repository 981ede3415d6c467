// tq6200-import meeting faults of its disk during a full-capacity import, out of process:
// - a disk that fills up part-way, by a preloaded library that fails every write from a
//   chosen one on with ENOSPC (the database's and the trend files' alike), and on a small
//   tmpfs where the test may mount one. Whatever the moment, what the tool prints is what
//   the database holds: a family printed complete is stored whole, one printed failed
//   stored nothing, no trend file is left without its log, and a second run with room
//   stores exactly what a clean import stores;
// - a kill while the trend files are put in place, before their rows are committed: the
//   next opening removes the files no log names, and the next import stores the logs under
//   their own names, as a clean import does.
#include "download_test_support.h"
#include "fixture_images.h"

#include "core/log_schema.h"
#include "core/messages.h"
#include "logs/trend/trend_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tq {
namespace {

// The rows each family stores: its head types and its detail tables.
struct FamilyRows {
    const char *family;
    const char *types;
    QStringList details;
};

const std::vector<FamilyRows> kFamilies{
    {"interval trend", "1, 9", {"Interval_Event"}},
    {"snapshots", "11", {"SnapShot"}},
    {"alarm trend", "2", {}},
    {"alarm events", "5", {"Alarm_Event"}},
    {"trouble events", "6", {"Trouble_Event"}},
    {"calibration histories", "3, 10, 12", {"cHistory", "Bump", "SensorChange"}},
    {"power events", "7", {"Power_Event"}},
};

// What a family holds in the database of folder: its heads by name and its detail rows.
QString familyContent(const QString &folder, const FamilyRows &rows) {
    QString sql = QStringLiteral("Select Count(*), Group_Concat(Names) From (Select Names From "
                                 "Log_Head Where Types In (%1) Order By Names);")
                      .arg(QLatin1String(rows.types));
    for (const QString &table : rows.details)
        sql += QStringLiteral("Select Count(*) From %1;").arg(table);
    return test::Sqlite(QDir(folder).filePath(QStringLiteral("TQ6200.mdb")), sql);
}

// The trend files of the data folder, and the trend files the stored logs name.
QSet<QString> trendFilesOn(const QString &folder) {
    QSet<QString> files;
    QDirIterator it(QDir(folder).filePath(QStringLiteral("Data")), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir::cleanPath(it.next());
    return files;
}

QSet<QString> trendFilesNamed(const QString &folder) {
    const QString rows = test::Sqlite(
        QDir(folder).filePath(QStringLiteral("TQ6200.mdb")),
        QStringLiteral("Select FolderID || '|' || Names From Log_Head Where Types In (1, 2, 9)"));
    QSet<QString> files;
    for (const QString &row : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = row.split(QLatin1Char('|'));
        files << QDir::cleanPath(
            TrendFilePath(QDir(folder).filePath(QStringLiteral("Data")), parts[0], parts[1]));
    }
    return files;
}

// The count of logs stored that a family's outcome tells in the words of `message` (30092
// failed, 30093 stopped: "N of M logs stored") in the language of `locale`; none when the
// outcome is in other words.
std::optional<qint64> StoredAsTold(const QString &outcome, int message, const char *locale) {
    const QChar stored(1), logs(2);
    QString pattern;
    for (const QChar c : test::MessageIn(locale, message, {QString(stored), QString(logs)}))
        pattern += c == stored ? QStringLiteral("(\\d+)")
                   : c == logs ? QStringLiteral("\\d+")
                               : QRegularExpression::escape(QString(c));
    const QRegularExpressionMatch match =
        QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(outcome);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

// What the tool's line tells of `family`; empty for a line of another family.
QString OutcomeOf(const QString &line, const char *family) {
    const QString start = QLatin1String(family) + QStringLiteral(": ");
    return line.startsWith(start) ? line.mid(start.size()) : QString();
}

// Whether the tool's line tells of `family` that it failed and stored nothing, in the language
// of `locale`: storing stopped in it (none of the logs it found stored) or before it.
bool FailedHavingStoredNothing(const QString &line, const char *family,
                               const char *locale = nullptr) {
    const QString outcome = OutcomeOf(line, family);
    return outcome == test::MessageIn(locale, 30094) || StoredAsTold(outcome, 30092, locale) == 0;
}

// A family's outcome given as the tool tells it in English, as it tells it in `locale`: the
// words of a failed or stopped family are the user's language's.
QString OutcomeIn(const char *locale, const QString &english) {
    static const QRegularExpression counted(
        QStringLiteral("^(failed|stopped), (\\d+) of (\\d+) logs stored$"));
    if (english == QLatin1String("failed, nothing stored"))
        return test::MessageIn(locale, 30094);
    const QRegularExpressionMatch match = counted.match(english);
    if (!match.hasMatch())
        return english;
    return test::MessageIn(locale, match.captured(1) == QLatin1String("failed") ? 30092 : 30093,
                           {match.captured(2), match.captured(3)});
}

// The tool's environment that gives it the language of `locale`.
QProcessEnvironment InLanguage(QProcessEnvironment env, const char *locale) {
    env.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
    return env;
}

constexpr const char *kLocales[] = {"en_US.UTF-8", "ja_JP.UTF-8"};

// The words that the tool's line for a stop gives as why storing stopped (30025's ~1); empty
// when it printed no such line.
QString StopWords(const QString &errors, const char *locale) {
    const QString marker = QStringLiteral("\x01");
    const QStringList around =
        test::MessageIn(locale, 30025, {marker}).replace("\r\n", " ").split(marker);
    const QString start = QStringLiteral("tq6200-import: ") + around[0];
    for (const QString &line : errors.split(QLatin1Char('\n')))
        if (line.startsWith(start) && line.endsWith(around[1]))
            return line.mid(start.size(), line.size() - start.size() - around[1].size());
    return {};
}

// What words for a full disk name as what had no room: the file or folder of a message that
// names one (a trend file, a month folder, the list of trend files being placed) with the full
// disk as its cause; "database" for the database's full disk; empty for other words.
QString NamedAsFull(const QString &words, const char *locale) {
    if (words == test::MessageIn(locale, 30091))
        return QStringLiteral("database");
    const QString marker = QStringLiteral("\x01");
    for (const int message : {30073, 30391, 30020}) {
        const QStringList around =
            test::MessageIn(locale, message, {marker, test::MessageIn(locale, 30015)})
                .split(marker);
        if (words.startsWith(around[0]) && words.endsWith(around[1]) &&
            words.size() > around[0].size() + around[1].size())
            return words.mid(around[0].size(), words.size() - around[0].size() - around[1].size());
    }
    return {};
}

// How the words for a stop are judged.
using StopJudge = std::function<bool(const QString &words)>;

StopJudge Are(const QString &expected) {
    return [expected](const QString &words) { return words == expected; };
}

// Words that tell a full disk and name what had no room: the database, or a file or folder
// below `folder`.
StopJudge AFullDiskBelow(const QString &folder, const char *locale) {
    return [folder, locale](const QString &words) {
        const QString named = NamedAsFull(words, locale);
        return named == QLatin1String("database") ||
               named.startsWith(QDir::toNativeSeparators(folder + QLatin1Char('/')));
    };
}

class DiskFaultTest : public test::TempFolderTest {
protected:
    static void SetUpTestSuite() {
        s_image = new QString(test::BuildImage(QStringLiteral("full_capacity")));
        s_erased = new QString(test::BuildImage(QStringLiteral("erased")));
        s_reference = new QTemporaryDir;
        s_empty = new QTemporaryDir;
        CreateLogDatabase(QDir(s_empty->path()).filePath(QStringLiteral("TQ6200.mdb")));
        // The writes of the opening alone (the lock file), then those of a whole import.
        const QString folder = s_reference->path();
        s_openingWrites = countWrites(folder, *s_erased);
        s_writes = countWrites(folder, *s_image);
    }
    static void TearDownTestSuite() {
        delete s_image;
        delete s_erased;
        delete s_reference;
        delete s_empty;
    }

    // Prepares folder as a program folder whose database exists, as the window's start-up
    // leaves it, with `image` as its flash image.
    static void prepare(const QString &folder, const QString &image) {
        const QDir program(folder);
        QFile::remove(program.filePath(QStringLiteral("TQ6200.DAT")));
        QFile::copy(image, program.filePath(QStringLiteral("TQ6200.DAT")));
        CreateLogDatabase(program.filePath(QStringLiteral("TQ6200.mdb")));
    }

    // The writes below folder of an import of image there.
    static long countWrites(const QString &folder, const QString &image) {
        prepare(folder, image);
        const QString count = QDir(folder).filePath(QStringLiteral("writes"));
        QProcessEnvironment env = test::DiskFaults(folder);
        env.insert(QStringLiteral("TQ_FULL_DISK_COUNT"), count);
        const test::ToolRun run = test::RunImportTool(folder, {}, env);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const long writes = test::readFile(count).trimmed().toLong();
        QFile::remove(count);
        return writes;
    }

    // A fresh program folder with the image.
    QString programFolder(const QString &name) const {
        QDir(dir.path()).mkpath(name);
        const QString folder = path(name);
        prepare(folder, *s_image);
        return folder;
    }

    // The run's printed outcome equals what its folder holds, family by family; nothing is
    // left half-made; a retry with room stores exactly what the clean import stored.
    // `told`: judges the words that say why storing stopped; by default, that they name what
    // had no room on a full disk, below the folder (its canonical path).
    // `locale`: the tool's language, when it is not the test's.
    void expectStoredAsPrinted(const QString &folder, const test::ToolRun &run,
                               const QString &moment, const std::function<void()> &makeRoom,
                               StopJudge told = {}, const char *locale = nullptr) {
        SCOPED_TRACE(moment.toStdString());
        ASSERT_EQ(run.lines.size(), int(kFamilies.size())) << run.errors.toStdString();
        bool everyComplete = true;
        for (std::size_t i = 0; i < kFamilies.size(); ++i) {
            const FamilyRows &family = kFamilies[i];
            const QString line = run.lines[int(i)];
            const bool complete =
                line == QLatin1String(family.family) + QStringLiteral(": complete");
            everyComplete = everyComplete && complete;
            if (!complete) {
                EXPECT_TRUE(FailedHavingStoredNothing(line, family.family, locale))
                    << line.toStdString();
            }
            const QString expected = complete ? familyContent(s_reference->path(), family)
                                              : familyContent(s_empty->path(), family);
            EXPECT_EQ(familyContent(folder, family), expected) << family.family;
        }
        if (everyComplete) {
            EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        } else {
            EXPECT_EQ(run.exitCode, 1);
            if (!told)
                told = AFullDiskBelow(QDir(folder).canonicalPath(), locale);
            EXPECT_TRUE(told(StopWords(run.errors, locale))) << run.errors.toStdString();
            // What the database said, never the statement it said it of.
            EXPECT_FALSE(run.errors.contains(QStringLiteral("Insert Into"), Qt::CaseInsensitive))
                << run.errors.toStdString();
        }
        EXPECT_EQ(trendFilesOn(folder), trendFilesNamed(folder));
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("TQ6200.DEL"))));

        makeRoom();
        const test::ToolRun retry = test::RunImportTool(folder);
        EXPECT_EQ(retry.exitCode, 0) << retry.errors.toStdString();
        EXPECT_EQ(test::StoredIn(folder), test::StoredIn(s_reference->path()));
        EXPECT_EQ(test::Sqlite(QDir(folder).filePath(QStringLiteral("TQ6200.mdb")),
                               QStringLiteral("PRAGMA integrity_check")),
                  "ok");
    }

    // Kills an import of the image into `folder` after `renames` renames; then an opening
    // alone (an erased image imports nothing) leaves no orphan and no journal, and the next
    // import stores what `expected` holds.
    void killWhilePlacingThenSettle(const QString &folder, long renames, const QString &expected) {
        QProcessEnvironment env = test::DiskFaults(folder);
        env.insert(QStringLiteral("TQ_KILL_AFTER_RENAMES"), QString::number(renames));
        ASSERT_EQ(test::RunImportTool(folder, {}, env).exitCode, -1) << "not killed";

        QFile::copy(*s_erased, QDir(folder).filePath(QStringLiteral("erased.bin")));
        const test::ToolRun opened = test::RunImportTool(folder, {QStringLiteral("erased.bin")});
        EXPECT_EQ(opened.exitCode, 0) << opened.errors.toStdString();
        EXPECT_EQ(trendFilesOn(folder), trendFilesNamed(folder));
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("TQ6200.DEL"))));

        const test::ToolRun again = test::RunImportTool(folder);
        EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
        EXPECT_EQ(test::StoredIn(folder), test::StoredIn(expected));
    }

    static QString *s_image;
    static QString *s_erased;
    static QTemporaryDir *s_reference; // a clean import
    static QTemporaryDir *s_empty;     // a database that holds nothing
    static long s_openingWrites;
    static long s_writes;
};

QString *DiskFaultTest::s_image = nullptr;
QString *DiskFaultTest::s_erased = nullptr;
QTemporaryDir *DiskFaultTest::s_reference = nullptr;
QTemporaryDir *DiskFaultTest::s_empty = nullptr;
long DiskFaultTest::s_openingWrites = 0;
long DiskFaultTest::s_writes = 0;

// From the first write of the import's database to the last write of its final checkpoint.
TEST_F(DiskFaultTest, AFullDiskAtEveryMomentThePrintedOutcomeIsWhatWasStored) {
    ASSERT_GT(s_writes - s_openingWrites, 100);
    for (const double share : {0.0, 0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.9, 0.97, 0.999}) {
        // The disk fills after the opening (the lock file) and a share of the import.
        const long after = s_openingWrites + long(share * double(s_writes - s_openingWrites));
        const QString folder = programFolder(QStringLiteral("at%1").arg(after));
        const test::ToolRun run = test::RunImportTool(folder, {}, test::DiskFaults(folder, after));
        expectStoredAsPrinted(
            folder, run, QStringLiteral("after %1 of %2 writes").arg(after).arg(s_writes), [] {});
    }
}

// A real small file system, where the test may mount one: its size cuts the import at
// several points, and the retry runs after the file system was made larger.
TEST_F(DiskFaultTest, OnASmallFileSystemThePrintedOutcomeIsWhatWasStored) {
    const qint64 imageBytes = QFileInfo(*s_image).size();
    // The program folder after a clean import: the image, the database, the trend files.
    const qint64 footprint = [] {
        qint64 bytes = 0;
        QDirIterator it(s_reference->path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            bytes += QFileInfo(it.next()).size();
        return bytes;
    }();
    for (const double share : {0.2, 0.6, 0.75, 0.9, 1.0}) {
        const QString mountPoint = path(QStringLiteral("fs%1").arg(int(share * 100)));
        QDir().mkpath(mountPoint);
        const qint64 kilobytes =
            (imageBytes + qint64(share * double(footprint - imageBytes))) / 1024;
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"),
                     mountPoint});
        if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
            GTEST_SKIP() << "no tmpfs may be mounted here";
        const auto unmount = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint});
        });
        prepare(mountPoint, *s_image);
        const test::ToolRun run = test::RunImportTool(mountPoint);
        expectStoredAsPrinted(mountPoint, run, QStringLiteral("%1 KB").arg(kilobytes), [&] {
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-o"),
                               QStringLiteral("remount,size=%1k").arg(2 * footprint / 1024),
                               mountPoint});
        });
    }
}

// Mounts a tmpfs of `kilobytes` at mountPoint; false where the test may mount none.
bool MountSmallFileSystem(const QString &mountPoint, qint64 kilobytes) {
    QDir().mkpath(mountPoint);
    return QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"),
                              mountPoint}) == 0;
}

// With Data on a disk of its own (a link to another file system), a full disk is told in words
// that say which: a full Data disk names the trend file or month folder that had no room below
// Data, never the database, which had room; a full disk of the database is the database's. In
// the user's language. The printed outcome is what is stored, and the retry with room stores
// what a clean import does.
TEST_F(DiskFaultTest, AFullDiskIsNamedWhenDataIsOnADiskOfItsOwn) {
    enum class Full { DataByTheLibrary, DataFileSystem, DatabaseFileSystem };
    struct Case {
        const char *name;
        Full full;
        long dataWrites = 0; // of the library's Data: its writes before the disk fills
    };
    const Case cases[] = {
        {"Data, at its first write", Full::DataByTheLibrary, 0},
        {"Data, among the interval trends", Full::DataByTheLibrary, 130},
        {"Data, at the last alarm trend", Full::DataByTheLibrary, 264},
        // Last: where no tmpfs may be mounted, the rest of the test is skipped.
        {"Data on a small file system", Full::DataFileSystem},
        {"the database on a small file system", Full::DatabaseFileSystem},
    };
    for (const Case &c : cases) {
        for (const char *locale : kLocales) {
            SCOPED_TRACE(std::string(c.name) + " " + locale);
            const QString name =
                QStringLiteral("own-%1-%2").arg(&c - cases).arg(QLatin1String(locale).left(2));
            const QString mountPoint = path(name + QStringLiteral("-disk"));
            QString folder;
            QProcessEnvironment env = InLanguage(QProcessEnvironment(), locale);
            std::function<void()> makeRoom = [] {};
            switch (c.full) {
            case Full::DataByTheLibrary:
                folder = programFolder(name);
                QDir(folder).mkpath(QStringLiteral("Data"));
                env = InLanguage(test::DiskFaults(folder + QStringLiteral("/Data"), c.dataWrites),
                                 locale);
                break;
            case Full::DataFileSystem:
            case Full::DatabaseFileSystem: {
                const bool dataFull = c.full == Full::DataFileSystem;
                // A part of what the small disk is to hold.
                if (!MountSmallFileSystem(mountPoint, dataFull ? 1024 : 1536))
                    GTEST_SKIP() << "no tmpfs may be mounted here";
                makeRoom = [mountPoint] {
                    QProcess::execute(
                        QStringLiteral("mount"),
                        {QStringLiteral("-o"), QStringLiteral("remount,size=20m"), mountPoint});
                };
                if (dataFull) {
                    folder = programFolder(name);
                } else {
                    folder = mountPoint;
                    prepare(folder, *s_image);
                }
                const QString data = dataFull ? mountPoint : path(name + QStringLiteral("-data"));
                QDir().mkpath(data);
                ASSERT_TRUE(QFile::link(data, QDir(folder).filePath(QStringLiteral("Data"))));
                break;
            }
            }
            const auto unmount = qScopeGuard([&] {
                if (c.full != Full::DataByTheLibrary)
                    QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint});
            });
            const QString canonical = QDir(folder).canonicalPath();
            const QString dataBelow =
                QDir::toNativeSeparators(canonical + QStringLiteral("/Data/"));
            const test::ToolRun run = test::RunImportTool(folder, {}, env);
            EXPECT_EQ(run.exitCode, 1);
            const QString named = NamedAsFull(StopWords(run.errors, locale), locale);
            if (c.full == Full::DatabaseFileSystem) {
                EXPECT_TRUE(named == QLatin1String("database") ||
                            named == QDir::toNativeSeparators(canonical + "/TQ6200.DEL"))
                    << run.errors.toStdString();
            } else {
                EXPECT_TRUE(named.startsWith(dataBelow)) << run.errors.toStdString();
            }
            if (c.full == Full::DataByTheLibrary) {
                // The trend file whose write found the disk full: one of the clean import's,
                // and not on disk, since its family stored nothing.
                const QString file = QDir::cleanPath(QDir::fromNativeSeparators(named));
                QSet<QString> reference;
                for (const QString &stored : trendFilesNamed(s_reference->path()))
                    reference << canonical + stored.mid(s_reference->path().size());
                EXPECT_TRUE(reference.contains(file)) << file.toStdString();
                EXPECT_FALSE(QFile::exists(file));
            }
            expectStoredAsPrinted(
                folder, run, QLatin1String(c.name), makeRoom,
                [&](const QString &words) {
                    return NamedAsFull(words, locale) == named && !named.isEmpty();
                },
                locale);
        }
    }
}

// What the disk cannot make for want of an inode (a small tmpfs without one left) stops the
// storing in the disk's words, as a trend file it cannot write does: a month folder for an
// alarm trend (never told as an area of the image that could not be read), the rollback
// journal of the first write of events (which SQLite reports as a file it cannot open).
// Nothing of the family is stored.
TEST_F(DiskFaultTest, WhatTheDiskHasNoInodeForStopsStoringInItsWords) {
    const QString mountPoint = path(QStringLiteral("inodes"));
    QDir().mkpath(mountPoint);
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=20m,nr_inodes=64"), QStringLiteral("tmpfs"),
                           mountPoint}) != 0)
        GTEST_SKIP() << "no tmpfs may be mounted here";
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint});
    });
    test::CopyFixtureImage(QStringLiteral("interval_basic"),
                           QDir(mountPoint).filePath(QStringLiteral("TQ6200.DAT")));
    ASSERT_EQ(test::RunImportTool(mountPoint).exitCode, 0);
    // Every inode is taken but the lock file's.
    const QString fill = QDir(mountPoint).filePath(QStringLiteral("fill%1"));
    int files = 0;
    while (QFile(fill.arg(files)).open(QIODevice::WriteOnly))
        ++files;
    ASSERT_GT(files, 0);
    ASSERT_TRUE(QFile::remove(fill.arg(0)));

    struct Case {
        const char *fixture;
        const char *family;
        const char *types;
    };
    for (const Case &c : {Case{"alarm_basic", "alarm trend", "2"},
                          Case{"events_basic", "alarm events", "5, 6, 7"}}) {
        SCOPED_TRACE(c.fixture);
        const QString image = path(QStringLiteral("%1.bin").arg(QLatin1String(c.fixture)));
        test::CopyFixtureImage(QLatin1String(c.fixture), image);
        const test::ToolRun run = test::RunImportTool(mountPoint, {image});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(), [&](const QString &line) {
            return FailedHavingStoredNothing(line, c.family);
        })) << run.out.toStdString();
        EXPECT_TRUE(AFullDiskBelow(QDir(mountPoint).canonicalPath(),
                                   nullptr)(StopWords(run.errors, nullptr)))
            << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains(QStringLiteral("could not be read through")))
            << run.errors.toStdString();
        EXPECT_EQ(test::Sqlite(QDir(mountPoint).filePath(QStringLiteral("TQ6200.mdb")),
                               QStringLiteral("Select Count(*) From Log_Head Where Types In (%1)")
                                   .arg(QLatin1String(c.types))),
                  "0");
    }
}

// Killed after its n-th rename into the program folder: the first of each trend family is
// the journal that names its files, then come its files (256 interval trends, then 9 alarm
// trends), then the rows are committed. After a kill anywhere among them, the next opening
// leaves no trend file without its log, and the next import stores what a clean one does,
// under the same names.
TEST_F(DiskFaultTest, AKillWhileTrendFilesArePlacedLeavesNoOrphan) {
    for (const long renames : {1L, 2L, 100L, 257L, 258L, 259L, 267L}) {
        SCOPED_TRACE(renames);
        killWhilePlacingThenSettle(programFolder(QStringLiteral("kill%1").arg(renames)), renames,
                                   s_reference->path());
    }
}

// Another detector's logs of the same months and starts stored first, under names that sort
// before the import's own: a kill while the import's trend files are placed leaves the other
// detector's files, the next opening removes only the import's orphans, and the next import
// completes what both clean imports store.
TEST_F(DiskFaultTest, AKillBesideAnotherDetectorsLogsOfTheSameStartsRemovesOnlyItsOrphans) {
    const QString other = test::BuildImage(QString::fromUtf8(
        QJsonDocument(test::FixtureWithSerial(QStringLiteral("full_capacity.json"),
                                              QStringLiteral("TQ62-0000")))
            .toJson()));
    const QString both = programFolder(QStringLiteral("both"));
    ASSERT_EQ(test::RunImportTool(both, {other}).exitCode, 0);
    ASSERT_EQ(test::RunImportTool(both).exitCode, 0);
    for (const long renames : {100L, 259L}) {
        SCOPED_TRACE(renames);
        const QString folder = programFolder(QStringLiteral("beside%1").arg(renames));
        ASSERT_EQ(test::RunImportTool(folder, {other}).exitCode, 0);
        killWhilePlacingThenSettle(folder, renames, both);
    }
}

// What the tool stored is on disk for good when it ends: every trend file's folder is synced
// before the rows that name it are committed, and the database's folder after the last
// commit removed its rollback journal, so a power cut then loses nothing.
TEST_F(DiskFaultTest, WhatTheToolStoredIsOnDiskWhenItEnds) {
    const QString folder = programFolder(QStringLiteral("traced"));
    QProcessEnvironment env = test::DiskFaults(folder);
    const QString traceFile = path(QStringLiteral("trace.log"));
    env.insert(QStringLiteral("TQ_TRACE"), traceFile);
    const test::ToolRun run = test::RunImportTool(folder, {}, env);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList trace = test::SyncTrace(traceFile);
    const QString canonical = QDir(folder).canonicalPath();
    EXPECT_EQ(trace.filter(QRegularExpression(QStringLiteral("^rename .*\\.Dat$"))).size(), 265);
    const QString left =
        test::LeftToAPowerCut(trace, trace.size(), canonical + QStringLiteral("/TQ6200.mdb"),
                              canonical + QStringLiteral("/Data"));
    EXPECT_TRUE(left.isEmpty()) << left.toStdString();
}

// The trend files of an import are made in the month folders below "Data/": 256 interval
// trends, then 9 alarm trends.
QProcessEnvironment TrendFileFault(const QString &folder, long filesMadeFirst,
                                   const char *fault = nullptr) {
    QProcessEnvironment env = test::DiskFaults(folder);
    env.insert(QStringLiteral("TQ_OPEN_FAULT_MATCH"), QStringLiteral("/Data/"));
    env.insert(QStringLiteral("TQ_OPEN_FAULT_AFTER"), QString::number(filesMadeFirst));
    if (fault)
        env.insert(QStringLiteral("TQ_OPEN_FAULT"), QString::fromLatin1(fault));
    return env;
}

// The trend file that the tool's words for a stop name (30025 with 30360, ~1 its path); empty
// when the errors hold no such words.
QString TrendFileNamedInStop(const QString &errors) {
    const QString marker = QStringLiteral("\x01");
    QString pattern = QRegularExpression::escape(
        LoadMessage(30025, {LoadMessage(30360, {marker})}).replace("\r\n", " "));
    pattern.replace(QRegularExpression::escape(marker), QStringLiteral("(.+\\.Dat)"));
    return QRegularExpression(pattern).match(errors).captured(1);
}

// A trend file that the disk fails with an input/output error, as it is made or put in place,
// is a fault of the disk, not of its log: storing stops in words that name that trend file
// (never the database, which was fine), the family stores nothing (never 255 of its 256 logs
// reported failed), and the retry stores what a clean import does, that file included.
TEST_F(DiskFaultTest, ATrendFileTheDiskFailsStopsStoringInWordsThatNameIt) {
    struct Case {
        QString name;
        long madeFirst; // trend files made before the one that fails; -1: none fails so
        bool placing;   // every placement of a trend file fails
    };
    const Case cases[] = {
        {QStringLiteral("made0"), 0, false},     {QStringLiteral("made255"), 255, false},
        {QStringLiteral("made256"), 256, false}, {QStringLiteral("made264"), 264, false},
        {QStringLiteral("placed"), -1, true},
    };
    for (const Case &c : cases) {
        const QString folder = programFolder(QStringLiteral("eio-%1").arg(c.name));
        QProcessEnvironment env =
            c.madeFirst >= 0 ? TrendFileFault(folder, c.madeFirst) : test::DiskFaults(folder);
        if (c.placing)
            env.insert(QStringLiteral("TQ_PLACE_FAULT_MATCH"), QStringLiteral(".Dat"));
        const test::ToolRun run = test::RunImportTool(folder, {}, env);
        const QString failed = TrendFileNamedInStop(run.errors);
        ASSERT_TRUE(failed.startsWith(QDir::toNativeSeparators(path(QString()))))
            << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains(LoadMessage(30016))) << run.errors.toStdString();
        // What the system said is for the serial log of the window, never for the tool's
        // user.
        EXPECT_FALSE(run.errors.contains(QStringLiteral("Cannot "))) << run.errors.toStdString();
        expectStoredAsPrinted(
            folder, run, c.name, [] {}, Are(LoadMessage(30360, {failed})));
        EXPECT_TRUE(FailedHavingStoredNothing(run.lines.value(c.madeFirst < 256 ? 0 : 2),
                                              c.madeFirst < 256 ? "interval trend" : "alarm trend"))
            << run.out.toStdString();
        EXPECT_TRUE(
            trendFilesNamed(folder).contains(QDir::cleanPath(QDir::fromNativeSeparators(failed))))
            << "the file named is a stored log's trend file";
    }
}

// A termination signal while a family is stored: the log being stored is finished, what the
// family stored is committed and printed as so many of its logs, which is exactly what the
// database holds; the next run stores the rest, as a clean import does.
TEST_F(DiskFaultTest, ASignalWhileAFamilyIsStoredSaysHowManyOfItsLogsAreStored) {
    struct Case {
        long madeFirst; // trend files made before the signal
        int family;     // the family it stops in (kFamilies)
        qint64 stored;  // its logs stored
        qint64 logs;
    };
    for (const Case &c :
         {Case{0, 0, 1, 256}, Case{100, 0, 101, 256}, Case{254, 0, 255, 256}, Case{258, 2, 3, 9}}) {
        SCOPED_TRACE(c.madeFirst);
        const QString folder = programFolder(QStringLiteral("term%1").arg(c.madeFirst));
        const test::ToolRun run =
            test::RunImportTool(folder, {}, TrendFileFault(folder, c.madeFirst, "TERM"));
        EXPECT_EQ(run.exitCode, 1);
        QStringList expected;
        for (int i = 0; i < c.family; ++i)
            expected << QLatin1String(kFamilies[std::size_t(i)].family) +
                            QStringLiteral(": complete");
        const FamilyRows &stopped = kFamilies[std::size_t(c.family)];
        expected << QLatin1String(stopped.family) + QStringLiteral(": ") +
                        LoadMessage(30093, {c.stored, c.logs});
        EXPECT_EQ(run.lines, expected) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(
            QStringLiteral("stopped by a signal after %1 of 7 imports").arg(c.family)))
            << run.errors.toStdString();
        EXPECT_EQ(test::Sqlite(QDir(folder).filePath(QStringLiteral("TQ6200.mdb")),
                               QStringLiteral("Select Count(*) From Log_Head Where Types In (%1)")
                                   .arg(QLatin1String(stopped.types))),
                  QString::number(c.stored));
        EXPECT_EQ(trendFilesOn(folder), trendFilesNamed(folder));

        const test::ToolRun retry = test::RunImportTool(folder);
        EXPECT_EQ(retry.exitCode, 0) << retry.errors.toStdString();
        EXPECT_EQ(test::StoredIn(folder), test::StoredIn(s_reference->path()));
    }
}

// A folder whose sync fails: before a commit, storing stops in words that name that folder or
// the trend file synced through it (never the database's input/output error), and the family
// stores nothing; after a commit (the database's folder, once no trend file needs the journal
// there), every family that stored is printed stored and not known to be on disk for good, and
// its logs stay. A file system that cannot sync a folder (EINVAL) stores as a clean import
// does. In both languages.
TEST_F(DiskFaultTest, AFolderWhoseSyncFailsIsNamedAndWhatWasCommittedStaysStored) {
    const QString events = test::BuildImage(QStringLiteral("events_basic"));
    QTemporaryDir eventsReference;
    QFile::copy(events, eventsReference.filePath(QStringLiteral("TQ6200.DAT")));
    ASSERT_EQ(test::RunImportTool(eventsReference.path()).exitCode, 0);
    const QString canonicalTemp = QDir(path(QString())).canonicalPath();

    // What the words name, from the program folder.
    enum class Named { DeletionJournal, Folder, TrendFile, Nothing, Committed };
    struct Case {
        const char *name;
        bool eventsOnly;    // the events image; otherwise the full-capacity one
        const char *suffix; // the end of the folder whose syncs fail, after the program folder
        const char *fault;  // EIO or EINVAL
        Named named;
        const char *subject; // the folder or file named, below the program folder
    };
    const Case cases[] = {
        // The journal that names the trend files is synced before the first is placed.
        {"program folder", false, "", "EIO", Named::DeletionJournal, "TQ6200.DEL"},
        // Made for the first month folder, before any trend file is staged.
        {"year folder", false, "/Data/24", "EIO", Named::Folder, "Data/24"},
        // The staged trend files' sync goes through the first of them.
        {"month folder", false, "/Data/24/01", "EIO", Named::TrendFile,
         "Data/24/01/iv01000000_TQ62-0001.Dat"},
        {"data folder that cannot be synced", false, "/Data", "EINVAL", Named::Nothing, ""},
        {"events after their commit", true, "", "EIO", Named::Committed, ""},
        {"events on a folder that cannot be synced", true, "", "EINVAL", Named::Nothing, ""},
    };
    for (const Case &c : cases) {
        for (const char *locale : kLocales) {
            SCOPED_TRACE(std::string(c.name) + " " + locale);
            const QString folder =
                programFolder(QStringLiteral("sync-%1-%2")
                                  .arg(QString::fromLatin1(c.name).replace(' ', '-'),
                                       QLatin1String(locale).left(2)));
            if (c.eventsOnly) {
                QFile::remove(QDir(folder).filePath(QStringLiteral("TQ6200.DAT")));
                QFile::copy(events, QDir(folder).filePath(QStringLiteral("TQ6200.DAT")));
            }
            const QString canonical = QDir(folder).canonicalPath();
            QProcessEnvironment env = InLanguage(test::DiskFaults(folder), locale);
            env.insert(QStringLiteral("TQ_SYNC_FAULT_MATCH"), canonical + QLatin1String(c.suffix));
            env.insert(QStringLiteral("TQ_SYNC_FAULT"), QLatin1String(c.fault));
            const test::ToolRun run = test::RunImportTool(folder, {}, env);
            const QString subject =
                QDir::toNativeSeparators(canonical + QLatin1Char('/') + QLatin1String(c.subject));
            const QString disk = test::MessageIn(locale, 30051);
            EXPECT_FALSE(run.errors.contains(test::MessageIn(locale, 30016)))
                << run.errors.toStdString();
            EXPECT_TRUE(canonical.startsWith(canonicalTemp));
            // What names the failed sync: the journal, the folder or the trend file.
            const std::map<Named, int> namingMessage{
                {Named::DeletionJournal, 30020}, {Named::Folder, 30393}, {Named::TrendFile, 30394}};
            switch (c.named) {
            case Named::DeletionJournal:
            case Named::Folder:
            case Named::TrendFile:
                expectStoredAsPrinted(
                    folder, run, QLatin1String(c.name), [] {},
                    Are(test::MessageIn(locale, namingMessage.at(c.named), {subject, disk})),
                    locale);
                break;
            case Named::Nothing:
                EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
                EXPECT_EQ(
                    test::StoredIn(folder),
                    test::StoredIn(c.eventsOnly ? eventsReference.path() : s_reference->path()));
                break;
            case Named::Committed: {
                EXPECT_EQ(run.exitCode, 1);
                const QString words = test::MessageIn(
                    locale, 30395, {test::MessageIn(locale, 30393, {subject.chopped(1), disk})});
                for (const QString &line : run.lines) {
                    const QString family = line.section(QStringLiteral(": "), 0, 0);
                    if (line.endsWith(QStringLiteral(": no data")))
                        continue;
                    EXPECT_EQ(line, family + QStringLiteral(
                                                 ": stored, not known to be on disk for good"));
                    EXPECT_TRUE(run.errors.contains(family + QStringLiteral(": ") + words))
                        << run.errors.toStdString();
                }
                // Stored: nothing was rolled back, and nothing stopped the storing.
                EXPECT_FALSE(
                    run.errors.contains(test::MessageIn(locale, 30025, {QString()}).left(8)))
                    << run.errors.toStdString();
                EXPECT_EQ(test::StoredIn(folder), test::StoredIn(eventsReference.path()));
                break;
            }
            }
        }
    }
}

// The description of a fixture of the image builder ("full_capacity.json").
QJsonObject Description(const QString &fixture) {
    QFile file(test::ImageFixture(fixture));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fixture.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The image of a description whose trend logs of `area` ("interval", "alarm") are changed by
// `edit`.
QString ImageWithTrendLogs(QJsonObject description, const char *area,
                           const std::function<void(QJsonObject &log)> &edit) {
    QJsonObject trends = description[QLatin1String(area)].toObject();
    QJsonArray logs = trends[QStringLiteral("logs")].toArray();
    for (QJsonValueRef value : logs) {
        QJsonObject log = value.toObject();
        edit(log);
        value = log;
    }
    trends[QStringLiteral("logs")] = logs;
    description[QLatin1String(area)] = trends;
    return test::BuildImage(QString::fromUtf8(QJsonDocument(description).toJson()));
}

// The full-capacity image with its 256 interval trends a day apart from 2026-01-01: the 31
// of May 2026 go to Data/26/05, the alarm trends to Data/24/03.
QString DailyIntervalImage() {
    return ImageWithTrendLogs(
        Description(QStringLiteral("full_capacity.json")), "interval", [](QJsonObject &log) {
            log[QStringLiteral("date")] = QStringLiteral("2026-01-01 00:00:00");
            log[QStringLiteral("copy_step")] = 86400;
        });
}

// A reading that fails part-way in both trend areas (a header names gas slot 2), with the
// alarm trends a month after the interval trends (Data/24/03).
QString ReadingFailsPartWayImage() {
    return ImageWithTrendLogs(
        Description(QStringLiteral("corrupt_gas_slot.json")), "alarm", [](QJsonObject &log) {
            log[QStringLiteral("date")] = log[QStringLiteral("date")].toString().replace(
                QStringLiteral("2024-02"), QStringLiteral("2024-03"));
        });
}

// The events image with a third alarm-event block that names gas slot 2: the reading of
// the alarm events fails part-way, after two blocks.
QString AlarmEventsFailPartWayImage() {
    QJsonObject description = Description(QStringLiteral("events_basic.json"));
    QJsonArray blocks = description[QStringLiteral("alarm_events")].toArray();
    blocks.append(QJsonDocument::fromJson(R"({"log_no": 3, "serial": "X1",
        "date": "2024-05-01 12:00:00", "gases": [{"slot": 2, "name": "H2S"}],
        "events": [{"gas": 0, "status": 1}]})")
                      .object());
    description[QStringLiteral("alarm_events")] = blocks;
    return test::BuildImage(QString::fromUtf8(QJsonDocument(description).toJson()));
}

// The heads a family holds in the database of folder.
qint64 FamilyHeads(const QString &folder, const FamilyRows &rows) {
    return test::Sqlite(QDir(folder).filePath(QStringLiteral("TQ6200.mdb")),
                        QStringLiteral("Select Count(*) From Log_Head Where Types In (%1)")
                            .arg(QLatin1String(rows.types)))
        .toLongLong();
}

// Every line of a run tells what the database holds: a family told failed or stopped with N
// of its logs stored holds N logs, one that failed having found no log holds none; the words
// for a stop of the storing say that the imports shown as failed stored nothing only when
// none of them did. Every line of the standard error is in the user's language, never what
// the system or the database said.
void ExpectLinesTellWhatIsStored(const QString &folder, const test::ToolRun &run,
                                 const char *locale) {
    bool failedOnesStoredNothing = true;
    for (std::size_t i = 0; i < kFamilies.size(); ++i) {
        const QString line = run.lines.value(int(i));
        const QString outcome = OutcomeOf(line, kFamilies[i].family);
        EXPECT_FALSE(outcome.isEmpty()) << line.toStdString();
        std::optional<qint64> stored = StoredAsTold(outcome, 30092, locale);
        if (!stored)
            stored = StoredAsTold(outcome, 30093, locale);
        if (!stored && outcome == test::MessageIn(locale, 30094))
            stored = 0;
        if (!stored)
            continue;
        EXPECT_EQ(FamilyHeads(folder, kFamilies[i]), *stored) << line.toStdString();
        failedOnesStoredNothing = failedOnesStoredNothing && *stored == 0;
    }
    const bool stopped =
        run.errors.contains(QStringLiteral("tq6200-import: ") + test::MessageIn(locale, 30070));
    const QString storedNothing = test::MessageIn(locale, 30025).section(QStringLiteral("\r\n"), 1);
    EXPECT_EQ(run.errors.contains(storedNothing), stopped && failedOnesStoredNothing)
        << run.errors.toStdString();
    for (const char *systemText : {"Cannot ", "Unable", " ["})
        EXPECT_FALSE(run.errors.contains(QLatin1String(systemText))) << run.errors.toStdString();
}

// The lines of the seven families in the language of `locale`: those given by their index
// (as the tool tells them in English), the others complete.
QStringList ToldLines(const std::map<int, QString> &results, const char *locale) {
    QStringList lines;
    for (std::size_t i = 0; i < kFamilies.size(); ++i) {
        const auto given = results.find(int(i));
        lines << QLatin1String(kFamilies[i].family) + QStringLiteral(": ") +
                     (given == results.end() ? QStringLiteral("complete")
                                             : OutcomeIn(locale, given->second));
    }
    return lines;
}

// A month folder that cannot be made (a plain file in its place or in its year's) fails the
// logs that need it, in words of the user's language that name it, said once with how many
// logs they failed, never as an area of the image that could not be read. A family that failed
// so, or whose reading failed part-way, says how many of its logs it stored, which is what the
// database holds (an alarm-event block that names no gas slot of the detector ends the
// reading after two blocks, which are stored); so does one that a later stop of the storing (a
// sync that fails, a journal the disk cannot make) rolled back, and the words for that stop no
// longer say that the failed imports stored nothing.
// Once the file and the fault are gone, the next import stores what a clean one does.
TEST_F(DiskFaultTest, AFailedFamilySaysHowManyOfItsLogsItStored) {
    struct Case {
        const char *name;
        QString image;
        const char *blocked;   // a plain file there, below the program folder; nullptr: none
        qint64 blockedLogs;    // the interval trends that need the folder it blocks
        int blockedFamilies;   // the families whose logs need it
        bool readFails;        // a trend area cannot be read through
        const char *syncFault; // the end of the folder whose syncs fail (EIO); nullptr: none
        std::map<int, QString> results; // the families not complete
        // The rollback journal made after so many others fails to be made (EIO); -1: none.
        long journalFaultAfter = -1;
    };
    const QString daily = DailyIntervalImage();
    const QString nothing = QStringLiteral("failed, nothing stored");
    const Case cases[] = {
        {"year folder blocked",
         *s_image,
         "Data/24",
         256,
         2,
         false,
         nullptr,
         {{0, QStringLiteral("failed, 0 of 256 logs stored")},
          {2, QStringLiteral("failed, 0 of 9 logs stored")}}},
        {"month folder blocked",
         daily,
         "Data/26/05",
         31,
         1,
         false,
         nullptr,
         {{0, QStringLiteral("failed, 225 of 256 logs stored")}}},
        {"month folder blocked, then a sync fails",
         daily,
         "Data/26/05",
         31,
         1,
         false,
         "/Data/24/03",
         {{0, QStringLiteral("failed, 225 of 256 logs stored")},
          {2, QStringLiteral("failed, 0 of 9 logs stored")},
          {3, nothing},
          {4, nothing},
          {5, nothing},
          {6, nothing}}},
        {"reading fails part-way, then a sync fails",
         ReadingFailsPartWayImage(),
         nullptr,
         0,
         0,
         true,
         "/Data/24/03",
         {{0, QStringLiteral("failed, 1 of 2 logs stored")},
          {1, QStringLiteral("no data")},
          {2, QStringLiteral("failed, 0 of 2 logs stored")},
          {3, nothing},
          {4, nothing},
          {5, nothing},
          {6, nothing}}},
        // Snapshots, then alarm events, then trouble events make a journal: the third fails.
        {"alarm events read part-way, then the database fails",
         AlarmEventsFailPartWayImage(),
         nullptr,
         0,
         0,
         true,
         nullptr,
         {{0, QStringLiteral("no data")},
          {2, QStringLiteral("no data")},
          {3, QStringLiteral("failed, 2 of 2 logs stored")},
          {4, QStringLiteral("failed, 0 of 1 logs stored")},
          {5, nothing},
          {6, nothing}},
         2},
    };
    for (const Case &c : cases) {
        const QString reference = path(QStringLiteral("reference-%1").arg(&c - cases));
        QDir().mkpath(reference);
        QFile::copy(c.image, QDir(reference).filePath(QStringLiteral("TQ6200.DAT")));
        // An image whose reading fails never imports cleanly (exit status 1).
        const int cleanExit = test::RunImportTool(reference).exitCode;
        for (const char *locale : kLocales) {
            SCOPED_TRACE(std::string(c.name) + " " + locale);
            const QString folder = path(
                QStringLiteral("told-%1-%2").arg(&c - cases).arg(QLatin1String(locale).left(2)));
            QDir().mkpath(folder);
            prepare(folder, c.image);
            const QString canonical = QDir(folder).canonicalPath();
            QProcessEnvironment env = InLanguage(test::DiskFaults(folder), locale);
            if (c.syncFault)
                env.insert(QStringLiteral("TQ_SYNC_FAULT_MATCH"),
                           canonical + QLatin1String(c.syncFault));
            if (c.journalFaultAfter >= 0) {
                env.insert(QStringLiteral("TQ_OPEN_FAULT_MATCH"),
                           QStringLiteral("TQ6200.mdb-journal"));
                env.insert(QStringLiteral("TQ_OPEN_FAULT_AFTER"),
                           QString::number(c.journalFaultAfter));
            }
            const QString blocker =
                c.blocked ? QDir(folder).filePath(QLatin1String(c.blocked)) : QString();
            if (c.blocked) {
                QDir().mkpath(QFileInfo(blocker).path());
                test::writeFile(blocker, "not a folder");
            }
            const test::ToolRun run = test::RunImportTool(folder, {}, env);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.lines.join('\n').toStdString(),
                      ToldLines(c.results, locale).join('\n').toStdString())
                << run.errors.toStdString();
            ExpectLinesTellWhatIsStored(folder, run, locale);
            EXPECT_EQ(run.errors.contains(test::MessageIn(locale, 30072)), c.readFails)
                << run.errors.toStdString();
            if (c.blocked) {
                // Said once, with its count, for each family whose logs needed it.
                const QString words =
                    test::MessageIn(locale, 30391,
                                    {QDir::toNativeSeparators(canonical + QLatin1Char('/') +
                                                              QLatin1String(c.blocked)),
                                     test::MessageIn(locale, 30392)});
                EXPECT_TRUE(run.errors.contains(
                    QStringLiteral("interval trend: ") +
                    test::MessageIn(locale, 30071, {QString::number(c.blockedLogs), words})))
                    << run.errors.toStdString();
                EXPECT_EQ(run.errors.count(words), c.blockedFamilies) << run.errors.toStdString();
                ASSERT_TRUE(QFile::remove(blocker));
            }
            const test::ToolRun retry = test::RunImportTool(folder);
            EXPECT_EQ(retry.exitCode, cleanExit) << retry.errors.toStdString();
            EXPECT_EQ(test::StoredIn(folder), test::StoredIn(reference));
        }
    }
}

// The interval trends' trend files in one month folder of the database of folder ("01/26"),
// in the order they were stored.
QStringList MonthTrendFiles(const QString &folder, const QString &dataFolder,
                            const QString &folderId) {
    const QString names = test::Sqlite(
        QDir(folder).filePath(QStringLiteral("TQ6200.mdb")),
        QStringLiteral("Select Names From Log_Head Where Types In (1, 9) And FolderID = '%1' "
                       "Order By SeqNo")
            .arg(folderId));
    QStringList files;
    for (const QString &name : names.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        files << QDir::toNativeSeparators(TrendFilePath(dataFolder, folderId, name));
    return files;
}

// A folder or a trend file that the disk refuses to make is named, with the disk's words for
// why, never as the database being read-only, which it is not; in the user's language.
// - A read-only file system (a month folder, or a trend file in a month folder that is there,
//   below a read-only mount or a Data folder linked to a read-only share) stops the storing:
//   nothing of the download is stored.
// - A write-protected month folder that is there fails only the logs whose trend files go in
//   it, told once with their count and the folder named.
// By the disk-fault library, and by a read-only bind mount where the test may make one. Once
// the disk may be written, the next import stores what a clean one does.
TEST_F(DiskFaultTest, AReadOnlyFileSystemIsNamedAsTheDisksFault) {
    const QString daily = DailyIntervalImage();
    const QString reference = path(QStringLiteral("reference-daily"));
    QDir().mkpath(reference);
    QFile::copy(daily, QDir(reference).filePath(QStringLiteral("TQ6200.DAT")));
    ASSERT_EQ(test::RunImportTool(reference).exitCode, 0);

    enum class Refusal { ReadOnlyByTheLibrary, ReadOnlyByAMount, WriteProtected };
    struct Case {
        const char *name;
        Refusal how;
        const char *refused; // the folder there before the run, which refuses what is made in it
    };
    const Case cases[] = {
        {"month folder, library", Refusal::ReadOnlyByTheLibrary, "Data/26"},
        {"trend file, library", Refusal::ReadOnlyByTheLibrary, "Data/26/01"},
        {"trend file, write-protected", Refusal::WriteProtected, "Data/26/01"},
        // Last: where no folder may be mounted, the rest of the test is skipped.
        {"month folder, mount", Refusal::ReadOnlyByAMount, "Data/26"},
        {"trend file, mount", Refusal::ReadOnlyByAMount, "Data/26/01"},
    };
    for (const Case &c : cases) {
        for (const char *locale : kLocales) {
            SCOPED_TRACE(std::string(c.name) + " " + locale);
            const QString folder = path(QStringLiteral("read-only-%1-%2")
                                            .arg(&c - cases)
                                            .arg(QLatin1String(locale).left(2)));
            QDir().mkpath(QDir(folder).filePath(QLatin1String(c.refused)));
            prepare(folder, daily);
            const QString canonical = QDir(folder).canonicalPath();
            const QString refused = canonical + QLatin1Char('/') + QLatin1String(c.refused);
            const bool fileRefused = QLatin1String(c.refused) == QLatin1String("Data/26/01");
            QProcessEnvironment env = InLanguage(test::DiskFaults(folder), locale);
            std::function<void()> writable = [] {};
            if (c.how == Refusal::ReadOnlyByAMount) {
                if (QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("--bind"), refused, refused}) != 0)
                    GTEST_SKIP() << "no folder may be mounted here";
                writable = [refused] {
                    QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), refused});
                };
                if (QProcess::execute(
                        QStringLiteral("mount"),
                        {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), refused}) != 0) {
                    writable();
                    GTEST_SKIP() << "no folder may be mounted read-only here";
                }
            } else {
                // The folder's own path: a file made unnamed in it (O_TMPFILE) is named so.
                env.insert(QStringLiteral("TQ_READ_ONLY_MATCH"),
                           QLatin1Char('/') + QLatin1String(c.refused));
                if (c.how == Refusal::WriteProtected)
                    env.insert(QStringLiteral("TQ_READ_ONLY_FAULT"), QStringLiteral("EACCES"));
            }
            auto unmount = qScopeGuard(writable);
            const test::ToolRun run = test::RunImportTool(folder, {}, env);
            EXPECT_EQ(run.exitCode, 1);
            const QString readOnly = test::MessageIn(locale, 30042);
            const QStringList monthFiles = MonthTrendFiles(
                reference, canonical + QStringLiteral("/Data"), QStringLiteral("01/26"));
            ASSERT_EQ(monthFiles.size(), 31);
            const QString refusedFolder = QDir::toNativeSeparators(refused);
            if (c.how == Refusal::WriteProtected) {
                EXPECT_EQ(run.lines.join('\n').toStdString(),
                          ToldLines({{0, QStringLiteral("failed, 225 of 256 logs stored")}}, locale)
                              .join('\n')
                              .toStdString())
                    << run.errors.toStdString();
                // The folder refuses each of its 31 files alike: told once, with the count.
                EXPECT_EQ(run.errors,
                          QStringLiteral("interval trend: ") +
                              test::MessageIn(
                                  locale, 30071,
                                  {QStringLiteral("31"),
                                   test::MessageIn(locale, 30077, {refusedFolder, readOnly})}) +
                              QStringLiteral("\n"));
            } else {
                const QString nothing = QStringLiteral("failed, nothing stored");
                EXPECT_EQ(run.lines.join('\n').toStdString(),
                          ToldLines({{0, QStringLiteral("failed, 0 of 256 logs stored")},
                                     {1, nothing},
                                     {2, nothing},
                                     {3, nothing},
                                     {4, nothing},
                                     {5, nothing},
                                     {6, nothing}},
                                    locale)
                              .join('\n')
                              .toStdString())
                    << run.errors.toStdString();
                const QString words =
                    fileRefused ? test::MessageIn(locale, 30077, {refusedFolder, readOnly})
                                : test::MessageIn(
                                      locale, 30391,
                                      {QDir::toNativeSeparators(refused + QStringLiteral("/01")),
                                       readOnly});
                EXPECT_EQ(run.errors,
                          QStringLiteral("tq6200-import: ") +
                              test::MessageIn(locale, 30025, {words}).replace("\r\n", " ") +
                              QStringLiteral("\n"));
            }
            EXPECT_FALSE(run.errors.contains(test::MessageIn(locale, 30014)));
            ExpectLinesTellWhatIsStored(folder, run, locale);

            unmount.dismiss();
            writable();
            const test::ToolRun retry = test::RunImportTool(folder);
            EXPECT_EQ(retry.exitCode, 0) << retry.errors.toStdString();
            EXPECT_EQ(test::StoredIn(folder), test::StoredIn(reference));
        }
    }
}

} // namespace
} // namespace tq
