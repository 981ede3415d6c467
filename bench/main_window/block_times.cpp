/*
 * Records, from the link's dump progress messages, when each flash-dump block arrived and how much
 * processor time the thread spent, and summarises a list of times. The constructor's handler
 * resets the record on the exact start message and stamps a block on any longer message that
 * begins with it. The read-out methods are meant to be called after the dump.
 */
#include "block_times.h"

#include "link/uclPvif.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace tq::bench {

const QString kDumpStart = QStringLiteral("Get FLASH Image");

namespace {

// Counts only the calling thread's processor time, in nanoseconds.
qint64 threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

BlockTimes::BlockTimes(uclPvif &link) {
    m_clock.start();
    connect(&link, &uclPvif::DumpMessage, this, [this](const QString &message) {
        if (message == kDumpStart) {
            m_start = m_clock.nsecsElapsed();
            m_cpuStart = threadCpuNanoseconds();
            m_blocks.clear();
        } else if (message.startsWith(kDumpStart)) {
            m_blocks.push_back(m_clock.nsecsElapsed());
            m_cpuLast = threadCpuNanoseconds();
        }
    });
}

double BlockTimes::totalSeconds() const {
    return m_blocks.empty() ? 0.0 : double(m_blocks.back() - m_start) / 1e9;
}

double BlockTimes::cpuMicrosecondsPerBlock() const {
    // For example, 2,048,000 ns of processor time over 1024 blocks gives 2 µs per block.
    return m_blocks.empty() ? 0.0 : double(m_cpuLast - m_cpuStart) / 1e3 / double(m_blocks.size());
}

std::vector<double> BlockTimes::blockMilliseconds() const {
    std::vector<double> times;
    qint64 previous = m_start;
    for (qint64 at : m_blocks) {
        times.push_back(double(at - previous) / 1e6);
        previous = at;
    }
    return times;
}

Spread SpreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&values](double fraction) {
        // Nearest rank: with 10 sorted values, 0.9 gives ceil(9) - 1 = index 8, and 0.5 gives
        // index 4. The min keeps rounding from stepping past the end.
        const auto index = std::size_t(std::ceil(fraction * double(values.size()))) - 1;
        return values[std::min(index, values.size() - 1)];
    };
    return {values.front(), at(0.5), at(0.9), values.back()};
}

} // namespace tq::bench
