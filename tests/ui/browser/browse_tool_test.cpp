#include "core/log_schema.h"
#include "core/log_tables.h"
#include "core/messages.h"
#include "logs/trend/trend_file.h"
#include "test_support.h"
#include "tools/tool_run.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tq {
namespace {

using test::ToolRun;

// The log tables as another program makes them with sqlite3: texts stored in `encoding`, the
// serial number column declared as `serialNo`.
QString logTablesIn(const QString &encoding,
                    const QString &serialNo = QStringLiteral("SerialNo TEXT COLLATE NOCASE")) {
    QStringList statements = LogTableStatements();
    statements.replaceInStrings(QStringLiteral("SerialNo TEXT COLLATE NOCASE"), serialNo);
    return QStringLiteral("PRAGMA encoding='%1';").arg(encoding) +
           statements.join(QStringLiteral(";\n")) + u';';
}

// tq6200-browse and tq6200-import run out of process in a program folder of their own.
class BrowseToolTest : public test::TempFolderTest {
protected:
    ToolRun run(const char *tool, const QStringList &arguments) {
        return test::RunTool(QLatin1String(tool), arguments,
                             {.folder = dir.path(), .environment = {}});
    }

    // The program folder emptied and the data_view image imported again, into a database
    // that another program made first with `made` (none when empty).
    ToolRun importIntoAFreshFolder(const QString &made) {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        QFile::copy(test::BuildImage(QStringLiteral("data_view")),
                    path(QStringLiteral("TQ6200.DAT")));
        if (!made.isEmpty())
            test::Sqlite(path(QStringLiteral("TQ6200.mdb")), made);
        return run("tq6200-import", {});
    }
};

TEST_F(BrowseToolTest, QuotesAndSlashesOfImportedIdentifiersBrowse) {
    ASSERT_TRUE(QFile::copy(test::BuildImage(QStringLiteral("ids_quote_slash")),
                            path(QStringLiteral("TQ6200.DAT"))));
    ASSERT_EQ(run("tq6200-import", {}).exitCode, 0);
    test::writeFile(path(QStringLiteral("TQ6200.ini")), "Data Select\tTRUE\tTRUE\tFALSE\r\n");

    const ToolRun tree = run("tq6200-browse", {QStringLiteral("tree")});
    EXPECT_EQ(tree.exitCode, 0) << tree.errors.toStdString();
    EXPECT_TRUE(tree.lines.contains(
        QStringLiteral("3\tSN'01/ATank 'A'/205/24 M\t05/24\tFolderID='05/24' And "
                       "StationID='Tank ''A''/2' And SerialNo='SN''01/A'")))
        << tree.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tree.lines.last(), QStringLiteral("buttons\t1\t1"));

    const ToolRun click =
        run("tq6200-browse", {QStringLiteral("click"), QStringLiteral("SN'01/ATank 'A'/205/24 A")});
    EXPECT_EQ(click.exitCode, 0) << click.errors.toStdString();
    ASSERT_GE(click.lines.size(), 3);
    EXPECT_EQ(click.lines[0], QStringLiteral("list\tName\tSerialNo\tStationID\tUserID\tDate/Time"));
    EXPECT_TRUE(click.lines[1].startsWith(QStringLiteral("row\t3 K\t")));
    EXPECT_TRUE(click.lines[1].contains(QStringLiteral("\tSN'01/A\tTank 'A'/2\tO'Brien\t")));
    EXPECT_TRUE(click.lines.contains(QStringLiteral("selection\t2\t3")));

