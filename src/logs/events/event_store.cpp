#include "logs/events/event_store.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantList>

namespace tq {

LogHeadItems EventHeadItems(const QString &name, const Date &dates, const EventIdentity &identity,
                            std::optional<qint32> logNo, qint32 sampling) {
    return {.names = name,
            .dates = dates,
            .last = std::nullopt,
            .logNo = logNo,
            .userId = identity.user,
            .stationId = identity.station,
            .serialNo = identity.serial,
            .folderId = QStringLiteral("-----"),
            .sampling = sampling};
}

std::optional<qint64> FindEventHead(Database &db, const EventIdentity &identity, LogType type) {
    const QVariant key =
        db.scalar(QStringLiteral("Select SeqNo From Log_Head Where SerialNo = ? And UserID = ? And "
                                 "StationID = ? And Types = ? Order By SeqNo"),
                  {identity.serial, identity.user, identity.station, LogTypeCode(type)});
    if (!key.isValid())
        return std::nullopt;
    return key.toLongLong();
}

StoredHead StoreEventHead(Database &db, const EventHead &head) {
    const Date now = Date::now();
    const EventIdentity &id = head.identity;
    if (const std::optional<qint64> found = FindEventHead(db, id, head.type)) {
        // A head already dated now is not written again: the logs of one import share it,
        // and a store that adds no row then writes nothing at all.
        db.execute(QStringLiteral("Update Log_Head Set Dates = ? Where SerialNo = ? And UserID = ? "
                                  "And StationID = ? And Types = ? And Dates Is Not ?"),
                   {DateParam(now), id.serial, id.user, id.station, LogTypeCode(head.type),
                    DateParam(now)});
        return {*found, false};
    }

    const qint64 key = db.nextKey(QStringLiteral("Log_Head"));
    const LogHeader blank; // every header item 0
    const LogHeader &h = head.header ? *head.header : blank;
    InsertLogHead(db, key, EventHeadItems(head.name, now, id, head.logNo, h.Sampling), h, *head.gas,
                  head.type, head.romNumber);
    return {key, true};
}

void ForEachDetailRowAt(Database &db, const QString &table, const QString &columns, qint64 head,
                        const QList<Date> &times,
                        const std::function<void(const Date &, const DbRow &)> &found) {
    QSet<qint64> seen;
    QList<Date> distinct;
    for (const Date &time : times) {
        if (seen.contains(time.totalSeconds()))
            continue;
        seen.insert(time.totalSeconds());
        distinct.append(time);
    }
    // The entries of a log mostly share one time, which one query asks. More times are asked
    // many a query, in statements of two sizes only (the last time repeated to fill one), and
    // each row then tells its time by the text it is stored as.
    const QString one =
        QStringLiteral("Select %1 From %2 Where RelNo = ? And Dates = ?").arg(columns, table);
    for (qsizetype first = 0; first < distinct.size();) {
        const qsizetype left = distinct.size() - first;
        if (left == 1) {
            for (const DbRow &row : db.query(one, {head, DateParam(distinct[first])}))
                found(distinct[first], row);
            break;
        }
        const qsizetype size = left <= 8 ? 8 : 64;
        QVariantList params{head};
        QHash<QString, Date> byText;
        for (qsizetype i = 0; i < size; ++i) {
            const Date &time = distinct[qMin(first + i, distinct.size() - 1)];
            params.append(DateParam(time));
            byText.insert(SqlDateText(time), time);
        }
        first += qMin(size, left);
        const QString many =
            QStringLiteral("Select Dates As FoundAt, %1 From %2 Where RelNo = ? And Dates In (%3)")
                .arg(columns, table, QStringList(size, QStringLiteral("?")).join(','));
        for (const DbRow &row : db.query(many, params)) {
            const auto time = byText.constFind(row.text(QStringLiteral("FoundAt")));
            if (time != byText.cend())
                found(*time, row);
        }
    }
}

void InsertRows(Database &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows) {
    // One prepared statement a row: binding a row costs less than making a statement's text.
    const QString sql = QStringLiteral("Insert Into %1 (%2) Values (%3)")
                            .arg(table, columns.join(','),
                                 QStringList(columns.size(), QStringLiteral("?")).join(','));
    for (const QVariantList &row : rows)
        db.execute(sql, row);
}

} // namespace tq
