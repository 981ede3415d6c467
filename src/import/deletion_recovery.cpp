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
// TrendFilePath makes them from a head row). The paths asked about are looked up by their own
// names, so that they cost the same in a database of any size; what leads to any of them is
// known by reading every head at once.
class StoredTrendFiles {
public:
    StoredTrendFiles(Database &db, const QString &data)
        : m_db(db), m_data(data),
          m_encoding(db.scalar(QStringLiteral("PRAGMA encoding")).toString()) {}

    // Looks up the paths not asked about yet, so that refersTo answers them without asking
    // the database again: the heads that can make them are read on the names' index, in the
    // ranges of stored names that the naming rule gives (StoredNameRanges), whatever else the
    // database holds; the paths and the types decide (a list of types in the statement would
    // make SQLite build a table at each run). One statement reads the ranges of a batch of
    // names. Names that are Null or blobs (rows of another program), which no range holds, are
    // read once beside them.
    void lookUp(const QStringList &paths) {
        if (m_all)
            return;
        Batch batch;
        for (const QString &path : paths) {
            if (m_known.contains(path))
                continue;
            m_known.insert(path, false);
            if (!path.endsWith(kTrendExtension))
                continue;
            readNullAndBlobNames();
            if (m_nullAndBlobFiles.contains(path))
                m_known[path] = true;
            const QString file =
                path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).chopped(kTrendExtension.size());
            if (batch.files.contains(file))
                continue;
            const QList<StoredNameRange> ranges = StoredNameRanges(file);
            if (!batch.files.isEmpty() && batch.ranges() + ranges.size() > kRanges)
                read(batch);
            batch.add(file, ranges);
        }
        read(batch);
    }
    // Whether a stored log refers to the file at path.
    bool refersTo(const QString &path) {
        if (m_all)
            return m_files.contains(path);
        lookUp({path});
        return m_known.value(path);
    }
    // Whether path is a stored log's file, or a folder or a link on the way to one.
    bool leadsTo(const QString &path) {
        readAll();
        return m_files.contains(path) || m_ways.contains(path);
    }

