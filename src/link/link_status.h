#pragma once

namespace tq {

// State of the current exchange (the link control's Status).
enum class LinkStatus {
    Reset = 0,
    Idle = 2,
    MultiFramePending = 3,
    ReadPending = 4,
    WritePending = 5,
    Done = 6,
    Failed = 7,
    Canceled = 8,
    BlockPending = 9,
};

// How the last data clear (BodyDataClear, PowerDataClear) ended.
enum class ClearEnd {
    Cleared,
    // The detector refused the clear command (NAK in place of its answer).
    Refused,
    // No answer came in time: whether the detector cleared its logs is not known.
    Unanswered,
    // The connection ended after the detector took the clear command: whether it cleared
    // its logs is not known.
    ConnectionEnded,
    // Canceled by the person after the detector may have taken the clear command: whether it
    // cleared its logs is not known.
    Canceled,
    // The detector took the clear command and was still busy at the confirm limit: whether it
    // cleared its logs is not known.
    NotConfirmed,
    // Answered, but not confirmed: a confirm refused.
    Failed,
};

// An exchange is out and waits for its answer.
inline bool IsPending(LinkStatus status) {
    return status == LinkStatus::MultiFramePending || status == LinkStatus::ReadPending ||
           status == LinkStatus::WritePending || status == LinkStatus::BlockPending;
}

} // namespace tq
