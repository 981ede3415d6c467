#include "catalog/head_paths.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/log_schema.h"

#include <algorithm>
#include <limits>

namespace tq {

namespace {

// The value to bind for a stored one. An empty blob reads back as a null byte array, which
// the driver would bind as Null: it is bound as the empty blob it is.
QVariant asStored(const QVariant &value) {
    if (value.metaType() == QMetaType::fromType<QByteArray>() && value.toByteArray().isNull())
        return QByteArray("");
    return value;
}

// What precedes every value of a path column but Null. An identifier column holds only texts
// and blobs (its text affinity stores a number as a text), which the empty text precedes;
// Types holds numbers.
QVariant leastOf(const QString &column) {
    if (column == QLatin1String("Types"))
        return -std::numeric_limits<double>::infinity();
    return QStringLiteral("");
}

// Walks an index depth first: at each column, from its least value under the values chosen
// for the columns before it to the next greater one, each a search of the index.
class PathWalk {
public:
    PathWalk(Database &db, const QStringList &columns) : m_db(db), m_columns(columns) {}

    QList<DbRow> rows() {
        walk(0);
        return m_rows;
    }

private:
    void walk(qsizetype depth) {
        if (depth == m_columns.size()) {
            m_rows.append(DbRow(m_columns, m_values));
            return;
        }
        const QString &column = m_columns[depth];
        for (std::optional<QVariant> value = next(column, {}, {}); value;) {
            const bool null = value->isNull();
            m_conditions << (null ? column + QStringLiteral(" Is Null")
                                  : column + QStringLiteral(" Collate Binary = ?"));
            if (!null)
                m_params << *value;
            m_values << *value;
            walk(depth + 1);
            m_values.removeLast();
            if (!null)
                m_params.removeLast();
            m_conditions.removeLast();
            value = null ? next(column, QStringLiteral(" >= ?"), leastOf(column))
                         : next(column, QStringLiteral(" > ?"), *value);
        }
    }

    // The least value of column (Null first) under the values chosen before it, past bound
    // when a comparison is given; none when there is no more.
    std::optional<QVariant> next(const QString &column, const QString &comparison,
                                 const QVariant &bound) {
        QStringList conditions = m_conditions;
        QVariantList params = m_params;
        if (!comparison.isEmpty()) {
            conditions << column + QStringLiteral(" Collate Binary") + comparison;
            params << bound;
        }
        const QString where = conditions.isEmpty() ? QString()
                                                   : QStringLiteral(" Where ") +
                                                         conditions.join(QStringLiteral(" And "));
        const QList<DbRow> rows = m_db.query(
            QStringLiteral("Select %1 From Log_head%2 Order By %1 Collate Binary Limit 1")
                .arg(column, where),
            params);
        if (rows.isEmpty())
            return std::nullopt;
        return asStored(rows.first().value(column));
    }

    Database &m_db;
    const QStringList &m_columns;
    QStringList m_conditions; // the values chosen so far, as conditions
    QVariantList m_params;
    QVariantList m_values;
    QList<DbRow> m_rows;
};

} // namespace

QList<DbRow> DistinctHeadPaths(Database &db, const QStringList &columns) {
    const std::vector<QStringList> &paths = LogHeadPathIndexes();
    const auto holdsAll = [&columns](const QStringList &path) {
        return std::all_of(columns.cbegin(), columns.cend(),
                           [&path](const QString &column) { return path.contains(column); });
    };
    const auto path = std::find_if(paths.cbegin(), paths.cend(), holdsAll);
    if (path == paths.cend())
        throw TqError(ErrorKind::Database,
                      QStringLiteral("No index of Log_head holds %1").arg(columns.join(u',')));
    return PathWalk(db, *path).rows();
}

} // namespace tq
