// The mark that tells a Delete on a stale Data page whether logs were stored since the page
// was read: taken at every build of the tree, so its cost must not grow with the database.
#include "catalog/stored_logs_mark.h"
#include "core/database.h"
#include "core/log_schema.h"
#include "test_support.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

namespace tq {
namespace {

class StoredLogsMarkTest : public test::TempFolderTest {
protected:
    // A database of `logs` heads, SeqNo 1 to logs, in a file of its own.
    QString databaseOf(int logs) {
        const QString file = path(QStringLiteral("%1-%2.mdb").arg(m_made++).arg(logs));
        CreateLogDatabase(file);
        Database(file).execute(
            QStringLiteral("With Recursive n(i) As (Select 1 Union All Select i + 1 From n "
                           "Where i < ?) Insert Into Log_head (SeqNo, Names, SerialNo, FolderID, "
                           "Types, Dates) Select i, 'LOG' || i, 'TQ62-' || (i % 100), "
                           "printf('%02d/24', i % 12 + 1), 1, '2024-01-01 10:00:00' From n"),
            {logs});
        return file;
    }

    // The SQLite virtual-machine instructions that reading the mark runs on `file`.
    static qint64 instructionsOfMark(const QString &file) {
        Database db(file);
        sqlite3 *handle = nullptr;
        for (const QString &name : QSqlDatabase::connectionNames()) {
            const QSqlDatabase connection = QSqlDatabase::database(name, false);
            // The driver is given the file as a URI.
            if (connection.isOpen() &&
                connection.databaseName().contains(QFileInfo(file).fileName()))
                handle = *static_cast<sqlite3 *const *>(connection.driver()->handle().constData());
        }
        EXPECT_NE(handle, nullptr);
        if (!handle)
            return -1;
        qint64 counted = 0;
        sqlite3_progress_handler(
            handle, 1,
            [](void *count) {
                ++*static_cast<qint64 *>(count);
                return 0;
            },
            &counted);
        ReadStoredLogsMark(db);
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        return counted;
    }

    // Runs SQL on `file` in the sqlite3 command-line tool: another program's write.
    static void writeByAnotherProgram(const QString &file, const QString &sql) {
        QProcess process;
        process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql});
        ASSERT_TRUE(process.waitForFinished(10000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

private:
    int m_made = 0;
};

// A count of the heads, or a query that asks Min and Max at once, walks every row: the Data
// button then cost more with every detector stored.
TEST_F(StoredLogsMarkTest, ReadingItCostsTheSameForTenLogsAsForAHundredThousand) {
    const qint64 few = instructionsOfMark(databaseOf(10));
    const qint64 many = instructionsOfMark(databaseOf(100000));
    ASSERT_GT(few, 0);
    EXPECT_EQ(many, few);
}

// What another program does to the heads while the page shows them: the mark moves when a
// log was stored (above the greatest key, as every store adds one, or put back below the
// least), and stays when none was.
TEST_F(StoredLogsMarkTest, MovesWhenAnotherProgramStoresALog) {
    struct Case {
        const char *what;
        const char *before; // run before the page reads the mark
        const char *meanwhile;
        bool moves;
    };
    const Case cases[] = {
        {"nothing", "", "Select 1", false},
        {"a text changed", "", "Update Log_head Set Names = 'X' Where SeqNo = 3", false},
        // Nothing stored: the page only says that it was read again.
        {"a log between the edges deleted", "", "Delete From Log_head Where SeqNo = 3", false},
        {"a log stored", "", "Insert Into Log_head (Names, Types) Values ('NEW', 1)", true},
        {"a log put back below the least", "Delete From Log_head Where SeqNo = 1",
         "Insert Into Log_head (SeqNo, Names, Types) Values (1, 'OLD', 1)", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = databaseOf(5);
        if (*c.before)
            writeByAnotherProgram(file, QString::fromLatin1(c.before));
        Database db(file);
        const StoredLogsMark shown = ReadStoredLogsMark(db);
        writeByAnotherProgram(file, QString::fromLatin1(c.meanwhile));
        EXPECT_EQ(ReadStoredLogsMark(db) != shown, c.moves);
    }
}

} // namespace
} // namespace tq
