#pragma once

#include <QString>
#include <QStringList>

namespace tq {

// What RemoveLeftoverFiles found and could not settle by itself.
struct Leftovers {
    // Below the data folder, the files that earlier versions set aside while deleting
    // (NAME.Dat.deleting, a number may follow): only the database tells whether each goes back
    // or goes (RecoverDeletions).
    QStringList setAside;
    // Whether a leftover could not be removed: it stays for the next opening.
    bool anyLeft = false;
};

// Removes what a run of the program that was killed left in its folders: in the program
// folder the flash image being downloaded (TQ6200.DAT.part) and a settings file being
// written by an earlier version (TQ6200.ini.XXXXXX); in the program folder and beside the
// database, a file that was being put in place (TransientName); beside the database, a new
// database being built (TQ6200.mdb.HEX.tmp, see CreateLogDatabase) and its journal; below the
// data folder, trend files still being written (NAME.Dat.XXXXXX). Trend files put in place
// whose logs were never stored are the placement journal's. The data folder, the one that
// grows with the logs, is walked once, for its temporaries and its set-aside files alike, and
// not at all when `dataFolder` is empty. Run under the database lock, before anything is
// written. Never throws.
Leftovers RemoveLeftoverFiles(const QString &appFolder, const QString &databasePath,
                              const QString &dataFolder);

} // namespace tq
