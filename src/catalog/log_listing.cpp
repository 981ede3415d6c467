/*
 * Turns a tree node's key into what the log list shows. A grouping key yields its children as
 * folder rows. A type-folder key queries Log_head through the tree's filter for that node and
 * yields one row per stored log, dropping any row whose Sampling gets no icon. Any other key
 * yields an empty listing of kind None.
 */
#include "catalog/log_listing.h"

#include "catalog/log_tree.h"
#include "catalog/node_kind.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/id_helpers.h"
#include "core/messages.h"

namespace tq {

namespace {

// The first heading of a folder listing, by the children's letter.
QString folderHeading(const QString &letter) {
    // S, T, U and M are the tree's SerialNo, StationID, UserID and FolderID levels; every other
    // letter takes message 5667.
    if (letter == QLatin1String("S"))
        return LoadMessage(5608);
    if (letter == QLatin1String("T"))
        return LoadMessage(5609);
    if (letter == QLatin1String("U"))
        return LoadMessage(5610);
    if (letter == QLatin1String("M"))
        return QStringLiteral("(MM/YY)");
    return LoadMessage(5667);
}

LogListing listFolders(const LogTree &tree, int index) {
    LogListing listing;
    listing.kind = LogListing::Kind::Folders;
    listing.headings = {QStringLiteral("DataName"), QStringLiteral("Type"),
                        QStringLiteral("Date/Time")};
    for (int child : tree.node(index).children) {
        const LogTreeNode &node = tree.node(child);
        // Set again for each child, so the last child's letter decides the heading; a node without
        // children keeps "DataName".
        listing.headings[0] = folderHeading(node.letter);
        listing.rows.append(
            {node.key, {node.text, QString(), QString()}, QStringLiteral("OpenFolder")});
    }
    return listing;
}

// A date column as the list shows it; empty when it holds no date.
QString dateText(const DbRow &row) {
    if (row.isNull(QStringLiteral("Dates")))
        return {};
    // A stored date that cannot be read shows blank instead of failing the whole listing.
    try {
        return row.date(QStringLiteral("Dates")).generalDate();
    } catch (const TqError &) {
        return {};
    }
}

// The icon of a stored log's row; empty for a row that is left out.
QString iconOf(const LogTypeKind &kind, const DbRow &row) {
    const QVariant sampling = row.value(QStringLiteral("Sampling"));
    bool numeric = false;
    const qint64 value = sampling.toLongLong(&numeric);
    // Known only when not Null and convertible to a whole number: a text "1" converts, "x" does
    // not.
    const bool known = !sampling.isNull() && numeric;
    switch (kind.type) {
    case LogType::IntervalTrend:
        // Sampling 0, 1 or 2 gives "Interval0" to "Interval2"; 3, -1 or unknown drops the row.
        return known && value >= 0 && value <= 2 ? QStringLiteral("Interval%1").arg(value)
                                                 : QString();
    case LogType::AlarmTrend:
        // Dropped for Sampling 2 or an unknown Sampling, Null included.
        return known && value != 2 ? QString::fromLatin1(kind.icon) : QString();
    default:
        return QString::fromLatin1(kind.icon);
    }
}

LogListing listLogs(Database &db, const LogTree &tree, const QString &key,
                    const LogTypeKind &kind) {
    LogListing listing;
    listing.kind = LogListing::Kind::Logs;
    listing.headings = {QStringLiteral("Name"), QStringLiteral("SerialNo"),
                        QStringLiteral("StationID"), QStringLiteral("UserID"),
                        QStringLiteral("Date/Time")};
    // For a type folder, nodeOf inside filterOf throws on an unknown key.
    const NodeFilter filter = tree.filterOf(key);
    const QList<DbRow> rows =
        db.query(QStringLiteral("Select SeqNo, Names, SerialNo, StationID, UserID, Dates, Sampling "
                                "From Log_head Where %1 Order By Trim(Names) Collate NoCase, SeqNo")
                     .arg(filter.sql),
                 filter.params);
    // Taken before the icon rule, so a folder whose logs were all dropped still reports logs
    // found.
    listing.noneFound = rows.isEmpty();
    listing.rows.reserve(rows.size());
    const QString leaf = QLatin1Char(' ') + kind.leaf;
    for (const DbRow &row : rows) {
        const QString icon = iconOf(kind, row);
        if (icon.isEmpty())
            continue;
        // SeqNo 42 becomes "42" plus a blank and the kind's leaf letter, the form that
        // DeletionKindOf reads back after the last blank.
        listing.rows.append(
            {QString::number(row.integer(QStringLiteral("SeqNo"))) + leaf,
             {row.text(QStringLiteral("Names")).trimmed(), row.text(QStringLiteral("SerialNo")),
              row.text(QStringLiteral("StationID")), row.text(QStringLiteral("UserID")),
              dateText(row)},
             icon});
    }
    return listing;
}

} // namespace

LogListing ListNode(Database &db, const LogTree &tree, const QString &key) {
    const QString letter = AfterLastBlank(key);
    if (IsGroupingLetter(letter)) {
        const int index = tree.find(key);
        if (index < 0)
            throw TqError(ErrorKind::SubscriptOutOfRange,
                          QStringLiteral("No node of the log tree has the key \"%1\"").arg(key));
        return listFolders(tree, index);
    }
    if (const auto kind = KindOfFolder(letter); kind)
        return listLogs(db, tree, key, *kind);
    // A stored log's leaf key or any other letter returns kind None.
    return {};
}

} // namespace tq
