/*
 * Helpers for the tests of the binary: small byte and file helpers, guards that set up a hard
 * situation and undo it when they go (a file-size limit, a small tmpfs disk, another sqlite3
 * process holding the database), and builders of database states a crash or another program would
 * leave. Most of them run the sqlite3 tool or a program beside the tests through QProcess and
 * report problems as gtest expectations or assertions rather than return values. The rest turn a
 * database, a dump, a trace or a message table into comparable text, and build flash images once
 * per run through a cache kept in statics.
 */
#include "test_support.h"

#include "core/log_tables.h"
#include "core/messages.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStorageInfo>
#include <QThread>
#include <QtEndian>

#include <csignal>
#include <sys/resource.h>

namespace tq::test {

// char(v) keeps only the low eight bits, so 255, -1 and 0x1FF all give the byte 0xFF.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

QByteArray bytes(const char *text) {
    return QByteArray(text);
}

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The filter is the file name followed by '*', so for "x.db" it takes x.db, x.db-wal, x.db-shm and
// x.db-journal, and any other file whose name starts with "x.db"; hidden files are included.
QMap<QString, QByteArray> DatabaseFiles(const QString &database) {
    const QFileInfo file(database);
    QMap<QString, QByteArray> files;
    for (const QFileInfo &beside :
         file.dir().entryInfoList({file.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        files.insert(beside.fileName(), readFile(beside.filePath()));
    return files;
}

// The ASSERTs return from this function only: the test is marked failed, but the caller goes on
// unless it checks for a fatal failure.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Only the soft limit changes; the hard limit read here is written back unchanged.
FileSizeLimit::FileSizeLimit(long bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Unlimited is kept as a flag because RLIM_INFINITY need not fit in a long.
    m_previousUnlimited = limit.rlim_cur == RLIM_INFINITY;
    m_previous = static_cast<long>(limit.rlim_cur);
    // With SIGXFSZ ignored, a write past the limit returns short or fails with EFBIG instead of
    // killing the test process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN); // a short write, not a signal
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Reads the limits again so that the hard limit stays as it is now, then puts back the saved soft
// limit and the earlier SIGXFSZ handler.
FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_previousUnlimited ? RLIM_INFINITY : static_cast<rlim_t>(m_previous);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_previousHandler);
}

// mounted() is true only if mount ended normally with status 0 within 10 s; without root it stays
// false and the destructor leaves the folder alone.
SmallDisk::SmallDisk(const QString &folder, const QString &size) : m_folder(folder) {
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder});
    m_mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit &&
                mount.exitCode() == 0;
}

SmallDisk::~SmallDisk() {
    // A lazy unmount detaches the tmpfs even while the program under test still has files open on
    // it.
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
}

QString SmallDisk::filler() const {
    return QDir(m_folder).filePath(QStringLiteral("filler"));
}

// The earlier filler goes first, so free space is measured without it. The loop counts down from a
// single reading of free space: with 10000 bytes free and room 3000 it writes 4096, then 2904.
// When room is at least the free space nothing is written. Unbuffered writes reach the disk at
// once, so a full disk shows as a write of zero or less, which ends the loop.
void SmallDisk::leaveRoom(qint64 room) const {
    removeFiller();
    QFile file(filler());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // In pages: a page not whole would take a page all the same.
    const QByteArray page(4096, 'x');
    for (qint64 left = QStorageInfo(m_folder).bytesAvailable() - room; left > 0;
         left -= page.size())
        if (file.write(page.constData(), qMin(left, qint64(page.size()))) <= 0)
            break;
}

void SmallDisk::removeFiller() const {
    QFile::remove(filler());
}

// Each argument is a separate statement for the sqlite3 tool, run in order. The no-op update takes
// the write lock, and the count takes a read lock. The sign file is touched only after the lock is
// held, and the sleep keeps the transaction open.
HeldDatabase::HeldDatabase(const QString &database, int seconds, Hold hold) {
    const QString held = m_signs.filePath(QStringLiteral("held"));
    const bool writing = hold == Hold::Writing;
    m_process.start(QStringLiteral("sqlite3"),
                    {database,
                     writing ? QStringLiteral("BEGIN EXCLUSIVE;") : QStringLiteral("BEGIN;"),
                     writing ? QStringLiteral("Update Log_head Set Names = Names;")
                             : QStringLiteral("Select Count(*) From Log_head;"),
                     QStringLiteral(".shell touch '%1'").arg(held),
                     QStringLiteral(".shell sleep %1").arg(seconds), QStringLiteral("COMMIT;")});
    // The wait is polled every 10 ms and ends at the sign, after 10 s, or when sqlite3 has already
    // exited (a busy database, for instance).
    QElapsedTimer waiting;
    waiting.start();
    while (!QFileInfo::exists(held) && waiting.elapsed() < 10000 &&
           m_process.state() != QProcess::NotRunning)
        QThread::msleep(10);
    m_holding = QFileInfo::exists(held);
}

// The kill ends the sleep and the open transaction at once. Waiting for the exit lets the locks go
// before the test's next step.
HeldDatabase::~HeldDatabase() {
    m_process.kill();
    m_process.waitForFinished(5000);
}

// A marked run must leave the end mark and no lock file. Afterwards the next run (runAgain) must
// leave the planted half file alone exactly when marked. When the run was not marked, the next run
// walks the data folder and removes it.
void ExpectCleanEnd(const QString &programFolder, bool marked,
                    const std::function<void()> &runAgain) {
    const QDir folder(programFolder);
    EXPECT_EQ(QFileInfo::exists(folder.filePath(QStringLiteral("TQ6200.END"))), marked);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("TQ6200.LCK"))));
    // A trend file left half written under its temporary name.
    const QString half = folder.filePath(QStringLiteral("Data/HALF.Dat.Ab12Cd"));
    writeFile(half, "half");
    runAgain();
    // Only a walk removes what a killed run would have left.
    EXPECT_EQ(QFileInfo::exists(half), marked);
}

