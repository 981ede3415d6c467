#include "core/database.h"

#include "core/database_gate.h"
#include "core/errors.h"
#include "core/log_tables.h"
#include "core/messages.h"
#include "core/safe_file.h"
#include "core/storage_fault.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace tq {

namespace {

// Long enough for a busy moment of another connection, short enough to report a held lock.
constexpr int kBusyTimeoutMs = 5000;
// How long a wait for a busy database sleeps between two tries where SQLite does not wait.
constexpr unsigned long kBusyRetryMs = 50;

[[noreturn]] void throwDatabase(const QString &what, const QString &sql, const QSqlError &error) {
    throw DatabaseError(FaultOfSqliteCode(error.nativeErrorCode()),
                        QStringLiteral("%1: %2 [%3]").arg(what, error.text(), sql));
}

// A failure of SQLite on a statement, told in the words the Qt driver used for it: SQLite's
// message, then what failed (`stage`).
// Whether the file system that holds the file at path has no block or no inode left. One
// that counts no inodes at all (f_files 0, as btrfs reports) is never out of them.
bool fileSystemFull(const char *path) {
    struct statvfs space {};
    return path && *path && ::statvfs(path, &space) == 0 &&
           (space.f_bavail == 0 || (space.f_files > 0 && space.f_favail == 0));
}

[[noreturn]] void throwSqlite(const QString &what, const char *stage, sqlite3 *db, int code,
                              const QString &sql) {
    const QString text =
        QString::fromUtf8(sqlite3_errmsg(db)) + QLatin1Char(' ') + QLatin1String(stage);
    DatabaseFault fault = FaultOfSqliteCode(QString::number(code));
    // A journal that a full disk has no room for (no block or no inode left) reads as
    // "unable to open", and SQLite keeps the error of its read-only retry, not ENOSPC: the
    // file system of the open database tells the full disk.
    if (fault == DatabaseFault::CannotOpen && fileSystemFull(sqlite3_db_filename(db, "main")))
        fault = DatabaseFault::Full;
    throw DatabaseError(fault, QStringLiteral("%1: %2 [%3]").arg(what, text, sql));
}

// A sync of the file or folder at `path` that failed: words that name it, the errno kept.
[[noreturn]] void syncFailed(Synced what, const QString &path) {
    const int error = errno;
    throw NotSynced(what, path,
                    TqError(ErrorKind::File, QString::fromLocal8Bit(std::strerror(error)), error));
}

// SyncFolder, whose failure names the folder.
void syncFolderNamed(const QString &folder) {
    try {
        SyncFolder(folder);
    } catch (const TqError &error) {
        throw NotSynced(Synced::Folder, folder, error);
    }
}

// Makes the staged files durable: one sync of each file system they are on, which costs
// about what one file's sync costs, however many files there are.
void syncStagedFiles(const std::vector<std::shared_ptr<StagedFile>> &files) {
    QSet<dev_t> synced;
    for (const std::shared_ptr<StagedFile> &file : files) {
        struct stat status {};
        if (::fstat(file->handle(), &status) != 0)
            syncFailed(Synced::File, file->path());
        if (synced.contains(status.st_dev))
            continue;
        // The file the sync was asked for is named: the others of its file system are
        // no more known to be on disk than it.
        if (::syncfs(file->handle()) != 0)
            syncFailed(Synced::File, file->path());
        synced.insert(status.st_dev);
    }
}

// Makes the renames that put the files in place durable: one sync of each folder.
void syncFoldersOf(const std::vector<std::shared_ptr<StagedFile>> &files) {
    QSet<QString> synced;
    for (const std::shared_ptr<StagedFile> &file : files) {
        const QString folder = QFileInfo(file->path()).absolutePath();
        if (!synced.contains(folder))
            syncFolderNamed(folder);
        synced.insert(folder);
    }
}

// How a connection of `access` opens its file, as the parameters of its URI.
QString uriParameters(Database::Access access) {
    switch (access) {
    case Database::Access::ReadOnly:
        return QStringLiteral("?mode=ro");
    case Database::Access::Immutable:
        return QStringLiteral("?mode=ro&immutable=1");
    case Database::Access::ReadWrite:
        break;
    }
    return QStringLiteral("?mode=rw");
}

QString nextConnectionName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("tq6200-db-%1").arg(++counter);
}

// Writes `digits` decimal digits of value, zero-padded, and moves `at` past them.
void putDigits(char *&at, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        at[i] = char('0' + value % 10);
    at += digits;
}

