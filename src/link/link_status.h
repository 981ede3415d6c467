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

// An exchange is out and waits for its answer.
inline bool IsPending(LinkStatus status) {
    return status == LinkStatus::MultiFramePending || status == LinkStatus::ReadPending ||
           status == LinkStatus::WritePending || status == LinkStatus::BlockPending;
}

} // namespace tq
