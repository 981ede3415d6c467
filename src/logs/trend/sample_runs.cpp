/*
 * Keeps interval-trend samples as runs of one value and expands them into fixed-size trend records
 * only when asked. addRun tracks the highest record any run reaches. writeRecords zeroes a buffer
 * of that many records and writes the runs in the order they were added, so a later run overwrites
 * the records it shares with an earlier one.
 */
#include "logs/trend/sample_runs.h"

#include "core/errors.h"
#include "logs/trend/trend_file.h"

#include <algorithm>
#include <cstring>

namespace tq {

void SampleRuns::addRun(qint32 first, qint32 count, float value, const Date &start,
                        qint32 interval) {
    if (first < 1)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("Trend record %1 does not exist").arg(first));
    if (count < 1)
        return;
    m_runs.push_back({.first = first,
                      .count = count,
                      .value = value,
                      .interval = interval,
                      .startSeconds = start.totalSeconds()});
    // For example, first 10 and count 5 cover records 10..14, so recordCount becomes at least 14.
    m_recordCount = std::max(m_recordCount, qint64(first) + count - 1);
}

void SampleRuns::writeRecords(QByteArray &bytes) const {
    bytes.resize(m_recordCount * kTrendRecordSize);
    // Records no run covers stay all-zero bytes.
    std::memset(bytes.data(), 0, bytes.size());
    for (const Run &run : m_runs) {
        char *at = bytes.data() + (qint64(run.first) - 1) * kTrendRecordSize;
        const qint64 end = qint64(run.first) + run.count;
        for (qint64 n = run.first; n < end; ++n, at += kTrendRecordSize)
            WriteTrendRecord(at, Date::fromTotalSeconds(run.startSeconds, n * run.interval),
                             run.value);
    }
}

QByteArray SampleRuns::records() const {
    QByteArray bytes;
    writeRecords(bytes);
    return bytes;
}

void SampleRuns::clear() {
    m_runs.clear();
    m_recordCount = 0;
}

} // namespace tq
