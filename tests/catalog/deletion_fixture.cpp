/*
 * Builds a catalog of fourteen stored logs with their detail rows and trend files, then reads the
 * database and data folder back in forms that tests compare against expectations. SetUp runs add()
 * for each log; add() records every log in m_logs and its trend file, if any, in m_trendFiles.
 * tableRows() and files() read the current state, and expectedRows() and expectedFiles() rebuild
 * the same text from those records minus a set of deleted seqNos. snapshot() captures the whole
 * dump and folder, so two snapshots can be compared for equality.
 */
#include "deletion_fixture.h"

#include "core/log_schema.h"
#include "core/log_tables.h"
#include "logs/trend/trend_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace tq::test {

namespace {

// The detail tables that hold a log's rows, by LogType.
const std::map<int, QStringList> &tablesOfType() {
    // Every type that SetUp adds must appear here, because add() and expectedRows() look types up
    // with at(). Types 1 and 9 share the interval tables.
    static const std::map<int, QStringList> tables = {
        {1, {"Interval_Data", "Interval_Event"}},
        {9, {"Interval_Data", "Interval_Event"}},
        {2, {"Alarm_Data"}},
        {3, {"cHistory"}},
        {5, {"Alarm_Event"}},
        {6, {"Trouble_Event"}},
        {7, {"Power_Event"}},
        {10, {"Bump"}},
        {11, {"SnapShot"}},
        {12, {"SensorChange"}},
    };
    return tables;
}

// Log_head and cLatestHist are keyed by SeqNo; every detail table holds the owning log's SeqNo in
// RelNo.
QString keyColumn(const QString &table) {
    return table == QLatin1String("Log_head") || table == QLatin1String("cLatestHist")
               ? QStringLiteral("SeqNo")
               : QStringLiteral("RelNo");
}

// The single cLatestHist row, written in SetUp. expectedRows() always keeps it, whatever is
// deleted.
constexpr qint64 kLatestCalibration = 1;

} // namespace

void DeletionTest::SetUp() {
    StoredLogsTest::SetUp();
    m_logs.clear();
    // SeqNos rise from 1 to 14 in the order of adding; expectedRows() depends on this, because it
    // lists keys in m_logs order while tableRows() sorts them.
    const QString serial2 = QStringLiteral("B5678");
    for (const HeadRow &log : std::vector<HeadRow>{
             {.names = "X", .seqNo = 1},
             {.names = "X_2", .seqNo = 2},
             {.type = 2, .names = "A*B", .seqNo = 3},
             {.type = 9, .names = "BH", .seqNo = 4},
             {.type = 10, .names = "BT", .seqNo = 5},
             {.type = 3, .names = "CH", .seqNo = 6},
             {.type = 5, .names = "AE", .seqNo = 7},
             {.type = 7, .names = "PE", .seqNo = 8},
             {.type = 2, .names = "HID", .sampling = 2, .seqNo = 9},
             {.serial = serial2, .names = "Y", .seqNo = 10},
             {.folder = "06/09", .type = 6, .names = "TE", .seqNo = 11},
             {.user = "50%_x", .type = 11, .names = "SS", .seqNo = 12},
             {.user = "50abc_x", .type = 12, .names = "SC", .seqNo = 13},
             {.user = "O'Brien", .folder = "06/09", .names = "Q1", .seqNo = 14},
         })
        add(log);
    db().execute(QStringLiteral("Insert Into cLatestHist (SeqNo) Values (?)"),
                 {kLatestCalibration});
    // A file in the data folder that belongs to no log.
    writeFile(dataFolder() + QStringLiteral("/09/05/notes.txt"), "of no log");
}

QString DeletionTest::trendFile(const HeadRow &log) {
    // Only types 1, 2 and 9 get a trend file; any other type records an empty path.
    if (log.type != 1 && log.type != 2 && log.type != 9)
        return {};
    const QString names =
        db().scalar(QStringLiteral("Select Names From Log_head Where SeqNo = ?"), {log.seqNo})
            .toString();
    // Names is read back from Log_head rather than taken from the HeadRow. mid(1) drops the path's
    // first character, so add() can join it to the data folder with '/'.
    return TrendFilePath(QString(), log.folder.toString(), names).mid(1);
}

