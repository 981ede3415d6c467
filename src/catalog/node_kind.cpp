/*
 * Maps the one-letter codes of log-tree keys to log types through one fixed table of ten kinds,
 * which is searched by folder letter or by stored-log letter. It also tests for grouping letters
 * and reads a stored log's SeqNo from its key. Both lookups go through findKind, so a text that is
 * not exactly one character finds no kind.
 */
#include "catalog/node_kind.h"

#include "core/id_helpers.h"

#include <algorithm>

namespace tq {

// The table is built on the first call and kept; its order is the order of the type folders, and
// every lookup walks it from the start.
const std::array<LogTypeKind, 10> &LogTypeKinds() {
    static const std::array<LogTypeKind, 10> kinds{{
        {u'I', u'G', LogType::IntervalTrend, 5624, "Interval0"},
        {u'J', u'a', LogType::BarHoleTrend, 5677, "Barhole"},
        {u'N', u'b', LogType::BumpTest, 5678, "BumpTest"},
        {u'O', u'c', LogType::Snapshot, 5679, "SnapShot"},
        {u'A', u'K', LogType::AlarmTrend, 5625, "Alarm0"},
        {u'D', u'H', LogType::CalibrationHistory, 5673, "History"},
        {u'E', u'V', LogType::AlarmEvents, 5627, "AEvent"},
        {u'B', u'W', LogType::TroubleEvents, 5628, "TEvent"},
        {u'R', u'P', LogType::PowerEvents, 5629, "PEvent"},
        {u'X', u'Q', LogType::SensorChange, 5630, "Change"},
    }};
    return kinds;
}

namespace {

// A linear search that returns the first kind whose picked letter equals the one character
// exactly, so case counts: "a" finds a leaf letter, and "A" finds a folder letter. An empty or
// two-character text finds nothing.
template <typename Pick> std::optional<LogTypeKind> findKind(const QString &letter, Pick pick) {
    if (letter.size() != 1)
        return std::nullopt;
    const auto &kinds = LogTypeKinds();
    const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const LogTypeKind &kind) {
        return pick(kind) == letter.front();
    });
    if (found == kinds.end())
        return std::nullopt;
    return *found;
}

} // namespace

std::optional<LogTypeKind> KindOfFolder(const QString &letter) {
    return findKind(letter, [](const LogTypeKind &kind) { return kind.folder; });
}

std::optional<LogTypeKind> KindOfLeaf(const QString &letter) {
    return findKind(letter, [](const LogTypeKind &kind) { return kind.leaf; });
}

// "S" is a grouping letter, but "s", "" and "ST" are not.
bool IsGroupingLetter(const QString &letter) {
    static const QString letters = QStringLiteral("#STUM");
    return letter.size() == 1 && letters.contains(letter.front());
}

// The key's letter must be a stored-log letter, and the text that DropLastTwo leaves, once
// trimmed, must read as a whole number. For example, "123 K" gives 123, while "12x K" gives none.
std::optional<qint64> StoredLogSeqNo(const QString &key) {
    if (!KindOfLeaf(AfterLastBlank(key)))
        return std::nullopt;
    bool numeric = false;
    const qint64 seqNo = DropLastTwo(key).trimmed().toLongLong(&numeric);
    return numeric ? std::optional<qint64>(seqNo) : std::nullopt;
}

} // namespace tq
