/*
 * Describes the twelve log tables once, as a list of names and typed columns, and derives from it
 * the three lists that the header exports: the table names, their Create Table statements and
 * their column names. Each exported list and the table list itself are built on the first call
 * into a function-local static and returned by reference for the rest of the run. All of them keep
 * the same order, so position i in one list names the same table in the others. Every table gets
 * SeqNo as its first column and key; the list holds only the columns after it.
 */
#include "core/log_tables.h"

#include <QList>

namespace tq {

namespace {

// Column types as SQLite stores them. Integer and Long are 64-bit INTEGER, YesNo is
// INTEGER 1/0, Date is TEXT "yyyy-MM-dd hh:mm:ss"; a Name is a text that compares
// without regard to letter case (identifiers and names that logs are looked up and
// grouped by).
enum class Kind { Integer, Float, YesNo, Date, Text, Name };

// One column after SeqNo; its kind alone decides the declared SQL type, through typeSql.
struct Column {
    QString name;
    Kind kind;
};

// A table as createStatement and the exported lists see it: the name goes unquoted into the
// statement.
struct Table {
    QString name;
    QList<Column> columns; // after SeqNo, which every table has as its key
};

// Dates are stored as fixed-width TEXT, so they sort in time order as plain text. Name adds
// COLLATE NOCASE, so comparisons, grouping and indexes on that column ignore the case of ASCII
// letters.
QString typeSql(Kind kind) {
    switch (kind) {
    case Kind::Integer:
    case Kind::YesNo:
        return QStringLiteral("INTEGER");
    case Kind::Float:
        return QStringLiteral("REAL");
    case Kind::Date:
    case Kind::Text:
        return QStringLiteral("TEXT");
    case Kind::Name:
        return QStringLiteral("TEXT COLLATE NOCASE");
    }
    // Reached only for a value outside the enumerators; the column is then declared without a
    // type.
    return {};
}

// The order of this list is the order in which the tables are created and the order that
// LogTableNames, LogTableStatements and LogTableColumns follow.
const QList<Table> &logTables() {
    static const QList<Table> tables = [] {
        using K = Kind;
        // The detector identity that starts every history and snapshot row.
        const QList<Column> identity = {
            {"RelNo", K::Integer}, {"UserID", K::Name},     {"StationID", K::Name},
            {"SerialNo", K::Name}, {"WriteDates", K::Date}, {"Dates", K::Date},
        };
        // Shared by Alarm_Event and Trouble_Event, so those two tables always have the same
        // columns.
        const QList<Column> event = {
            {"RelNo", K::Integer},      {"GasNo", K::Integer}, {"GasName", K::Name},
            {"Alarm_Type", K::Integer}, {"Dates", K::Date},
        };
        // A history or snapshot table is identity followed by its own columns. SnapShot, for
        // example, gets SeqNo, the six identity columns and then its eight gas columns: fifteen in
        // all.
        return QList<Table>{
            {"Log_head",
             {{"Names", K::Name},        {"UserID", K::Name},        {"StationID", K::Name},
              {"SerialNo", K::Name},     {"RomNum", K::Integer},     {"Types", K::Integer},
              {"LogNo", K::Integer},     {"Dcount", K::Integer},     {"FolderID", K::Name},
              {"Dates", K::Date},        {"Last", K::Date},          {"Interval", K::Integer},
              {"Sampling", K::Integer},  {"LunchBreak", K::Integer}, {"LEL_lo", K::Integer},
              {"LEL_hi", K::Integer},    {"ppm_lo", K::Integer},     {"ppm_hi", K::Integer},
              {"vol_lo", K::Integer},    {"vol_hi", K::Integer},     {"Gas1Name", K::Name},
              {"Gas1Full", K::Float},    {"Gas1Desit", K::Float},    {"Gas1Enable", K::YesNo},
              {"Gas1Point", K::Integer}, {"Gas1Unit", K::Text},      {"Gas1Avr", K::Float},
              {"Gas1Max", K::Float},     {"Gas1Min", K::Float},      {"Gas1Warning", K::Float},
              {"Gas1Alarm", K::Float},   {"Gas1TWA", K::Float},      {"Gas1STEL", K::Float},
              {"Gas1MaxDate", K::Date},  {"Gas1MinDate", K::Date},   {"Gas1Ratio", K::Float}}},
            {"Interval_Data",
             {{"RelNo", K::Integer},
              {"Datetimes", K::Date},
              {"EvtTime", K::Date},
              {"Gas1Value", K::Float},
              {"Gas1cnt", K::Integer}}},
            {"Interval_Event",
             {{"RelNo", K::Integer},
              {"Datetimes", K::Date},
              {"BaseDate", K::Date},
              {"Gas1Event", K::Integer}}},
            {"Alarm_Data",
             {{"RelNo", K::Integer}, {"Datetimes", K::Date}, {"Gas1Value", K::Float}}},
            {"SnapShot", identity + QList<Column>{{"Gas1Name", K::Name},
                                                  {"Gas1Full", K::Float},
                                                  {"Gas1Desit", K::Float},
                                                  {"Gas1Point", K::Integer},
                                                  {"Gas1Unit", K::Text},
                                                  {"Gas1Enable", K::YesNo},
                                                  {"Gas1val", K::Float},
                                                  {"Gas1sts", K::Integer}}},
            {"SensorChange", identity + QList<Column>{{"Gas1Name", K::Name},
                                                      {"Gas1Full", K::Float},
                                                      {"Gas1Desit", K::Float},
                                                      {"Gas1Point", K::Integer},
                                                      {"Gas1Unit", K::Text},
                                                      {"Gas1Change", K::Integer},
                                                      {"Gas1Model", K::Text},
                                                      {"Gas1SerialNO", K::Text}}},
            {"Bump", identity + QList<Column>{{"Gas1Name", K::Name},
                                              {"Gas1Desit", K::Float},
                                              {"Gas1Point", K::Integer},
                                              {"Gas1Unit", K::Text},
                                              {"Gas1Enable", K::YesNo},
                                              {"Gas1Before", K::Float},
                                              {"Gas1After", K::Float},
                                              {"Gas1Judge", K::Integer}}},
            {"cHistory", identity + QList<Column>{{"Gas1Name", K::Name},
                                                  {"Gas1Desit", K::Float},
                                                  {"Gas1Point", K::Integer},
                                                  {"Gas1Unit", K::Text},
                                                  {"Gas1Enable", K::YesNo},
                                                  {"Gas1Before", K::Float},
                                                  {"Gas1After", K::Float}}},
            {"cLatestHist",
             {{"UserID", K::Name},
              {"StationID", K::Name},
              {"SerialNo", K::Name},
              {"WriteDates", K::Date},
              {"CalLimit", K::Integer},
              {"Gas1Name", K::Name},
              {"Gas1Desit", K::Float},
              {"Gas1Point", K::Integer},
              {"Gas1Unit", K::Text},
              {"Gas1Enable", K::YesNo},
              {"Gas1AutoCal", K::Float},
              {"Gas1CalDate", K::Date},
              {"Gas1Before", K::Float},
              {"Gas1After", K::Float}}},
            {"Alarm_Event", event},
            {"Trouble_Event", event},
            {"Power_Event",
             {{"RelNo", K::Integer},
              {"LogCnt", K::Integer},
              {"Dates", K::Date},
              {"Power_Type", K::YesNo}}},
        };
    }();
    return tables;
}

// Builds the statement for one table. Alarm_Data, for example, gives "Create Table Alarm_Data
// (SeqNo INTEGER CONSTRAINT SeqNoKey PRIMARY KEY, RelNo INTEGER, Datetimes TEXT, Gas1Value REAL)".
// Because SeqNo is declared INTEGER PRIMARY KEY, SQLite makes it the row id. Names go in unquoted.
QString createStatement(const Table &table) {
    QString sql = QStringLiteral("Create Table %1 (SeqNo INTEGER CONSTRAINT SeqNoKey PRIMARY KEY")
                      .arg(table.name);
    for (const Column &column : table.columns)
        sql += QStringLiteral(", %1 %2").arg(column.name, typeSql(column.kind));
    return sql + QStringLiteral(")");
}

} // namespace

// Built once from logTables, in creation order.
const QStringList &LogTableNames() {
    static const QStringList names = [] {
        QStringList result;
        for (const Table &table : logTables())
            result.append(table.name);
        return result;
    }();
    return names;
}

// One statement for each table, at the same index as its name.
const QStringList &LogTableStatements() {
    static const QStringList statements = [] {
        QStringList result;
        for (const Table &table : logTables())
            result.append(createStatement(table));
        return result;
    }();
    return statements;
}

// SeqNo is put first because Table.columns leaves it out. Power_Event, for example, gives SeqNo,
// RelNo, LogCnt, Dates, Power_Type.
const QList<QStringList> &LogTableColumns() {
    static const QList<QStringList> columns = [] {
        QList<QStringList> result;
        for (const Table &table : logTables()) {
            QStringList names{QStringLiteral("SeqNo")};
            for (const Column &column : table.columns)
                names.append(column.name);
            result.append(names);
        }
        return result;
    }();
    return columns;
}

} // namespace tq