    const ToolRun missing = run("tq6200-browse", {QStringLiteral("click"), QStringLiteral("x M")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(run("tq6200-browse", {QStringLiteral("nonsense")}).exitCode, 2);
}

// Identifiers that another program stored, or one changed byte of a head page, whose text
// the driver reads as another: the tree ends at once and shows each distinct value (as
// Select Distinct counts them) as a node, with and without the path indexes (an opening
// that cannot add them: here another program reads the database meanwhile).
TEST_F(BrowseToolTest, IdentifiersTheDriverReadsAsOtherTextsAllShowInTheTree) {
    struct Case {
        const char *name;
        const char *boxes; // Serial No., Station ID, User ID
        const char *column;
        QChar letter;       // of the nodes of column
        QString heads;      // written by sqlite3
        QStringList lines;  // of the tree, up to the node filter
        QString listed;     // a type folder whose list shows the logs written, as an argument
                            // of the tool; empty: none
        QString made = {};  // the database as another program made it before the import, by
                            // sqlite3; empty: the import makes it
        int listedLogs = 1; // how many logs the type folder lists
    };
    const auto head = [](const char *serial, const char *folder, int type) {
        return QStringLiteral("Insert Into Log_head (SeqNo, Names, SerialNo, StationID, UserID, "
                              "FolderID, Types, Dates) Select Max(SeqNo) + 1, 'L', %1, 'S', "
                              "'U', %2, %3, '2024-05-06 10:00:00' From Log_head;")
            .arg(QLatin1String(serial), QLatin1String(folder))
            .arg(type);
    };
    const QString snapShot = LoadMessage(5679);
    const QString unreadable(QChar(0xFFFD));
    const Case cases[] = {
        {"a byte that is no UTF-8, a hidden power-event head",
         "FALSE\tFALSE\tFALSE",
         "FolderID",
         u'M',
         head("'X1'", "Cast(X'FF' As Text)", 7),
         {QStringLiteral("1\t%1 M\t%1\t").arg(unreadable)},
         {}},
        {"U+FFFE, a snapshot",
         "FALSE\tFALSE\tFALSE",
         "FolderID",
         u'M',
         head("'X1'", "Cast(X'EFBFBE' As Text)", 11),
         {QStringLiteral("1\t%1 M\t%1\t").arg(unreadable),
          QStringLiteral("2\t%1 O\t%2\t").arg(unreadable, snapShot)},
         QStringLiteral("%1 O").arg(unreadable)},
        {"03 A5 and 03 pound sign, two snapshots",
         "TRUE\tFALSE\tFALSE",
         "FolderID",
         u'M',
         head("'X1'", "Cast(X'03A5' As Text)", 11) + head("'X1'", "Cast(X'03C2A3' As Text)", 11),
         // The lone byte A5 reads as U+00A5.
         {QStringLiteral("2\tX1\u0003\u00A5 M\t\u0003\u00A5\t"),
          QStringLiteral("3\tX1\u0003\u00A5 O\t%1\t").arg(snapShot),
          QStringLiteral("2\tX1\u0003\u00A3 M\t\u0003\u00A3\t"),
          QStringLiteral("3\tX1\u0003\u00A3 O\t%1\t").arg(snapShot)},
         QStringLiteral("X1\u0003\u00A5 O")},
        {"serial numbers apart only in letter case",
         "TRUE\tFALSE\tFALSE",
         "SerialNo",
         u'S',
         head("'ab'", "'05/24'", 1) + head("'AB'", "'05/24'", 1),
         {QStringLiteral("1\tAB S\tAB\t"), QStringLiteral("2\tAB05/24 M\t05/24\t")},
         {}},
        // A text is bound in the database's encoding: bound as UTF-8 bytes it would match
        // nothing and the walk would never end.
        {"a database in UTF-16le",
         "TRUE\tFALSE\tFALSE",
         "FolderID",
         u'M',
         head("'X1'", "'Z9'", 11),
         {QStringLiteral("2\tX1Z9 M\tZ9\t"), QStringLiteral("3\tX1Z9 O\t%1\t").arg(snapShot)},
         QStringLiteral("X1Z9 O"),
         logTablesIn(QStringLiteral("UTF-16le"))},
        {"a database in UTF-16be",
         "TRUE\tFALSE\tFALSE",
         "FolderID",
         u'M',
         head("'X1'", "'Z9'", 11),
         {QStringLiteral("2\tX1Z9 M\tZ9\t"), QStringLiteral("3\tX1Z9 O\t%1\t").arg(snapShot)},
         QStringLiteral("X1Z9 O"),
         logTablesIn(QStringLiteral("UTF-16be"))},
        // A text whose first character SQLite would take for a byte-order mark, were it bound
        // as UTF-16 as it is: U+FEFF, or U+FFFE, which reads as the mark of the other order.
        {"a folder beginning with U+FEFF in UTF-16le",
         "TRUE\tFALSE\tFALSE",
         "FolderID",
         u'M',
         head("'X1'", "Cast(X'FFFE5A003900' As Text)", 11),
         {QStringLiteral("2\tX1\uFEFFZ9 M\t\uFEFFZ9\t"),
          QStringLiteral("3\tX1\uFEFFZ9 O\t%1\t").arg(snapShot)},
         QStringLiteral("X1\\uFEFFZ9 O"),
         logTablesIn(QStringLiteral("UTF-16le"))},
        {"a folder beginning with U+FEFF in UTF-16be",
         "TRUE\tFALSE\tFALSE",
         "FolderID",
         u'M',
         head("'X1'", "Cast(X'FEFF005A0039' As Text)", 11),
         {QStringLiteral("2\tX1\uFEFFZ9 M\t\uFEFFZ9\t"),
          QStringLiteral("3\tX1\uFEFFZ9 O\t%1\t").arg(snapShot)},
         QStringLiteral("X1\\uFEFFZ9 O"),
         logTablesIn(QStringLiteral("UTF-16be"))},
        {"a folder beginning with U+FFFE in UTF-16le",
         "TRUE\tFALSE\tFALSE",
         "FolderID",
         u'M',
         head("'X1'", "Cast(X'FEFF5A003900' As Text)", 11),
         {QStringLiteral("2\tX1\uFFFEZ9 M\t\uFFFEZ9\t"),
          QStringLiteral("3\tX1\uFFFEZ9 O\t%1\t").arg(snapShot)},
         QStringLiteral("X1\\uFFFEZ9 O"),
         logTablesIn(QStringLiteral("UTF-16le"))},
        {"a folder beginning with U+FFFE in UTF-16be",
         "TRUE\tFALSE\tFALSE",
         "FolderID",
         u'M',
         head("'X1'", "Cast(X'FFFE005A0039' As Text)", 11),
         {QStringLiteral("2\tX1\uFFFEZ9 M\t\uFFFEZ9\t"),
          QStringLiteral("3\tX1\uFFFEZ9 O\t%1\t").arg(snapShot)},
         QStringLiteral("X1\\uFFFEZ9 O"),
         logTablesIn(QStringLiteral("UTF-16be"))},
        // Numbers stay numbers in a column without text affinity, and sort after Null.
        {"a number after a Null in a serial number column declared without a type",
         "TRUE\tFALSE\tFALSE",
         "SerialNo",
         u'S',
         head("Null", "'05/24'", 11) + head("123", "'05/24'", 11),
         {QStringLiteral("1\t123 S\t123\t"), QStringLiteral("3\t12305/24 O\t%1\t").arg(snapShot)},
         QStringLiteral("12305/24 O"),
         logTablesIn(QStringLiteral("UTF-8"), QStringLiteral("SerialNo"))},
        // A real and the integer SQLite holds it equal to are one value, as Select Distinct
        // and a node's filter take them, whether the index is walked or the table scanned.
        {"a real and the integer it equals in a serial number column declared without a type",
         "TRUE\tFALSE\tFALSE",
         "SerialNo",
         u'S',
         head("1e16", "'05/24'", 11) + head("10000000000000000", "'05/24'", 11),
         {QStringLiteral("1\t10000000000000000 S\t10000000000000000\t"),
          QStringLiteral("3\t1000000000000000005/24 O\t%1\t").arg(snapShot)},
         QStringLiteral("1000000000000000005/24 O"),
         logTablesIn(QStringLiteral("UTF-8"), QStringLiteral("SerialNo")),
         2},
        // Another program's partial index of a path index's name holds only some rows.
        {"a partial index of a path index's name",
         "TRUE\tFALSE\tFALSE",
         "FolderID",
         u'M',
         head("'X1'", "'Z8'", 11) +
             QStringLiteral("Drop Index LogHeadPathSerialNoFolderIDTypes; Create Index "
                            "LogHeadPathSerialNoFolderIDTypes On Log_head (SerialNo Collate "
                            "Binary, FolderID Collate Binary, Types) Where Types <> 11;"),
         {QStringLiteral("2\tX1Z8 M\tZ8\t"), QStringLiteral("3\tX1Z8 O\t%1\t").arg(snapShot)},
         QStringLiteral("X1Z8 O")},
    };
    const QString database = path(QStringLiteral("TQ6200.mdb"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(importIntoAFreshFolder(c.made).exitCode, 0);
        test::writeFile(path(QStringLiteral("TQ6200.ini")),
                        QByteArray("Data Select\t") + c.boxes + "\r\n");
        test::Sqlite(database, c.heads);

        const auto tree = [&] {
            const ToolRun built = test::RunTool(
                QStringLiteral("tq6200-browse"), {QStringLiteral("tree")},
                {.folder = dir.path(), .environment = {}, .fileSizeLimit = 0, .timeoutMs = 30000});
            EXPECT_EQ(built.exitCode, 0) << built.errors.toStdString();
            return built.lines;
        };
        const QStringList indexed = tree();
        for (const QString &line : c.lines)
            EXPECT_TRUE(std::any_of(indexed.begin(), indexed.end(),
                                    [&](const QString &l) { return l.startsWith(line); }))
                << line.toStdString() << "\n"
                << indexed.join(u'\n').toStdString();
        const auto nodes = std::count_if(indexed.begin(), indexed.end(), [&](const QString &l) {
            return l.section(u'\t', 1, 1).endsWith(QStringLiteral(" ") + c.letter);
        });
        // Under a serial number the folders are counted by detector; Null is a value.
        const QString distinct =
            QStringLiteral("Select Count(*) From (Select Distinct %1 From Log_head)")
                .arg(c.letter == u'M' && QByteArray(c.boxes).startsWith("TRUE")
                         ? QStringLiteral("SerialNo, FolderID")
                         : QLatin1String(c.column));
        EXPECT_EQ(QString::number(nodes), test::Sqlite(database, distinct));
        // The node finds its log by the bytes stored, not by the text shown.
        const auto expectListed = [&] {
            if (c.listed.isEmpty())
                return;
            const ToolRun list = run("tq6200-browse", {QStringLiteral("click"), c.listed});
            EXPECT_EQ(list.exitCode, 0) << list.errors.toStdString();
            EXPECT_EQ(std::count_if(list.lines.begin(), list.lines.end(),
                                    [](const QString &l) { return l.startsWith(u"row\t"); }),
                      c.listedLogs)
                << list.out.toStdString();
        };
        expectListed();

        QStringList drops;
        for (const QStringList &columns : LogHeadPathIndexes())
            drops << QStringLiteral("Drop Index %1;").arg(LogHeadPathIndexName(columns));
        test::Sqlite(database, drops.join(u' '));
        const test::HeldDatabase reading(database, 60, test::HeldDatabase::Hold::Reading);
        ASSERT_TRUE(reading.holding());
        EXPECT_EQ(tree(), indexed);
        expectListed();
        EXPECT_EQ(test::Sqlite(database, QStringLiteral("Select Count(*) From sqlite_master "
                                                        "Where name Like 'LogHeadPath%'")),
                  QStringLiteral("0"));
    }
}

TEST_F(BrowseToolTest, ViewShowsALogAndFindAlarmSearchesNearAnEvent) {
    ASSERT_TRUE(QFile::copy(test::BuildImage(QStringLiteral("data_view")),
                            path(QStringLiteral("TQ6200.DAT"))));
    ASSERT_EQ(run("tq6200-import", {}).exitCode, 0);

    // The interval trend of X1 is log 1; the alarm trends of X1 and Y2, both at 12:00:00,
    // are logs 4 and 5.
    const ToolRun view = run("tq6200-browse", {QStringLiteral("view"), QStringLiteral("1 G")});
    EXPECT_EQ(view.exitCode, 0) << view.errors.toStdString();
    ASSERT_FALSE(view.lines.isEmpty());
    EXPECT_EQ(view.lines[0], QStringLiteral("caption\t") + LoadMessage(5151) + QLatin1Char('(') +
                                 LoadMessage(5624) + QLatin1Char(')'));
    EXPECT_TRUE(view.lines.contains(QStringLiteral("selection\t1\t1")));
    // The summary, then the table with the events in their colors.
    EXPECT_TRUE(view.lines[1].startsWith(QStringLiteral("summary\t")));
    const auto rowEnding = [&](const QStringList &lines, const QString &end) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString &l) { return l.endsWith(end); });
    };
    EXPECT_TRUE(rowEnding(view.lines, QStringLiteral("\tWARNING{#ff8000}")));
    EXPECT_TRUE(rowEnding(view.lines, QStringLiteral("\tALARM{#ff0000}")));

