#pragma once

#include "import/database_step.h"
#include "import/lock_file.h"

#include <QString>

namespace tq {

// One run's opening of the log database: the lock its database step took, kept together
// with whether that step settled everything a killed run had left, so that the run's planned
// end marks a clean end only for the opening that settled it.
class DatabaseOpening {
public:
    // The database step (LockDatabase) under this object's lock. Never throws.
    LockDatabaseResult Open(const QString &dataLocation, const QString &appFolder = {});
    // The run's planned end: the mark of a clean end (PutCleanEnd) when this opening settled
    // everything, then the lock released. Nothing when no lock is held. Never throws.
    void EndCleanly();

    const DatabaseLock &lock() const { return m_lock; }

private:
    DatabaseLock m_lock;
    bool m_settled = false;
};

} // namespace tq
