#include "catalog/head_paths.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/log_schema.h"

#include <QHash>
#include <QSet>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>

namespace tq {

QVariant StoredValue::param() const {
    if (storage == Class::Text)
        return QVariant::fromValue(StoredText{bytes});
    return storage == Class::Blob ? QVariant(bytes) : read;
}

namespace {

// The select list that reads column as a StoredValue (storedValue), its names ending in
// suffix.
QString storedColumns(const QString &column, const QString &suffix = {}) {
    return QStringLiteral("typeof(%1) As t%2, Cast(%1 As Blob) As b%2, %1 As v%2")
        .arg(column, suffix);
}

// A real that SQLite holds equal to an integer (1e16 and 10000000000000000, 5.0 and 5: its
// comparison of a real with an integer is exact) is that integer, so that the walk, the scan and
// a node's filter take them for one value, as an index and Select Distinct do. SQLite itself
// stores such a real as the integer in a column of numeric affinity.
void asIntegerWhereEqual(StoredValue &value) {
    if (value.storage != StoredValue::Class::Real)
        return;
    const double real = value.read.toDouble();
    // Every double of this range converts exactly; 2^63 and beyond equal no integer.
    constexpr double kIntegerRange = 9223372036854775808.0;
    if (!(real >= -kIntegerRange && real < kIntegerRange) || std::trunc(real) != real)
        return;
    const auto integer = static_cast<qint64>(real);
    value = {.storage = StoredValue::Class::Integer,
             .read = integer,
             .bytes = QByteArray::number(integer)};
}

StoredValue storedValue(const DbRow &row, const QString &suffix = {}) {
    static const QHash<QString, StoredValue::Class> classes{
        {QStringLiteral("null"), StoredValue::Class::Null},
        {QStringLiteral("integer"), StoredValue::Class::Integer},
        {QStringLiteral("real"), StoredValue::Class::Real},
        {QStringLiteral("text"), StoredValue::Class::Text},
        {QStringLiteral("blob"), StoredValue::Class::Blob},
    };
    StoredValue value{
        .storage = classes.value(row.text(QStringLiteral("t") + suffix)),
        .read = row.value(QStringLiteral("v") + suffix),
        .bytes = row.value(QStringLiteral("b") + suffix).toByteArray(),
    };
    // The driver reads an empty text or blob as a null byte array, which it would bind as
    // Null.
    if (value.bytes.isNull())
        value.bytes = QByteArray("");
    if (value.storage == StoredValue::Class::Blob && value.read.toByteArray().isNull())
        value.read = QByteArray("");
    asIntegerWhereEqual(value);
    return value;
}

// Whether a column of this declared type has text affinity, as SQLite derives it from the
// type's name: whether it stores every number as a text.
bool hasTextAffinity(const QString &declaredType) {
    const QString type = declaredType.toUpper();
    return !type.contains(QLatin1String("INT")) &&
           (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
            type.contains(QLatin1String("TEXT")));
}

// What precedes every value of each column but Null, as a bound that the index can seek to. A
// column of text affinity (as this program declares the identifiers) holds only texts and
// blobs, which the empty text precedes; a number there would be compared as its text. Any
// other (Types, or an identifier that another program declared otherwise) may hold numbers,
// which the least number precedes, and texts and blobs after them.
QList<StoredValue> leastValuesOf(Database &db, const QStringList &columns) {
    QHash<QString, QString> declared;
    for (const DbRow &row :
         db.query(QStringLiteral("Select name, type From pragma_table_info('Log_head')")))
        declared.insert(row.text(QStringLiteral("name")).toLower(),
                        row.text(QStringLiteral("type")));
    QList<StoredValue> least;
    for (const QString &column : columns)
        least << (hasTextAffinity(declared.value(column.toLower()))
                      ? StoredValue{.storage = StoredValue::Class::Text,
                                    .read = QString(),
                                    .bytes = QByteArray("")}
                      : StoredValue{.storage = StoredValue::Class::Real,
                                    .read = -std::numeric_limits<double>::infinity(),
                                    .bytes = {}});
    return least;
}

// Walks a path index depth first: at each column, from its least value under the values
// chosen for the columns before it to the next greater one, each a search of the index by
// the stored bytes, so that every step moves forward.
class PathWalk {
public:
    PathWalk(Database &db, const QStringList &columns, const QString &index)
        : m_db(db), m_columns(columns), m_index(index), m_least(leastValuesOf(db, columns)) {}