    const ToolRun marks = run(
        "tq6200-browse", {QStringLiteral("view"), QStringLiteral("1 G"), QStringLiteral("graph")});
    EXPECT_EQ(marks.exitCode, 0) << marks.errors.toStdString();
    EXPECT_TRUE(marks.lines.contains(QStringLiteral("mark\t0\t2024-05-06 12:00:05\tALARM")));
    EXPECT_TRUE(marks.lines.contains(QStringLiteral("zoom\t1")));
    EXPECT_TRUE(marks.lines.contains(QStringLiteral("point\t0\t2024-05-06 11:51:00\t1")));

    const ToolRun graph = run("tq6200-browse", {QStringLiteral("view"), QStringLiteral("4 K"),
                                                QStringLiteral("graph"), QStringLiteral("shot"),
                                                QStringLiteral("alarm.png")});
    EXPECT_EQ(graph.exitCode, 0) << graph.errors.toStdString();
    EXPECT_TRUE(graph.lines.contains(QStringLiteral("selection\t2\t4")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("alarm.png"))));

    const auto find = [&](const char *serial, const char *time) {
        const ToolRun found =
            run("tq6200-browse", {QStringLiteral("find-alarm"), QStringLiteral("1"),
                                  QString::fromLatin1(serial), QString::fromLatin1(time)});
        EXPECT_EQ(found.exitCode, 0) << found.errors.toStdString();
        return found.lines.value(0);
    };
    EXPECT_EQ(find("X1", "2024-05-06 11:59:50"), QStringLiteral("4"));
    EXPECT_EQ(find("Y2", "2024-05-06 12:00:05"), QStringLiteral("5"));
    EXPECT_EQ(find("X1", "2024-05-06 12:12:00"), QStringLiteral("-1"));
    EXPECT_EQ(run("tq6200-browse", {QStringLiteral("find-alarm"), QStringLiteral("1"),
                                    QStringLiteral("X1"), QStringLiteral("soon")})
                  .exitCode,
              1);
}

} // namespace
} // namespace tq

