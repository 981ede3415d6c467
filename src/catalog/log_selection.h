#pragma once

#include "core/log_schema.h"

#include <QtGlobal>

#include <optional>

namespace tq {

// The stored log chosen on the Data page: its kind and its Log_head SeqNo; no kind and 0 when
// none is. The window owns one and hands it to the pages that set or read it.
struct LogSelection {
    std::optional<LogType> SelectedLogType;
    qint64 SelectedSeqNo = 0;
};

} // namespace tq
