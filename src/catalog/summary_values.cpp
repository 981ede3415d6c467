/*
 * Turns the columns of one DbRow into the texts that the summary and record lists show. date,
 * gasTitle, eventWord and power catch TqError and give an empty text instead; gas and number test
 * for Null first.
 */
#include "catalog/summary_values.h"

#include "core/errors.h"
#include "core/gas_format.h"
#include "export/record_export.h"

namespace tq {

namespace {

// The text `read` makes of a row's values; empty when one is not there or does not fit.
template <typename Read> QString orEmpty(Read read) {
    // Only TqError (a missing column or a value of the wrong type) becomes an empty text; any
    // other exception passes on.
    try {
        return read();
    } catch (const TqError &) {
        return {};
    }
}

} // namespace

// Null is tested first, so only a text that is no date reaches the catch.
QString SummaryRow::date(const QString &column) const {
    if (row.isNull(column))
        return {};
    try {
        return row.date(column).generalDate();
    } catch (const TqError &) {
        return {};
    }
}

// gas is not guarded like date: a non-numeric value or Gas1Point still throws TqError from real()
// or integer().
QString SummaryRow::gas(const QString &column) const {
    if (row.isNull(column))
        return {};
    return FormatGasValue(float(row.real(column)), decimals());
}

// A Null Gas1Point gives 0 decimals, because integer() returns 0 for Null.
qint16 SummaryRow::decimals() const {
    return qint16(row.integer(QStringLiteral("Gas1Point")));
}

// Any non-zero number counts as enabled; Null reads as 0 and so as off.
bool SummaryRow::gasEnabled() const {
    return row.boolean(QStringLiteral("Gas1Enable"));
}

float SummaryRow::fullScale() const {
    return float(row.real(QStringLiteral("Gas1Full")));
}

QString SummaryRow::gasTitle() const {
    return orEmpty([&] { return EntryGasTitle(row, SystemDecimalMark()); });
}

QString SummaryRow::eventWord() const {
    return orEmpty([&] { return EntryEventWord(row); });
}

QString SummaryRow::power() const {
    return orEmpty([&] { return EntryPowerWord(row); });
}

// The stored value as text, e.g. an integer 5 gives "5".
QString SummaryRow::number(const QString &column) const {
    return row.isNull(column) ? QString() : row.value(column).toString();
}

} // namespace tq