namespace tq {
namespace {

// The files under a folder, recursively.
int filesUnder(const QString &folder) {
    int count = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();
         it.next())
        ++count;
    return count;
}

TEST_F(BrowseToolTest, DeleteAsksThePasswordThenDeletes) {
    ASSERT_TRUE(
        QFile::copy(test::BuildImage(test::CombinedFixtures({"interval_basic", "alarm_basic"})),
                    path(QStringLiteral("TQ6200.DAT"))));
    ASSERT_EQ(run("tq6200-import", {}).exitCode, 0);
    const QString database = path(QStringLiteral("TQ6200.mdb"));
    const QString data = path(QStringLiteral("Data"));
    // The program's default password of the language.
    const QString password =
        test::japaneseLocale() ? QStringLiteral("Pelut") : QStringLiteral("vog");

    QString trendFolder;
    for (const QString &line : run("tq6200-browse", {QStringLiteral("tree")}).lines)
        if (trendFolder.isEmpty() &&
            line.section(QLatin1Char('\t'), 1, 1).endsWith(QLatin1String(" I")))
            trendFolder = line.section(QLatin1Char('\t'), 1, 1);
    ASSERT_FALSE(trendFolder.isEmpty());
    QString log;
    for (const QString &line : run("tq6200-browse", {QStringLiteral("click"), trendFolder}).lines)
        if (log.isEmpty() && line.startsWith(QLatin1String("row\t")))
            log = line.section(QLatin1Char('\t'), 1, 1);
    ASSERT_TRUE(log.endsWith(QLatin1String(" G")));
    const QString seqNo = log.section(QLatin1Char(' '), 0, 0);
    const int trendFiles = filesUnder(data);
    ASSERT_GE(trendFiles, 2);

    const QString before = test::Sqlite(database, QStringLiteral(".dump"));
    const ToolRun refused = run("tq6200-browse", {QStringLiteral("delete"), log, password + ' '});
    EXPECT_EQ(refused.exitCode, 3) << refused.errors.toStdString();
    EXPECT_TRUE(("\n" + refused.errors).contains(QStringLiteral("\n7101\t")));
    EXPECT_EQ(test::Sqlite(database, QStringLiteral(".dump")), before);

    const ToolRun one = run("tq6200-browse", {QStringLiteral("delete"), log, password.toUpper()});
    EXPECT_EQ(one.exitCode, 0) << one.errors.toStdString();
    EXPECT_TRUE(("\n" + one.errors).contains(QStringLiteral("\n5327\t")));
    EXPECT_FALSE(one.lines.join('\n').contains(QStringLiteral("row\t") + log + '\t'));
    EXPECT_EQ(test::Sqlite(database,
                           QStringLiteral("Select Count(*) From Log_head Where SeqNo = ") + seqNo),
              QStringLiteral("0"));
    EXPECT_EQ(filesUnder(data), trendFiles - 1);

    const ToolRun all =
        run("tq6200-browse", {QStringLiteral("delete"), QStringLiteral("0 #"), password});
    EXPECT_EQ(all.exitCode, 0) << all.errors.toStdString();
    EXPECT_EQ(test::Sqlite(database, QStringLiteral("Select Count(*) From Log_head")),
              QStringLiteral("0"));
    EXPECT_EQ(filesUnder(data), 0);
    EXPECT_TRUE(QFileInfo(data).isDir());

    EXPECT_EQ(
        run("tq6200-browse", {QStringLiteral("delete"), QStringLiteral("x M"), password}).exitCode,
        1);
    EXPECT_EQ(run("tq6200-browse", {QStringLiteral("delete"), QStringLiteral("0 #")}).exitCode, 2);
}

// A text as SQL that stores it as it is in a database of `encoding`: a NUL byte, characters
// beyond U+FFFF and U+FFFE too (which SQLite reads as U+FFFD from UTF-8).
QString sqlText(const QString &text, const QString &encoding) {
    QByteArray bytes = text.toUtf8();
    if (encoding.startsWith(QLatin1String("UTF-16"))) {
        bytes.clear();
        const bool bigEndian = encoding.endsWith(QLatin1String("be"));
        for (const QChar unit : text) {
            const char high = char(unit.unicode() >> 8);
            const char low = char(unit.unicode() & 0xFF);
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
    }
    return QStringLiteral("Cast(X'%1' As Text)").arg(QString::fromLatin1(bytes.toHex()));
}

// A list as one line, for a failure's message.
std::string joined(const QStringList &items) {
    return items.join(u' ').toStdString();
}

// The SeqNos of the rows of a listing or a deletion's list ("row\tSEQ LETTER\t...").
QStringList listedSeqNos(const QStringList &lines) {
    QStringList seqNos;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("row\t")))
            seqNos << line.section(u'\t', 1, 1).section(u' ', 0, 0);
    seqNos.sort();
    return seqNos;
}

