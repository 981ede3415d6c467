#pragma once

#include "core/log_schema.h"

#include <QtGlobal>

namespace tq {

class Database;
class FlexGrid;

// The record table of a stored alarm-event, trouble-event or power-event log (any other kind
// lists nothing): a heading row and every event of the log, newest first, numbered from 1. A log
// whose head row is gone shows the heading row alone. Keys are 64-bit, so logs of any SeqNo list
// their rows. Failures of the database pass to the caller as TqError.
void FillEventTable(FlexGrid &table, Database &db, qint64 seqNo, LogType logType);

// The record table of a stored sensor-change log, newest first, and the summary
// grid from its head row: serial number, user and download time. Without a head row the
// summary holds its heading row only and the table lists nothing.
void FillSensorChangeTable(FlexGrid &table, FlexGrid &summary, Database &db, qint64 seqNo);

} // namespace tq