// A date's "yyyy-MM-dd hh:mm:ss" text (19 characters, in `text`), written straight from its
// fields: an import binds tens of thousands of dates. False, with nothing written, for a
// date outside years 1-9999, which has no text form that reads back.
bool sqlDateText(const Date &date, char (&text)[19]) {
    const QDate day = date.date();
    const QTime time = date.time();
    if (!date.isValid() || day.year() < 1 || day.year() > 9999)
        return false;
    char *at = text;
    const auto field = [&at](int value, int digits, char after) {
        putDigits(at, value, digits);
        if (after)
            *at++ = after;
    };
    field(day.year(), 4, '-');
    field(day.month(), 2, '-');
    field(day.day(), 2, ' ');
    field(time.hour(), 2, ':');
    field(time.minute(), 2, ':');
    field(time.second(), 2, 0);
    return true;
}

// A date that has no stored form is refused rather than stored as text that no later read
// can take for a date.
[[noreturn]] void throwUnstorableDate(const Date &date, const QString &sql) {
    throw TqError(ErrorKind::Database,
                  QStringLiteral("The date %1 cannot be stored [%2]").arg(date.toSqlText(), sql));
}

// The Qt driver that opens the program's connections.
const QString kDriverName = QStringLiteral("QSQLITE");

// A driver that cannot be used, in words that name it; `detail`, what Qt or SQLite said, is
// only for the serial log.
[[noreturn]] void driverFailed(const QString &words, const QString &detail) {
    throw WordedError(ErrorKind::Database, words, detail);
}

// Drops what Qt writes while it is replaced: its own English words for a driver it cannot
// load, which the failure tells in the user's language instead.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

// A connection of the driver named `name`, without Qt's warning when it cannot be loaded.
QSqlDatabase addDriverConnection(const QString &name) {
    const QtMessageHandler previous = qInstallMessageHandler(dropMessage);
    QSqlDatabase db = QSqlDatabase::addDatabase(kDriverName, name);
    qInstallMessageHandler(previous);
    return db;
}

} // namespace