// The whole sql is one argument, so several statements can go in it. The exit code is not checked;
// after a timeout the output read so far is still returned.
QString Sqlite(const QString &database, const QString &sql) {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {database, sql});
    EXPECT_TRUE(sqlite.waitForFinished(60000)) << sql.toStdString();
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

// The opening of the program's Log_head statement, up to its key, is swapped for a new table name
// and `declaration`; the rest of its column list stays. With "INT" the column becomes "SeqNo INT"
// followed by the program's other columns. The rows are then copied, and the new table replaces
// the old.
QString LogHeadKeyedAs(const QString &declaration) {
    const QString programs = QStringLiteral("Create Table Log_head (SeqNo INTEGER CONSTRAINT "
                                            "SeqNoKey PRIMARY KEY");
    QString create = LogTableStatements().at(0);
    create.replace(programs, QStringLiteral("Create Table LogHeadAnew (SeqNo ") + declaration);
    return create + QStringLiteral("; Insert Into LogHeadAnew Select * From Log_head; Drop Table "
                                   "Log_head; Alter Table LogHeadAnew Rename To Log_head;");
}

// Create Table As copies no constraints, so SeqNo loses its key. Union All keeps both copies, so
// each SeqNo appears twice: once with its own SerialNo and once with otherSerialNo.
QString LogHeadMergedByCreateTableAs(const QString &otherSerialNo) {
    return QStringLiteral("Create Temp Table other As Select * From Log_head;"
                          "Update other Set SerialNo = '%1';"
                          "Create Table merged As Select * From Log_head Union All "
                          "Select * From other;"
                          "Drop Table Log_head; Alter Table merged Rename To Log_head;")
        .arg(otherSerialNo);
}

