#pragma once

#include <QStringList>

namespace tq {

// The twelve tables of the log database, in the order in which they are created.
const QStringList &LogTableNames();

// The statements that create those tables, in the same order.
const QStringList &LogTableStatements();

} // namespace tq
