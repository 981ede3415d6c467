#include "core/log_schema.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/journal_playback.h"
#include "core/log_tables.h"
#include "core/messages.h"
#include "core/storage_fault.h"
#include "core/write_ahead_log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <utility>

namespace tq {

namespace {

// The indexes of the lookups that stores, duplicate tests and reloads make, so that their
// cost does not grow with the database.
const QStringList &indexStatements() {
    static const QStringList statements = {
        // The head of an identity and kind (event and history heads), and at a time (the
        // trend and snapshot duplicate tests).
        QStringLiteral("Create Index If Not Exists LogHeadIdentityDates On Log_head "
                       "(SerialNo, UserID, StationID, Types, Dates)"),
        // The log tree's type folders and the log list of a type folder.
        QStringLiteral(
            "Create Index If Not Exists LogHeadTypesFolder On Log_head (Types, FolderID)"),
        // The log list of a type folder below a serial number, and a serial number's
        // folder that is deleted: the logs of that detector alone.
        QStringLiteral("Create Index If Not Exists LogHeadSerialFolderTypes On Log_head "
                       "(SerialNo, FolderID, Types)"),
        // The trend-file name test.
        QStringLiteral("Create Index If Not Exists LogHeadNames On Log_head (Names, FolderID)"),
        // The detail rows of a head by time: duplicate tests and newest-first reloads.
        QStringLiteral(
            "Create Index If Not Exists AlarmEventRelDates On Alarm_Event (RelNo, Dates)"),
        QStringLiteral(
            "Create Index If Not Exists TroubleEventRelDates On Trouble_Event (RelNo, Dates)"),
        QStringLiteral(
            "Create Index If Not Exists PowerEventRelDates On Power_Event (RelNo, Dates)"),
        QStringLiteral("Create Index If Not Exists HistoryRelDates On cHistory (RelNo, Dates)"),
        QStringLiteral("Create Index If Not Exists BumpRelDates On Bump (RelNo, Dates)"),
        QStringLiteral(
            "Create Index If Not Exists SensorChangeRelDates On SensorChange (RelNo, Dates)"),
        // The rows of a head: a stored interval trend's events, a snapshot's reading.
        QStringLiteral("Create Index If Not Exists IntervalEventRel On Interval_Event (RelNo)"),
        QStringLiteral("Create Index If Not Exists SnapShotRel On SnapShot (RelNo)"),
        // The samples of a head: the deletion of a log or a folder finds them by RelNo.
        QStringLiteral("Create Index If Not Exists IntervalDataRel On Interval_Data (RelNo)"),
        QStringLiteral("Create Index If Not Exists AlarmDataRel On Alarm_Data (RelNo)"),
    };
    return statements;
}

// The statements of the path indexes (LogHeadPathIndexes).
QStringList pathIndexStatements() {
    QStringList statements;
    for (const QStringList &columns : LogHeadPathIndexes()) {
        QStringList binary;
        for (const QString &column : columns)
            binary << column + QStringLiteral(" Collate Binary");
        statements << QStringLiteral("Create Index If Not Exists %1 On Log_head (%2)")
                          .arg(LogHeadPathIndexName(columns), binary.join(QStringLiteral(", ")));
    }
    return statements;
}

// Every index of the log database.
QStringList allIndexStatements() {
    return indexStatements() + pathIndexStatements();
}

// Removes whatever is left under the temporary name (a half-built database and its
// journal) when the build ends, whether it was moved into place or not.
class TemporaryCleanup {
public:
    explicit TemporaryCleanup(QString path) : m_path(std::move(path)) {}
    ~TemporaryCleanup() {
        QFile::remove(m_path);
        QFile::remove(m_path + QStringLiteral("-journal"));
    }
    TemporaryCleanup(const TemporaryCleanup &) = delete;
    TemporaryCleanup &operator=(const TemporaryCleanup &) = delete;

private:
    QString m_path;
};

// Creates an empty file of a new name beside target (an empty file is an empty SQLite
// database) and returns its path.
QString newFileBeside(const QFileInfo &target) {
    const QString path = QStringLiteral("%1/%2.%3.tmp")
                             .arg(target.absolutePath(), target.fileName(),
                                  QString::number(QRandomGenerator::global()->generate64(), 16));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw TqError(ErrorKind::File, QStringLiteral("Cannot create the database %1: %2")
                                           .arg(target.filePath(), file.errorString()));
    return path;
}

// Makes every table and index in the empty database at path, all or none.
void buildTables(const QString &path) {
    Database db(path);
    Transaction transaction(db);
    for (const QString &statement : LogTableStatements())
        db.execute(statement);
    for (const QString &statement : allIndexStatements())
        db.execute(statement);
    transaction.commit();
}

void buildDatabase(const QString &path) {
    const QFileInfo target(path);
    const QString temporary = newFileBeside(target);
    const TemporaryCleanup cleanup(temporary);
    buildTables(temporary);
    // rename() never replaces a file: one that another program made meanwhile stays.
    if (!QFile::rename(temporary, path) && !QFileInfo::exists(path))
        throw TqError(ErrorKind::File,
                      QStringLiteral("Cannot move the new database into place as %1").arg(path));
}

// A database file is at least its 100-byte header long.
constexpr qint64 kHeaderSize = 100;
// The byte of a write-ahead log's index on which every connection that uses the index holds
// a shared lock.
constexpr off_t kIndexInUseByte = 128;

bool existsOrLink(const QString &path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString writeAheadLogOf(const QString &path) {
    return path + QStringLiteral("-wal");
}

QString logIndexOf(const QString &path) {
    return path + QStringLiteral("-shm");
}

// The header of the database at path; empty when it cannot be read whole, or is no SQLite
// database's.
QByteArray headerOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(kHeaderSize);
    return header.size() == kHeaderSize && header.startsWith("SQLite format 3") ? header
                                                                                : QByteArray();
}

// Whether the header of the database at path says that it keeps a write-ahead log (its
// read and write versions, bytes 18 and 19, are 2). A header whose two versions differ is
// refused before SQLite reads it: such a file is read one way and written another.
bool headerSaysWriteAheadLog(const QString &path) {
    const QByteArray header = headerOf(path);
    if (header.isEmpty())
        return false;
    if (header.at(18) != header.at(19))
        throw DatabaseError(DatabaseFault::Corrupt,
                            QStringLiteral("The header of the database %1 gives it the write "
                                           "version %2 and the read version %3")
                                .arg(path)
                                .arg(int(uchar(header.at(18))))
                                .arg(int(uchar(header.at(19)))));
    return header.at(18) == 2;
}

// The size of the pages of the database at path as its header gives it (bytes 16 and 17, big
// endian, 1 for 65536); 0 when the header cannot be read.
qint64 headerPageSize(const QString &path) {
    const QByteArray header = headerOf(path);
    if (header.isEmpty())
        return 0;
    const qint64 size = qFromBigEndian<quint16>(header.constData() + 16);
    return size == 1 ? 65536 : size;
}

// Whether a connection of another process uses the write-ahead log's index at path now.
bool logIndexInUse(const QString &path) {
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kIndexInUseByte;
    lock.l_len = 1;
    const bool held = ::fcntl(handle, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
    ::close(handle);
    return held;
}

// How much of the database the judgement reads: what every use reads first, or every page.
enum class Reading { Edges, CheckedThrough };

[[noreturn]] void throwCorrupt(const QString &what) {
    throw DatabaseError(DatabaseFault::Corrupt, what);
}

// SQLite reads a frame of a write-ahead log as a page of the database whatever size the log's
// header gives its pages: a frame of another size fills a page in part, the rest being whatever
// SQLite's buffer held before, so the verdict on the pair would depend on what was read earlier.
// Such a log is refused before any page is read through it.
void requireLogPageSize(const QString &path, const WriteAheadLogPages &log) {
    const qint64 filePageSize = headerPageSize(path);
    if (log.pageSize != 0 && log.pageSize != filePageSize)
        throwCorrupt(QStringLiteral("The write-ahead log beside the database %1 holds pages of "
                                    "%2 bytes, the database pages of %3")
                         .arg(path)
                         .arg(log.pageSize)
                         .arg(filePageSize));
}

// Every log table is there with every column (names match in any letter case).
void judgeTables(Database &db, const QString &path) {
    QSet<QString> tables;
    for (const DbRow &row :
         db.query(QStringLiteral("Select name From sqlite_master Where type = 'table'")))
        tables.insert(row.text(QStringLiteral("name")).toLower());
    const QStringList &names = LogTableNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!tables.contains(names[i].toLower()))
            throwCorrupt(QStringLiteral("The database %1 has no table %2").arg(path, names[i]));
        QSet<QString> columns;
        for (const DbRow &row :
             db.query(QStringLiteral("Select name From pragma_table_info(?)"), {names[i]}))
            columns.insert(row.text(QStringLiteral("name")).toLower());
        for (const QString &column : LogTableColumns().at(i))
            if (!columns.contains(column.toLower()))
                throwCorrupt(QStringLiteral("The database %1 has no column %2 in its table %3")
                                 .arg(path, column, names[i]));
    }
}

// A log is deleted, listed and reloaded by its SeqNo in Log_head, which must therefore name
// one log alone: the column is the table's row identity, declared INTEGER PRIMARY KEY, as
// every version of this program has made it, so it holds one whole number per row. A table
// another program made or copied (Create Table As) may hold one number twice, or 5.5, and a
// deletion of one log would take the other too. The schema tells it: a key that is not the
// row identity has an index of its own (origin "pk"), which the row identity never has.
void requireLogHeadKey(Database &db, const QString &path) {
    const QString keyColumns =
        db.scalar(QStringLiteral("Select Group_Concat(Lower(name)) From "
                                 "pragma_table_info('Log_head') Where pk > 0"))
            .toString();
    const bool keyIndexed =
        db.scalar(QStringLiteral("Select Exists (Select 1 From pragma_index_list('Log_head') "
                                 "Where origin = 'pk')"))
            .toBool();
    if (keyColumns != QLatin1String("seqno") || keyIndexed)
        throw DatabaseError(
            DatabaseFault::Corrupt,
            QStringLiteral("The table Log_head of the database %1 does not have SeqNo as its "
                           "INTEGER PRIMARY KEY")
                .arg(path),
            LoadMessage(30078));
}

// This program makes no trigger: a trigger on a log table, which another program made, would
// run with every store or deletion and could change or remove other logs than those named
// (one node's deletion taking another detector's logs, their rows and trend files left behind).
void refuseTriggers(Database &db, const QString &path) {
    QStringList logTables;
    for (const QString &table : LogTableNames())
        logTables << table.toLower();
    for (const DbRow &row : db.query(QStringLiteral(
             "Select name, tbl_name From sqlite_master Where type = 'trigger' Order By name"))) {
        const QString table = row.text(QStringLiteral("tbl_name"));
        if (!logTables.contains(table.toLower()))
            continue;
        const QString trigger = row.text(QStringLiteral("name"));
        throw DatabaseError(DatabaseFault::Corrupt,
                            QStringLiteral("The table %1 of the database %2 has the trigger %3")
                                .arg(table, path, trigger),
                            LoadMessage(30053, {table, trigger}));
    }
}

// Every page of the database is in its file, whole, or among the committed frames of its
// write-ahead log. The log was read before the file is measured: a checkpoint meanwhile only
// moves pages from the log into the file, which is measured last.
void requireEveryPage(const QString &path, qint64 pageSize, qint64 pageCount,
                      const WriteAheadLogPages &log) {
    const qint64 size = QFileInfo(path).size();
    if (size >= pageCount * pageSize)
        return;
    // Only pages missing from the file are looked up: as many as the log holds at most.
    for (qint64 page = size / pageSize + 1; page <= pageCount; ++page)
        if (log.pageSize != pageSize || !log.pages.contains(quint32(page)))
            throwCorrupt(QStringLiteral("The database %1 holds %2 bytes of the %3 its header "
                                        "counts, and no write-ahead log holds its page %4")
                             .arg(path)
                             .arg(size)
                             .arg(pageCount * pageSize)
                             .arg(page));
}

// Pages of a write-ahead log stand in for the file's own, and nothing in the log says whose
// they are: the log of another database (a copy restored, a file brought beside an old log) is
// read as this one's wherever its frames fall, and the first checkpoint writes them into the
// file for good. A journal played back (PlayedBackCopy) has written its pages in already. Reading
// the first and the last rows sees only the pages it reads, so the file is checked through its log
// whole. SQLite's quick check walks each tree but takes a page of another kind, or an index page of
// another database, where an index leaf should be; only the full check, which looks every row up in
// its indexes, tells them. Its cost follows the database and is paid only while such a log lies
// beside it: the first writer moves the log into the file and leaves WAL mode.
void requireSoundThroughLog(Database &db, const QString &path, const WriteAheadLogPages &log,
                            Reading reading) {
    if (log.pageSize == 0 && reading != Reading::CheckedThrough)
        return;
    const QString verdict = db.scalar(QStringLiteral("PRAGMA integrity_check(1)")).toString();
    if (verdict != QLatin1String("ok"))
        throwCorrupt(QStringLiteral("The database %1 read through its write-ahead log or its "
                                    "journal is damaged: %2")
                         .arg(path, verdict));
}

// Reads, through a connection that never writes, what every use of the database reads first.
void judgeWithoutWriting(const QString &path, Reading reading = Reading::Edges) {
    // A file too short for its header is no database, whatever lies beside it: SQLite would
    // take one of fewer than two bytes for an empty database and delete a write-ahead log
    // beside it at its first read, and make an empty log beside a longer one whose first
    // bytes say WAL mode.
    const qint64 size = QFileInfo(path).size();
    if (size < kHeaderSize)
        throwCorrupt(QStringLiteral("The database %1 holds %2 bytes, too few for its header")
                         .arg(path)
                         .arg(size));
    // A file cut short keeps a header that counts more pages than it holds: SQLite would only
    // fail at the first read of a missing page, perhaps long after the opening (a page past
    // the end reads as zeros), and the first writer's checkpoint would build on the hole. Only
    // the write-ahead log beside it may hold pages past its end. SQLite reads a log beside the
    // file whatever its header says (a file with a rollback journal beside another database's
    // log too), so every log beside it is read and checked through.
    const bool inWalMode = headerSaysWriteAheadLog(path);
    const bool logBeside = existsOrLink(writeAheadLogOf(path));
    // The log is read (its cost follows what it holds) before any page is read through it, and
    // before the file is measured.
    const WriteAheadLogPages log =
        logBeside ? ReadWriteAheadLogPages(writeAheadLogOf(path)) : WriteAheadLogPages{};
    requireLogPageSize(path, log);
    // Without its log, a file in WAL mode holds all its pages itself: it is read as it lies,
    // since a reader that looks for its log makes an empty one and its index beside it, and
    // leaves them.
    Database db(path,
                inWalMode && !logBeside ? Database::Access::Immutable : Database::Access::ReadOnly);
    // The length as the last commit counts it, read through the log where there is one.
    const qint64 pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    const qint64 pageCount = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    requireEveryPage(path, pageSize, pageCount, log);
    requireSoundThroughLog(db, path, log, reading);
    judgeTables(db, path);
    requireLogHeadKey(db, path);
    refuseTriggers(db, path);
    // The first and last rows of each table can be read: their pages are read by every
    // listing and every store.
    for (const QString &table : LogTableNames())
        for (const char *edge : {"Min", "Max"})
            db.scalar(QStringLiteral("Select %1(SeqNo) From %2").arg(QLatin1String(edge), table));
}

void yieldFor(int ms) {
    if (!QCoreApplication::instance()) {
        QThread::msleep(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

const std::vector<QStringList> &LogHeadPathIndexes() {
    // Every choice of the identifier levels, in the tree's order, above the folders.
    static const std::vector<QStringList> paths = [] {
        const QStringList identifiers{QStringLiteral("SerialNo"), QStringLiteral("StationID"),
                                      QStringLiteral("UserID")};
        std::vector<QStringList> all;
        for (int chosen = 0; chosen < 1 << identifiers.size(); ++chosen) {
            QStringList columns;
            for (int level = 0; level < identifiers.size(); ++level)
                if (chosen & 1 << level)
                    columns << identifiers[level];
            all.push_back(columns << QStringLiteral("FolderID") << QStringLiteral("Types"));
        }
        return all;
    }();
    return paths;
}

QString LogHeadPathIndexName(const QStringList &columns) {
    return QStringLiteral("LogHeadPath") + columns.join(QString());
}

std::optional<LogType> LogTypeFromCode(qint64 code) {
    const auto found = std::find_if(kLogTypes.begin(), kLogTypes.end(),
                                    [code](LogType type) { return LogTypeCode(type) == code; });
    if (found == kLogTypes.end())
        return std::nullopt;
    return *found;
}

void CreateLogDatabase(const QString &path) {
    const QFileInfo file(path);
    if (!file.exists())
        buildDatabase(path);
    else if (file.isFile() && file.size() == 0)
        buildTables(path); // a zero-length file holds nothing: it becomes the new database
    WaitForFile(path);
}

bool JudgeLogDatabase(const QString &path) {
    const QFileInfo file(path);
    if (!file.exists())
        throw DatabaseError(DatabaseFault::CannotOpen,
                            QStringLiteral("The database %1 does not exist").arg(path));
    if (!file.isFile())
        throw UnusableDatabaseError(DatabaseFault::CannotOpen,
                                    QStringLiteral("The database %1 is not a file").arg(path));
    // A reader of a write-ahead log makes its index beside it when there is none, and leaves
    // it: one made by this judgement goes with a file it refuses, unless another program has
    // begun to use it meanwhile.
    const QString index = logIndexOf(path);
    const bool indexThere = existsOrLink(index);
    // The file played back on a copy, where a journal beside it was hot; whether it may have
    // been played back into the file itself since.
    std::optional<PlayedBackCopy> copy;
    bool playedBack = false;
    const auto refused = [&](DatabaseFault fault, const QString &message,
                             const QString &words = {}) {
        if (!indexThere && existsOrLink(index) && !logIndexInUse(index))
            QFile::remove(index);
        UnusableDatabaseError error(fault, WithoutStatement(message), words);
        error.setChanged(playedBack && copy->changedSince(path));
        return error;
    };
    try {
        try {
            judgeWithoutWriting(path);
        } catch (const DatabaseError &e) {
            // A connection that may not write fails as ReadOnly where a commit must first be
            // rolled back from the journal beside the file.
            if (e.fault() != DatabaseFault::ReadOnly ||
                !QFileInfo::exists(path + QStringLiteral("-journal")))
                throw;
            // The journal may be another database's: only a copy that is sound, every page of
            // it, once the journal is played back into it lets the journal into the file.
            copy.emplace(path);
            try {
                judgeWithoutWriting(copy->path(), Reading::CheckedThrough);
            } catch (const DatabaseError &onCopy) {
                throw DatabaseError(onCopy.fault(),
                                    QStringLiteral("With its journal played back: ") +
                                        onCopy.message(),
                                    onCopy.words());
            }
            playedBack = true;
            {
                // Its open reads the schema, which rolls the commit back.
                const Database undo(path);
            }
            judgeWithoutWriting(path);
        }
    } catch (const DatabaseError &e) {
        if (e.fault() == DatabaseFault::Busy)
            throw;
        throw refused(e.fault(), e.message(), e.words());
    } catch (const TqError &e) {
        throw refused(FaultOf(e), e.message());
    }
    return playedBack;
}

void AddLogIndexes(const QString &path) {
    Database db(path);
    for (const QString &statement : allIndexStatements())
        db.execute(statement);
}

void WaitForFile(const QString &path, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            throw TqError(
                ErrorKind::File,
                QStringLiteral("The file %1 did not appear within %2 ms").arg(path).arg(timeoutMs));
        yieldFor(50);
    }
}

} // namespace tq
