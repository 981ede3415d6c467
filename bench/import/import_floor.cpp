// What an import cannot beat: SQLite alone making a new database of the same schema and
// inserting the rows an import stored, all in one transaction, committed and synced as an
// import commits (synchronous FULL, a rollback journal).
//
//     import_floor --rows SOURCE ROWS   writes the schema and every row of SOURCE (a
//                                       database an import made) to the file ROWS
//     import_floor ROWS TARGET          creates TARGET (it must not exist) from ROWS: the
//                                       schema, then every row, bound value by value
//
// The second form is the floor: it reads its rows from one flat file, as an import reads one
// image, so what it measures is the process, the schema and the inserts. Exit status 0 on
// success, 1 on any failure (told on stderr).

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Sets the cost floor for an import by using SQLite alone. With --rows, writeRows reads every
// schema statement and every table's rows from a source database and packs them into one flat byte
// string. Otherwise readRows loads that file in a single read and parses it with Reader into Rows,
// whose text and blob values are views into Rows::file. insertAll then replays the schema and
// inserts the rows inside one immediate transaction. Any SQLite, file or parse failure is thrown
// as Failure, and main turns it into exit status 1.
struct Failure {
    std::string what;
};

// SQLITE_DONE and SQLITE_ROW count as success as well as SQLITE_OK, so the same check can wrap
// sqlite3_step. The message appends sqlite3_errmsg for db.
void check(sqlite3 *db, int result, const std::string &what) {
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        throw Failure{what + ": " + sqlite3_errmsg(db)};
}

struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

struct Finalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

Connection open(const std::string &path, int flags) {
    sqlite3 *db = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // The handle is owned before the result is checked, so a handle that sqlite3_open_v2 hands
    // back on failure is still closed when the throw unwinds.
    Connection connection(db);
    check(db, result, path);
    return connection;
}

Statement prepare(sqlite3 *db, const std::string &sql) {
    sqlite3_stmt *statement = nullptr;
    check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), sql);
    return Statement(statement);
}

void execute(sqlite3 *db, const std::string &sql) {
    check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql);
}

// --- The rows file: numbers little-endian as the machine holds them, texts with their length.

void put(std::string &out, const void *bytes, std::size_t size) {
    out.append(static_cast<const char *>(bytes), size);
}
template <typename T> void put(std::string &out, T value) {
    put(out, &value, sizeof value);
}
// A 32-bit length and then the bytes, with no terminator. For example, "abc" becomes four bytes
// holding 3, then 'a', 'b', 'c'.
void putText(std::string &out, std::string_view text) {
    put(out, std::uint32_t(text.size()));
    put(out, text.data(), text.size());
}

// Reads the byte view front to back and does not own it. Each take consumes exactly sizeof(T)
// bytes, and a short input throws Failure instead of reading past the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    template <typename T> T take() {
        T value;
        // memcpy is used because the bytes at m_at need not be aligned for T.
        std::memcpy(&value, span(sizeof value).data(), sizeof value);
        return value;
    }
    // The result views the same bytes and is not a copy.
    std::string_view text() { return span(take<std::uint32_t>()); }

private:
    std::string_view span(std::size_t size) {
        // The length is compared with the remaining size rather than computing m_at + size. A huge
        // length read from a damaged file therefore cannot wrap, and m_at never passes the end.
        if (size > m_bytes.size() - m_at)
            throw Failure{"the rows file is cut short"};
        const std::string_view result = m_bytes.substr(m_at, size);
        m_at += size;
        return result;
    }
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

// One stored value; a text or blob points into the rows file's bytes.
struct Value {
    // Holds an SQLite fundamental type code. Only the member that matches it is meaningful.
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string_view bytes;
};

struct Table {
    std::string name;
    std::uint32_t columns = 0;
    std::vector<Value> values; // row after row, `columns` values each
};

struct Rows {
    // The buffer must stay alive and unchanged while any Value's bytes are bound or read.
    std::string file; // what the values point into
    std::vector<std::string> schema;
    std::vector<Table> tables;
};

