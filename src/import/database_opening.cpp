/*
 * Holds one run's database lock together with whether its opening settled everything a killed run
 * left, so only such an opening marks a clean end.
 */
#include "import/database_opening.h"

#include "import/clean_end.h"

namespace tq {

LockDatabaseResult DatabaseOpening::Open(const QString &dataLocation, const QString &appFolder) {
    const LockDatabaseResult result = LockDatabase(m_lock, dataLocation, appFolder);
    m_settled = result.leftoversSettled;
    return result;
}

void DatabaseOpening::EndCleanly() {
    // The mark is written before Release, while this run still holds the lock.
    if (m_settled && m_lock.isLocked())
        PutCleanEnd(m_lock.path());
    m_settled = false;
    m_lock.Release();
}

} // namespace tq