// -cmd sets no_ckpt_on_close before the database is used, and wal_autocheckpoint=0 stops
// checkpoints during the sql. Together they keep the log from being moved into the file or deleted
// when the tool ends. Removing -shm drops the log's index.
void SqliteLeavingItsLog(const QString &database, const QString &sql) {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-cmd"), QStringLiteral(".dbconfig no_ckpt_on_close on"), database,
                  QStringLiteral("PRAGMA wal_autocheckpoint=0;") + sql});
    EXPECT_TRUE(sqlite.waitForFinished(60000)) << sql.toStdString();
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    QFile::remove(database + QStringLiteral("-shm"));
}

// The work happens on a copy in a temporary folder that is removed at return, so the rollback when
// the tool ends never touches `database` or `target`.
void SqliteLeavingItsJournal(const QString &database, const QString &sql, const QString &target) {
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("copy.db"));
    ASSERT_TRUE(QFile::copy(database, copy));
    // A cache of two pages spills the transaction's pages into the file before its commit; the
    // files are copied while it is open, and the tool's end then rolls it back.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), copy});
    // -bail stops the script at the first error. Closing stdin ends the tool with the transaction
    // still open, which rolls it back in the copy only.
    sqlite.write(QStringLiteral("PRAGMA cache_size=2;\nBegin;\n%1\n"
                                ".system cp '%2' '%3' && cp '%2-journal' '%3-journal'\n")
                     .arg(sql, copy, target)
                     .toUtf8());
    sqlite.closeWriteChannel();
    EXPECT_TRUE(sqlite.waitForFinished(60000)) << sql.toStdString();
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo::exists(target + QStringLiteral("-journal"))) << sql.toStdString();
    ASSERT_NE(readFile(target), readFile(database)) << "no page was written before the commit";
}

namespace {

// The bytes that SQLite's variable-length integer of `value` takes.
qint64 varintLength(quint64 value) {
    // Each byte carries seven bits, up to nine bytes: 127 takes 1 byte, 128 takes 2, and 16384
    // takes 3.
    qint64 length = 1;
    for (; value >= 0x80 && length < 9; value >>= 7)
        ++length;
    return length;
}

// The insert of one blob into `table` whose record fills exactly `pages` overflow pages of
// `pageSize` bytes: a record longer than a page keeps the least local part on its own page
// and puts the rest on overflow pages of pageSize - 4 bytes each.
QString insertSpilling(const QString &table, qint64 pages, qint64 pageSize) {
    // This is SQLite's minimum local payload of a table leaf cell. A record of minLocal plus a
    // whole multiple of pageSize - 4 keeps exactly minLocal on its page. For 4096-byte pages:
    // 4084*32/255 = 512, minus 23 gives 489, so one overflow page means a record of 4581.
    const qint64 minLocal = (pageSize - 12) * 32 / 255 - 23;
    const qint64 record = minLocal + pages * (pageSize - 4);
    // The record is its header (its own length and the blob's type) and the blob.
    qint64 blob = record - 2;
    while (1 + varintLength(quint64(2 * blob + 12)) + blob > record)
        --blob;
    // Fails when a byte less shortens the type's varint, since the total then drops by two and no
    // blob fits exactly.
    EXPECT_EQ(1 + varintLength(quint64(2 * blob + 12)) + blob, record);
    return QStringLiteral("Insert Into %1 Values (zeroblob(%2));").arg(table).arg(blob);
}

} // namespace

