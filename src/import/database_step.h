#pragma once

#include "import/lock_file.h"

#include <QString>

namespace tq {

// What the database step of the start-up found.
struct LockDatabaseResult {
    DatabaseLock::State state = DatabaseLock::State::Unlocked;
    // For the user: message 300 with the holder's names when another copy holds the
    // database, message 301 with the data location and, on a line of its own, why something
    // could not be made (a missing or read-only folder, a full disk), or the words naming the
    // database driver that cannot be used (RequireDatabaseDriver); empty when locked.
    QString message;
    // Failed: what exactly could not be made (for a log or a console).
    QString detail;
    // The store's Data folder and database under the data location, whatever the state.
    QString dataFolder;
    QString databasePath;
    // Locked, but the database could not be opened for the opening's own steps: message
    // 30027 when another program holds it, 30040 when it cannot be used until it is mended
    // (damaged, cut short, without a log table, no database, unreadable; 30054 when a journal
    // was played back into it before it was refused), naming it and the
    // reason in words (detail has the driver's text); 0 and empty when it could. Nothing after
    // the failing step ran.
    int databaseProblemMessage = 0;
    QString databaseProblem;
    // Locked, and every step ran and left nothing that a killed run had left behind: only
    // then may the run's planned end mark it (DatabaseOpening::EndCleanly), sparing the next
    // opening its walk of the data folder.
    bool leftoversSettled = false;
};

// A file name joined to a folder with one "/" between them.
QString JoinFolder(const QString &folder, const QString &name);

// The database under a data location: TQ6200.mdb in it.
QString DatabasePathUnder(const QString &dataLocation);

// The database step of the start-up, run after the settings file is read: checks the database
// driver (RequireDatabaseDriver; Failed, nothing made, when it cannot be used), names the data
// folder and the database under `dataLocation`, makes the data folder (one level:
// dataLocation must exist), takes the lock file beside the database with lock, takes away the
// mark of a clean end (TakeCleanEnd), removes what a killed run left in `appFolder`, beside
// the database and, unless the mark stood and no lock file was left, below the data folder
// (RemoveLeftoverFiles), judges an existing database without writing to it (JudgeLogDatabase),
// creates the database when it is missing or empty, brings one of an earlier version up to
// date (a rollback journal, the indexes), then finishes or undoes a deletion that was
// interrupted and settles what earlier versions set aside (RecoverDeletions). A database that
// cannot be used is left as it is, with its journal or write-ahead log, and nothing after the
// judgement runs (databaseProblem). The database is made only under the lock, so a refused
// copy touches nothing. Anything that cannot be made is Failed (never a run without a lock);
// the lock is released again when the database cannot be made. The steps on the database
// share one connection, and the first that fails ends them (databaseProblem). Never throws.
LockDatabaseResult LockDatabase(DatabaseLock &lock, const QString &dataLocation,
                                const QString &appFolder = {});

} // namespace tq
