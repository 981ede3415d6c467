#pragma once

#include <QStringList>

namespace tq {

// The twelve tables of the log database, in the order in which they are created.
const QStringList &LogTableNames();

// The statements that create those tables, in the same order.
const QStringList &LogTableStatements();

// The columns of each of those tables, SeqNo first, in the same order.
const QList<QStringList> &LogTableColumns();

} // namespace tq