void WriteForeignLog(const QString &database, qint64 page) {
    const QByteArray header = readFile(database).left(100);
    // The page size is the big-endian 16-bit value at offset 16 of the database header.
    const qint64 pageSize = qFromBigEndian<quint16>(header.constData() + 16);
    const qint64 pages = QFileInfo(database).size() / pageSize;
    // The bounds keep page - 3 and pages - page - 1 at one or more, so each of the two blobs has
    // at least one overflow page.
    ASSERT_TRUE(page >= 4 && page <= pages - 2) << page << " of " << pages;
    // Page 1 is the schema, page 2 the first table's, its blob on pages 3 to page - 1, then the
    // table whose row the log holds, and the last table's page before its blob's to the end.
    QTemporaryDir folder;
    const QString other = folder.filePath(QStringLiteral("other.db"));
    // The other database gets the same page size and page count, with the Logged table's root on
    // `page`. For example, with 10 pages and page 4: Before's overflow is on page 3, Logged is on
    // 4, After's root on 5, and its overflow on 6 to 10.
    Sqlite(other, QStringLiteral("PRAGMA page_size=%1;"
                                 "Create Table Before(x);%2"
                                 "Create Table Logged(x);"
                                 "Create Table After(x);%3"
                                 "PRAGMA journal_mode=WAL;")
                      .arg(pageSize)
                      .arg(insertSpilling(QStringLiteral("Before"), page - 3, pageSize),
                           insertSpilling(QStringLiteral("After"), pages - page - 1, pageSize)));
    ASSERT_EQ(Sqlite(other, QStringLiteral("PRAGMA page_count")), QString::number(pages));
    SqliteLeavingItsLog(other, QStringLiteral("Insert Into Logged Values (1);"));
    const QByteArray log = readFile(other + QStringLiteral("-wal"));
    // A log of 32-byte header plus one 24-byte frame header and one page, whose first four frame
    // bytes name the page written.
    ASSERT_EQ(log.size(), 32 + 24 + pageSize) << "one frame";
    ASSERT_EQ(qFromBigEndian<quint32>(log.constData() + 32), quint32(page));
    writeFile(database + QStringLiteral("-wal"), log);
}

QString LogRowCounts(const QString &database) {
    return Sqlite(database, QStringLiteral("Select Types, Count(*) From Log_Head Group By Types;"
                                           "Select Count(*) From Interval_Event;"
                                           "Select Count(*) From Alarm_Event;"
                                           "Select Count(*) From Trouble_Event;"
                                           "Select Count(*) From Power_Event;"
                                           "Select Count(*) From SnapShot;"
                                           "Select Count(*) From cHistory;"));
}