// The statements run on the program's SQLite with the connection the driver opened, which is
// sound only when the driver loads that same library. The build checks the plugin it finds;
// this catches another one found at run time (QT_PLUGIN_PATH, a replaced plugin), before the
// first call of ours on a handle of the driver. Asked once a process, of a connection of the
// driver's own in memory, so no database file is read or waited for.
void RequireDatabaseDriver() {
    static bool same = false;
    if (same)
        return;
    if (!QSqlDatabase::isDriverAvailable(kDriverName))
        driverFailed(LoadMessage(30074, {kDriverName}),
                     QStringLiteral("The Qt driver %1 is not installed").arg(kDriverName));
    const QString name = QStringLiteral("tq-sqlite-library-check");
    QString theirs;
    QString failure;
    bool loaded = true;
    {
        QSqlDatabase memory = addDriverConnection(name);
        loaded = memory.isValid();
        memory.setDatabaseName(QStringLiteral(":memory:"));
        if (!loaded) {
            failure = memory.lastError().text();
        } else if (memory.open()) {
            QSqlQuery query(memory);
            if (query.exec(QStringLiteral("Select sqlite_source_id()")) && query.next())
                theirs = query.value(0).toString();
            else
                failure = query.lastError().text();
        } else {
            failure = memory.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!loaded)
        driverFailed(
            LoadMessage(30074, {kDriverName}),
            QStringLiteral("The Qt driver %1 could not be loaded: %2").arg(kDriverName, failure));
    // Without an answer nothing tells which library the driver uses.
    if (theirs.isEmpty())
        driverFailed(LoadMessage(30075, {kDriverName}),
                     QStringLiteral("The Qt driver %1 could not open a database in memory "
                                    "to tell which SQLite library it uses: %2")
                         .arg(kDriverName, failure));
    const QString ours = QString::fromUtf8(sqlite3_sourceid());
    if (theirs != ours)
        driverFailed(LoadMessage(30076, {kDriverName, theirs, ours}),
                     QStringLiteral("The Qt driver %1 does not use the program's SQLite library "
                                    "(%2 %3) but another one (%4)")
                         .arg(kDriverName, QString::fromUtf8(sqlite3_libversion()), ours, theirs));
    same = true;
}

namespace {

// Whether the value is bound as Null: an empty QVariant or a null byte array.
bool isNullValue(const QVariant &value) {
    if (value.isNull())
        return true;
    return value.metaType() == QMetaType::fromType<QByteArray>() &&
           static_cast<const QByteArray *>(value.constData())->isNull();
}

// UTF-16 text of `size` bytes in `encoding` (SQLITE_UTF16LE or SQLITE_UTF16BE) as the
// statement's parameter `index`; `copied` when the bytes do not outlive the binding. SQLite
// takes a first character that reads as a byte-order mark (bytes FE FF or FF FE: U+FEFF, or
// U+FFFE read in the other order) away and reads the rest in the order it names. Such a text
// is bound behind a mark of its own order, which SQLite takes away instead, so that it keeps
// every character.
int bindUtf16(sqlite3_stmt *statement, int index, const char *bytes, qsizetype size, int encoding,
              bool copied) {
    const bool markFirst = size >= 2 && ((uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF) ||
                                         (uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE));
    if (!markFirst)
        return sqlite3_bind_text64(statement, index, bytes, sqlite3_uint64(size),
                                   copied ? SQLITE_TRANSIENT : SQLITE_STATIC, uchar(encoding));
    const QByteArray marked = (encoding == SQLITE_UTF16BE ? QByteArrayLiteral("\xFE\xFF")
                                                          : QByteArrayLiteral("\xFF\xFE")) +
                              QByteArray::fromRawData(bytes, size);
    return sqlite3_bind_text64(statement, index, marked.constData(), sqlite3_uint64(marked.size()),
                               SQLITE_TRANSIENT, uchar(encoding));
}

// The order of a QString's UTF-16.
constexpr int kQStringEncoding = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? SQLITE_UTF16LE : SQLITE_UTF16BE;

// A text as the statement's parameter `index`; `copied` when the text does not outlive
// the binding.
int bindText(sqlite3_stmt *statement, int index, const QString &text, bool copied) {
    // constData() of a null text is an empty one: a null pointer would bind Null.
    return bindUtf16(statement, index, reinterpret_cast<const char *>(text.constData()),
                     text.size() * qsizetype(sizeof(QChar)), kQStringEncoding, copied);
}

// Binds one value as the statement's parameter `index` (from 1), as the class comment of
// Database tells; the value must outlive the statement's run. Returns SQLite's result code.
// `textEncoding` is the database's (SQLITE_UTF8, SQLITE_UTF16LE or SQLITE_UTF16BE), for a
// StoredText.
int bindValue(sqlite3_stmt *statement, int index, const QVariant &value, const QString &sql,
              int textEncoding) {
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<StoredText>()) {
        const QByteArray &bytes = static_cast<const StoredText *>(value.constData())->bytes;
        // constData() of an empty array is an empty text: a null pointer would bind Null.
        if (textEncoding != SQLITE_UTF8)
            return bindUtf16(statement, index, bytes.constData(), bytes.size(), textEncoding,
                             false);
        return sqlite3_bind_text64(statement, index, bytes.constData(),
                                   sqlite3_uint64(bytes.size()), SQLITE_STATIC, SQLITE_UTF8);
    }
    if (type == QMetaType::fromType<Date>()) {
        char text[19];
        if (!sqlDateText(*static_cast<const Date *>(value.constData()), text))
            throwUnstorableDate(*static_cast<const Date *>(value.constData()), sql);
        return sqlite3_bind_text(statement, index, text, sizeof text, SQLITE_TRANSIENT);
    }
    // A text value is stored as text, even when it is empty or null (also a Null read back),
    // so that "Where UserID=?" finds it again.
    if (type == QMetaType::fromType<QString>())
        return bindText(statement, index, *static_cast<const QString *>(value.constData()), false);
    if (isNullValue(value))
        return sqlite3_bind_null(statement, index);
    switch (type.id()) {
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, SingleToDouble(value.toFloat()));
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
    case QMetaType::QByteArray: {
        const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_STATIC);
    }
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        throw TqError(ErrorKind::Database,
                      QStringLiteral("Dates are bound as tq::Date, not as %1 [%2]")
                          .arg(QString::fromLatin1(type.name()), sql));
    default:
        break;
    }
    if (type.flags() & QMetaType::IsEnumeration)
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    return bindText(statement, index, value.toString(), true);
}

// A prepared statement of a connection's cache, finalized when the last holder lets go.
struct PreparedStatement {
    explicit PreparedStatement(sqlite3_stmt *prepared) : handle(prepared) {}
    ~PreparedStatement() { sqlite3_finalize(handle); }
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;
    sqlite3_stmt *handle;
};

// A statement of the connection's cache while it runs: bound and stepped to its first row.
// It is reset when the run ends, however it ends, so that it holds no read lock and is
// ready for its next run.
class StatementRun {
public:
    StatementRun(sqlite3 *db, std::shared_ptr<PreparedStatement> statement, const QString &sql,
                 bool atRow)
        : m_db(db), m_kept(std::move(statement)), m_statement(m_kept->handle), m_sql(sql),
          m_atRow(atRow) {}
    ~StatementRun() { sqlite3_reset(m_statement); }
    StatementRun(const StatementRun &) = delete;
    StatementRun &operator=(const StatementRun &) = delete;

