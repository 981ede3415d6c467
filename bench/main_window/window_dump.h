#pragma once

#include <QString>

namespace tq::bench {

// The complete flash dump through the window, by Complete Download and by the automatic
// mode, each side by side with the reference client's dump of a simulator started alike:
// unpaced when `baud` is empty, else paced at `baud` in each of the simulator's two styles
// (parts of a millisecond's bytes, and 64-byte pieces). Each way runs `runs` times, the ways
// taking turns; every run prints both times, their ratio, both turnarounds (from a block's
// last byte to the next request, as the simulator saw them) and the spread of the window's
// block times, and with several runs each way ends with its smallest, median and largest
// ratio. The exit status of the program.
int WindowDump(const QString &baud, int runs);

} // namespace tq::bench
