#pragma once

#include "core/date.h"

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace tq {

// The slot-0 samples of an interval trend while it is decoded, kept as the detector stores
// them: runs of one value. The trend file's records are made from them only when the log is
// stored, so a log that is stored already costs no work per sample.
class SampleRuns {
public:
    // Records first .. first + count - 1 (counted from 1) hold value, record n at the time
    // n * interval seconds after start; a later run overwrites the records of an earlier one
    // that it covers. A count below 1 adds nothing. Throws TqError(SubscriptOutOfRange) for
    // first below 1.
    void addRun(qint32 first, qint32 count, float value, const Date &start, qint32 interval);
    // The records of the trend file: up to the last record a run wrote.
    qint64 recordCount() const { return m_recordCount; }
    // The trend file's bytes, records no run wrote zero, into bytes: sized once, so a buffer
    // that every stored log reuses grows only to the largest file.
    void writeRecords(QByteArray &bytes) const;
    QByteArray records() const;
    void clear();

private:
    struct Run {
        qint32 first;
        qint32 count;
        float value;
        qint32 interval;
        qint64 startSeconds; // the start's totalSeconds()
    };
    std::vector<Run> m_runs;
    qint64 m_recordCount = 0;
};

} // namespace tq