// The path indexes replaced by partial indexes of their names, as another program may have
// made them: the opening does not add them again, and the tree reads the table instead.
QString partialPathIndexes() {
    QStringList statements;
    for (const QStringList &columns : LogHeadPathIndexes())
        statements << QStringLiteral("Drop Index %1; Create Index %1 On Log_head (%2) Where "
                                     "SeqNo < 0;")
                          .arg(LogHeadPathIndexName(columns), columns.join(u','));
    return statements.join(u' ');
}

// Two detectors' logs in a database that another program made in sqlite3, their serial
// numbers apart only past a NUL byte (where the column's NOCASE collation stops comparing) or
// stored in UTF-16, ASCII or not, or beginning with U+FEFF or U+FFFE (which SQLite takes for
// a byte-order mark at the head of a UTF-16 text it is given), beside the text SQLite would
// read without that mark: the tree ends, each serial number's type folders list only its own
// logs, and deleting its node deletes exactly those, with their trend files and detail rows,
// and the other detector's stay; with the path indexes and without.
TEST_F(BrowseToolTest, ASerialNumbersNodeListsAndDeletesExactlyItsOwnLogs) {
    struct Case {
        const char *name;
        const char *encoding;
        QString mine;            // the serial number given to X1's logs, the node deleted
        QString other;           // given to X3's
        bool pathIndexes = true; // false: replaced by partial indexes of their names
    };
    // The rest of a text after U+FFFE, as SQLite reads it behind a mark of the other order.
    const QString swapped = QStringLiteral("\u5800\u3100");
    const Case cases[] = {
        {"apart past a NUL", "UTF-8", QStringLiteral("A\0x"), QStringLiteral("A\0y")},
        {"UTF-16le, ASCII", "UTF-16le", QStringLiteral("X1"), QStringLiteral("X3")},
        {"UTF-16le, not ASCII", "UTF-16le", QStringLiteral("Zähler 𝔛1"), QStringLiteral("計器 1")},
        {"UTF-16le, apart past a NUL", "UTF-16le", QStringLiteral("A\0x"), QStringLiteral("A\0y")},
        {"UTF-16be, not ASCII", "UTF-16be", QStringLiteral("Ä\0ä"), QStringLiteral("Ä\0Ä")},
        {"UTF-16le, U+FEFF first", "UTF-16le", QStringLiteral("\uFEFFX1"), QStringLiteral("X1")},
        {"UTF-16be, U+FEFF first", "UTF-16be", QStringLiteral("\uFEFFX1"), QStringLiteral("X1")},
        {"UTF-16le, U+FFFE first", "UTF-16le", QStringLiteral("\uFFFEX1"), swapped},
        {"UTF-16be, U+FFFE first", "UTF-16be", QStringLiteral("\uFFFEX1"), swapped},
        {"UTF-16le, U+FEFF first, no path index", "UTF-16le", QStringLiteral("\uFEFFX1"),
         QStringLiteral("X1"), false},
        {"UTF-16be, U+FEFF first, no path index", "UTF-16be", QStringLiteral("\uFEFFX1"),
         QStringLiteral("X1"), false},
        {"UTF-16le, U+FFFE first, no path index", "UTF-16le", QStringLiteral("\uFFFEX1"), swapped,
         false},
        {"UTF-16be, U+FFFE first, no path index", "UTF-16be", QStringLiteral("\uFFFEX1"), swapped,
         false},
    };
    const QString database = path(QStringLiteral("TQ6200.mdb"));
    const QString data = path(QStringLiteral("Data"));
    const QString password =
        test::japaneseLocale() ? QStringLiteral("Pelut") : QStringLiteral("vog");
    // Per log, the rows of each detail table.
    QStringList detailCounts;
    for (const QString &table : LogTableNames())
        if (table != QLatin1String("Log_head") && table != QLatin1String("cLatestHist"))
            detailCounts
                << QStringLiteral("Select '%1', RelNo, Count(*) From %1 Group By RelNo").arg(table);
    const QString details =
        detailCounts.join(QStringLiteral(" Union All ")) + QStringLiteral(" Order By 1, 2;");
    const QString storedSeqNos = QStringLiteral(
        "Select group_concat(SeqNo) From (Select SeqNo From Log_head Order By SeqNo)");
    const auto trendFiles = [&] {
        QStringList files;
        for (QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files << QFileInfo(it.next()).fileName();
        files.sort();
        return files;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(importIntoAFreshFolder(logTablesIn(QLatin1String(c.encoding))).exitCode, 0);
        test::writeFile(path(QStringLiteral("TQ6200.ini")), "Data Select\tTRUE\tFALSE\tFALSE\r\n");
        const auto seqNosOf = [&](const char *serial) {
            QStringList seqNos = test::Sqlite(database, QStringLiteral("Select SeqNo From Log_head "
                                                                       "Where SerialNo = '%1'")
                                                            .arg(QLatin1String(serial)))
                                     .split(u'\n');
            seqNos.sort();
            return seqNos;
        };
        const QStringList mine = seqNosOf("X1");
        const QStringList other = seqNosOf("X3");
        ASSERT_EQ(mine.size(), 5);
        ASSERT_EQ(other.size(), 1);
        test::Sqlite(database,
                     QStringLiteral("Update Log_head Set SerialNo = %1 Where SerialNo = 'X1';"
                                    "Update Log_head Set SerialNo = %2 Where SerialNo = 'X3';")
                         .arg(sqlText(c.mine, QLatin1String(c.encoding)),
                              sqlText(c.other, QLatin1String(c.encoding))));
        ASSERT_EQ(test::Sqlite(database, QStringLiteral("PRAGMA encoding")),
                  QLatin1String(c.encoding));
        if (!c.pathIndexes)
            test::Sqlite(database, partialPathIndexes());

        // The serial number's node, and the type folders below it, from the tree, which ends.
        const ToolRun tree = test::RunTool(
            QStringLiteral("tq6200-browse"), {QStringLiteral("tree")},
            {.folder = dir.path(), .environment = {}, .fileSizeLimit = 0, .timeoutMs = 30000});
        ASSERT_EQ(tree.exitCode, 0) << tree.errors.toStdString();
        const auto nodeOf = [&](const QString &serial) {
            QString node;
            QStringList folders;
            bool below = false;
            for (const QString &line : tree.lines) {
                const QString depth = line.section(u'\t', 0, 0);
                if (depth == QLatin1String("1")) {
                    below = line.section(u'\t', 2, 2) == serial;
                    if (below)
                        node = line.section(u'\t', 1, 1);
                } else if (depth == QLatin1String("3") && below) {
                    folders << line.section(u'\t', 1, 1);
                }
            }
            return std::pair{node, folders};
        };
        // A key as an argument, its NUL bytes and marks of byte order written as the tool
        // reads them.
        const auto argument = [](QString key) {
            return key.replace(QChar(u'\0'), QStringLiteral("\\0"))
                .replace(QChar(0xFEFF), QStringLiteral("\\uFEFF"))
                .replace(QChar(0xFFFE), QStringLiteral("\\uFFFE"));
        };
        const auto listedBelow = [&](const QStringList &folders) {
            QStringList seqNos;
            for (const QString &folder : folders) {
                const ToolRun list =
                    run("tq6200-browse", {QStringLiteral("click"), argument(folder)});
                EXPECT_EQ(list.exitCode, 0) << list.errors.toStdString();
                seqNos << listedSeqNos(list.lines);
            }
            seqNos.sort();
            return seqNos;
        };
        const auto [mineNode, mineFolders] = nodeOf(c.mine);
        const auto [otherNode, otherFolders] = nodeOf(c.other);
        ASSERT_FALSE(mineNode.isEmpty()) << tree.out.toStdString();
        ASSERT_FALSE(otherNode.isEmpty()) << tree.out.toStdString();
        EXPECT_EQ(joined(listedBelow(mineFolders)), joined(mine));
        EXPECT_EQ(joined(listedBelow(otherFolders)), joined(other));

        QStringList kept = trendFiles();
        const qsizetype before = kept.size();
        kept.removeIf([](const QString &file) { return file.endsWith(QLatin1String("_X1.Dat")); });
        ASSERT_EQ(kept.size(), before - 2); // its interval and alarm trends
        const auto detailRows = [&] {
            return test::Sqlite(database, details).split(u'\n', Qt::SkipEmptyParts);
        };
        QStringList keptDetails = detailRows();
        const qsizetype allDetails = keptDetails.size();
        keptDetails.removeIf(
            [&](const QString &row) { return mine.contains(row.section(u'|', 1, 1)); });
        ASSERT_LT(keptDetails.size(), allDetails);
        const QString allBefore = test::Sqlite(database, storedSeqNos);

        const ToolRun deleted =
            run("tq6200-browse", {QStringLiteral("delete"), argument(mineNode), password});
        EXPECT_EQ(deleted.exitCode, 0) << deleted.errors.toStdString();
        // Asked once, and no failure or file left told.
        QStringList boxes = deleted.errors.split(u'\n');
        boxes.removeIf([](const QString &line) { return !line.contains(u'\t'); });
        ASSERT_EQ(boxes.size(), 1) << deleted.errors.toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("5339\t")));
        QStringList left;
        for (const QString &seqNo : allBefore.split(u','))
            if (!mine.contains(seqNo))
                left << seqNo;
        EXPECT_EQ(test::Sqlite(database, storedSeqNos).toStdString(),
                  left.join(u',').toStdString());
        EXPECT_EQ(joined(trendFiles()), joined(kept));
        EXPECT_EQ(joined(detailRows()), joined(keptDetails));

        const ToolRun after = run("tq6200-browse", {QStringLiteral("tree")});
        EXPECT_EQ(after.exitCode, 0) << after.errors.toStdString();
        EXPECT_FALSE(after.out.contains(mineNode)) << after.out.toStdString();
        EXPECT_TRUE(after.out.contains(otherNode)) << after.out.toStdString();
        if (!c.pathIndexes) {
            EXPECT_EQ(test::Sqlite(database, QStringLiteral("Select Count(*) From sqlite_master "
                                                            "Where name Like 'LogHeadPath%' And "
                                                            "sql Not Like '% Where %'")),
                      QStringLiteral("0"));
        }
    }
}