void writeRows(const std::string &source, const std::string &target) {
    const Connection db = open(source, SQLITE_OPEN_READONLY);
    std::string out;
    std::vector<std::string> schema;
    std::vector<std::string> tables;
    // Internal sqlite_ objects and entries with null sql are skipped. Creation order is kept, but
    // every index comes after the non-index objects.
    const Statement objects =
        prepare(db.get(), "Select type, name, sql From sqlite_master Where sql Is Not Null "
                          "And name Not Like 'sqlite_%' Order By type = 'index', rowid");
    while (sqlite3_step(objects.get()) == SQLITE_ROW) {
        const auto text = [&](int column) {
            return std::string(
                reinterpret_cast<const char *>(sqlite3_column_text(objects.get(), column)));
        };
        // Every object's SQL is kept, but only tables get row data. Triggers are replayed before
        // the inserts, so they fire on them.
        schema.push_back(text(2));
        if (text(0) == "table")
            tables.push_back(text(1));
    }
    put(out, std::uint32_t(schema.size()));
    for (const std::string &sql : schema)
        putText(out, sql);
    put(out, std::uint32_t(tables.size()));
    for (const std::string &table : tables) {
        // Select * returns the columns in declared order, which matches the positional Values
        // (?,...) in insertAll.
        const Statement rows = prepare(db.get(), "Select * From \"" + table + "\"");
        const int columns = sqlite3_column_count(rows.get());
        // Values are buffered apart from out because the row count must precede them in the file,
        // and it is known only after the last step.
        std::string values;
        std::uint32_t count = 0;
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            ++count;
            for (int i = 0; i < columns; ++i) {
                const int type = sqlite3_column_type(rows.get(), i);
                // The type byte comes first, and NULL has no payload after it.
                put(values, std::uint8_t(type));
                // The braced list is evaluated left to right, so column_text or column_blob runs
                // before column_bytes. The length is therefore that of the form just fetched.
                if (type == SQLITE_INTEGER)
                    put(values, sqlite3_int64(sqlite3_column_int64(rows.get(), i)));
                else if (type == SQLITE_FLOAT)
                    put(values, sqlite3_column_double(rows.get(), i));
                else if (type == SQLITE_TEXT || type == SQLITE_BLOB)
                    putText(values,
                            {static_cast<const char *>(
                                 type == SQLITE_TEXT
                                     ? static_cast<const void *>(sqlite3_column_text(rows.get(), i))
                                     : sqlite3_column_blob(rows.get(), i)),
                             std::size_t(sqlite3_column_bytes(rows.get(), i))});
            }
        }
        // Each table's layout is: name, column count, row count, then count × columns values.
        putText(out, table);
        put(out, std::uint32_t(columns));
        put(out, count);
        out += values;
    }
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    // A failed write leaves the stream bad, so this one test covers both writing and flushing.
    if (!file.flush())
        throw Failure{"cannot write " + target};
}

Rows readRows(const std::string &path) {
    Rows rows;
    // Opening at the end lets tellg give the size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // A file that could not be opened makes tellg return -1. Clamping that to 0 lets the following
    // read fail and report "cannot read". An empty file instead fails in Reader as cut short.
    rows.file.resize(std::size_t(std::max<std::streamoff>(file.tellg(), 0)));
    file.seekg(0);
    if (!file.read(rows.file.data(), std::streamsize(rows.file.size())))
        throw Failure{"cannot read " + path};
    Reader in(rows.file);
    // Parsing follows writeRows field for field.
    for (std::uint32_t n = in.take<std::uint32_t>(); n > 0; --n)
        rows.schema.emplace_back(in.text());
    for (std::uint32_t n = in.take<std::uint32_t>(); n > 0; --n) {
        Table &table = rows.tables.emplace_back();
        table.name = in.text();
        table.columns = in.take<std::uint32_t>();
        const std::uint32_t count = in.take<std::uint32_t>();
        // The product is taken in size_t, so 32-bit counts cannot overflow it.
        table.values.reserve(std::size_t(count) * table.columns);
        for (std::size_t i = 0; i < std::size_t(count) * table.columns; ++i) {
            Value &value = table.values.emplace_back();
            // A type byte other than the four payload types reads nothing and is later bound as
            // NULL.
            value.type = in.take<std::uint8_t>();
            if (value.type == SQLITE_INTEGER)
                value.integer = in.take<sqlite3_int64>();
            else if (value.type == SQLITE_FLOAT)
                value.real = in.take<double>();
            else if (value.type == SQLITE_TEXT || value.type == SQLITE_BLOB)
                value.bytes = in.text();
        }
    }
    return rows;
}