// No SeqNo, SerialNo or key is selected, and every query is ordered by its first three columns.
// Two stores of the same logs under different keys therefore give the same text.
QString StoredLogContent(const QString &database, const QString &dataFolder) {
    const QString byLog =
        QStringLiteral(" d Join Log_Head h On h.SeqNo = d.RelNo Order By 1, 2, 3;");
    QString content = Sqlite(
        database,
        QStringLiteral("Select Types, LogNo, Dcount From Log_Head Order By 1, 2, 3;") +
            QStringLiteral("Select h.Types, h.LogNo, d.Dates, d.LogCnt, d.Power_Type From "
                           "Power_Event") +
            byLog +
            QStringLiteral("Select h.Types, h.LogNo, d.Dates, d.GasNo, d.Alarm_Type From "
                           "Alarm_Event") +
            byLog +
            QStringLiteral("Select h.Types, h.LogNo, d.Dates, d.GasNo, d.Alarm_Type From "
                           "Trouble_Event") +
            byLog +
            QStringLiteral("Select h.Types, h.LogNo, d.Datetimes, d.Gas1Value From Alarm_Data") +
            byLog +
            QStringLiteral("Select h.Types, h.LogNo, d.Dates, d.Gas1val, d.Gas1sts From SnapShot") +
            byLog +
            QStringLiteral("Select h.Types, h.LogNo, d.Dates, d.Gas1Before, d.Gas1After From "
                           "cHistory") +
            byLog);
    QStringList trendFiles;
    // The trend files are taken by SHA-1 of their bytes and sorted, so their names and folders do
    // not matter.
    QDirIterator files(dataFolder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        trendFiles << QString::fromLatin1(
            QCryptographicHash::hash(readFile(files.next()), QCryptographicHash::Sha1).toHex());
    trendFiles.sort();
    return content + QStringLiteral("\ntrend files:\n") + trendFiles.join(QLatin1Char('\n'));
}

// The tool runs in the fresh folder as its working directory, with the image as TQ6200.DAT, and
// has 120 s to finish. Its TQ6200.mdb and Data folder are then read there.
QString ReferenceImportContent(const QString &image) {
    QTemporaryDir folder;
    if (!QFile::copy(image, folder.filePath(QStringLiteral("TQ6200.DAT"))))
        return QStringLiteral("the image could not be copied");
    QProcess tool;
    tool.setWorkingDirectory(folder.path());
    tool.start(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tq6200-import")), {});
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        return QStringLiteral("the reference import failed");
    return StoredLogContent(folder.filePath(QStringLiteral("TQ6200.mdb")),
                            folder.filePath(QStringLiteral("Data")));
}

QString BlocksNotTheImages(const QString &dump, const QString &image) {
    const QByteArray got = readFile(dump);
    const QByteArray expected = readFile(image);
    if (got.size() != expected.size())
        return QStringLiteral("size differs");
    // A block the download did not read is all 0xFF. A shorter last block never equals it and is
    // only accepted if it matches the image.
    const QByteArray erased(512, char(0xFF));
    QStringList blocks;
    for (qsizetype at = 0; at < got.size(); at += 512) {
        const QByteArray block = got.mid(at, 512);
        if (block != expected.mid(at, 512) && block != erased)
            blocks << QString::number(at / 512, 16);
    }
    return blocks.join(QLatin1Char(' '));
}

QString LogsWithoutDetails(const QString &database) {
    // Types 5, 6, 7 and 11 are matched to their detail tables. group_concat over no rows gives
    // NULL, which the tool prints as nothing, so the result is then empty.
    return Sqlite(database,
                  QStringLiteral("Select group_concat(SeqNo) From Log_Head h Where "
                                 "(Types = 5 And Not Exists (Select 1 From Alarm_Event d "
                                 "Where d.RelNo = h.SeqNo)) Or "
                                 "(Types = 6 And Not Exists (Select 1 From Trouble_Event d "
                                 "Where d.RelNo = h.SeqNo)) Or "
                                 "(Types = 7 And Not Exists (Select 1 From Power_Event d "
                                 "Where d.RelNo = h.SeqNo)) Or "
                                 "(Types = 11 And Not Exists (Select 1 From SnapShot d "
                                 "Where d.RelNo = h.SeqNo))"));
}

// The environment starts empty; the caller adds it to its own. canonicalPath resolves links to the
// real path, and gives an empty string for a folder that does not exist.
QProcessEnvironment DiskFaults(const QString &folder, long fullDiskAfter) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("LD_PRELOAD"), QDir(QCoreApplication::applicationDirPath())
                                                 .filePath(QStringLiteral("libtq_disk_faults.so")));
    env.insert(QStringLiteral("TQ_FAULT_FOLDER"), QDir(folder).canonicalPath());
    if (fullDiskAfter >= 0)
        env.insert(QStringLiteral("TQ_FULL_DISK_AFTER"), QString::number(fullDiskAfter));
    return env;
}

