/*
 * Tests the log database schema. CreateLogDatabase must make twelve tables, checked column by
 * column through the sqlite3 command-line tool, and leave any existing file, even a non-database,
 * byte for byte alone. Other tests check that LogTypeFromCode and LogTypeCode map stored numbers
 * both ways, that each table refuses a second row with the same SeqNo, that the program's lookups
 * search indexes by SQLite's query plans, and that AddLogIndexes restores dropped indexes.
 * JudgeLogDatabase is run on Log_head tables with varied SeqNo keys, and file tests require that a
 * failed create leaves no file and that WaitForFile lets events run and gives up in bounded time.
 */
#include "core/log_schema.h"
#include "core/log_tables.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/messages.h"
#include "core/storage_fault.h"
#include "test_support.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

namespace tq {
namespace {

class LogSchemaTest : public test::TempFolderTest {
protected:
    QStringList entries() const {
        // Hidden entries are listed too, so any side file left beside the database breaks the
        // one-entry checks.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    const QString dbPath = path(QStringLiteral("TQ6200.mdb"));
};

// Every stored number reads as the kind it names, and only those do: what another program
// wrote, the unused codes and Null (read as 0) name none.
TEST(LogTypeCodes, StoredNumbersNameTheirKindOrNone) {
    // The code 1 << 32 | 1 has the low 32 bits of code 1, so a lookup that cut codes to 32 bits
    // would take it for IntervalTrend.
    const struct {
        qint64 code;
        std::optional<LogType> type;
    } cases[] = {
        {1, LogType::IntervalTrend},
        {2, LogType::AlarmTrend},
        {3, LogType::CalibrationHistory},
        {5, LogType::AlarmEvents},
        {6, LogType::TroubleEvents},
        {7, LogType::PowerEvents},
        {9, LogType::BarHoleTrend},
        {10, LogType::BumpTest},
        {11, LogType::Snapshot},
        {12, LogType::SensorChange},
        {0, std::nullopt},
        {4, std::nullopt},
        {8, std::nullopt},
        {13, std::nullopt},
        {-1, std::nullopt},
        {qint64(1) << 32 | 1, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(LogTypeFromCode(c.code), c.type);
        // Only codes that name a kind are checked in reverse; the loop below then covers every
        // member of kLogTypes.
        if (c.type) {
            EXPECT_EQ(LogTypeCode(*c.type), c.code);
        }
    }
    for (LogType type : kLogTypes)
        EXPECT_EQ(LogTypeFromCode(LogTypeCode(type)), type) << LogTypeCode(type);
}

// Runs the sqlite3 command-line tool on a file, so the file is checked by another reader.
QStringList sqlite3Lines(const QString &file, const QString &sql) {
    QProcess process;
    // -batch runs without prompts; the tool's default list output separates columns with '|',
    // which the callers split on.
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql});
    // EXPECT rather than ASSERT: a failed run still returns whatever output there is, and the
    // caller's comparison then fails as well.
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST_F(LogSchemaTest, CreatesTheTwelveTablesWithTheirColumnsInOrder) {
    // Column name and type: I INTEGER, R REAL, T TEXT.
    const QString identity = QStringLiteral(
        "SeqNo I, RelNo I, UserID T, StationID T, SerialNo T, WriteDates T, Dates T");
    const QString event =
        QStringLiteral("SeqNo I, RelNo I, GasNo I, GasName T, Alarm_Type I, Dates T");
    // Tables in the order they are created, each with its columns in declared order.
    const std::vector<std::pair<QString, QString>> expected = {
        {"Log_head",
         "SeqNo I, Names T, UserID T, StationID T, SerialNo T, RomNum I, Types I, LogNo I, "
         "Dcount I, FolderID T, Dates T, Last T, Interval I, Sampling I, LunchBreak I, LEL_lo I, "
         "LEL_hi I, ppm_lo I, ppm_hi I, vol_lo I, vol_hi I, Gas1Name T, Gas1Full R, Gas1Desit R, "
         "Gas1Enable I, Gas1Point I, Gas1Unit T, Gas1Avr R, Gas1Max R, Gas1Min R, Gas1Warning R, "
         "Gas1Alarm R, Gas1TWA R, Gas1STEL R, Gas1MaxDate T, Gas1MinDate T, Gas1Ratio R"},
        {"Interval_Data", "SeqNo I, RelNo I, Datetimes T, EvtTime T, Gas1Value R, Gas1cnt I"},
        {"Interval_Event", "SeqNo I, RelNo I, Datetimes T, BaseDate T, Gas1Event I"},
        {"Alarm_Data", "SeqNo I, RelNo I, Datetimes T, Gas1Value R"},
        {"SnapShot", identity + ", Gas1Name T, Gas1Full R, Gas1Desit R, Gas1Point I, Gas1Unit T, "
                                "Gas1Enable I, Gas1val R, Gas1sts I"},
        {"SensorChange", identity + ", Gas1Name T, Gas1Full R, Gas1Desit R, Gas1Point I, "
                                    "Gas1Unit T, Gas1Change I, Gas1Model T, Gas1SerialNO T"},
        {"Bump", identity + ", Gas1Name T, Gas1Desit R, Gas1Point I, Gas1Unit T, Gas1Enable I, "
                            "Gas1Before R, Gas1After R, Gas1Judge I"},
        {"cHistory", identity + ", Gas1Name T, Gas1Desit R, Gas1Point I, Gas1Unit T, "
                                "Gas1Enable I, Gas1Before R, Gas1After R"},
        {"cLatestHist",
         "SeqNo I, UserID T, StationID T, SerialNo T, WriteDates T, CalLimit I, Gas1Name T, "
         "Gas1Desit R, Gas1Point I, Gas1Unit T, Gas1Enable I, Gas1AutoCal R, Gas1CalDate T, "
         "Gas1Before R, Gas1After R"},
        {"Alarm_Event", event},
        {"Trouble_Event", event},
        {"Power_Event", "SeqNo I, RelNo I, LogCnt I, Dates T, Power_Type I"},
    };

    CreateLogDatabase(dbPath);

    QStringList tables;
    std::map<QString, QStringList> columns;
    // sqlite_master's rowid orders the tables and cid orders each table's columns, so both lists
    // come out in the order compared below.
    for (const QString &line :
         sqlite3Lines(dbPath, QStringLiteral("Select m.name, p.name, p.type From sqlite_master m, "
                                             "pragma_table_info(m.name) p Where m.type = 'table' "
                                             "Order By m.rowid, p.cid"))) {
        const QStringList parts = line.split('|');
        ASSERT_EQ(parts.size(), 3) << line.toStdString();
        // A table name starts a new entry only when it differs from the last, which holds because
        // one table's rows arrive together.
        if (tables.isEmpty() || tables.last() != parts[0])
            tables.append(parts[0]);
        columns[parts[0]].append(parts[1] + ' ' + parts[2].left(1));
    }

    QStringList expectedTables;
    for (const auto &[table, columnList] : expected) {
        expectedTables.append(table);
        EXPECT_EQ(columns[table].join(", "), columnList) << table.toStdString();
    }
    EXPECT_EQ(tables, expectedTables);
    // LogTableNames must give the same twelve names in the same order.
    EXPECT_EQ(LogTableNames(), expectedTables);

    {
        // The Database lives only in this scope, so it is gone before the folder is listed.
        Database db(dbPath);
        for (const QString &table : expectedTables)
            EXPECT_EQ(db.scalar("Select Count(*) From " + table).toInt(), 0) << table.toStdString();
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("TQ6200.mdb")});
}

TEST_F(LogSchemaTest, AnExistingFileIsLeftUntouched) {
    struct Case {
        const char *what;
        std::function<void(const QString &)> make;
    };
    const std::vector<Case> cases = {
        {"a log database with a row",
         [](const QString &file) {
             CreateLogDatabase(file);
             Database(file).execute("Insert Into Log_head (SeqNo, Names) Values (?, ?)",
                                    {1, QStringLiteral("kept")});
         }},
        {"a file of other contents",
         [](const QString &file) { test::writeFile(file, "not a database\r\n"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no file, so the second does not find the database the first made.
        QFile::remove(dbPath);
        c.make(dbPath);
        const QByteArray bytes = test::readFile(dbPath);
        // Bytes and modification time are both taken before the second create, so a rewrite with
        // identical bytes still shows.
        const QDateTime modified = QFileInfo(dbPath).lastModified();

        CreateLogDatabase(dbPath);

        EXPECT_EQ(test::readFile(dbPath), bytes);
        EXPECT_EQ(QFileInfo(dbPath).lastModified(), modified);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("TQ6200.mdb")});
    }
}

// A zero-length file holds nothing: it is given the tables in place, and stays the only file.
TEST_F(LogSchemaTest, AnEmptyFileBecomesTheDatabase) {
    test::writeFile(dbPath, {});
    CreateLogDatabase(dbPath);
    Database db(dbPath);
    for (const QString &table : LogTableNames())
        EXPECT_EQ(db.scalar(QStringLiteral("Select Count(*) From %1").arg(table)).toInt(), 0)
            << table.toStdString();
    EXPECT_EQ(entries(), QStringList{QStringLiteral("TQ6200.mdb")});
}

TEST_F(LogSchemaTest, TwoRowsWithTheSameKeyAreRefusedInEveryTable) {
    CreateLogDatabase(dbPath);
    Database db(dbPath);
    // The count is pinned so that the loop cannot pass on a shorter list.
    ASSERT_EQ(LogTableNames().size(), 12);
    for (const QString &table : LogTableNames()) {
        SCOPED_TRACE(table.toStdString());
        const QString insert = QStringLiteral("Insert Into %1 (SeqNo) Values (?)").arg(table);
        db.execute(insert, {1});
        try {
            // The same SeqNo again must throw a Database-kind TqError and leave one row.
            db.execute(insert, {1});
            ADD_FAILURE() << "the second row was stored";
        } catch (const TqError &e) {
            EXPECT_EQ(e.kind(), ErrorKind::Database);
        }
        EXPECT_EQ(db.scalar("Select Count(*) From " + table).toInt(), 1);
    }
}

// Every lookup that a store, a duplicate test or a reload makes searches an index instead
// of scanning its table, so that an import's cost does not grow with the database.
TEST_F(LogSchemaTest, TheLookupsOfTheStoresSearchAnIndex) {
    // The four columns that identify a log in Log_Head, shared by the first three lookups; SQLite
    // names are case-insensitive, so Log_Head is Log_head.
    const QString identity = "SerialNo = 'a' And UserID = 'b' And StationID = 'c' And Types = 5";
    const QStringList lookups = {
        "Select SeqNo From Log_Head Where " + identity + " Order By SeqNo",
        "Update Log_Head Set Dates = 'x' Where " + identity + " And Dates Is Not 'x'",
        "Select SeqNo From Log_Head Where Dates = 'x' And " + identity,
        "Select Count(*) From Log_Head Where Names = 'n' And FolderID = 'f'",
        "Select GasNo, Alarm_Type From Alarm_Event Where RelNo = 1 And Dates = 'x'",
        "Select GasNo, Alarm_Type From Trouble_Event Where RelNo = 1 And Dates = 'x'",
        "Select SeqNo From Power_Event Where RelNo = 1 And Dates = 'x'",
        "Select 1 From cHistory Where RelNo = 1 And Dates = 'x' Limit 1",
        "Select 1 From Bump Where RelNo = 1 And Dates = 'x' Limit 1",
        "Select 1 From SensorChange Where RelNo = 1 And Dates = 'x' And Gas1Change = 0 Limit 1",
        "Select * From cHistory Where RelNo = 1 Order By Dates Desc, SeqNo Desc Limit 301",
        "Select Gas1val From SnapShot Where RelNo = 1 Order By SeqNo Limit 1",
        "Select * From Interval_Event Where RelNo = 1 And BaseDate = 'x' Order By SeqNo",
        "Select SeqNo, Names From Log_head Where Types = 1 And FolderID = '05/09'",
    };
    CreateLogDatabase(dbPath);
    Database db(dbPath);
    for (const QString &sql : lookups) {
        const QList<DbRow> plan = db.query(QStringLiteral("Explain Query Plan ") + sql);
        ASSERT_FALSE(plan.isEmpty()) << sql.toStdString();
        // Only the plan's first row is checked; SQLite writes a search through an index as SEARCH
        // ... USING INDEX, while a full scan starts with SCAN.
        const QString first = plan.first().text(QStringLiteral("detail"));
        EXPECT_TRUE(first.startsWith(QStringLiteral("SEARCH")) && first.contains("INDEX"))
            << sql.toStdString() << ": " << first.toStdString();
    }
}

TEST_F(LogSchemaTest, ADatabaseOfAnEarlierVersionGainsTheIndexesItLacks) {
    const auto indexes = [this] {
        QStringList names;
        // Indexes with a Null sql are the ones SQLite makes itself for keys and unique constraints
        // and cannot be dropped, so only declared indexes are listed.
        for (const DbRow &row : Database(dbPath).query(QStringLiteral(
                 "Select name From sqlite_master Where type = 'index' And sql Is Not Null")))
            names << row.text(QStringLiteral("name"));
        // Sorting lets the lists compare whatever order sqlite_master returns them in.
        names.sort();
        return names;
    };
    CreateLogDatabase(dbPath);
    const QStringList created = indexes();
    ASSERT_TRUE(created.contains(QStringLiteral("LogHeadTypesFolder")));
    ASSERT_TRUE(created.contains(QStringLiteral("LogHeadSerialFolderTypes")));
    for (const QString &name : created)
        Database(dbPath).execute(QStringLiteral("Drop Index %1").arg(name));
    ASSERT_TRUE(indexes().isEmpty());
    AddLogIndexes(dbPath);
    EXPECT_EQ(indexes(), created);
}

// The log tree reads the distinct identifiers of Log_head value by value from an index that
// keeps every spelling apart (BINARY), and a detector's logs of a month are found by its
// serial number, so neither reads the other logs stored.
TEST_F(LogSchemaTest, TreeAndDetectorListsSearchTheirIndexes) {
    struct Lookup {
        QString sql;
        QString searched; // what the plan's one step must name
    };
    // The first three lookups are node filters of the tree and the search by serial number; each
    // searched text is SQLite's list of index columns matched by equality.
    std::vector<Lookup> lookups = {
        // A node's filter compares byte by byte (the binary collation).
        {"Select SeqNo From Log_head Where Types = 1 And FolderID Collate Binary = '05/09' And "
         "SerialNo Collate Binary = 'a'",
         "SerialNo=? AND FolderID=? AND Types=?"},
        {"Select SeqNo From Log_head Where FolderID Collate Binary = '05/09' And "
         "SerialNo Collate Binary In ('a', 'A')",
         "SerialNo=? AND FolderID=?"},
        {"Select SeqNo From Log_head Where Types = 1 And FolderID Collate Binary = '05/09'",
         "FolderID=? AND Types=?"},
    };
    ASSERT_FALSE(LogHeadPathIndexes().empty());
    // For a path {A, B, C} the query is Select C From Log_head Where A Collate Binary = 'x' And B
    // Collate Binary = 'x' And C Collate Binary > 0 Order By C Collate Binary Limit 1, and the
    // plan must name COVERING INDEX LogHeadPathABC.
    for (const QStringList &path : LogHeadPathIndexes()) {
        // The step to the next value of the last column under values of the others.
        QStringList conditions;
        for (const QString &column : path.mid(0, path.size() - 1))
            conditions << column + QStringLiteral(" Collate Binary = 'x'");
        // In SQLite any text sorts above any number, so > 0 matches every text value and the query
        // asks for the smallest one.
        conditions << path.last() + QStringLiteral(" Collate Binary > 0");
        lookups.push_back(
            {QStringLiteral("Select %1 From Log_head Where %2 Order By %1 Collate "
                            "Binary Limit 1")
                 .arg(path.last(), conditions.join(QStringLiteral(" And "))),
             QStringLiteral("COVERING INDEX LogHeadPath%1 ").arg(path.join(QString()))});
    }
    CreateLogDatabase(dbPath);
    Database db(dbPath);
    for (const Lookup &lookup : lookups) {
        const QList<DbRow> plan = db.query(QStringLiteral("Explain Query Plan ") + lookup.sql);
        ASSERT_EQ(plan.size(), 1) << lookup.sql.toStdString(); // no sort of its own
        const QString detail = plan.first().text(QStringLiteral("detail"));
        EXPECT_TRUE(detail.startsWith(QStringLiteral("SEARCH")) && detail.contains(lookup.searched))
            << lookup.sql.toStdString() << ": " << detail.toStdString();
    }
}

// A log is deleted and listed by its SeqNo in Log_head: the judgement takes a Log_head only
// where SeqNo is its row identity (INTEGER PRIMARY KEY, in any letter case or spelling of the
// key), which holds one whole number per row, and refuses every other key in words, the file
// as it was and nothing made beside it.
TEST_F(LogSchemaTest, ALogHeadIsTakenOnlyWithSeqNoAsItsIntegerKey) {
    const struct {
        const char *declaration; // SeqNo's, then the other columns as the program's
        const char *end;         // what ends the statement after them
        bool taken;
    } cases[] = {
        {"INTEGER CONSTRAINT SeqNoKey PRIMARY KEY", ")", true},
        {"integer primary key", ")", true},
        {"Integer Primary Key Asc", ")", true},
        {"INTEGER", ", Primary Key (SeqNo Desc))", true}, // the row identity all the same
        {"INT", ")", false},                              // Create Table As: no key
        {"", ")", false},                                 // no type, no key
        {"PRIMARY KEY", ")", false},                      // a key without a type: 5.5 and 'x' go in
        {"INT PRIMARY KEY", ")", false}, // a key of its own beside the row identity
        {"INTEGER(10) PRIMARY KEY", ")", false},
        {"INTEGER PRIMARY KEY DESC", ")", false}, // not the row identity, as SQLite has it
        {"INTEGER PRIMARY KEY", ") Without Rowid", false},
        {"INTEGER", ", Primary Key (SeqNo, Names))", false},
        {"INTEGER Unique", ")", false}, // Null twice, and 5.5
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.declaration + std::string(c.end));
        QFile::remove(dbPath);
        CreateLogDatabase(dbPath);
        // LogHeadKeyedAs gives a Create statement with the case's SeqNo declaration; replacing its
        // end lets a case add a table key or Without Rowid after the last column.
        QString create = test::LogHeadKeyedAs(QLatin1String(c.declaration));
        create.replace(QStringLiteral("Gas1Ratio REAL)"),
                       QStringLiteral("Gas1Ratio REAL") + QLatin1String(c.end));
        test::Sqlite(dbPath, create);
        // Checking the stored sql proves Log_head now carries the case's declaration before it is
        // judged.
        ASSERT_TRUE(test::Sqlite(dbPath, QStringLiteral("Select sql From sqlite_master Where "
                                                        "name = 'Log_head'"))
                        .contains(QStringLiteral("(SeqNo %1").arg(QLatin1String(c.declaration))))
            << "Log_head was not made anew";
        // The bytes are taken before judging so the check below shows JudgeLogDatabase wrote
        // nothing, whether it took the table or not.
        const QByteArray bytes = test::readFile(dbPath);
        try {
            JudgeLogDatabase(dbPath);
            EXPECT_TRUE(c.taken) << "taken";
        } catch (const UnusableDatabaseError &e) {
            EXPECT_FALSE(c.taken) << e.message().toStdString();
            // A refused key is reported as Corrupt with message 30078, and StorageFailureReason
            // given 30018 still yields message 30078.
            EXPECT_EQ(e.fault(), DatabaseFault::Corrupt);
            EXPECT_EQ(e.words(), LoadMessage(30078));
            EXPECT_EQ(StorageFailureReason(e, 30018), LoadMessage(30078));
        }
        EXPECT_EQ(test::readFile(dbPath), bytes);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("TQ6200.mdb")});
    }
}