// Returns the SQLite result code for check. SQLITE_STATIC makes SQLite use the bytes without
// copying them, so Rows::file must outlive the step.
int bind(sqlite3_stmt *statement, int index, const Value &value) {
    switch (value.type) {
    case SQLITE_INTEGER:
        return sqlite3_bind_int64(statement, index, value.integer);
    case SQLITE_FLOAT:
        return sqlite3_bind_double(statement, index, value.real);
    case SQLITE_TEXT:
        return sqlite3_bind_text(statement, index, value.bytes.data(), int(value.bytes.size()),
                                 SQLITE_STATIC);
    case SQLITE_BLOB:
        return sqlite3_bind_blob(statement, index, value.bytes.data(), int(value.bytes.size()),
                                 SQLITE_STATIC);
    default:
        return sqlite3_bind_null(statement, index);
    }
}

std::size_t insertAll(const Rows &rows, const std::string &path) {
    // An existing target is refused, so every measured run starts from a new database.
    if (FILE *existing = std::fopen(path.c_str(), "rb")) {
        std::fclose(existing);
        throw Failure{path + " exists"};
    }
    const Connection db = open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Only the sync level is set, and the default rollback journal is left in place.
    execute(db.get(), "PRAGMA synchronous=FULL");
    std::size_t count = 0;
    // One immediate transaction holds the schema and every insert, so there is a single commit and
    // sync.
    execute(db.get(), "Begin Immediate");
    for (const std::string &sql : rows.schema)
        execute(db.get(), sql);
    for (const Table &table : rows.tables) {
        std::string marks;
        // For example, 3 columns give "?,?,?".
        for (std::uint32_t i = 0; i < table.columns; ++i)
            marks += i == 0 ? "?" : ",?";
        const Statement insert =
            prepare(db.get(), "Insert Into \"" + table.name + "\" Values (" + marks + ")");
        // Steps through the flat values in strides of columns. For example, 2 columns and 6 values
        // give starts 0, 2 and 4, which is three rows.
        for (std::size_t first = 0; first < table.values.size(); first += table.columns) {
            for (std::uint32_t i = 0; i < table.columns; ++i)
                check(db.get(), bind(insert.get(), int(i) + 1, table.values[first + i]), "bind");
            check(db.get(), sqlite3_step(insert.get()), "insert into " + table.name);
            // Reset keeps the old bindings, but every column is rebound for the next row, so no
            // value carries over.
            sqlite3_reset(insert.get());
            ++count;
        }
    }
    // If anything throws before this point, closing the connection rolls back the open
    // transaction.
    execute(db.get(), "Commit");
    return count;
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // Exactly three arguments led by --rows select the writer, and exactly two select the
        // floor.
        if (args.size() == 3 && args[0] == "--rows") {
            writeRows(args[1], args[2]);
        } else if (args.size() == 2) {
            // The Rows temporary lives until the end of this full expression, so its buffer stays
            // valid through every insert.
            std::printf("%zu rows\n", insertAll(readRows(args[0]), args[1]));
        } else {
            std::fprintf(stderr, "usage: import_floor --rows SOURCE ROWS | import_floor ROWS "
                                 "TARGET\n");
            return 1;
        }
    } catch (const Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.what.c_str());
        return 1;
    }
    return 0;
}