private:
    // A statement reads so many ranges of names (a multiple of it for a name that has more),
    // those the batch leaves empty (Null). Preparing one costs SQLite about as much as a run
    // per range, so statements of about ten names cost least: larger ones cost more to
    // prepare than they save in runs.
    static constexpr qsizetype kRanges = 32;
    // The bounds of a range that holds no name.
    inline static const QByteArray kNoName = QByteArrayLiteral("\x01");

    // The names of trend files a statement asks about, and the ranges of stored names that
    // hold every name whose trend file has one of those names, as bounds from and below.
    struct Batch {
        QSet<QString> files;
        QList<QByteArray> bounds;

        qsizetype ranges() const { return bounds.size() / 2; }
        void add(const QString &file, const QList<StoredNameRange> &ranges) {
            files.insert(file);
            if (bounds.isEmpty())
                bounds.reserve(2 * kRanges);
            for (const StoredNameRange &range : ranges)
                bounds << range.low << range.high;
        }
    };

    // The statement that reads the heads whose names lie in one of `count` ranges, given as
    // bounds; made once for each count. The bounds are compared as the names' column compares
    // them (NOCASE, whatever another program declared), which is byte by byte in UTF-8 in a
    // database of any encoding; a Null upper bound is no bound (every text lies below a blob).
    static QString rangesSql(qsizetype count) {
        static QHash<qsizetype, QString> statements;
        QString &sql = statements[count];
        if (sql.isEmpty()) {
            QStringList ranges;
            for (qsizetype i = 0; i < count; ++i)
                ranges << QStringLiteral("(?, Coalesce(?, x''))");
            sql = QStringLiteral("With Bounds(Low, High) As (Values %1) Select Types, FolderID, "
                                 "Names From Bounds Cross Join Log_head On Names Collate Nocase "
                                 ">= Low And Names Collate Nocase < High")
                      .arg(ranges.join(QStringLiteral(", ")));
        }
        return sql;
    }
    // A bound of the ranges (bytes of UTF-8 in the order NOCASE compares them; a null one is
    // none) as the text that compares so in this database. One of UTF-16 compares its texts
    // as UTF-8 too, but holds no bytes that are no UTF-8: there a bound's ASCII bytes are
    // characters of their own, and a byte above ASCII, which begins every character above
    // ASCII, is U+0080, the least of those characters, in a lower bound, and no bound in an
    // upper one.
    QVariant boundParam(const QByteArray &bound, bool lower) const {
        if (bound.isNull())
            return {};
        const bool bigEndian =
            m_encoding.compare(QLatin1String("UTF-16be"), Qt::CaseInsensitive) == 0;
        if (!bigEndian && m_encoding.compare(QLatin1String("UTF-16le"), Qt::CaseInsensitive) != 0)
            return QVariant::fromValue(StoredText{bound});
        QByteArray text("");
        for (const char byte : bound) {
            const char16_t unit = uchar(byte) < 0x80 ? char16_t(uchar(byte)) : char16_t(0x80);
            if (unit == 0x80 && !lower)
                return {};
            text.append(char(bigEndian ? unit >> 8 : unit & 0xFF))
                .append(char(bigEndian ? unit & 0xFF : unit >> 8));
            if (unit == 0x80)
                break;
        }
        return QVariant::fromValue(StoredText{text});
    }
    // Reads the heads in the ranges of a batch and marks the paths they make; the batch is
    // then empty.
    void read(Batch &batch) {
        if (batch.files.isEmpty())
            return;
        const qsizetype count = (batch.ranges() + kRanges - 1) / kRanges * kRanges;
        while (batch.ranges() < count)
            batch.bounds << kNoName << kNoName; // no name lies from a text to itself
        QVariantList params;
        params.reserve(batch.bounds.size());
        for (qsizetype i = 0; i < batch.bounds.size(); ++i)
            params << boundParam(batch.bounds[i], i % 2 == 0);
        for (const DbRow &row : m_db.query(rangesSql(count), params)) {
            if (!hasTrendFile(row.value(QStringLiteral("Types"))))
                continue;
            const auto known = m_known.find(pathOf(row));
            if (known != m_known.end())
                *known = true;
        }
        batch = {};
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
    QString pathOf(const DbRow &row) {
        const QString folderId = row.text(QStringLiteral("FolderID"));
        auto folder = m_folders.constFind(folderId);
        if (folder == m_folders.cend())
            folder = m_folders.insert(folderId, TrendFolder(m_data, folderId));
        return QDir::cleanPath(TrendFileIn(*folder, row.text(QStringLiteral("Names"))));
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
    QString m_encoding; // of the database's texts, as PRAGMA encoding names it
    bool m_all = false;
    bool m_nullAndBlobNamesRead = false;
    QSet<QString> m_nullAndBlobFiles; // the files that heads named by Null or a blob make
    QHash<QString, bool> m_known;     // paths looked up: whether a stored log refers to them
    QSet<QString> m_files;            // once every head is read
    QSet<QString> m_ways; // folders that hold a stored log's file, below the data folder
    QHash<QString, QString> m_folders; // TrendFolder of each FolderID met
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
    QStringList asides;
    QStringList originals;
    for (const QString &found : setAside) {
        const QString aside = cleanAbsolute(found);
        const QFileInfo info(aside);
        const QRegularExpressionMatch match = asideName.match(info.fileName());
        if (match.hasMatch()) {
            asides << aside;
            originals << info.path() + QLatin1Char('/') + match.captured(1);
        }
    }
    stored.lookUp(originals);
    for (qsizetype i = 0; i < asides.size(); ++i)
        settleAside(asides[i], originals[i], stored, left);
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
        const QStringList files = filesUnder(aside);
        QStringList originals;
        for (const QString &file : files)
            originals << data + file.mid(aside.size());
        stored.lookUp(originals);
        for (qsizetype i = 0; i < files.size(); ++i)
            settleAside(files[i], originals[i], stored, left);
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
    QStringList paths;
    for (const QString &entry : journal.files)
        paths << QDir::cleanPath(data + QLatin1Char('/') + entry);
    stored.lookUp(paths);
    QStringList outside;
    Confinement confinement(data);
    for (const QString &path : paths) {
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