// A trend file that two stored logs name, in a database of UTF-16 (names of an even and of an
// odd length, ASCII or not, or with a character the file name has as "_", in a column that
// another program declared without NOCASE too): deleting one of the logs keeps the file for
// the other, and so does the next opening after that deletion was killed once its journal,
// which names the file, was in place.
TEST_F(BrowseToolTest, ATrendFileAnotherLogNamesStaysThroughADeletionAndItsRecovery) {
    struct Case {
        const char *name;
        const char *encoding;
        QString names;                                                // of both logs
        QString column = QStringLiteral("Names TEXT COLLATE NOCASE"); // as declared
    };
    const Case cases[] = {
        {"UTF-16le, even", "UTF-16le", QStringLiteral("AB")},
        {"UTF-16le, odd", "UTF-16le", QStringLiteral("ABC")},
        {"UTF-16be, even", "UTF-16be", QStringLiteral("AB")},
        {"UTF-16be, odd", "UTF-16be", QStringLiteral("ABC")},
        {"UTF-16le, not ASCII", "UTF-16le", QStringLiteral("Zähler")},
        {"UTF-16be, a star", "UTF-16be", QStringLiteral("A*B")},
        // Compared by their bytes, little-endian ones do not sort as the characters do.
        {"UTF-16le, beyond U+00FF, declared without NOCASE", "UTF-16le", QStringLiteral("Z\u0100"),
         QStringLiteral("Names TEXT")},
    };
    const QString database = path(QStringLiteral("TQ6200.mdb"));
    const QString journal = path(QStringLiteral("TQ6200.DEL"));
    const QString data = path(QStringLiteral("Data"));
    const QString password =
        test::japaneseLocale() ? QStringLiteral("Pelut") : QStringLiteral("vog");
    const QString storedSeqNos = QStringLiteral(
        "Select group_concat(SeqNo) From (Select SeqNo From Log_head Order By SeqNo)");
    for (const Case &c : cases) {
        for (const bool killed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (killed ? ", killed" : ""));
            const QString encoding = QLatin1String(c.encoding);
            ASSERT_EQ(
                importIntoAFreshFolder(logTablesIn(encoding).replace(
                                           QStringLiteral("Names TEXT COLLATE NOCASE"), c.column))
                    .exitCode,
                0);
            // X1's interval trend takes the name, and a copy of its head names its file too.
            const QStringList log =
                test::Sqlite(database, QStringLiteral("Select SeqNo, FolderID, Names From "
                                                      "Log_head Where Types = 1 And SerialNo = "
                                                      "'X1'"))
                    .split(u'|');
            ASSERT_EQ(log.size(), 3);
            const QString file = TrendFilePath(data, log[1], c.names);
            ASSERT_TRUE(QFile::rename(TrendFilePath(data, log[1], log[2]), file));
            const QByteArray samples = test::readFile(file);
            test::Sqlite(database,
                         QStringLiteral("Update Log_head Set Names = %1 Where SeqNo = %2; Create "
                                        "Temp Table Copy As Select * From Log_head Where SeqNo = "
                                        "%2; Update Copy Set SeqNo = (Select Max(SeqNo) + 1 From "
                                        "Log_head); Insert Into Log_head Select * From Copy;")
                             .arg(sqlText(c.names, encoding), log[0]));
            QStringList left = test::Sqlite(database, storedSeqNos).split(u',');

            const QStringList deleting{QStringLiteral("delete"), log[0] + QStringLiteral(" G"),
                                       password};
            if (killed) {
                QProcessEnvironment faults = test::DiskFaults(dir.path());
                faults.insert(QStringLiteral("TQ_KILL_AFTER_RENAMES"), QStringLiteral("1"));
                const ToolRun stopped =
                    test::RunTool(QStringLiteral("tq6200-browse"), deleting,
                                  {.folder = dir.path(), .environment = faults});
                EXPECT_TRUE(stopped.crashed) << stopped.errors.toStdString();
                ASSERT_TRUE(QFileInfo::exists(journal));
                const ToolRun opened = run("tq6200-browse", {QStringLiteral("tree")});
                EXPECT_EQ(opened.exitCode, 0) << opened.errors.toStdString();
                EXPECT_FALSE(QFileInfo::exists(journal));
            } else {
                const ToolRun deleted = run("tq6200-browse", deleting);
                EXPECT_EQ(deleted.exitCode, 0) << deleted.errors.toStdString();
                left.removeOne(log[0]);
            }
            EXPECT_EQ(test::Sqlite(database, storedSeqNos), left.join(u','));
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
            EXPECT_EQ(test::readFile(file), samples);
        }
    }
}

