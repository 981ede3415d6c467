#include "import/deletion_recovery.h"

#include "core/database.h"
#include "core/log_schema.h"
#include "import/deletion_journal.h"
#include "logs/trend/trend_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>

namespace tq {

namespace {

// The types of log that have a trend file.
constexpr std::array kTrendTypes{LogType::IntervalTrend, LogType::AlarmTrend,
                                 LogType::BarHoleTrend};

// Whether a stored Types value is one of them.
bool hasTrendFile(const QVariant &types) {
    bool number = false;
    const qint64 code = types.toLongLong(&number);
    return number && std::any_of(kTrendTypes.cbegin(), kTrendTypes.cend(),
                                 [code](LogType type) { return LogTypeCode(type) == code; });
}

// The ending of every trend file's name (TrendFilePath).
const QString kTrendExtension = QStringLiteral(".Dat");

constexpr QDir::Filters kEveryEntry =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool existsOrLink(const QString &path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes a file or a link (never what it points to); true when nothing is left there.
bool removeFile(const QString &path) {
    return QFile::remove(path) || !existsOrLink(path);
}

QString cleanAbsolute(const QString &path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QStringList native(QStringList paths) {
    for (QString &path : paths)
        path = QDir::toNativeSeparators(path);
    return paths;
}

// Tells whether the folder that holds a path is, with every link resolved, the data folder
// or inside it. Each folder is resolved once.
class Confinement {
public:
    explicit Confinement(const QString &root) : m_root(QFileInfo(root).canonicalFilePath()) {}

    bool contains(const QString &path) {
        const QString folder = QFileInfo(path).absolutePath();
        auto known = m_folders.find(folder);
        if (known == m_folders.end()) {
            const QString canonical = QFileInfo(folder).canonicalFilePath();
            known = m_folders.insert(folder, !m_root.isEmpty() && !canonical.isEmpty() &&
                                                 (canonical == m_root ||
                                                  canonical.startsWith(m_root + QLatin1Char('/'))));
        }
        return *known;
    }

private:
    QString m_root;
    QHash<QString, bool> m_folders;
};

// The trend files that stored logs refer to, as paths under the data folder (cleaned, as
// TrendFilePath makes them from a head row). A path asked about is looked up by its own
// name, so that it costs the same in a database of any size; what leads to any of them is
// known by reading every head at once.
class StoredTrendFiles {
public:
    StoredTrendFiles(Database &db, const QString &data) : m_db(db), m_data(data) {}

    // Whether a stored log refers to the file at path. The heads that can make it are read
    // on the names' index, in the ranges of names that namesOf gives, whatever else the
    // database holds; the paths and the types decide (a list of types in the statement
    // would make SQLite build a table at each run). Names that are Null or blobs (rows of
    // another program), which no range holds, are read once beside them.
    bool refersTo(const QString &path) {
        if (m_all)
            return m_files.contains(path);
        if (const auto known = m_known.constFind(path); known != m_known.cend())
            return *known;
        m_known.insert(path, false);
        if (!path.endsWith(kTrendExtension))
            return false;
        readNullAndBlobNames();
        if (m_nullAndBlobFiles.contains(path))
            m_known[path] = true;
        const QVariantList bounds = namesOf(
            path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).chopped(kTrendExtension.size()));
        mark(m_db.query(rangesSql(bounds.size() / 2), bounds));
        return m_known.value(path);
    }
    // Whether path is a stored log's file, or a folder or a link on the way to one.
    bool leadsTo(const QString &path) {
        readAll();
        return m_files.contains(path) || m_ways.contains(path);
    }

private:
    // The ranges of names, as bounds from and below (compared as the names' index orders
    // them, ASCII letters folded), that hold every name whose trend file is called `file`.
    // A file's name has "_" where the log's name holds "_" or a character that cannot be in
    // a file name ("/", "\\", "*", a control character, the dots of a name of only dots:
    // TrendFileName), so such a name is `file` itself, or begins as it does up to one of its
    // "_" and holds one of those characters there: one up to "\\" (with some others that no
    // name of the program's has there), or U+007F to U+009F.
    static QVariantList namesOf(const QString &file) {
        QVariantList bounds{file, file + QChar(1)};
        for (qsizetype at = file.indexOf(u'_'); at >= 0; at = file.indexOf(u'_', at + 1)) {
            const QString before = file.left(at);
            bounds << before << before + u']' << before + QChar(0x7F) << before + QChar(0xA0);
        }
        return bounds;
    }
    // The statement that reads the heads whose names lie in one of `count` ranges, given as
    // bounds; made once for each count.
    static QString rangesSql(qsizetype count) {
        static QHash<qsizetype, QString> statements;
        QString &sql = statements[count];
        if (sql.isEmpty()) {
            QStringList ranges;
            for (qsizetype i = 0; i < count; ++i)
                ranges << QStringLiteral("(?, ?)");
            sql = QStringLiteral("With Bounds(Low, High) As (Values %1) Select Types, FolderID, "
                                 "Names From Bounds Cross Join Log_head On Names >= Low And "
                                 "Names < High")
                      .arg(ranges.join(QStringLiteral(", ")));
        }
        return sql;
    }
    // Marks the paths asked about that the rows of trend logs make.
    void mark(const QList<DbRow> &rows) {
        for (const DbRow &row : rows) {
            if (!hasTrendFile(row.value(QStringLiteral("Types"))))
                continue;
            const auto known = m_known.find(pathOf(row));
            if (known != m_known.end())
                *known = true;
        }
    }
    void readNullAndBlobNames() {
        if (m_nullAndBlobNamesRead)
            return;
        m_nullAndBlobNamesRead = true;
        const QList<DbRow> rows = m_db.query(QStringLiteral(
            "Select Types, FolderID, Names From Log_head Where Names Is Null Or Names >= x''"));
        for (const DbRow &row : rows)
            if (hasTrendFile(row.value(QStringLiteral("Types"))))
                m_nullAndBlobFiles.insert(pathOf(row));
    }
    QString pathOf(const DbRow &row) const {
        return QDir::cleanPath(TrendFilePath(m_data, row.text(QStringLiteral("FolderID")),
                                             row.text(QStringLiteral("Names"))));
    }
    void readAll() {
        if (m_all)
            return;
        m_all = true;
        const QList<DbRow> rows =
            m_db.query(QStringLiteral("Select FolderID, Names From Log_head Where Types In (%1)")
                           .arg(TrendLogTypesSql()));
        for (const DbRow &row : rows) {
            const QString path = pathOf(row);
            m_files.insert(path);
            for (qsizetype slash = path.lastIndexOf(QLatin1Char('/')); slash > m_data.size();
                 slash = path.lastIndexOf(QLatin1Char('/'), slash - 1))
                m_ways.insert(path.left(slash));
        }
    }

    Database &m_db;
    QString m_data;
    bool m_all = false;
    bool m_nullAndBlobNamesRead = false;
    QSet<QString> m_nullAndBlobFiles; // the files that heads named by Null or a blob make
    QHash<QString, bool> m_known;     // paths looked up: whether a stored log refers to them
    QSet<QString> m_files;            // once every head is read
    QSet<QString> m_ways; // folders that hold a stored log's file, below the data folder
};

// Empties a folder of everything no stored log needs: files and links go (a link is never
// followed), folders are emptied and go when nothing is left in them. What cannot be
// removed is added to left.
void emptyFolder(const QString &folder, StoredTrendFiles &stored, QStringList &left) {
    for (const QFileInfo &entry : QDir(folder).entryInfoList(kEveryEntry, QDir::NoSort)) {
        const QString path = entry.filePath();
        if (entry.isDir() && !entry.isSymLink()) {
            emptyFolder(path, stored, left);
            QDir().rmdir(path);
        } else if (!stored.leadsTo(path) && !removeFile(path)) {
            left << path;
        }
    }
}

bool isEmptyOrMissing(const QString &folder) {
    const QFileInfo info(folder);
    if (!existsOrLink(folder))
        return true;
    return info.isDir() && !info.isSymLink() && QDir(folder).isEmpty(kEveryEntry);
}

// The files below a folder (followed when the folder itself is a link, never below it).
QStringList filesUnder(const QString &folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// A file set aside under `aside` goes back to `original` when a stored log refers to that
// path and nothing took it meanwhile; otherwise it goes. What stays is added to left.
void settleAside(const QString &aside, const QString &original, StoredTrendFiles &stored,
                 QStringList &left) {
    if (stored.refersTo(original) && !existsOrLink(original)) {
        QDir().mkpath(QFileInfo(original).path());
        if (QFile::rename(aside, original))
            return;
    }
    if (!removeFile(aside))
        left << aside;
}

// Earlier versions moved each trend file aside as NAME.Dat.deleting (a number may follow)
// while the rows of its log were deleted; the opening's walk of the data folder finds them.
void settleAsideFiles(const QStringList &setAside, StoredTrendFiles &stored, QStringList &left) {
    static const QRegularExpression asideName(QStringLiteral("^(.+)\\.deleting\\d*$"));
    for (const QString &found : setAside) {
        const QString aside = cleanAbsolute(found);
        const QFileInfo info(aside);
        const QRegularExpressionMatch match = asideName.match(info.fileName());
        if (match.hasMatch())
            settleAside(aside, info.path() + QLatin1Char('/') + match.captured(1), stored, left);
    }
}

// Earlier versions moved the whole data folder (or the link that stands for it) aside as
// Data.deleting (a number may follow) and made a new one, to delete every log. A data
// folder still empty takes it back whole, and the journal then removes what no stored log
// needs; one that later logs have filled takes back the files stored logs refer to, and the
// rest goes.
void settleAsideDataFolders(const QString &data, const QString &journalPath,
                            DeletionJournal &journal, StoredTrendFiles &stored, QStringList &left) {
    const QFileInfo info(data);
    const QDir beside = info.dir();
    const QRegularExpression asideName(
        QStringLiteral("^%1\\.deleting\\d*$").arg(QRegularExpression::escape(info.fileName())));
    for (const QString &name :
         beside.entryList({info.fileName() + QStringLiteral(".deleting*")}, kEveryEntry)) {
        if (!asideName.match(name).hasMatch())
            continue;
        const QString aside = beside.filePath(name);
        if (isEmptyOrMissing(data)) {
            // On disk first: the next opening finishes it if this one is interrupted.
            journal.wholeFolder = true;
            WriteDeletionJournal(journalPath, journal);
            QDir().rmdir(data);
            if (QFile::rename(aside, data))
                continue;
        }
        for (const QString &file : filesUnder(aside))
            settleAside(file, data + file.mid(aside.size()), stored, left);
        const bool removed =
            QFileInfo(aside).isSymLink() ? QFile::remove(aside) : QDir(aside).removeRecursively();
        if (!removed)
            left << aside;
    }
}

// Removes what the journal names, as FinishDeletion says, and leaves in it what could not be
// removed. Returns the files left.
QStringList finish(const QString &journalPath, const QString &data, bool mayEmptyData,
                   const DeletionJournal &journal, StoredTrendFiles &stored) {
    QStringList left;
    DeletionJournal rest;
    if (journal.wholeFolder && mayEmptyData)
        emptyFolder(data, stored, left);
    else
        rest.wholeFolder = journal.wholeFolder;
    QStringList outside;
    Confinement confinement(data);
    for (const QString &entry : journal.files) {
        const QString path = QDir::cleanPath(data + QLatin1Char('/') + entry);
        if (stored.refersTo(path))
            continue;
        if (!confinement.contains(path)) {
            if (existsOrLink(path))
                outside << path;
        } else if (!removeFile(path)) {
            left << path;
        }
    }
    for (const QString &path : left)
        rest.files << path.mid(data.size() + 1);
    try {
        WriteDeletionJournal(journalPath, rest);
    } catch (const TqError &) {
        // Kept as it was: the next opening finishes it again.
    }
    return native(left + outside);
}

} // namespace

const QString &TrendLogTypesSql() {
    static const QString types = [] {
        QStringList codes;
        for (const LogType type : kTrendTypes)
            codes << QString::number(LogTypeCode(type));
        return codes.join(QStringLiteral(", "));
    }();
    return types;
}

bool IsDataFolderBeside(const QString &databasePath, const QString &dataFolder) {
    if (dataFolder.isEmpty() || databasePath.isEmpty())
        return false;
    return cleanAbsolute(dataFolder) ==
           QDir::cleanPath(QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("Data")));
}

QString TrendFileEntry(const QString &dataFolder, const QString &folderId, const QString &names) {
    const QString data = cleanAbsolute(dataFolder);
    return QDir::cleanPath(TrendFilePath(data, folderId, names)).mid(data.size() + 1);
}

QStringList FinishDeletion(Database &db, const QString &databasePath, const QString &dataFolder) {
    if (dataFolder.isEmpty())
        return {};
    const QString data = cleanAbsolute(dataFolder);
    const QString journalPath = DeletionJournalPath(databasePath);
    StoredTrendFiles stored(db, data);
    return finish(journalPath, data, IsDataFolderBeside(databasePath, dataFolder),
                  ReadDeletionJournal(journalPath), stored);
}

QStringList RecoverDeletions(const QString &databasePath, const QString &dataFolder,
                             const QStringList &setAside) {
    if (dataFolder.isEmpty())
        return {};
    const QString data = cleanAbsolute(dataFolder);
    const QString journalPath = DeletionJournalPath(databasePath);
    Database db(databasePath);
    StoredTrendFiles stored(db, data);
    DeletionJournal journal = ReadDeletionJournal(journalPath);
    QStringList left;
    settleAsideDataFolders(data, journalPath, journal, stored, left);
    settleAsideFiles(setAside, stored, left);
    return native(left) +
           finish(journalPath, data, IsDataFolderBeside(databasePath, dataFolder), journal, stored);
}

} // namespace tq
