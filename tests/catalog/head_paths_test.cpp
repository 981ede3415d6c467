#include "catalog/head_paths.h"
#include "core/database.h"
#include "core/log_schema.h"
#include "stored_logs.h"

#include <random>
#include <set>
#include <string>
#include <vector>

namespace tq {
namespace {

// A value with its storage class and stored bytes, so that a text and a blob that spell
// alike differ, and so do texts the driver reads alike.
QString tagged(const StoredValue &value) {
    static const char *const classes[] = {"null", "integer", "real", "text", "blob"};
    return QLatin1String(classes[int(value.storage)]) + u':' +
           QString::fromLatin1(value.bytes.toHex());
}

// The combinations of rows, each once.
std::set<QStringList> combinations(const QList<QList<StoredValue>> &rows) {
    std::set<QStringList> found;
    for (const QList<StoredValue> &row : rows) {
        QStringList combination;
        for (const StoredValue &value : row)
            combination << tagged(value);
        found.insert(combination);
    }
    return found;
}

// The combinations of columns and Types as a plain scan of the table tells them apart.
std::set<QStringList> scanned(Database &db, const QStringList &columns) {
    const QStringList all = columns + QStringList{QStringLiteral("Types")};
    QStringList tags;
    for (qsizetype i = 0; i < all.size(); ++i)
        tags << QStringLiteral("typeof(%1) || ':' || lower(hex(%1)) As c%2").arg(all[i]).arg(i);
    std::set<QStringList> found;
    const QList<DbRow> rows = db.query(
        QStringLiteral("Select Distinct %1 From Log_head").arg(tags.join(QStringLiteral(", "))));
    for (const DbRow &row : rows) {
        QStringList combination;
        for (qsizetype i = 0; i < all.size(); ++i)
            combination << row.text(QStringLiteral("c%1").arg(i));
        found.insert(combination);
    }
    return found;
}

class HeadPathsTest : public test::StoredLogsTest {
protected:
    // Heads whose identifiers run through what people, the detector and other programs
    // store: letter cases, surrounding blanks, quotes, kana, placeholders, Null, empty and
    // blank texts and blobs, unknown and Null types.
    void storeVariedHeads(int count) {
        const std::vector<QVariant> identifiers{
            QVariant(),
            QStringLiteral(""),
            QStringLiteral(" "),
            QStringLiteral("A1"),
            QStringLiteral("a1"),
            QStringLiteral(" A1"),
            QStringLiteral("A1 "),
            QStringLiteral("B2"),
            QStringLiteral("O'Hara"),
            QStringLiteral("\u30A6"),
            QString(16, u'-'),
            QString(20, u'-'),
            QByteArray("A1"),
            QByteArray(""),
            QByteArray(" "),
            QByteArray("\xff\x00", 2),
            // Texts the driver reads as other texts: bytes that are no UTF-8, and
            // characters SQLite reads as U+FFFD.
            QVariant::fromValue(test::TextBytes{"\xff"}),
            QVariant::fromValue(test::TextBytes{"\xef\xbf\xbe"}),
            QVariant::fromValue(test::TextBytes{"\x03\xa5"}),
            QVariant::fromValue(test::TextBytes{"\x03\xc2\xa3"}),
        };
        const std::vector<QVariant> folders{
            QVariant(),
            QStringLiteral(""),
            QStringLiteral(" "),
            QStringLiteral("*"),
            QStringLiteral("05/09"),
            QStringLiteral("12/08"),
            QStringLiteral("ab"),
            QStringLiteral("AB"),
            QByteArray("05/09"),
            QByteArray(""),
            QVariant::fromValue(test::TextBytes{"\xff"}),
            QVariant::fromValue(test::TextBytes{"\x03\xa5"}),
            QVariant::fromValue(test::TextBytes{"\x03\xc2\xa3"}),
        };
        const std::vector<int> types{1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 0, 4, 8, 99, -1};
        std::mt19937 random(6200);
        const auto pick = [&random](const auto &pool) {
            return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
        };
        Transaction transaction(db());
        for (int i = 0; i < count; ++i)
            store({.serial = pick(identifiers),
                   .station = pick(identifiers),
                   .user = pick(identifiers),
                   .folder = pick(folders),
                   .type = pick(types)});
        db().execute(QStringLiteral("Update Log_head Set Types = Null Where SeqNo % 37 = 0"));
        db().execute(QStringLiteral("Update Log_head Set Types = 2.5 Where SeqNo % 41 = 0"));
        transaction.commit();
    }
};

// Every grouping's columns: each stored combination of them comes out, as a plain scan of
// the table tells them apart, and nothing else; by a walk of the grouping's index, and by
// a scan where an opening could not add the index.
TEST_F(HeadPathsTest, EveryGroupingFindsTheCombinationsAScanFinds) {
    const QStringList identifiers{QStringLiteral("SerialNo"), QStringLiteral("StationID"),
                                  QStringLiteral("UserID")};
    for (const char *state : {"empty", "varied", "without indexes"}) {
        if (state == std::string("varied"))
            storeVariedHeads(1500);
        if (state == std::string("without indexes"))
            for (const QStringList &path : LogHeadPathIndexes())
                db().execute(QStringLiteral("Drop Index %1").arg(LogHeadPathIndexName(path)));
        for (int boxes = 0; boxes < 8; ++boxes) {
            QStringList columns;
            for (int level = 0; level < 3; ++level)
                if (boxes & (1 << level))
                    columns << identifiers[level];
            columns << QStringLiteral("FolderID");
            SCOPED_TRACE(columns.join(u',').toStdString() + ' ' + state);
            const std::set<QStringList> expected = scanned(db(), columns);
            EXPECT_EQ(combinations(DistinctHeadPaths(db(), columns)), expected);
            EXPECT_EQ(expected.empty(), state == std::string("empty"));
        }
    }
}

} // namespace
} // namespace tq