    // Whether a row is at hand (the run has not passed its last).
    bool atRow() const { return m_atRow; }
    // Steps to the next row; a failure throws.
    void next() {
        const int result = sqlite3_step(m_statement);
        m_atRow = result == SQLITE_ROW;
        if (!m_atRow && result != SQLITE_DONE)
            throwSqlite(QStringLiteral("Reading the result failed"), "Unable to fetch row", m_db,
                        result, m_sql);
    }
    int columns() const { return sqlite3_column_count(m_statement); }
    QString name(int column) const {
        return QString::fromUtf16(
                   static_cast<const char16_t *>(sqlite3_column_name16(m_statement, column)))
            .remove(QLatin1Char('"'));
    }
    // The value of a column of the row at hand: an integer as qint64, a real as double, a
    // text as QString, a blob as QByteArray, Null as a null QString.
    QVariant value(int column) const {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(m_statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                              sqlite3_column_bytes(m_statement, column));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        default:
            return QString(static_cast<const QChar *>(sqlite3_column_text16(m_statement, column)),
                           sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
        }
    }

private:
    sqlite3 *m_db;
    std::shared_ptr<PreparedStatement> m_kept; // a cache cleared meanwhile finalizes nothing
    sqlite3_stmt *m_statement;
    QString m_sql;
    bool m_atRow;
};

} // namespace

DatabaseFault FaultOfSqliteCode(const QString &nativeErrorCode) {
    bool numeric = false;
    const int code = nativeErrorCode.toInt(&numeric);
    if (!numeric)
        return DatabaseFault::Other;
    // An extended code keeps its primary code in the low byte.
    switch (code & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return DatabaseFault::Busy;
    case 8: // SQLITE_READONLY
        return DatabaseFault::ReadOnly;
    case 13: // SQLITE_FULL
        return DatabaseFault::Full;
    case 10: // SQLITE_IOERR
        return DatabaseFault::InputOutput;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return DatabaseFault::Corrupt;
    case 3:  // SQLITE_PERM
    case 14: // SQLITE_CANTOPEN
        return DatabaseFault::CannotOpen;
    default:
        return DatabaseFault::Other;
    }
}

QString SqlDateText(const Date &date) {
    char text[19];
    if (!sqlDateText(date, text))
        throwUnstorableDate(date, QString());
    return QString::fromLatin1(text, sizeof text);
}

double SingleToDouble(float value) {
    if (!std::isfinite(value))
        return value;
    char buffer[32];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    double result = 0.0;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

// --- DbRow ---

DbRow::DbRow(QStringList names, QVariantList values)
    : m_names(std::move(names)), m_values(std::move(values)) {}

QVariant DbRow::value(const QString &name) const {
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        // Names of another length never match, and most readers spell a name as the result
        // does: most columns are passed over without comparing letters' cases.
        const QString &column = m_names.at(i);
        if (column.size() == name.size() &&
            (column == name || column.compare(name, Qt::CaseInsensitive) == 0))
            return m_values.at(i);
    }
    throw TqError(ErrorKind::Database, QStringLiteral("The result has no column %1").arg(name));
}

bool DbRow::isNull(const QString &name) const {
    return value(name).isNull();
}