// A run that did as asked, a refused password too, ends as the window's close does: the mark
// of a clean end stands and the next opening does not walk the data folder. A failed run
// leaves no mark, and the next opening walks.
TEST_F(BrowseToolTest, OnlyARunThatDidAsAskedMarksACleanEnd) {
    ASSERT_TRUE(QFile::copy(test::BuildImage(QStringLiteral("data_view")),
                            path(QStringLiteral("TQ6200.DAT"))));
    ASSERT_EQ(run("tq6200-import", {}).exitCode, 0);
    struct Case {
        const char *name;
        QStringList arguments;
        int exitCode;
        bool marked;
    };
    const Case cases[] = {
        {"tree", {QStringLiteral("tree")}, 0, true},
        {"refused password",
         {QStringLiteral("delete"), QStringLiteral("1 G"), QStringLiteral("wrong")},
         3,
         true},
        {"key of nothing", {QStringLiteral("click"), QStringLiteral("x M")}, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun ran = run("tq6200-browse", c.arguments);
        EXPECT_EQ(ran.exitCode, c.exitCode) << ran.errors.toStdString();
        test::ExpectCleanEnd(dir.path(), c.marked, [&] {
            const ToolRun next = run("tq6200-browse", {QStringLiteral("tree")});
            EXPECT_EQ(next.exitCode, 0) << next.errors.toStdString();
        });
    }
}

// Another program holds the database, readers kept out, for 12 s: the tool waits for it
// once, at the start-up, which says so in one box in words, and cannot start; the Data page
// is not filled to wait a second time.
TEST_F(BrowseToolTest, ADatabaseHeldByAnotherProgramIsWaitedForAndToldOnce) {
    ASSERT_TRUE(QFile::copy(test::BuildImage(QStringLiteral("data_view")),
                            path(QStringLiteral("TQ6200.DAT"))));
    ASSERT_EQ(run("tq6200-import", {}).exitCode, 0);
    const QString database = path(QStringLiteral("TQ6200.mdb"));
    const test::HeldDatabase held(database, 12);
    ASSERT_TRUE(held.holding());
    QElapsedTimer clock;
    clock.start();
    const ToolRun tree = run("tq6200-browse", {QStringLiteral("tree")});
    EXPECT_LT(clock.elapsed(), 9000); // the busy timeout of 5 s, once
    EXPECT_EQ(tree.exitCode, 2);
    QStringList boxes = tree.errors.split(QLatin1Char('\n'));
    boxes.removeIf([](const QString &line) { return !line.contains(QLatin1Char('\t')); });
    EXPECT_EQ(boxes, QStringList{QStringLiteral("30027\t") +
                                 LoadMessage(30027, {QDir::toNativeSeparators(database),
                                                     LoadMessage(30013)})})
        << tree.errors.toStdString();
}

} // namespace
} // namespace tq