QStringList SyncTrace(const QString &traceFile) {
    // A missing file gives an empty list, and the trailing newline adds no empty entry.
    return QString::fromUtf8(readFile(traceFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString LeftToAPowerCut(const QStringList &trace, qsizetype end, const QString &database,
                        const QString &dataFolder) {
    const QString journalRemoved =
        QStringLiteral("unlink ") + database + QStringLiteral("-journal");
    const QString databaseSynced =
        QStringLiteral("sync-folder ") + QFileInfo(database).absolutePath();
    const QString placed = QStringLiteral("rename ") + dataFolder + QLatin1Char('/');
    // The trend files put in place since the last commit whose folders were not synced since.
    QStringList unsynced;
    bool commitSynced = true;
    // Only the first `end` lines count, as if the power were cut right after them. The trace is
    // read in order: "rename " + path adds a trend file, and any "sync-folder" of a file's folder
    // settles it. Removing the journal commits, so files still unsynced then are reported. For
    // example, "rename D/a.Dat" followed by "unlink db-journal" reports D/a.Dat, but a
    // "sync-folder D" between them does not.
    for (qsizetype i = 0; i < end && i < trace.size(); ++i) {
        const QString &line = trace[i];
        if (line == journalRemoved) {
            if (!unsynced.isEmpty())
                return QStringLiteral("rows committed before their file's folder was synced: ") +
                       unsynced.join(QStringLiteral(", "));
            // A commit stays open to the cut until the database's folder is synced.
            commitSynced = false;
        } else if (line == databaseSynced) {
            commitSynced = true;
        } else if (line.startsWith(placed)) {
            unsynced << line.mid(7);
        } else if (line.startsWith(QStringLiteral("sync-folder "))) {
            const QString folder = line.mid(12);
            unsynced.removeIf(
                [&](const QString &file) { return QFileInfo(file).absolutePath() == folder; });
        }
    }
    if (!unsynced.isEmpty())
        return QStringLiteral("files whose folder was not synced: ") +
               unsynced.join(QStringLiteral(", "));
    return commitSynced ? QString()
                        : QStringLiteral("the rollback journal's removal was not synced");
}

bool japaneseLocale() {
    return QLocale::system().language() == QLocale::Japanese;
}

namespace {

// The description file the builder reads: the JSON text written out, a path, or a fixture.
QString descriptionFile(const QString &description, const QString &jsonPath) {
    // Text that begins with '{' (after spaces) is taken as the JSON itself. An existing path is
    // used as it is. Anything else is a fixture name, with ".json" added when it lacks one.
    if (description.trimmed().startsWith(QLatin1Char('{'))) {
        writeFile(jsonPath, description.toUtf8());
        return jsonPath;
    }
    if (QFileInfo::exists(description))
        return description;
    return ImageFixture(description.endsWith(QStringLiteral(".json"))
                            ? description
                            : description + QStringLiteral(".json"));
}

} // namespace

QString CombinedFixtures(const QStringList &fixtures) {
    QJsonObject combined;
    for (const QString &name : fixtures) {
        const QJsonObject areas =
            QJsonDocument::fromJson(readFile(ImageFixture(name + QStringLiteral(".json"))))
                .object();
        EXPECT_FALSE(areas.isEmpty()) << name.toStdString();
        for (auto area = areas.begin(); area != areas.end(); ++area)
            combined.insert(area.key(), area.value());
    }
    // The compact JSON begins with '{', so BuildImage takes it as text.
    return QString::fromUtf8(QJsonDocument(combined).toJson(QJsonDocument::Compact));
}

QString BuildImage(const QString &description) {
    // Both statics live for the whole test binary, so the cache holds across tests. The key is the
    // description text exactly, so the same fixture given by name and by path is built twice.
    static QTemporaryDir folder;
    static QHash<QString, QString> built;
    if (const auto found = built.constFind(description); found != built.cend())
        return *found;
    // Names follow the number already built: image0.DAT, image1.DAT and so on.
    const QString stem = folder.filePath(QStringLiteral("image%1").arg(built.size()));
    const QString out = stem + QStringLiteral(".DAT");
    QString errors;
    EXPECT_TRUE(
        RunImageBuilder(descriptionFile(description, stem + QStringLiteral(".json")), out, &errors))
        << errors.toStdString();
    built.insert(description, out);
    return out;
}

QString MessageIn(const char *locale, int id, std::initializer_list<MessageParam> params) {
    // Without a locale the message comes from LoadMessage, in the test process's own language.
    if (!locale)
        return LoadMessage(id, params);
    const bool japanese = QLatin1String(locale).startsWith(QLatin1String("ja"));
    QFile table(QStringLiteral(":/tq6200/messages.tsv"));
    EXPECT_TRUE(table.open(QIODevice::ReadOnly));
    // Each table line is id, text, Japanese text. Lines without exactly three cells are skipped,
    // and a locale beginning "ja" takes the third cell. An id not found fails the test and gives
    // an empty string.
    for (const QString &line : QString::fromUtf8(table.readAll()).split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() == 3 && cells[0].toInt() == id)
            return ExpandMessageText(cells[japanese ? 2 : 1], params);
    }
    ADD_FAILURE() << "no message " << id;
    return {};
}

} // namespace tq::test
