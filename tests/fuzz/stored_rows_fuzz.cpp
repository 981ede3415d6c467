// Rows of the log database that another program or a damaged file may hold: any value of
// any kind in any column, texts of bytes that are not UTF-8 among them, in a database of
// UTF-8, UTF-16le or UTF-16be, with the path indexes or without. The log tree is built over
// them and every node's list and deletion are checked against a plain scan of the rows; the
// end of a deletion keeps every trend file a stored log names; every log is reloaded and
// exported as the Data View page does.
#include "fuzz_support.h"

#include "catalog/log_deletion.h"
#include "catalog/log_listing.h"
#include "catalog/log_tree.h"
#include "catalog/node_kind.h"
#include "core/database.h"
#include "core/log_schema.h"
#include "core/log_tables.h"
#include "export/export_sink.h"
#include "export/export_text.h"
#include "import/deletion_journal.h"
#include "import/deletion_recovery.h"
#include "logs/events/clsAlarmEvent.h"
#include "logs/events/clsHistory.h"
#include "logs/events/clsPowerEvent.h"
#include "logs/events/clsSnapShot.h"
#include "logs/events/clsTroubleEvent.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <type_traits>

namespace {

using namespace tq;

// Reads the input front to back; past its end every read gives zeros.
class Input {
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray bytes(size_t count) {
        count = std::min(count, m_size - std::min(m_at, m_size));
        QByteArray out(reinterpret_cast<const char *>(m_data + m_at), qsizetype(count));
        m_at += count;
        return out;
    }
    template <typename T> T number() {
        T value{};
        const QByteArray raw = bytes(sizeof(T));
        std::memcpy(&value, raw.constData(), size_t(raw.size()));
        return value;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A value to store, and whether its bytes are stored as a text as they are, in the
// database's encoding: SQLite takes them without a look at their encoding, as another program
// may have written them.
struct Stored {
    QVariant value;
    bool rawText = false;
};

Stored nextValue(Input &in) {
    switch (in.byte() % 7) {
    case 0:
        return {QVariant()};
    case 1:
        return {qint64(in.byte())}; // small numbers link rows (SeqNo, RelNo, Types)
    case 2:
        return {in.number<qint64>()};
    case 3:
        return {in.number<double>()};
    case 4: { // a text; with the length's top bit, of any bytes (a NUL, no UTF-8)
        const uint8_t length = in.byte();
        const QByteArray bytes = in.bytes(length % 32);
        if (length & 0x80)
            return {bytes, true};
        return {QString::fromUtf8(bytes)};
    }
    case 5: // a stored date, whole or cut
        return {QStringLiteral("2026-%1-%2 %3:%4:%5")
                    .arg(in.byte() % 14)
                    .arg(in.byte() % 33)
                    .arg(in.byte() % 25)
                    .arg(in.byte() % 61)
                    .arg(in.byte() % 61)
                    .left(4 + in.byte() % 16)};
    default:
        return {in.bytes(in.byte() % 32)}; // a blob
    }
}

const QHash<QString, QStringList> &tableColumns(Database &db) {
    static QHash<QString, QStringList> columns;
    if (columns.isEmpty()) {
        for (const QString &table : LogTableNames()) {
            for (const DbRow &row : db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
                columns[table] << row.text(QStringLiteral("name"));
        }
    }
    return columns;
}

void insertRows(Database &db, Input &in) {
    const QHash<QString, QStringList> &columns = tableColumns(db);
    const QStringList &tables = LogTableNames();
    for (int n = 0; n < 24 && !in.done(); ++n) {
        const QString table = tables.at(in.byte() % tables.size());
        const QStringList &names = columns.value(table);
        QVariantList values;
        QStringList marks;
        for (qsizetype c = 0; c < names.size(); ++c) {
            const Stored stored = nextValue(in);
            // A blob written out in the statement is made a text in the database's encoding,
            // a bound one as UTF-8.
            if (stored.rawText) {
                marks << QStringLiteral("Cast(X'%1' As Text)")
                             .arg(QString::fromLatin1(stored.value.toByteArray().toHex()));
                continue;
            }
            values << stored.value;
            marks << QStringLiteral("?");
        }
        try {
            db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, names.join(','), marks.join(',')),
                       values);
        } catch (const TqError &) {
            // A key taken twice or a value the column refuses: the row is not there.
        }
    }
}

// --- The plain scan ---------------------------------------------------------------------------

// A Log_head row as stored: its SeqNo and, by column, the storage class and bytes of the
// columns a tree node may test.
struct HeadRow {
    qint64 seqNo = 0;
    QHash<QString, StoredValue> values;
};

const QStringList kNodeColumns = {"SerialNo", "StationID", "UserID", "FolderID", "Types"};

StoredValue::Class storageOf(const QString &type) {
    using C = StoredValue::Class;
    static const QHash<QString, C> classes = {{"null", C::Null},
                                              {"integer", C::Integer},
                                              {"real", C::Real},
                                              {"text", C::Text},
                                              {"blob", C::Blob}};
    return classes.value(type);
}

QList<HeadRow> scanHeads(Database &db) {
    QStringList select{QStringLiteral("SeqNo")};
    for (const QString &column : kNodeColumns)
        select
            << QStringLiteral("typeof(%1) As t%1, Cast(%1 As Blob) As b%1, %1 As v%1").arg(column);
    QList<HeadRow> rows;
    for (const DbRow &row :
         db.query(QStringLiteral("Select %1 From Log_head").arg(select.join(u',')))) {
        HeadRow head{.seqNo = row.integer(QStringLiteral("SeqNo")), .values = {}};
        for (const QString &column : kNodeColumns) {
            StoredValue value;
            value.storage = storageOf(row.text(QLatin1Char('t') + column));
            value.read = row.value(QLatin1Char('v') + column);
            value.bytes = row.value(QLatin1Char('b') + column).toByteArray();
            if (value.bytes.isNull())
                value.bytes = QByteArray("");
            head.values.insert(column, value);
        }
        rows << head;
    }
    return rows;
}

// Whether the row lies below the node: every grouping node on its path holds the row's value
// exactly as stored (bytes and storage class, no collation), or Null where it stands for
// Null, and the type folder on its path is of the row's Types.
bool below(const LogTree &tree, int index, const HeadRow &row) {
    for (; index > 0; index = tree.node(index).parent) {
        const LogTreeNode &node = tree.node(index);
        if (node.type) {
            const StoredValue &types = row.values.value(QStringLiteral("Types"));
            if (types.storage != StoredValue::Class::Integer ||
                types.read.toLongLong() != LogTypeCode(*node.type))
                return false;
            continue;
        }
        const StoredValue &value = row.values.value(node.column);
        const bool holds =
            value.storage == StoredValue::Class::Null
                ? node.includesNull
                : std::any_of(node.values.begin(), node.values.end(),
                              [&value](const StoredValue &v) {
                                  return v.storage == value.storage && v.bytes == value.bytes;
                              });
        if (!holds)
            return false;
    }
    return true;
}

[[noreturn]] void mismatch(const LogTreeNode &node, const char *what, QList<qint64> found,
                           QList<qint64> expected) {
    const auto text = [](const QList<qint64> &seqNos) {
        QStringList out;
        for (qint64 seqNo : seqNos)
            out << QString::number(seqNo);
        return out.join(u' ').toStdString();
    };
    std::fprintf(stderr, "node \"%s\": the %s holds SeqNo [%s], a plain scan finds [%s]\n",
                 node.key.toUtf8().constData(), what, text(found).c_str(), text(expected).c_str());
    std::abort();
}

// Every node's list and deletion hold exactly the logs that a plain scan finds below it; a
// type folder's list may leave out sampled trends, but never lists another log.
void checkNodes(Database &db, const QString &databasePath, const LogTree &tree) {
    const QList<HeadRow> rows = scanHeads(db);
    for (std::size_t i = 0; i < tree.nodes().size(); ++i) {
        const LogTreeNode &node = tree.nodes()[i];
        QList<qint64> expected;
        for (const HeadRow &row : rows)
            if (below(tree, int(i), row))
                expected << row.seqNo;
        std::sort(expected.begin(), expected.end());

        if (const auto target = ReadDeletionTarget(databasePath, tree, node.key)) {
            QList<qint64> deleted = target->seqNos;
            std::sort(deleted.begin(), deleted.end());
            if (deleted != expected)
                mismatch(node, "deletion", deleted, expected);
        }

        const LogListing listing = ListNode(db, tree, node.key);
        if (listing.kind == LogListing::Kind::Folders) {
            QStringList children;
            for (int child : node.children)
                children << tree.node(child).key;
            QStringList listed;
            for (const LogListRow &row : listing.rows)
                listed << row.key;
            if (listed != children) {
                std::fprintf(stderr, "node \"%s\": the list is not its children\n",
                             node.key.toUtf8().constData());
                std::abort();
            }
            continue;
        }
        if (listing.kind != LogListing::Kind::Logs)
            continue;
        QList<qint64> listed;
        for (const LogListRow &row : listing.rows)
            listed << StoredLogSeqNo(row.key).value_or(-1);
        std::sort(listed.begin(), listed.end());
        const bool sampledLeftOut =
            node.type == LogType::IntervalTrend || node.type == LogType::AlarmTrend;
        const bool fits = sampledLeftOut ? std::includes(expected.begin(), expected.end(),
                                                         listed.begin(), listed.end())
                                         : listed == expected;
        if (!fits || listing.noneFound != expected.isEmpty())
            mismatch(node, "list", listed, expected);
    }
}

// The end of a deletion whose journal names the trend file of every stored log keeps every
// one of those files: a stored log names it.
void checkTrendFilesKept(Database &db, const QString &databasePath) {
    const QString data = QDir(fuzz::ProgramFolder()).filePath(QStringLiteral("TrendFiles"));
    QDir(data).removeRecursively();
    DeletionJournal journal;
    for (const DbRow &row :
         db.query(QStringLiteral("Select FolderID, Names From Log_head Where Types In (%1)")
                      .arg(TrendLogTypesSql()))) {
        const QString entry = TrendFileEntry(data, row.text(QStringLiteral("FolderID")),
                                             row.text(QStringLiteral("Names")));
        const QString file = QDir(data).filePath(entry);
        QDir().mkpath(QFileInfo(file).path());
        QFile made(file);
        // A name the file system refuses (too long) names no file to keep.
        if (made.open(QIODevice::WriteOnly))
            journal.files << entry;
    }
    if (journal.files.isEmpty())
        return;
    WriteDeletionJournal(DeletionJournalPath(databasePath), journal);
    FinishDeletion(db, databasePath, data);
    for (const QString &entry : journal.files) {
        if (!QFileInfo::exists(QDir(data).filePath(entry))) {
            std::fprintf(stderr, "the trend file %s of a stored log was removed\n",
                         entry.toUtf8().constData());
            std::abort();
        }
    }
}

template <typename Log>
void reloadAndExport(const StoreContext &store, qint64 seqNo, LogType type, ExportLogs logs,
                     Log &log) {
    log.setSeqNo(seqNo);
    log.setContext(store);
    if constexpr (std::is_same_v<Log, clsInterval>) {
        bool condensed = false;
        log.ReLoad(condensed);
    } else {
        log.ReLoad();
    }
    ExportRequest request;
    request.logType = type;
    request.seqNo = seqNo;
    request.store = store;
    request.logs = logs;
    StringSink sink;
    WriteExportFile(request, sink);
}

// A number that names no kind is not exported.
void exportLog(const StoreContext &store, qint64 seqNo, qint64 code) {
    const std::optional<LogType> kind = LogTypeFromCode(code);
    if (!kind)
        return;
    const LogType type = *kind;
    switch (type) {
    case LogType::IntervalTrend:
    case LogType::BarHoleTrend: {
        clsInterval log;
        return reloadAndExport(store, seqNo, type, {&log, nullptr, nullptr, nullptr}, log);
    }
    case LogType::AlarmTrend: {
        clsAlarm log;
        return reloadAndExport(store, seqNo, type, {nullptr, &log, nullptr, nullptr}, log);
    }
    case LogType::CalibrationHistory:
    case LogType::BumpTest: {
        clsHistory log;
        return reloadAndExport(store, seqNo, type, {nullptr, nullptr, nullptr, &log}, log);
    }
    case LogType::Snapshot: {
        clsSnapShot log;
        return reloadAndExport(store, seqNo, type, {nullptr, nullptr, &log, nullptr}, log);
    }
    case LogType::AlarmEvents: {
        clsAlarmEvent log;
        return reloadAndExport(store, seqNo, type, {}, log);
    }
    case LogType::TroubleEvents: {
        clsTroubleEvent log;
        return reloadAndExport(store, seqNo, type, {}, log);
    }
    case LogType::PowerEvents: {
        clsPowerEvent log;
        return reloadAndExport(store, seqNo, type, {}, log);
    }
    case LogType::SensorChange: {
        ExportRequest request;
        request.logType = type;
        request.seqNo = seqNo;
        request.store = store;
        StringSink sink;
        return WriteExportFile(request, sink);
    }
    }
}

// A log database of the harness: its file and its own connection, open for the whole run.
// It writes every input's rows afresh and no check here is of durability: its commits skip
// the syncs and the journal file, which otherwise took most of each run. The program's
// connections open the file as ever.
struct HarnessDatabase {
    StoreContext store;
    Database *db;
};

// The texts' encodings a database may have.
const char *const kEncodings[] = {"UTF-8", "UTF-16le", "UTF-16be"};

// The database of texts in `encoding` (of kEncodings), with the path indexes or with partial
// indexes of their names in their place, as another program may have made them.
HarnessDatabase &harnessDatabase(int encoding, bool pathIndexes) {
    // Never destroyed, as the process's globals (fuzz_support.cpp).
    static auto &databases = *new std::map<std::pair<int, bool>, HarnessDatabase>;
    const auto known = databases.find({encoding, pathIndexes});
    if (known != databases.end())
        return known->second;
    StoreContext store = fuzz::Store();
    const bool programs = encoding == 0 && pathIndexes;
    if (!programs) {
        store.DatabasePath = QDir(fuzz::ProgramFolder())
                                 .filePath(QStringLiteral("%1%2.mdb")
                                               .arg(QLatin1String(kEncodings[encoding]))
                                               .arg(pathIndexes ? "" : "-partial"));
        QFile(store.DatabasePath).open(QIODevice::WriteOnly);
        Database made(store.DatabasePath);
        made.execute(
            QStringLiteral("PRAGMA encoding='%1'").arg(QLatin1String(kEncodings[encoding])));
        for (const QString &statement : LogTableStatements())
            made.execute(statement);
    }
    AddLogIndexes(store.DatabasePath);
    auto *opened = new Database(store.DatabasePath);
    opened->execute(QStringLiteral("PRAGMA synchronous=OFF"));
    opened->scalar(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    if (!pathIndexes) {
        for (const QStringList &columns : LogHeadPathIndexes()) {
            const QString index = LogHeadPathIndexName(columns);
            opened->execute(QStringLiteral("Drop Index %1").arg(index));
            opened->execute(QStringLiteral("Create Index %1 On Log_head (%2) Where SeqNo < 0")
                                .arg(index, columns.join(u',')));
        }
    }
    return databases.emplace(std::pair{encoding, pathIndexes}, HarnessDatabase{store, opened})
        .first->second;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tq::fuzz::SetUpOnce();
    Input in(data, size);
    // The tree's grouping, then the database's encoding, whether it has the path indexes and
    // whether the trend files a deletion keeps are checked (which writes files).
    const uint8_t grouping = in.byte();
    const HarnessDatabase &harness = harnessDatabase((grouping >> 4 & 3) % 3, !(grouping & 0x40));
    Database &db = *harness.db;
    for (const QString &table : LogTableNames())
        db.execute(QStringLiteral("DELETE FROM %1").arg(table));
    insertRows(db, in);

    try {
        const LogTree tree = LogTree::Build(
            db, {bool(grouping & 1), bool(grouping & 2), bool(grouping & 4), bool(grouping & 8)},
            QStringLiteral("0 #"));
        for (const LogTreeNode &node : tree.nodes())
            tree.BuildNodeWhere(node.key);
        checkNodes(db, harness.store.DatabasePath, tree);
    } catch (const TqError &) {
        // Rows the tree cannot read are told to the user, not a finding.
    }
    if (grouping & 0x80) {
        try {
            checkTrendFilesKept(db, harness.store.DatabasePath);
        } catch (const TqError &) {
            // Rows whose names cannot be read are told to the user, not a finding.
        }
    }
    for (const DbRow &row : db.query(QStringLiteral("SELECT SeqNo, Types FROM Log_head"))) {
        try {
            exportLog(harness.store, row.value(QStringLiteral("SeqNo")).toLongLong(),
                      row.value(QStringLiteral("Types")).toLongLong());
        } catch (const TqError &) {
            // A log that cannot be reloaded or exported whole fails with a message.
        }
    }
    return 0;
}
