/*
 * Keeps the trend graph's data apart from any drawing: per-slot lists of series, their marks and
 * their mark counts, a shared sample date axis with seconds elapsed since sample 0, and a common
 * mark list for slots past the series. The three per-slot vectors always keep the same length, one
 * more than the series count, so the last entry is a spare slot. Property accessors reach the
 * lists through anySlot, seriesValue/letSeries or marks/letMarks, and each of these applies its
 * own range rule. Negative indexes throw TqError; writes past the series are mostly dropped.
 * samplesWithin uses a cached ascending prefix of the elapsed seconds to pick binary search or a
 * linear scan.
 */
#include "graph/graph_model.h"

#include "core/errors.h"
#include "core/gas_format.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>

namespace tq {

namespace {

// Every range failure in the model goes through here, so the error kind and the member name in the
// message stay the same across properties.
[[noreturn]] void outOfRange(const char *member, int index) {
    throw TqError(
        ErrorKind::SubscriptOutOfRange,
        QStringLiteral("%1: index %2 is out of range").arg(QLatin1String(member)).arg(index));
}

// Both ends are inclusive: with highest 5, indexes 0 to 5 pass and 6 throws.
void checkRange(const char *member, int index, int highest) {
    if (index < 0 || index > highest)
        outOfRange(member, index);
}

} // namespace

// The bit patterns are compared rather than using ==, so only a float holding exactly the stored
// missing value matches.
bool IsMissingSample(float value) {
    return std::memcmp(&value, &kMissingSample, sizeof value) == 0;
}

GraphModel::GraphModel() {
    resetSeriesList();
}

// Each list starts with two entries, series slot 0 and the spare, so SampleDataCount is 1 and slot
// 0 can be written before AddSample is ever called.
void GraphModel::resetSeriesList() {
    m_series.assign(2, GraphSeries());
    m_events.assign(2, SeriesEvents());
    m_eventCounts.assign(2, 0);
}

// Any slot from 0 to SampleDataCount is accepted, which includes the spare entry after the last
// series.
void GraphModel::checkSlot(int slot) const {
    checkRange("slot", slot, SampleDataCount());
}

void GraphModel::checkNotNegative(int index) const {
    if (index < 0)
        outOfRange("number", index);
}

// A negative slot throws, and a slot at or past the series count returns a value-initialized
// result: an empty QString for Name, 0 for Color.
template <typename Read> auto GraphModel::seriesValue(int slot, Read read) const {
    checkNotNegative(slot);
    using Value = std::remove_cvref_t<std::invoke_result_t<Read, const GraphSeries &>>;
    return isSeries(slot) ? Value(std::invoke(read, m_series[std::size_t(slot)])) : Value();
}

// Writes to the spare slot or past it are dropped without an error.
template <typename Let> void GraphModel::letSeries(int slot, Let let) {
    checkNotNegative(slot);
    if (isSeries(slot))
        let(m_series[std::size_t(slot)]);
}

// Any slot at or past the series count reads the common list, with no upper limit.
template <typename Read> auto GraphModel::marks(int slot, Read read) const {
    checkNotNegative(slot);
    return isSeries(slot) ? read(m_events[std::size_t(slot)]) : read(m_common);
}

template <typename Let> void GraphModel::letMarks(int slot, Let let) {
    checkNotNegative(slot);
    if (isSeries(slot))
        let(m_events[std::size_t(slot)]);
    else
        let(m_common);
}

// The first call fills slot 0 in place. Each later call turns the spare into the new series and
// appends a fresh spare, so the three lists grow together.
qint32 GraphModel::AddSample(const QString &names, qint32 colors, const QString &formats,
                             float fullScale) {
    std::size_t slot = 0;
    // The list counts as empty while slot 0 has no name.
    if (!m_series[0].Name.isEmpty()) {
        m_series.emplace_back();
        m_events.emplace_back();
        m_eventCounts.push_back(0);
        // With three entries after the append, the old spare at index 1 is the new series and
        // index 2 is the new spare.
        slot = m_series.size() - 2;
    }
    GraphSeries &s = m_series[slot];
    s.Name = names;
    s.Color = colors;
    s.Visible = true;
    s.FullScale = fullScale;
    // An empty format keeps whatever FormatY the slot already had.
    if (!formats.isEmpty())
        s.FormatY = formats;
    m_events[slot].EventVisible = false;
    return qint32(slot);
}

// This drops every series and its marks but keeps the sample dates, the elapsed seconds and the
// zoom.
void GraphModel::Clear() {
    resetSeriesList();
    m_sampleCount = 0;
    m_cursorIndex = 0;
    m_labelOffset = 0;
    // The last common flag is not part of a fill and stays.
    std::fill(m_common.Flags.begin(), m_common.Flags.end() - 1, QString());
}

QString GraphModel::ValueName(qint32 index) const {
    return seriesValue(index, &GraphSeries::Name);
}

void GraphModel::setValueName(qint32 index, const QString &name) {
    letSeries(index, [&](GraphSeries &s) { s.Name = name; });
}

qint32 GraphModel::ValueColor(qint32 index) const {
    return seriesValue(index, &GraphSeries::Color);
}

void GraphModel::setValueColor(qint32 index, qint32 color) {
    letSeries(index, [&](GraphSeries &s) { s.Color = color; });
}

// The spare slot can be read through anySlot here, unlike ValueName, which returns empty for it.
QString GraphModel::FormatY(qint16 sampleNum) const {
    return anySlot(m_series, sampleNum).FormatY;
}

void GraphModel::setFormatY(qint16 sampleNum, const QString &format) {
    anySlot(m_series, sampleNum).FormatY = format;
}

float GraphModel::MinY(qint16 sampleNum) const {
    return anySlot(m_series, sampleNum).MinY;
}

// The getter reads the spare slot, but this setter ignores any index at or past the series count.
void GraphModel::setMinY(qint16 sampleNum, float value) {
    letSeries(sampleNum, [&](GraphSeries &s) { s.MinY = value; });
}

float GraphModel::MaxY(qint16 sampleNum) const {
    return anySlot(m_series, sampleNum).MaxY;
}

void GraphModel::setMaxY(qint16 sampleNum, float value) {
    letSeries(sampleNum, [&](GraphSeries &s) { s.MaxY = value; });
}

float GraphModel::PosYStp(qint16 sampleNum) const {
    return anySlot(m_series, sampleNum).PosYStp;
}

bool GraphModel::SampleVisible(qint16 sampleNum) const {
    return anySlot(m_series, sampleNum).Visible;
}

void GraphModel::setSampleVisible(qint16 sampleNum, bool visible) {
    letSeries(sampleNum, [&](GraphSeries &s) { s.Visible = visible; });
}

// Converts a day-based date into whole seconds since sample 0's date: a date half a day after
// sample 0 gives 43200.
qint32 GraphModel::secondsFrom0(double date) const {
    // The reciprocal of one second as a date: 86400 up to rounding error.
    const double oneSecond = 1.0 / 86400.0;
    return RoundToWhole<qint32>((date - m_dates[0]) * (1.0 / oneSecond));
}

double GraphModel::valueX(qint16 index) const {
    checkRange("valueX", index, kGraphMaxSample);
    return m_dates[std::size_t(index)];
}

// Index kGraphMaxSample is accepted here, although setDataX stops one short of it.
void GraphModel::setValueX(qint16 index, double date) {
    checkRange("valueX", index, kGraphMaxSample);
    m_dates[std::size_t(index)] = date;
    // Sample 0 is the origin, so it always stores 0 seconds. Other samples are measured from
    // whatever date sample 0 holds at the time they are written.
    m_elapsed[std::size_t(index)] = index == 0 ? 0 : secondsFrom0(date);
    // Samples before the written index keep their known ordering; writing index 5 drops the prefix
    // to at most 5. Index 0 still leaves 1, because a single sample is trivially ascending.
    m_ascendingPrefix = std::min(m_ascendingPrefix, std::max(int(index), 1));
}

// Sample numbers from kGraphMaxSample up are ignored rather than rejected, so a host can write a
// longer log without failing.
void GraphModel::setDataX(qint16 number, double date) {
    checkNotNegative(number);
    if (number >= kGraphMaxSample)
        return;
    setValueX(number, date);
    // Raised to the number, not one past it, as the hosts expect.
    if (m_sampleCount < number)
        m_sampleCount = number;
}

// The slot is checked (spare included) before the sample index, so a bad slot is reported first.
float GraphModel::valueY(qint16 index, qint16 number) const {
    const GraphSeries &s = anySlot(m_series, index);
    checkRange("valueY", number, kGraphMaxSample);
    return s.Values[std::size_t(number)];
}

// The sample index is only checked for real series, so a bad index on the spare slot passes
// silently.
void GraphModel::setValueY(qint16 index, qint16 number, float value) {
    letSeries(index, [&](GraphSeries &s) {
        checkRange("valueY", number, kGraphMaxSample);
        s.Values[std::size_t(number)] = value;
        if (s.LastIndex < number)
            s.LastIndex = number;
    });
}

// A negative count gives 0, and a count past the stored samples is capped at kGraphSamples.
int GraphModel::usedSamples() const {
    return std::clamp(int(m_sampleCount), 0, kGraphSamples);
}

// The flag index allows 0 to kGraphMaxEvent inclusive, so the last flag can be read but not
// written.
QString GraphModel::EventFlag(qint16 sampleNum, qint16 index) const {
    return marks(sampleNum, [&](const auto &list) {
        checkRange("EventFlag", index, kGraphMaxEvent);
        return list.Flags[std::size_t(index)];
    });
}

// A negative index throws, and an index of kGraphMaxEvent or more is dropped.
void GraphModel::setEventFlag(qint16 sampleNum, qint16 index, const QString &text) {
    letMarks(sampleNum, [&](auto &list) {
        checkNotNegative(index);
        if (index < kGraphMaxEvent)
            list.Flags[std::size_t(index)] = text;
    });
}

// The visibility of slot 0 and of the common list are separate flags, chosen by the slot index.
bool GraphModel::EventVisible(qint16 sampleNum) const {
    return marks(sampleNum, [](const auto &list) { return list.EventVisible; });
}

void GraphModel::setEventVisible(qint16 sampleNum, bool visible) {
    letMarks(sampleNum, [&](auto &list) { list.EventVisible = visible; });
}

// Unlike the flags, mark dates are never shared: the spare slot has its own marks.
double GraphModel::EventX(qint16 gasNo, qint16 number) const {
    const SeriesEvents &events = anySlot(m_events, gasNo);
    checkRange("EventX", number, kGraphMaxEvent);
    return events.Marks[std::size_t(number)].X;
}

void GraphModel::setEventX(qint16 gasNo, qint16 number, double date) {
    SeriesEvents &events = anySlot(m_events, gasNo);
    checkNotNegative(number);
    // Out-of-range mark numbers are dropped, like the flags.
    if (number >= kGraphMaxEvent)
        return;
    EventMark &mark = events.Marks[std::size_t(number)];
    mark.X = date;
    // Without a date in sample 0 a mark has no place on the axis yet.
    if (std::nearbyint(m_dates[0]) == 0) {
        // The mark keeps its date, but it gets 0 seconds and the slot's count is not raised. A
        // sample-0 date that rounds to 0, such as 0.3, counts as unset.
        mark.ElapsedSec = 0;
        return;
    }
    mark.ElapsedSec = secondsFrom0(date);
    // The count is raised to the highest mark number placed, not to one past it, as SampleCount
    // does.
    qint16 &count = m_eventCounts[std::size_t(gasNo)];
    if (count < number)
        count = number;
}

qint16 GraphModel::EventCount(qint16 gasNo) const {
    return anySlot(m_eventCounts, gasNo);
}

void GraphModel::setEventCount(qint16 gasNo, qint16 count) {
    anySlot(m_eventCounts, gasNo) = count;
}

// Here .at throws std::out_of_range for a bad slot rather than TqError.
int GraphModel::usedEvents(int slot) const {
    return std::clamp(int(m_eventCounts.at(std::size_t(slot))), 0, kGraphEvents);
}

// The prefix is grown lazily and cached, so repeated queries over the same samples do the
// comparison work only once. With seconds 0, 10, 20, 15 it stops at 3, and last 3 returns false.
bool GraphModel::ascendingThrough(int last) const {
    while (m_ascendingPrefix <= last && m_ascendingPrefix < kGraphSamples &&
           m_elapsed[std::size_t(m_ascendingPrefix)] >=
               m_elapsed[std::size_t(m_ascendingPrefix - 1)])
        ++m_ascendingPrefix;
    return m_ascendingPrefix > last;
}

std::pair<int, int> GraphModel::samplesWithin(int last, double from, double to) const {
    // A negative last means no samples are in use, which gives the empty range.
    if (last < 0)
        return {0, 0};
    if (!ascendingThrough(last)) {
        // A clock that went back: the first and last sample within, found by a scan.
        int first = last + 1;
        // The result spans from the first to the last sample inside the window, so samples between
        // them that lie outside are included too.
        int end = 0;
        for (int j = 0; j <= last; ++j) {
            const double x = m_elapsed[std::size_t(j)];
            if (from <= x && x < to) {
                first = std::min(first, j);
                end = j + 1;
            }
        }
        // If no sample matched, first is still last + 1 and the empty range is returned.
        return first <= last ? std::pair{first, end} : std::pair{0, 0};
    }
    const auto begin = m_elapsed.begin();
    const auto stop = begin + last + 1;
    // With seconds 0, 60, 120, 180, last 3, from 60 and to 180, lo lands on 1 and hi on 3, giving
    // {1, 3}.
    const auto lo =
        std::lower_bound(begin, stop, from, [](qint32 s, double v) { return double(s) < v; });
    // The upper search starts at lo, because to is never below from in a valid window.
    const auto hi =
        std::lower_bound(lo, stop, to, [](qint32 s, double v) { return double(s) < v; });
    return {int(lo - begin), int(hi - begin)};
}

} // namespace tq
