#pragma once

namespace tq {

inline constexpr int kGasSlots = 1; // the program handles gas slot 0 only

} // namespace tq