QString DbRow::text(const QString &name) const {
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

qint64 DbRow::integer(const QString &name) const {
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 result = v.toLongLong(&ok);
    if (!ok)
        throw TqError(
            ErrorKind::TypeMismatch,
            QStringLiteral("Column %1 holds no whole number: %2").arg(name, v.toString()));
    return result;
}

double DbRow::real(const QString &name) const {
    const QVariant v = value(name);
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double result = v.toDouble(&ok);
    if (!ok)
        throw TqError(ErrorKind::TypeMismatch,
                      QStringLiteral("Column %1 holds no number: %2").arg(name, v.toString()));
    return result;
}

bool DbRow::boolean(const QString &name) const {
    return real(name) != 0.0;
}

Date DbRow::date(const QString &name) const {
    const QVariant v = value(name);
    if (v.isNull())
        return Date::noDate();
    const auto result = Date::fromSqlText(v.toString());
    if (!result)
        throw TqError(ErrorKind::TypeMismatch,
                      QStringLiteral("Column %1 holds no date: %2").arg(name, v.toString()));
    return *result;
}

namespace {

[[noreturn]] void throwUnfit(const QString &name, const QVariant &v) {
    throw TqError(ErrorKind::TypeMismatch,
                  v.isNull() ? QStringLiteral("Column %1 is empty").arg(name)
                             : QStringLiteral("Column %1 holds %2, which does not fit its field")
                                   .arg(name, v.toString()));
}

} // namespace

qint64 DbRow::requiredInteger(const QString &name, qint64 min, qint64 max) const {
    const QVariant v = value(name);
    if (v.isNull())
        throwUnfit(name, v);
    const qint64 result = integer(name);
    if (result < min || result > max)
        throwUnfit(name, v);
    return result;
}

float DbRow::requiredSingle(const QString &name) const {
    const QVariant v = value(name);
    if (v.isNull())
        throwUnfit(name, v);
    const double result = real(name);
    if (!std::isfinite(result) || std::fabs(result) > std::numeric_limits<float>::max())
        throwUnfit(name, v);
    return static_cast<float>(result);
}

bool DbRow::requiredBoolean(const QString &name) const {
    if (isNull(name))
        throwUnfit(name, QVariant());
    return boolean(name);
}

// --- Database ---

// One open connection, closed and removed when the last Database using it goes.
//
// Each statement is prepared once per connection and kept: an import runs the same few
// statements tens of thousands of times, and preparing one (an insert of many rows above
// all) costs more than running it. Statements are never nested: a result is read whole
// before the next statement runs.
class Database::Connection {
public:
    Connection(const QString &path, Access access);
    ~Connection() { close(); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs sql with params bound, to its first row; the statement is the caller's until the
    // run goes. sql and params must outlive the run.
    StatementRun executed(const QString &sql, const QVariantList &params);
    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant firstValue(const QString &sql, const QVariantList &params = {});
    // Makes the staged files from `first` on durable, names them in the placement journal,
    // puts them in place, makes their folders durable and runs `commit`; a failure takes
    // back what was placed, rolls back and throws. With durableCommits, the commit's end is
    // then made durable too; a failure of that throws TqError(File) and keeps what was
    // committed.
    void commitStaged(std::size_t first, const std::function<void()> &commit);
    // Whether SQLite holds a transaction open on the connection.
    bool inTransaction();
    // Throws when the database ended the batch: its stores are lost.
    void requireBatch();
    // The encoding of the database's texts, as sqlite3_bind_text64 names it.
    int textEncoding();

    QSqlDatabase db;
    sqlite3 *handle = nullptr; // the driver's SQLite connection, which statements run on
    bool batchOpen = false;    // a session's batch holds the stores' savepoints
    bool storeOpen = false;    // a Transaction holds a savepoint of the batch
    std::vector<std::shared_ptr<StagedFile>> stagedFiles;
    std::shared_ptr<PlacementJournal> journal;
    // The folder of the database file, where a commit removes its rollback journal.
    QString folder;
    // A commit returns only once nothing a power cut can do takes it back (a session's).
    bool durableCommits = false;
    // The failure after which the database had ended the batch by itself.
    std::optional<DatabaseError> batchEndedBy;
    // The database's text encoding, once read: a database's tables fix it for good.
    std::optional<int> encoding;

private:
    void open(const QString &path, Access access);
    void close() noexcept;

    const std::shared_ptr<PreparedStatement> &statement(const QString &sql);

    // Enough for every statement of the program; SQL texts built for a count of rows can
    // only fill it up to a bound, after which it starts again.
    static constexpr qsizetype kMaxStatements = 256;
    QHash<QString, std::shared_ptr<PreparedStatement>> m_statements;
    QString m_name = nextConnectionName();
};

Database::Connection::Connection(const QString &path, Access access) {
    try {
        open(path, access);
    } catch (...) {
        close();
        throw;
    }
}

void Database::Connection::open(const QString &path, Access access) {
    RequireDatabaseDriver();
    db = addDriverConnection(m_name);
    if (!db.isValid())
        driverFailed(LoadMessage(30074, {kDriverName}),
                     QStringLiteral("The Qt driver %1 could not be loaded: %2")
                         .arg(kDriverName, db.lastError().text()));
    // As a URI with mode=rw or ro, SQLite refuses a missing file instead of creating an empty
    // one.
    folder = QFileInfo(path).absolutePath();
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    db.setDatabaseName(url.toString(QUrl::FullyEncoded) + uriParameters(access));
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        throw DatabaseError(
            FaultOfSqliteCode(db.lastError().nativeErrorCode()),
            QStringLiteral("Cannot open the database %1: %2").arg(path, db.lastError().text()));
    const QVariant driverHandle = db.driver()->handle();
    if (driverHandle.isValid() && qstrcmp(driverHandle.typeName(), "sqlite3*") == 0)
        handle = *static_cast<sqlite3 *const *>(driverHandle.constData());
    if (!handle)
        driverFailed(LoadMessage(30075, {kDriverName}),
                     QStringLiteral("The Qt driver %1 gives no SQLite connection for %2")
                         .arg(kDriverName, path));
    // SQLite reads the file only when it needs to; reading the schema now tells a database
    // from any other file at the open.
    firstValue(QStringLiteral("Select Count(*) From sqlite_master"));
}

const std::shared_ptr<PreparedStatement> &Database::Connection::statement(const QString &sql) {
    if (const auto found = m_statements.constFind(sql); found != m_statements.cend())
        return *found;
    sqlite3_stmt *prepared = nullptr;
    const void *tail = nullptr;
    const int result =
        sqlite3_prepare16_v3(handle, sql.constData(), int(sql.size() * qsizetype(sizeof(QChar))),
                             SQLITE_PREPARE_PERSISTENT, &prepared, &tail);
    auto kept = std::make_shared<PreparedStatement>(prepared);
    if (result != SQLITE_OK)
        throwSqlite(QStringLiteral("Cannot prepare the statement"), "Unable to execute statement",
                    handle, result, sql);
    // One statement a text: what follows the first would never run.
    const qsizetype used = static_cast<const QChar *>(tail) - sql.constData();
    if (!prepared || !QStringView(sql).mid(used).trimmed().isEmpty())
        throw DatabaseError(
            DatabaseFault::Other,
            QStringLiteral("Cannot prepare the statement: it is not one statement [%1]").arg(sql));
    if (m_statements.size() >= kMaxStatements)
        m_statements.clear();
    return *m_statements.insert(sql, std::move(kept));
}

StatementRun Database::Connection::executed(const QString &sql, const QVariantList &params) {
    std::shared_ptr<PreparedStatement> prepared = this->statement(sql);
    sqlite3_stmt *statement = prepared->handle;
    if (params.size() != sqlite3_bind_parameter_count(statement))
        throw TqError(ErrorKind::Database,
                      QStringLiteral("The statement takes %1 values, not %2 [%3]")
                          .arg(sqlite3_bind_parameter_count(statement))
                          .arg(params.size())
                          .arg(sql));
    const bool storedTexts = std::any_of(params.begin(), params.end(), [](const QVariant &v) {
        return v.metaType() == QMetaType::fromType<StoredText>();
    });
    const int encoding = storedTexts ? textEncoding() : SQLITE_UTF8;
    int result = SQLITE_OK;
    try {
        for (qsizetype i = 0; i < params.size() && result == SQLITE_OK; ++i)
            result = bindValue(statement, int(i) + 1, params[i], sql, encoding);
        if (result != SQLITE_OK)
            throwSqlite(QStringLiteral("The statement failed"), "Unable to bind parameters", handle,
                        result, sql);
        result = sqlite3_step(statement);
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            throwSqlite(QStringLiteral("The statement failed"), "Unable to fetch row", handle,
                        result, sql);
    } catch (const DatabaseError &error) {
        sqlite3_reset(statement);
        if (batchOpen && !batchEndedBy && !inTransaction())
            batchEndedBy = error;
        throw;
    } catch (...) {
        sqlite3_reset(statement);
        throw;
    }
    return StatementRun(handle, std::move(prepared), sql, result == SQLITE_ROW);
}

QVariant Database::Connection::firstValue(const QString &sql, const QVariantList &params) {
    const StatementRun run = executed(sql, params);
    return run.atRow() ? run.value(0) : QVariant();
}

void Database::Connection::commitStaged(std::size_t first, const std::function<void()> &commit) {
    std::vector<std::shared_ptr<StagedFile>> files(stagedFiles.begin() + qsizetype(first),
                                                   stagedFiles.end());
    stagedFiles.resize(first);
    // Named before the first is placed: a kill from here to the commit leaves no file that
    // the next opening cannot settle.
    std::shared_ptr<PlacementJournal> named;
    std::size_t placed = 0;
    try {
        syncStagedFiles(files);
        if (journal && !files.empty()) {
            QStringList paths;
            for (const std::shared_ptr<StagedFile> &file : files)
                paths << file->path();
            // Settled whatever happens from here: a journal put in place whose sync then
            // failed still names the files, and is taken back with them.
            named = journal;
            journal->placing(paths);
        }
        for (; placed < files.size(); ++placed)
            files[placed]->place();
        // The rows may name the files only once the renames that put them there are on disk.
        syncFoldersOf(files);
        commit();
    } catch (...) {
        for (std::size_t i = 0; i < placed; ++i)
            files[i]->takeBack();
        db.rollback();
        if (named)
            named->settled();
        throw;
    }
    if (named)
        named->settled();
    // A commit ends by removing the rollback journal, which only a sync of its folder puts
    // on disk: until then a power cut brings the journal back and the next opening undoes
    // the whole commit. (SQLite's synchronous=EXTRA syncs it too, but then fails a commit
    // that went through when the sync fails, and the staged files would be taken back from
    // under their stored rows.)
    if (!durableCommits)
        return;
    try {
        syncFolderNamed(folder);
    } catch (const WordedError &notSynced) {
        // The rows are committed and stay: what failed is only knowing they are on disk.
        throw UndurableCommitError(notSynced);
    }
}

bool Database::Connection::inTransaction() {
    return handle && sqlite3_get_autocommit(handle) == 0;
}

int Database::Connection::textEncoding() {
    if (!encoding) {
        const QString name = firstValue(QStringLiteral("PRAGMA encoding")).toString();
        encoding =
            name.compare(QLatin1String("UTF-16le"), Qt::CaseInsensitive) == 0   ? SQLITE_UTF16LE
            : name.compare(QLatin1String("UTF-16be"), Qt::CaseInsensitive) == 0 ? SQLITE_UTF16BE
                                                                                : SQLITE_UTF8;
    }
    return *encoding;
}

void Database::Connection::requireBatch() {
    if (!batchEndedBy && !inTransaction())
        batchEndedBy = DatabaseError(DatabaseFault::Other,
                                     QStringLiteral("The database ended the batch of stores"));
    if (batchEndedBy)
        throw *batchEndedBy;
}

void Database::Connection::close() noexcept {
    // A statement must not outlive its connection.
    m_statements.clear();
    handle = nullptr;
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QHash<QString, std::weak_ptr<Database::Connection>> &Database::sessions() {
    thread_local QHash<QString, std::weak_ptr<Connection>> open;
    return open;
}

Database::Database(const QString &path, Access access) {
    if (access == Access::ReadWrite && !sessions().isEmpty())
        m_connection = sessions().value(QFileInfo(path).absoluteFilePath()).lock();
    if (!m_connection) {
        PassDatabaseGate(path);
        m_connection = std::make_shared<Connection>(path, access);
    }
}

Database::~Database() = default;

QSqlDatabase &Database::connection() {
    return m_connection->db;
}

void Database::execute(const QString &sql, const QVariantList &params) {
    const StatementRun run = m_connection->executed(sql, params);
}

QList<DbRow> Database::query(const QString &sql, const QVariantList &params) {
    StatementRun run = m_connection->executed(sql, params);
    QStringList names;
    for (int i = 0; i < run.columns(); ++i)
        names.append(run.name(i));
    QList<DbRow> rows;
    for (; run.atRow(); run.next()) {
        QVariantList values;
        values.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            values.append(run.value(i));
        rows.append(DbRow(names, std::move(values)));
    }
    return rows;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params) {
    return m_connection->firstValue(sql, params);
}

qint64 Database::nextKey(const QString &table) {
    const QStringList &tables = LogTableNames();
    const auto found = std::find_if(tables.begin(), tables.end(), [&](const QString &name) {
        return name.compare(table, Qt::CaseInsensitive) == 0;
    });
    if (found == tables.end())
        throw TqError(ErrorKind::Database, QStringLiteral("%1 is not a log table").arg(table));
    const QVariant max = scalar(QStringLiteral("Select Max(SeqNo) As MaxSeq From %1").arg(*found));
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

// --- DatabaseSession ---

namespace {

// Switches a database in WAL mode to a rollback journal. The switch needs the whole file, and
// SQLite tries it once, without the busy timeout, while another program reads the log: it is
// tried again until the busy timeout has passed, as for any busy database.
void leaveWalMode(Database &db) {
    const QDeadlineTimer deadline(kBusyTimeoutMs);
    for (;;) {
        try {
            db.scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
            return;
        } catch (const DatabaseError &e) {
            if (e.fault() != DatabaseFault::Busy || deadline.hasExpired())
                throw;
        }
        QThread::msleep(kBusyRetryMs);
    }
}

} // namespace

DatabaseSession::DatabaseSession(const QString &path) : m_db(path), m_path(path) {
    const QString key = QFileInfo(path).absoluteFilePath();
    // An outer session of the file keeps sharing its connection, which this one then uses.
    if (!Database::sessions().value(key).lock()) {
        Database::sessions().insert(key, m_db.m_connection);
        m_key = key;
        // A committed batch is on disk when its commit returns, its journal's removal too:
        // nothing then depends on the detector's copy, which may be cleared next.
        m_db.execute(QStringLiteral("PRAGMA synchronous=FULL"));
        m_db.m_connection->durableCommits = true;
        // A rollback journal, never a write-ahead log: the log's index lives in shared
        // memory, which computers that share a data folder over a network do not share, and
        // which cannot be made on a full disk, where every stored log would vanish from view.
        // A database an earlier version left in WAL mode is switched back here (its log is
        // written into the file first). On a local disk a write-ahead log buys nothing
        // measurable here: a whole download stores as fast; the rollback journal costs a few
        // more syncs per download.
        if (m_db.scalar(QStringLiteral("PRAGMA journal_mode"))
                .toString()
                .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            leaveWalMode(m_db);
    }
}

DatabaseSession::~DatabaseSession() {
    if (m_key.isEmpty())
        return;
    RollbackBatch();
    m_db.m_connection->journal.reset();
    Database::sessions().remove(m_key);
}

void DatabaseSession::BeginBatch() {
    Database::Connection &connection = *m_db.m_connection;
    if (connection.batchOpen)
        throw TqError(ErrorKind::Database, QStringLiteral("A batch is already open"));
    connection.batchEndedBy.reset();
    const StatementRun use = connection.executed(QStringLiteral("Begin Immediate"), {});
    connection.batchOpen = true;
}

void DatabaseSession::CommitBatch() {
    Database::Connection &connection = *m_db.m_connection;
    if (!connection.batchOpen)
        throw TqError(ErrorKind::Database, QStringLiteral("No batch is open"));
    // Later stores of the session commit one by one.
    connection.batchOpen = false;
    connection.commitStaged(0, [&connection] {
        connection.requireBatch();
        const StatementRun use = connection.executed(QStringLiteral("Commit"), {});
    });
}

void DatabaseSession::RollbackBatch() noexcept {
    Database::Connection &connection = *m_db.m_connection;
    if (!connection.batchOpen)
        return;
    connection.batchOpen = false;
    connection.stagedFiles.clear();
    if (connection.inTransaction())
        connection.db.rollback();
}

bool DatabaseSession::BatchIntact() const {
    Database::Connection &connection = *m_db.m_connection;
    return connection.batchOpen && !connection.batchEndedBy && connection.inTransaction();
}

void DatabaseSession::setPlacementJournal(std::shared_ptr<PlacementJournal> journal) {
    m_db.m_connection->journal = std::move(journal);
}

// --- Transaction ---

Transaction::Transaction(Database &db, Lock lock) : m_db(db) {
    Database::Connection &connection = *m_db.m_connection;
    m_firstStagedFile = connection.stagedFiles.size();
    if (connection.batchOpen) {
        // One store at a time: the savepoints of a batch are never nested.
        if (connection.storeOpen)
            throw TqError(ErrorKind::Database,
                          QStringLiteral("A transaction is already open on this connection"));
        // A savepoint outside any transaction would begin one of its own and its release
        // would commit it: a store after the batch ended would be kept alone, cut off from
        // the stores before it.
        connection.requireBatch();
        const StatementRun use = connection.executed(QStringLiteral("Savepoint Store"), {});
        connection.storeOpen = true;
        m_savepoint = true;
        return;
    }
    // The driver begins deferred transactions only; commit and rollback are the same.
    if (lock == Lock::Immediate) {
        const StatementRun use = m_db.m_connection->executed(QStringLiteral("Begin Immediate"), {});
        return;
    }
    if (!m_db.connection().transaction())
        throwDatabase(QStringLiteral("Cannot begin a transaction"), QStringLiteral("Begin"),
                      m_db.connection().lastError());
}

Transaction::~Transaction() {
    if (!m_open)
        return;
    Database::Connection &connection = *m_db.m_connection;
    // Staged files of rows that are rolled back are never put in place.
    connection.stagedFiles.resize(m_firstStagedFile);
    if (!m_savepoint) {
        m_db.connection().rollback();
        return;
    }
    connection.storeOpen = false;
    // A batch the database ended has nothing left to roll back.
    if (!connection.inTransaction())
        return;
    try {
        const StatementRun undo = connection.executed(QStringLiteral("Rollback To Store"), {});
        const StatementRun end = connection.executed(QStringLiteral("Release Store"), {});
    } catch (const TqError &) {
        // A savepoint that cannot be rolled back leaves its batch to fail at its commit.
    }
}

void Transaction::commit() {
    Database::Connection &connection = *m_db.m_connection;
    if (m_savepoint) {
        connection.requireBatch();
        const StatementRun use = connection.executed(QStringLiteral("Release Store"), {});
        connection.storeOpen = false;
        m_open = false;
        return;
    }
    // As a statement, not through the driver's commit, which keeps only the text of a
    // failure: the result code tells the fault (a full disk, a busy database).
    connection.commitStaged(m_firstStagedFile, [&connection] {
        const StatementRun use = connection.executed(QStringLiteral("Commit"), {});
    });
    m_open = false;
}

void Transaction::attach(std::shared_ptr<StagedFile> file) {
    m_db.m_connection->stagedFiles.push_back(std::move(file));
}

} // namespace tq
