/*
 * Formats the cells and dates of export lines. JoinCells quotes a cell only when needsQuotes finds
 * the separator, a double quote, CR or LF in it. The date helpers build their text with fixed
 * field separators instead of locale formats.
 */
#include "export/export_cells.h"

#include "core/gas_format.h"

#include <cstdio>

namespace tq {

namespace {

// The separator is searched for only when it is not empty, so an empty separator by itself never
// causes quoting.
bool needsQuotes(const QString &cell, const QString &separator) {
    return (!separator.isEmpty() && cell.contains(separator)) || cell.contains(QLatin1Char('"')) ||
           cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'));
}

} // namespace

QString JoinCells(const QStringList &cells, const QString &separator) {
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += separator;
        const QString &cell = cells[i];
        if (needsQuotes(cell, separator)) {
            QString inner = cell;
            // For example, the cell a"b is written as "a""b".
            inner.replace(QLatin1String("\""), QLatin1String("\"\""));
            line += QLatin1Char('"') + inner + QLatin1Char('"');
        } else {
            line += cell;
        }
    }
    return line;
}

// Built by hand: an export writes one date per line, and the fields need no locale.
QString ExportDate(const Date &date) {
    const QDate day = date.date();
    const QTime time = date.time();
    // The buffer holds the nineteen characters of the pattern and its terminator; snprintf
    // truncates a longer result instead of writing past the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", day.year(), day.month(),
                  day.day(), time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text);
}

QString ExportStoredDate(const std::optional<Date> &date) {
    return date ? ExportDate(*date) : QString();
}

QString ExportEventTime(float level, const Date &time) {
    // The level is checked first, so a level equal to the RawFeFe code gives the dash cell even
    // when its time is the empty log date.
    if (level == CodeValue(ReadingCode::RawFeFe))
        return QStringLiteral("-----");
    // Only the day counts are compared, so any time of day on the empty log date gives the star
    // cell.
    if (time.days() == Date::emptyLogDate().days())
        return QStringLiteral("*****");
    return time.format(QStringLiteral("MM'/'dd hh':'mm':'ss"));
}

} // namespace tq