void DeletionTest::add(const HeadRow &log) {
    store(log);
    for (const QString &table : tablesOfType().at(log.type))
        db().execute(QStringLiteral("Insert Into %1 (RelNo) Values (?)").arg(table), {log.seqNo});
    const QString file = trendFile(log);
    // The path is stored even when empty, so expectedFiles() can call at() for every log.
    m_trendFiles[log.seqNo] = file;
    if (!file.isEmpty()) {
        QDir().mkpath(QFileInfo(dataFolder() + QLatin1Char('/') + file).absolutePath());
        writeFile(dataFolder() + QLatin1Char('/') + file, file.toUtf8());
    }
    m_logs.push_back(log);
}

std::set<qint64> DeletionTest::all() const {
    std::set<qint64> seqNos;
    for (const HeadRow &log : m_logs)
        seqNos.insert(log.seqNo);
    return seqNos;
}

QString DeletionTest::tableRows() {
    QStringList out;
    for (const QString &table : LogTableNames()) {
        // group_concat gives e.g. "3,9" for Alarm_Data. An empty table yields NULL, which prints
        // as "Alarm_Data:", the same text expectedRows() gives when no key remains.
        const QVariant keys = db().scalar(
            QStringLiteral("Select group_concat(k) From (Select %1 As k From %2 Order By 1)")
                .arg(keyColumn(table), table));
        out << table + QLatin1Char(':') + keys.toString();
    }
    return out.join(QLatin1Char(' '));
}

QString DeletionTest::expectedRows(const std::set<qint64> &gone) const {
    QStringList out;
    for (const QString &table : LogTableNames()) {
        QStringList keys;
        if (table == QLatin1String("cLatestHist"))
            keys << QString::number(kLatestCalibration);
        for (const HeadRow &log : m_logs) {
            // The match ignores case, so a spelling in tablesOfType() that differs only in case
            // from LogTableNames() still counts. Example: with gone={3}, Alarm_Data gives
            // "Alarm_Data:9".
            const bool holds = table == QLatin1String("Log_head") ||
                               tablesOfType().at(log.type).contains(table, Qt::CaseInsensitive);
            if (holds && !gone.count(log.seqNo))
                keys << QString::number(log.seqNo);
        }
        out << table + QLatin1Char(':') + keys.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char(' '));
}

QStringList DeletionTest::files() const {
    QStringList out;
    QDirIterator it(dataFolder(), QDir::Files | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir data(dataFolder());
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString entry = data.relativeFilePath(info.filePath());
        // A symlink is listed with its target, so a link differs from a plain file of the same
        // name.
        if (info.isSymLink())
            entry += QStringLiteral(" -> ") + info.symLinkTarget();
        out << entry;
    }
    out.sort();
    return out;
}

QStringList DeletionTest::expectedFiles(const std::set<qint64> &gone) const {
    QStringList out;
    // notes.txt is expected to survive unless every log is deleted.
    if (gone != all())
        out << QStringLiteral("09/05/notes.txt");
    for (const HeadRow &log : m_logs)
        if (!gone.count(log.seqNo) && !m_trendFiles.at(log.seqNo).isEmpty())
            out << m_trendFiles.at(log.seqNo);
    out.sort();
    return out;
}

QString DeletionTest::snapshot() const {
    // The SQL dump, followed by every entry under the data folder, directories included. Each file
    // carries its SHA-1 and each symlink its target, so any changed byte, file or link makes two
    // snapshots differ.
    QString out = Sqlite(databasePath(), QStringLiteral(".dump"));
    QDirIterator it(dataFolder(),
                    QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList entries;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString entry = info.filePath();
        if (info.isSymLink())
            entry += QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isFile())
            entry += QLatin1Char(' ') +
                     QString::fromLatin1(QCryptographicHash::hash(readFile(info.filePath()),
                                                                  QCryptographicHash::Sha1)
                                             .toHex());
        entries << entry;
    }
    entries.sort();
    return out + QLatin1Char('\n') + entries.join(QLatin1Char('\n'));
}

} // namespace tq::test