    QList<QList<StoredValue>> rows() {
        walk(0);
        return m_rows;
    }

private:
    void walk(qsizetype depth) {
        if (depth == m_columns.size()) {
            m_rows.append(m_values);
            return;
        }
        const QString &column = m_columns[depth];
        for (std::optional<StoredValue> value = next(column, {}, {}); value;) {
            const bool null = value->storage == StoredValue::Class::Null;
            m_conditions << (null ? column + QStringLiteral(" Is Null")
                                  : column + QStringLiteral(" Collate Binary = ?"));
            if (!null)
                m_params << value->param();
            m_values << *value;
            walk(depth + 1);
            m_values.removeLast();
            if (!null)
                m_params.removeLast();
            m_conditions.removeLast();
            value = null ? next(column, QStringLiteral(" >= "), m_least[depth])
                         : next(column, QStringLiteral(" > "), *value);
        }
    }

    // The least value of column (Null first) under the values chosen before it, past bound
    // when a comparison is given; none when there is no more.
    std::optional<StoredValue> next(const QString &column, const QString &comparison,
                                    const StoredValue &bound) {
        QStringList conditions = m_conditions;
        QVariantList params = m_params;
        if (!comparison.isEmpty()) {
            conditions << column + QStringLiteral(" Collate Binary") + comparison +
                              QLatin1Char('?');
            params << bound.param();
        }
        const QString where = conditions.isEmpty() ? QString()
                                                   : QStringLiteral(" Where ") +
                                                         conditions.join(QStringLiteral(" And "));
        const QList<DbRow> rows =
            m_db.query(QStringLiteral("Select %1 From Log_head Indexed By %2%3 Order By %4 "
                                      "Collate Binary Limit 1")
                           .arg(storedColumns(column), m_index, where, column),
                       params);
        if (rows.isEmpty())
            return std::nullopt;
        return storedValue(rows.first());
    }

    Database &m_db;
    const QStringList &m_columns;
    const QString m_index;
    const QList<StoredValue> m_least; // of each column
    QStringList m_conditions;         // the values chosen so far, as conditions
    QVariantList m_params;
    QList<StoredValue> m_values;
    QList<QList<StoredValue>> m_rows;
};

// Whether Log_head has the index of this name on exactly these columns in this order, each
// of the binary collation, and of every row: one that the walk may search. A partial index
// (another program's of the name) holds only some rows, and a search by it is refused.
bool hasPathIndex(Database &db, const QString &index, const QStringList &columns) {
    const QList<DbRow> keys = db.query(
        QStringLiteral("Select x.name As name, x.coll As coll From sqlite_master m, "
                       "pragma_index_xinfo(m.name) x, pragma_index_list(m.tbl_name) l "
                       "Where m.type = 'index' And m.name = ? And m.tbl_name = 'Log_head' "
                       "Collate Nocase And l.name = m.name And Not l.partial And x.key = 1 "
                       "Order By x.seqno"),
        {index});
    if (keys.size() != columns.size())
        return false;
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys[i].text(QStringLiteral("name")).compare(columns[i], Qt::CaseInsensitive) != 0 ||
            keys[i].text(QStringLiteral("coll"))
                    .compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// The identity of a stored value under SQLite's comparison without a collation (after
// asIntegerWhereEqual): its class and bytes, and a real's exact bits, which its text (15
// digits) does not tell apart.
QByteArray sameValueKey(const StoredValue &value) {
    QByteArray key = QByteArray::number(int(value.storage)) + ':' + value.bytes.toHex();
    if (value.storage == StoredValue::Class::Real)
        key += ':' + QByteArray::number(std::bit_cast<quint64>(value.read.toDouble()), 16);
    return key;
}

// The combinations by one scan of the table: without the index a walk would scan and sort
// the table at every step. The scan tells a real and the integer it equals apart by their
// storage class; they are one value, as the walk finds them.
QList<QList<StoredValue>> scannedPaths(Database &db, const QStringList &columns) {
    QStringList selected;
    for (qsizetype i = 0; i < columns.size(); ++i)
        selected << storedColumns(columns[i], QString::number(i));
    QList<QList<StoredValue>> paths;
    QSet<QByteArray> seen;
    for (const DbRow &row :
         db.query(QStringLiteral("Select Distinct %1 From Log_head").arg(selected.join(u',')))) {
        QList<StoredValue> path;
        QByteArray key;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            path << storedValue(row, QString::number(i));
            key += sameValueKey(path.last()) + '|';
        }
        if (!seen.contains(key)) {
            seen.insert(key);
            paths << path;
        }
    }
    return paths;
}

} // namespace

QList<QList<StoredValue>> DistinctHeadPaths(Database &db, const QStringList &columns) {
    const QStringList path = columns + QStringList{QStringLiteral("Types")};
    const QString index = LogHeadPathIndexName(path);
    if (!hasPathIndex(db, index, path))
        return scannedPaths(db, path);
    return PathWalk(db, path, index).rows();
}

} // namespace tq