TEST_F(LogSchemaTest, CreateWhereNoFileCanBeMadeThrowsAndLeavesNoFile) {
    struct Case {
        const char *what;
        std::function<QString()> target; // empty when the case cannot be set up here
    };
    const std::vector<Case> cases = {
        {"missing folder", [&] { return path(QStringLiteral("missing/TQ6200.mdb")); }},
        {"folder is a file",
         [&] {
             test::writeFile(path(QStringLiteral("plain")), "x");
             return path(QStringLiteral("plain/TQ6200.mdb"));
         }},
        {"read-only folder",
         [&] {
             const QString folder = path(QStringLiteral("locked"));
             QDir().mkdir(folder);
             // Read and execute for the owner only, so no file can be made inside it.
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
             // A privileged user writes there anyway; then there is nothing to test.
             QFile probe(folder + QStringLiteral("/probe"));
             if (probe.open(QIODevice::WriteOnly)) {
                 probe.remove();
                 // An empty target makes the loop skip this case.
                 return QString();
             }
             return folder + QStringLiteral("/TQ6200.mdb");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = c.target();
        if (target.isEmpty())
            continue;
        // The parent is listed first, so the check after shows the failed create left nothing
        // there.
        const QStringList before = QDir(QFileInfo(target).absolutePath()).entryList();
        try {
            CreateLogDatabase(target);
            ADD_FAILURE() << "no TqError was thrown";
        } catch (const TqError &e) {
            EXPECT_EQ(e.kind(), ErrorKind::File) << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(), before);
    }
    // Write permission is given back so the locked folder can be removed with the rest of the
    // temporary folder.
    QFile::setPermissions(path(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(LogSchemaTest, TheWaitForTheFileYieldsAndIsBounded) {
    const QString later = path(QStringLiteral("later.mdb"));
    // The timer fires on this thread's event loop, so the file appears only if WaitForFile lets
    // events run while it waits.
    QTimer::singleShot(100, [&] { test::writeFile(later, "x"); });
    QElapsedTimer clock;
    clock.start();
    WaitForFile(later);
    EXPECT_LT(clock.elapsed(), 4000);

    clock.restart();
    try {
        // With 300 passed, the throw may not come sooner than 300 ms, and must still come well
        // before 4 s.
        WaitForFile(path(QStringLiteral("never.mdb")), 300);
        ADD_FAILURE() << "the wait did not give up";
    } catch (const TqError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::File);
    }
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 4000);
}

} // namespace
} // namespace tq
