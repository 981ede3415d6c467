#include "catalog/head_paths.h"
#include "core/database.h"
#include "stored_logs.h"

#include <random>
#include <set>
#include <vector>

namespace tq {
namespace {

// A value with its storage class, so that a text and a blob that spell alike differ.
QString tagged(const QVariant &value) {
    if (value.isNull() && value.metaType() != QMetaType::fromType<QByteArray>())
        return QStringLiteral("null");
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return QStringLiteral("blob:") + QString::fromLatin1(value.toByteArray().toHex());
    if (value.metaType() == QMetaType::fromType<QString>())
        return QStringLiteral("text:") + value.toString();
    return QStringLiteral("number:") + value.toString();
}

// The combinations of columns (and Types) in rows, each once.
std::set<QStringList> combinations(const QList<DbRow> &rows, const QStringList &columns) {
    std::set<QStringList> found;
    for (const DbRow &row : rows) {
        QStringList combination;
        for (const QString &column : columns + QStringList{QStringLiteral("Types")})
            combination << tagged(row.value(column));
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
        };
        const std::vector<QVariant> folders{
            QVariant(),           QStringLiteral(""),      QStringLiteral(" "),
            QStringLiteral("*"),  QStringLiteral("05/09"), QStringLiteral("12/08"),
            QStringLiteral("ab"), QStringLiteral("AB"),    QByteArray("05/09"),
            QByteArray(""),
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
// the table tells them apart, and nothing else.
TEST_F(HeadPathsTest, EveryGroupingFindsTheCombinationsAScanFinds) {
    const QStringList identifiers{QStringLiteral("SerialNo"), QStringLiteral("StationID"),
                                  QStringLiteral("UserID")};
    for (const bool empty : {true, false}) {
        if (!empty)
            storeVariedHeads(1500);
        for (int boxes = 0; boxes < 8; ++boxes) {
            QStringList columns;
            for (int level = 0; level < 3; ++level)
                if (boxes & (1 << level))
                    columns << identifiers[level];
            columns << QStringLiteral("FolderID");
            SCOPED_TRACE(columns.join(u',').toStdString() + (empty ? " empty" : " varied"));
            QStringList binary;
            for (const QString &column : columns)
                binary << QStringLiteral("%1 Collate Binary As %1").arg(column);
            const std::set<QStringList> scanned =
                combinations(db().query(QStringLiteral("Select Distinct %1, Types From Log_head")
                                            .arg(binary.join(QStringLiteral(", ")))),
                             columns);
            EXPECT_EQ(combinations(DistinctHeadPaths(db(), columns), columns), scanned);
            EXPECT_EQ(scanned.empty(), empty);
        }
    }
}

} // namespace
} // namespace tq
