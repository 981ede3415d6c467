#pragma once

#include <QString>

namespace tq {

// The mark that the last run holding the database lock ended as planned, beside the database:
// its path without the last four characters, then ".END" (TQ6200.END beside TQ6200.mdb; the
// lock file's path gives the same). An opening takes it away before it writes anything and
// only a run's planned end puts it back, so while it stands no run that was killed, or that
// knows nothing of it (an earlier version), has written since it was put.
QString CleanEndPath(const QString &databaseOrLockPath);

// At an opening, under the lock: removes the mark, and its removal reaches the disk before
// anything else is written, so that a run ended at any later moment, even by a power cut,
// leaves no mark. Returns whether the mark stood and is gone for good; false when it was
// missing, or could not be removed or its removal synced (the caller then looks for
// leftovers as after a killed run). Never throws.
bool TakeCleanEnd(const QString &databasePath);

// At a run's planned end, while it still holds the lock: writes the mark (only a run whose
// opening left nothing of a killed run behind may: DatabaseOpening::EndCleanly). A mark that
// cannot be written only costs the next opening a walk of the data folder. Never throws.
void PutCleanEnd(const QString &databaseOrLockPath);

} // namespace tq
